// Backup into the day's zip archive and compact and repair, on real files.
#include "Fixtures.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseMaintenance.h"
#include "core/LoginState.h"
#include "core/ui/BackupProgressWindow.h"
#include "core/ui/MaintenanceCommands.h"
#include "core/ui/ScreenRegistry.h"
#include "core/ui/ShellScreens.h"
#include "platform/zip/ZipArchive.h"

#include <QCryptographicHash>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include <zip.h>

#include <algorithm>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;

namespace {

// The entry's bytes written to a file, so the copy can be opened as a database.
bool extractEntry(const QString &archive, const QString &entry, const QString &target)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!za)
        return false;
    zip_stat_t st;
    zip_file_t *file = zip_stat(za, entry.toUtf8().constData(), 0, &st) == 0
                           ? zip_fopen(za, entry.toUtf8().constData(), 0)
                           : nullptr;
    QByteArray bytes;
    if (file) {
        bytes.resize(qsizetype(st.size));
        const zip_int64_t read = zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        if (read != zip_int64_t(st.size))
            bytes.clear();
    }
    zip_discard(za);
    QFile out(target);
    return !bytes.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

QStringList namesIn(const QString &path)
{
    QStringList names;
    const QString connection = QStringLiteral("backup-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT PATIENT_Name FROM PATIENT ORDER BY PATIENT_id"), db);
            while (q.next())
                names << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return names;
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Random bytes do not compress, so writing the archive takes long enough to be watched.
bool addFiller(const DataDatabase &data, int kilobytes)
{
    return data.exec(QStringLiteral("CREATE TABLE filler (b BLOB)")) &&
           data.exec(
               QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                              "INSERT INTO filler SELECT randomblob(1024) FROM n"),
               {kilobytes});
}

int modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QStringList everythingIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Points the temporary folder at a folder of the test while it lives.
class TemporaryFolder
{
public:
    TemporaryFolder() : m_old(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    }
    ~TemporaryFolder()
    {
        if (m_had)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_had;
};

// The progress window through the modal seam: runs the backup, clicking Cancel once the
// percentage reaches `cancelAt` (never when negative).
int driveBackup(QWidget *window, const QString &folder, int cancelAt, QList<int> *seen)
{
    if (auto *dialog = qobject_cast<QFileDialog *>(window)) {
        dialog->setDirectory(folder);
        return int(QDialog::Accepted);
    }
    auto *progress = qobject_cast<BackupProgressWindow *>(window);
    if (!progress)
        return int(QDialog::Rejected);
    QObject::connect(progress, &BackupProgressWindow::progressed, progress, [=](int percent) {
        if (seen)
            *seen << percent;
        if (cancelAt >= 0 && percent >= cancelAt && progress->cmdCancel->isEnabled())
            progress->cmdCancel->click();
    });
    progress->start();
    return progress->result().ok() ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

bool addPatient(const DataDatabase &data, int id, const QString &name)
{
    return data.exec(
        QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date) VALUES (?, ?, ?)"),
        {id, name, QStringLiteral("2026-01-05 09:00:00")});
}

} // namespace

class BackupTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { Clock::set(QDateTime(QDate(2026, 1, 5), QTime(10, 0))); }
    void cleanup()
    {
        Clock::set({});
        setModalHandler({});
    }

    void archiveIsNamedByTheDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("name");
        QTest::newRow("5 January 2026") << QDate(2026, 1, 5) << QStringLiteral("01052026_Brantoft.zip");
        QTest::newRow("27 April 2025") << QDate(2025, 4, 27) << QStringLiteral("04272025_Brantoft.zip");
        QTest::newRow("31 December 2025") << QDate(2025, 12, 31) << QStringLiteral("12312025_Brantoft.zip");
    }
    void archiveIsNamedByTheDay()
    {
        QFETCH(QDate, day);
        QFETCH(QString, name);
        QCOMPARE(backupArchiveName(day), name);
    }

    // The copy is taken while a writer holds an open transaction: the archive gets the
    // committed state, whole, and a second backup the same day replaces the entry.
    void backupHoldsOneConsistentCopyAndIsUpdatedTheSameDay()
    {
        DataDatabase data(QStringLiteral("live"));
        QVERIFY(data.isReady());
        QVERIFY(addPatient(data, 1, QStringLiteral("First")));
        QTemporaryDir target;

        QVERIFY(data.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(addPatient(data, 2, QStringLiteral("Uncommitted")));
        const Result<QString> first = BackupDatabase(data.path(), target.path());
        QVERIFY2(first.ok(), qPrintable(first.message()));
        QVERIFY(data.exec(QStringLiteral("COMMIT")));
        QCOMPARE(first.value(), target.filePath(QStringLiteral("01052026_Brantoft.zip")));
        QCOMPARE(zip::listEntries(first.value()).valueOr({}), QStringList{QStringLiteral("Quelvar.mdb")});
        QVERIFY(extractEntry(first.value(), QStringLiteral("Quelvar.mdb"),
                             target.filePath(QStringLiteral("a.mdb"))));
        QCOMPARE(namesIn(target.filePath(QStringLiteral("a.mdb"))), QStringList{QStringLiteral("First")});

        const Result<QString> second = BackupDatabase(data.path(), target.path());
        QVERIFY2(second.ok(), qPrintable(second.message()));
        QCOMPARE(second.value(), first.value());
        QCOMPARE(zip::listEntries(second.value()).valueOr({}), QStringList{QStringLiteral("Quelvar.mdb")});
        QVERIFY(extractEntry(second.value(), QStringLiteral("Quelvar.mdb"),
                             target.filePath(QStringLiteral("b.mdb"))));
        QCOMPARE(namesIn(target.filePath(QStringLiteral("b.mdb"))),
                 (QStringList{QStringLiteral("First"), QStringLiteral("Uncommitted")}));
        // Nothing of the work is left beside the archive.
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("01052026_Brantoft.zip"), QStringLiteral("a.mdb"),
                              QStringLiteral("b.mdb")}));
    }

    void backupFailuresAreReported_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("folder missing") << QStringLiteral("folder");
        QTest::newRow("database missing") << QStringLiteral("database");
        QTest::newRow("archive name taken by another file") << QStringLiteral("archive");
    }
    void backupFailuresAreReported()
    {
        QFETCH(QString, failure);
        DataDatabase data(QStringLiteral("live"));
        QTemporaryDir target;
        QString folder = target.path();
        QString database = data.path();
        const QString archive = target.filePath(QStringLiteral("01052026_Brantoft.zip"));
        if (failure == QLatin1String("folder"))
            folder = target.filePath(QStringLiteral("nowhere"));
        if (failure == QLatin1String("database"))
            database = target.filePath(QStringLiteral("Quelvar.mdb"));
        if (failure == QLatin1String("archive")) {
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a zip archive");
        }
        const QByteArray before = fileHash(archive);

        const Result<QString> result = BackupDatabase(database, folder);
        QVERIFY(!result.ok());
        QVERIFY(!result.message().isEmpty());
        QCOMPARE(fileHash(archive), before);
        QCOMPARE(QDir(target.path())
                     .entryList(QStringList{QStringLiteral(".backup-*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList{});
    }

    // The main window's command: folder dialog, then the success text only on success.
    void backupCommandTellsTheOutcome_data()
    {
        QTest::addColumn<bool>("chooseFolder");
        QTest::addColumn<bool>("databaseThere");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("done");
        QTest::newRow("written") << true << true << QStringLiteral("Brantoft Data Inc.") << true;
        QTest::newRow("dialog cancelled") << false << true << QStringLiteral("Brantoft Data Inc.") << false;
        QTest::newRow("database missing") << true << false << QStringLiteral("Orvane") << false;
    }
    void backupCommandTellsTheOutcome()
    {
        QFETCH(bool, chooseFolder);
        QFETCH(bool, databaseThere);
        QFETCH(QString, title);
        QFETCH(bool, done);
        DataDatabase data(QStringLiteral("live"));
        QTemporaryDir target;
        QTemporaryDir empty;
        loginState().gDataLocation = databaseThere ? data.folder() : empty.path();
        QString asked;
        setModalHandler([&](QWidget *window) {
            auto *dialog = qobject_cast<QFileDialog *>(window);
            if (!dialog)
                return driveBackup(window, target.path(), -1, nullptr);
            asked = dialog->windowTitle();
            dialog->setDirectory(target.path());
            return int(chooseFolder ? QDialog::Accepted : QDialog::Rejected);
        });
        MessageRecorder messages;

        QCOMPARE(RunDatabaseBackup(nullptr), done);
        QCOMPARE(asked, QStringLiteral("Please select a folder backup"));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().title, title);
        const QString archive =
            QDir::toNativeSeparators(target.filePath(QStringLiteral("01052026_Brantoft.zip")));
        if (done) {
            QCOMPARE(messages.shown.first().text, archive + QStringLiteral(" is created Successfully"));
            QCOMPARE(messages.shown.first().icon, MessageIcon::Information);
        } else if (!chooseFolder) {
            QCOMPARE(messages.shown.first().text, QStringLiteral("No Folder Path Selected"));
            QCOMPARE(messages.shown.first().icon, MessageIcon::Information);
        } else {
            QVERIFY(!messages.shown.first().text.contains(QLatin1String("Successfully")));
        }
        QCOMPARE(QFileInfo::exists(archive), done);
        loginState().gDataLocation.clear();
    }

    // Cancel while the copy is taken or while the archive is written: an archive of the same
    // day stays as it was, no partial archive and no scratch copy is left.
    void cancelLeavesNothingBehind_data()
    {
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<bool>("earlierArchive");
        QTest::newRow("not cancelled") << -1 << false;
        QTest::newRow("at once") << 0 << false;
        QTest::newRow("while zipping") << 60 << false;
        QTest::newRow("while zipping over the morning's archive") << 60 << true;
    }
    void cancelLeavesNothingBehind()
    {
        QFETCH(int, cancelAt);
        QFETCH(bool, earlierArchive);
        TemporaryFolder temporary;
        DataDatabase data(QStringLiteral("live"));
        QVERIFY(data.isReady());
        QVERIFY(addFiller(data, 6 * 1024));
        QTemporaryDir target;
        const QString archive = target.filePath(QStringLiteral("01052026_Brantoft.zip"));
        if (earlierArchive)
            QVERIFY(BackupDatabase(data.path(), target.path()).ok());
        const QByteArray before = fileHash(archive);
        loginState().gDataLocation = data.folder();
        QList<int> seen;
        setModalHandler([&](QWidget *window) { return driveBackup(window, target.path(), cancelAt, &seen); });
        MessageRecorder messages;

        QCOMPARE(RunDatabaseBackup(nullptr), cancelAt < 0);
        loginState().gDataLocation.clear();
        QVERIFY(!seen.isEmpty());
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        if (cancelAt < 0) {
            QCOMPARE(seen.last(), 100);
            QVERIFY2(seen.size() > 3, "the archive's writing was not reported");
            QCOMPARE(messages.texts(), QStringList{QDir::toNativeSeparators(archive) +
                                                   QStringLiteral(" is created Successfully")});
        } else {
            QVERIFY(seen.last() >= cancelAt && seen.last() < 100);
            QCOMPARE(messages.texts(),
                     QStringList{QStringLiteral("The backup was cancelled; nothing was written.")});
            QCOMPARE(fileHash(archive), before);
        }
        QCOMPARE(everythingIn(target.path()),
                 cancelAt < 0 || earlierArchive ? QStringList{QFileInfo(archive).fileName()} : QStringList{});
        QCOMPARE(everythingIn(backupScratchFolder()), QStringList{});
    }

    // The copy is made in a folder only this user can read, never beside the archives; a
    // killed run's copy and partial archive go at the next backup, others' work stays.
    void scratchIsPrivateAndLeftoversOfKilledRunsGo()
    {
        TemporaryFolder temporary;
        DataDatabase data(QStringLiteral("live"));
        QVERIFY(addPatient(data, 1, QStringLiteral("First")));
        QTemporaryDir target;
        const QString archive = target.filePath(QStringLiteral("01052026_Brantoft.zip"));
        const QString base = backupScratchFolder();
        QVERIFY(base.startsWith(temporary.path()));

        // A run that was killed: its process is gone, its copy and partial archive are left.
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());
        const QString killed = QDir(base).filePath(QStringLiteral("backup-%1-AbCdEf").arg(deadPid));
        QVERIFY(QDir().mkpath(killed));
        QVERIFY(QFile::copy(data.path(), QDir(killed).filePath(QStringLiteral("Quelvar.mdb"))));
        {
            QFile note(QDir(killed).filePath(QStringLiteral("archive")));
            QVERIFY(note.open(QIODevice::WriteOnly));
            note.write(archive.toUtf8());
        }
        const QString partial = archive + QStringLiteral(".Xy12Zw");
        const QString beingWritten = archive + QStringLiteral(".Qr34St"); // another workstation's
        for (const QString &path : {partial, beingWritten}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'p'));
        }
        {
            QFile f(partial);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
        }
        // A run of a process that is still alive stays.
        const QString alive = QDir(base).filePath(QStringLiteral("backup-1-GhIjKl"));
        QVERIFY(QDir().mkpath(alive));

        QStringList scratchDuringCopy;
        QStringList targetDuringCopy;
        int modeDuringCopy = -1;
        const Result<QString> made = BackupDatabase(data.path(), target.path(), [&](int percent) {
            if (percent == 50 && modeDuringCopy < 0) {
                modeDuringCopy = modeOf(base);
                for (const QString &run : everythingIn(base))
                    scratchDuringCopy << run + QLatin1Char(':') +
                                             everythingIn(QDir(base).filePath(run)).join(QLatin1Char(','));
                targetDuringCopy = everythingIn(target.path());
            }
            return true;
        });
        QVERIFY2(made.ok(), qPrintable(made.message()));
        QCOMPARE(modeDuringCopy, 0700);
        QCOMPARE(scratchDuringCopy.size(), 2);
        QVERIFY2(scratchDuringCopy.filter(QStringLiteral("backup-%1-").arg(::getpid()))
                     .value(0)
                     .contains(QLatin1String("Quelvar.mdb")),
                 qPrintable(scratchDuringCopy.join(QLatin1Char('|'))));
        QCOMPARE(targetDuringCopy, QStringList{QFileInfo(beingWritten).fileName()});
        QCOMPARE(everythingIn(base), QStringList{QFileInfo(alive).fileName()});
        QCOMPARE(everythingIn(target.path()),
                 (QStringList{QFileInfo(archive).fileName(), QFileInfo(beingWritten).fileName()}));
    }

    // What the main window's menu finds by name.
    void theMenuFindsTheServices()
    {
        registerScreens(shellScreens());
        QVERIFY(isScreenAvailable(QStringLiteral("frmcounter")));
        QVERIFY(isScreenAvailable(QStringLiteral("frmDeleteTransactions")));
        QVERIFY(isActionAvailable(QStringLiteral("mnuTorvikBackup")));

        DataDatabase data(QStringLiteral("live"));
        dropConnection(QStringLiteral("live"));
        loginState().gDataLocation = data.folder();
        MessageRecorder messages;
        runAction(QStringLiteral("mnuCompactRepair"), nullptr);
        QCOMPARE(messages.texts(), QStringList{QDir::toNativeSeparators(data.path()) +
                                               QStringLiteral(" is Compacted Successfully")});
        loginState().gDataLocation.clear();
    }

    void compactRemovesFreeSpaceAndKeepsTheData()
    {
        DataDatabase data(QStringLiteral("live"));
        QVERIFY(data.exec(QStringLiteral("BEGIN")));
        for (int id = 1; id <= 400; ++id)
            QVERIFY(addPatient(data, id, QString(200, QLatin1Char('a' + id % 26))));
        QVERIFY(data.exec(QStringLiteral("COMMIT")));
        QVERIFY(data.exec(QStringLiteral("DELETE FROM PATIENT WHERE PATIENT_id > 2")));
        QVERIFY(data.count(QStringLiteral("PRAGMA freelist_count")) > 0);
        const QString path = data.path();
        dropConnection(QStringLiteral("live"));

        MessageRecorder messages;
        QVERIFY(CompactAndRepairWithMessages(path, 100));
        QCOMPARE(messages.texts(),
                 QStringList{QDir::toNativeSeparators(path) + QStringLiteral(" is Compacted Successfully")});
        QCOMPARE(messages.shown.first().icon, MessageIcon::None);
        QVERIFY(!QFileInfo::exists(QFileInfo(path).dir().filePath(QStringLiteral("chngMe.mdb"))));

        QVERIFY(openDatabaseFile(QStringLiteral("live"), path, DatabaseKind::Data));
        QCOMPARE(data.count(QStringLiteral("PRAGMA freelist_count")), 0);
        QCOMPARE(data.count(QStringLiteral("SELECT COUNT(*) FROM PATIENT")), 2);
        QSqlQuery q(QStringLiteral("PRAGMA journal_mode"), data.db());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
    }

    // Another open connection means another user: refused, and that user goes on working.
    void compactRefusesADatabaseInUse()
    {
        DataDatabase data(QStringLiteral("other user"));
        QVERIFY(addPatient(data, 1, QStringLiteral("Kept")));

        MessageRecorder messages;
        QVERIFY(!CompactAndRepairWithMessages(data.path(), 100));
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY(!messages.shown[0].text.isEmpty());
        QCOMPARE(messages.shown[0].icon, MessageIcon::None);
        QCOMPARE(messages.shown[1].text,
                 QStringLiteral("The Orvane is running on some other Node Inform everbody "
                                "to logout, Then Try Again!"));
        QCOMPARE(messages.shown[1].title, QStringLiteral("Logout"));
        QCOMPARE(messages.shown[1].icon, MessageIcon::Information);
        QVERIFY(!QFileInfo::exists(QFileInfo(data.path()).dir().filePath(QStringLiteral("chngMe.mdb"))));
        QVERIFY(addPatient(data, 2, QStringLiteral("Still writing")));
        QCOMPARE(data.count(QStringLiteral("SELECT COUNT(*) FROM PATIENT")), 2);
    }

    void aFailedCompactLeavesTheOriginal_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("number");
        QTest::newRow("not a database") << QStringLiteral("garbage") << QStringLiteral("26");
        QTest::newRow("empty file") << QStringLiteral("empty") << QStringLiteral("11");
        QTest::newRow("temporary name taken by a folder") << QStringLiteral("blocked") << QString();
    }
    void aFailedCompactLeavesTheOriginal()
    {
        QFETCH(QString, failure);
        QFETCH(QString, number);
        QString path;
        QTemporaryDir dir;
        std::optional<DataDatabase> data;
        if (failure == QLatin1String("garbage") || failure == QLatin1String("empty")) {
            path = dir.filePath(QStringLiteral("Quelvar.mdb"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (failure == QLatin1String("garbage"))
                f.write(QByteArray(8192, 'x'));
        } else {
            data.emplace(QStringLiteral("blocked"));
            QVERIFY(addPatient(*data, 1, QStringLiteral("Kept")));
            path = data->path();
            dropConnection(QStringLiteral("blocked"));
            QDir(data->folder()).mkpath(QStringLiteral("chngMe.mdb/inside"));
        }
        const QByteArray before = fileHash(path);

        MessageRecorder messages;
        QVERIFY(!CompactAndRepairWithMessages(path, 100));
        QCOMPARE(messages.shown.size(), 1);
        const QString text = messages.shown.first().text;
        QVERIFY2(text.startsWith(QLatin1String("Error Description :- ")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("\nError Number :- ") + number), qPrintable(text));
        // A damaged file is named, and the user told what to do.
        if (failure != QLatin1String("blocked"))
            QVERIFY2(text.contains(QStringLiteral("The database file %1 ").arg(path)) &&
                         text.contains(QLatin1String("restore it from a backup"), Qt::CaseInsensitive),
                     qPrintable(text));
        QCOMPARE(fileHash(path), before); // an empty file stays empty, never a new database
    }
};

ORVANE_TEST(BackupTest)

#include "BackupTest.moc"
