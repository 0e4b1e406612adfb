// Damaged, empty, read-only and missing database files: what the login and the connections do with them.
#include "Fixture.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DatabaseBackup.h"
#include "core/LoginState.h"
#include "core/ScratchConnection.h"
#include "core/ui/Main.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMainform.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace orvane;

namespace {

// Truncating on open lets an empty byte array leave a file of zero length, which is how the
// empty-file test makes its damage.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that cannot be opened gives a marker text, so a missing file fails a comparison instead
// of passing for an empty one.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Returns bare file names from the folder of `path`, not full paths, so callers join them with
// that folder before opening a copy or looking for it in a message.
QStringList keptCopies(const QString &path)
{
    return QFileInfo(path).absoluteDir().entryList(
        {QFileInfo(path).fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
}

// chattr +i: write-protected even for root, who ignores the permission bits.
class Immutable
{
public:
    explicit Immutable(const QString &path) : m_path(path)
    {
        // QProcess::execute gives a negative value when the program cannot be started, so a
        // missing chattr and a refused one both leave m_set false.
        m_set = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    ~Immutable()
    {
        // The flag has to come off again, since an immutable file can be neither deleted nor
        // renamed. It is cleared only if this object set it.
        if (m_set)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    bool isSet() const { return m_set; }

private:
    QString m_path;
    bool m_set = false;
};

} // namespace

// Qt Test runs a slot once for each row of its `_data` partner, with init() and cleanup() around
// every row, so no row may count on the state another one left.
class DamagedFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Damage and repair are of the data file; a server keeps its own.
        if (test::onTestServer())
            QSKIP("the data file itself");
        Clock::set(QDateTime(QDate(2026, 1, 5), QTime(10, 0)));
    }
    // Runs after a failed check too, so the main form, session, end handler and clock of a broken
    // test do not reach the next one.
    void cleanup()
    {
        test::closeMainForm();
        test::resetSession();
        setEndHandler({});
        Clock::set({});
    }

    void openingSaysWhichFileAndWhatToDo_data();
    void openingSaysWhichFileAndWhatToDo();
    void anEmptyFileIsDamageNotANewDatabase_data();
    void anEmptyFileIsDamageNotANewDatabase();
    void anUnrepairableFileIsKeptOnceAndTheLastBackupNamed_data();
    void anUnrepairableFileIsKeptOnceAndTheLastBackupNamed();
    void damagedPagesAreRecoveredAndTheFileSwappedIn();
};

void DamagedFilesTest::openingSaysWhichFileAndWhatToDo_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("advice");
    QTest::newRow("missing") << "missing"
                             << "is missing. Check the folders set for the company";
    // The words in brackets are SQLite's own text for SQLITE_NOTADB, so this row also checks that
    // the engine's reason reaches the user.
    QTest::newRow("not a database") << "garbage"
                                    << "is damaged (file is not a database). Restore it from a backup.";
    QTest::newRow("read-only") << "read-only"
                               << "Give the program's users write access";
}

void DamagedFilesTest::openingSaysWhichFileAndWhatToDo()
{
    QFETCH(QString, trouble);
    QFETCH(QString, advice);
    test::Installation inst;
    const QString path = inst.dataFile();
    if (trouble == QLatin1String("missing"))
        QVERIFY(QFile::remove(path));
    // Two times 4096 bytes of 'x' lack the header string every SQLite database starts with, so the
    // file is refused as no database at all.
    if (trouble == QLatin1String("garbage"))
        writeFile(path, QByteArray(8192, 'x'));
    // Declared after `inst`, so it is destroyed first and the file is writable again by the time
    // the installation goes.
    std::unique_ptr<Immutable> guard;
    if (trouble == QLatin1String("read-only")) {
        guard = std::make_unique<Immutable>(path);
        if (!guard->isSet())
            QSKIP("chattr +i is not available here");
    }
    const Result<> o = openDatabaseFile(QStringLiteral("probe"), path, DatabaseKind::Data);
    // Dropped before the checks, because a failing check returns at once and would leave the
    // connection registered.
    dropConnection(QStringLiteral("probe"));
    QVERIFY(!o.ok());
    QVERIFY2(o.message().startsWith(QStringLiteral("The database file %1 ").arg(path)),
             qPrintable(o.message()));
    QVERIFY2(o.message().contains(advice), qPrintable(o.message()));
}

void DamagedFilesTest::anEmptyFileIsDamageNotANewDatabase_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Quelvar.mdb") << "data";
    QTest::newRow("RerereRuzedor.mdb") << "system";
}

void DamagedFilesTest::anEmptyFileIsDamageNotANewDatabase()
{
    QFETCH(QString, file);
    test::Installation inst;
    // The row names are only labels; the short key in the column picks the file.
    const QString path = file == QLatin1String("data") ? inst.dataFile() : inst.systemFile();
    writeFile(path, {});
    test::MessageRecorder messages;
    test::WindowDriver modal;
    test::EndGuard ending;
    // The two files are met at different points: the data file when a company is logged in to, the
    // system file already in Main(), which has to return false.
    if (file == QLatin1String("data"))
        test::logInFirstCompany();
    else
        QVERIFY(!Main());
    QVERIFY(!frmMainform::instance());
    QCOMPARE(QFileInfo(path).size(), 0); // never turned into a database
    QVERIFY2(!messages.shown.isEmpty(), "nothing was said");
    const QString told = messages.shown.first().text;
    QVERIFY2(told.contains(QStringLiteral("The database file %1").arg(path)), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("empty")), qPrintable(told));
    const QStringList copies = keptCopies(path);
    QCOMPARE(copies.size(), 1);
    // The message must give the full path of the copy, so the name found is joined with its folder
    // first.
    QVERIFY2(told.contains(QFileInfo(path).absoluteDir().filePath(copies.first())), qPrintable(told));
}

void DamagedFilesTest::anUnrepairableFileIsKeptOnceAndTheLastBackupNamed_data()
{
    QTest::addColumn<bool>("backedUp");
    QTest::newRow("a backup was made") << true;
    QTest::newRow("no backup known") << false;
}

// A file that is not a database cannot be recovered: it is kept aside once, and the user is
// sent to the backup, at this login and the next.
void DamagedFilesTest::anUnrepairableFileIsKeptOnceAndTheLastBackupNamed()
{
    QFETCH(bool, backedUp);
    test::Installation inst;
    QTemporaryDir backups;
    QString archive;
    // The backup has to be made while the file is still whole, before the garbage overwrites it.
    // Its path is kept to be looked for in the message.
    if (backedUp) {
        const Result<QString> made = BackupDatabase(inst.dataFile(), backups.path());
        QVERIFY2(made.ok(), qPrintable(made.message()));
        archive = made.value();
    }
    const QByteArray garbage(8192, 'x');
    writeFile(inst.dataFile(), garbage);
    test::MessageRecorder messages;
    test::WindowDriver modal;
    test::EndGuard ending;

    // The second pass meets the same damaged file again and must still find exactly one copy.
    // Messages and the end request are cleared first, so that each pass proves its own.
    for (int login = 1; login <= 2; ++login) {
        messages.shown.clear();
        clearProgramEndRequest();
        test::logInFirstCompany();
        QVERIFY(programEndRequested());
        QCOMPARE(messages.shown.size(), 2);
        const QString told = messages.shown.first().text;
        QVERIFY2(told.startsWith(QStringLiteral("The database file %1 is damaged and cannot be repaired")
                                     .arg(inst.dataFile())),
                 qPrintable(told));
        QCOMPARE(messages.shown.first().icon, MessageIcon::Critical);
        if (backedUp)
            QVERIFY2(told.contains(QStringLiteral("The last backup is %1").arg(archive)), qPrintable(told));
        else
            QVERIFY2(told.contains(QLatin1String("No backup of it is known")), qPrintable(told));
        QCOMPARE(messages.shown.last().text, QStringLiteral("Please Login Again"));
        const QStringList copies = keptCopies(inst.dataFile());
        QCOMPARE(copies.size(), 1);
        // Copy and original are compared byte for byte: neither the keeping nor the failed repair
        // may change the contents.
        QCOMPARE(contentOf(QFileInfo(inst.dataFile()).absoluteDir().filePath(copies.first())), garbage);
        QCOMPARE(contentOf(inst.dataFile()), garbage);
        // The clock moves on: a second copy would get another name.
        Clock::set(Clock::now().addSecs(90));
    }
}

// Rows on a damaged page of USERS make the login fail; recovery keeps every other row and
// the next login works on the repaired file.
void DamagedFilesTest::damagedPagesAreRecoveredAndTheFileSwappedIn()
{
    test::Installation inst;
    const QString path = inst.dataFile();
    int pageSize = 0;
    {
        ScratchConnection data(path);
        QVERIFY(data.isOpen());
        QSqlQuery q(data.database());
        // One transaction around the 3000 inserts spares a commit for each row.
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        q.prepare(QStringLiteral("INSERT INTO USERS (UserName, password, admin) VALUES (?, 'x', 0)"));
        for (int i = 0; i < 3000; ++i) {
            // The number is padded to five digits, so 1500 gives clerk01500, the name searched for
            // in the raw file below.
            q.addBindValue(QStringLiteral("clerk%1").arg(i, 5, 10, QLatin1Char('0')));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
        QVERIFY(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
        pageSize = q.value(0).toInt();
        // Ends the statement still open on the page size, which could otherwise stand in the way
        // of the checkpoint.
        q.finish();
        // Moves all pages from the write-ahead log into the main file and empties the log. The
        // next block edits the main file directly, and a newer page left in the log would hide
        // that damage.
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    }
    {
        // The table's row holds the name and then the password; the index holds only the name.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 row = f.readAll().indexOf("clerk01500x");
        QVERIFY(row > 0);
        // Integer division rounds down to the start of the page: with pages of 4096 bytes, offset
        // 10000 gives 2 * 4096 = 8192.
        QVERIFY(f.seek(row / pageSize * pageSize));
        // Overwrites the whole page, its header included. 0xEE is no valid b-tree page type, so
        // SQLite reports corruption when it reads the page.
        f.write(QByteArray(pageSize, '\xee'));
    }
    test::MessageRecorder messages;
    test::WindowDriver modal(test::WindowDriver::closeWith(0)); // the splash closes
    test::EndGuard ending;
    test::logInFirstCompany(QStringLiteral("clerk01500"),
                            QStringLiteral("x")); // its row is on the damaged page
    QVERIFY2(programEndRequested(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    QVERIFY(!messages.shown.isEmpty());
    const QString told = messages.shown.first().text;
    QVERIFY2(
        told.startsWith(QStringLiteral("The database file %1 was damaged and has been repaired").arg(path)),
        qPrintable(told));
    QCOMPARE(messages.shown.last().text, QStringLiteral("Please Login Again"));
    QCOMPARE(keptCopies(path).size(), 1);
    // No half-way recovery file may stay beside the database once the repaired one is in place.
    QVERIFY(!QDir(QFileInfo(path).absolutePath())
                 .entryList({QStringLiteral("*.recovered-*")}, QDir::Files)
                 .size());
    {
        ScratchConnection repaired(path);
        QSqlQuery q(repaired.database());
        // integrity_check answers with the single row "ok" only when it finds no problem.
        QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM USERS")) && q.next());
        // The 3000 clerks joined the users already there, so a count below 3001 shows that the
        // damage did cost rows, and one above 2500 that the loss stayed small.
        QVERIFY2(q.value(0).toInt() > 2500 && q.value(0).toInt() < 3001, qPrintable(q.value(0).toString()));
    }

    // Session and messages are reset so that the checks below speak of the second login alone,
    // which must pass without a word.
    test::resetSession();
    messages.shown.clear();
    test::logInFirstCompany();
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    QVERIFY(frmMainform::instance());
    QCOMPARE(loginState().gUserName, QStringLiteral("admin"));
}

ORVANE_TEST(DamagedFilesTest)
#include "tst_damaged_files.moc"
