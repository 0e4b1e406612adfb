// The session folders that server companies' programs keep in the temporary folder: those of
// killed programs go at the next start, those of running ones stay.
#include "support/TestRunner.h"

#include "core/LoginState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

class SessionFoldersTest : public QObject
{
    Q_OBJECT
private slots:
    void onlyFoldersOfGoneProcessesAreRemoved()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QByteArray before = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        // A process that has ended: its id names nobody now.
        QProcess ended;
        ended.start(QStringLiteral("/bin/true"));
        QVERIFY(ended.waitForStarted());
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished());

        const QDir dir(temp.path());
        const QString killed = QStringLiteral("orvane-session-%1-Ab12Cd").arg(endedPid);
        const QStringList kept{
            QStringLiteral("orvane-session-%1-Zz99Yy")
                .arg(QCoreApplication::applicationPid()),      // this program
            QStringLiteral("orvane-session-1-Qq11Ww"),         // a process that lives, not ours to signal
            QStringLiteral("orvane-session-Xy12Ab"),           // named before folders carried their process
            QStringLiteral("orvane-session-%1").arg(endedPid), // not a session folder's name
        };
        for (const QString &name : kept + QStringList{killed}) {
            QVERIFY(dir.mkdir(name));
            QFile f(dir.filePath(name + QStringLiteral("/Session.mdb")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(removeAbandonedSessionFolders(), 1);
        QVERIFY(!dir.exists(killed));
        for (const QString &name : kept)
            QVERIFY2(dir.exists(name), qPrintable(name));
        // A second start finds nothing more to remove.
        QCOMPARE(removeAbandonedSessionFolders(), 0);
        if (before.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", before);
    }

    // The program's own session folder carries its process id, so that the rule above finds it.
    void ownFolderCarriesTheProcess()
    {
        LoginState server;
        server.gDataServer = QStringLiteral("postgresql://db1/lab");
        const QString own = QFileInfo(sessionDatabaseOf(server)).dir().dirName();
        QVERIFY2(own.startsWith(QStringLiteral("orvane-session-%1-").arg(QCoreApplication::applicationPid())),
                 qPrintable(own));
    }
};

ORVANE_TEST(SessionFoldersTest)
#include "tst_session_folders.moc"
