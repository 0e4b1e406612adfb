// Backup into the day's zip archive and compact and repair, on real files.
#include "Fixtures.h"
#include "support/TestServer.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseMaintenance.h"
#include "core/LoginState.h"
#include "core/RunLock.h"
#include "core/ui/BackupProgressWindow.h"
#include "core/ui/MaintenanceCommands.h"
#include "core/ui/ScreenRegistry.h"
#include "core/ui/ShellScreens.h"
#include "platform/zip/ZipArchive.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;

namespace {

// The entry's bytes written to a file, so the copy can be opened as a database.
bool extractEntry(const QString &archive, const QString &entry, const QString &target)
{
    // An entry that is missing, empty or cut short gives false, and so does a target that cannot
    // be written in full. Callers need no other check before opening the copy.
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!za)
        return false;
    zip_stat_t st;
    // The entry's size comes from zip_stat, so the entry is opened only when that call has filled
    // st.
    zip_file_t *file = zip_stat(za, entry.toUtf8().constData(), 0, &st) == 0
                           ? zip_fopen(za, entry.toUtf8().constData(), 0)
                           : nullptr;
    QByteArray bytes;
    if (file) {
        bytes.resize(qsizetype(st.size));
        // A short read empties the buffer, which the return below takes as failure; half a
        // database is never written out.
        const zip_int64_t read = zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        if (read != zip_int64_t(st.size))
            bytes.clear();
    }
    // Closes the archive without writing anything back, which is all that a read-only look needs.
    zip_discard(za);
    QFile out(target);
    return !bytes.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// A file that cannot be opened or has no PATIENT table gives an empty list, so the callers'
// comparison with the expected names fails rather than the helper.
QStringList namesIn(const QString &path)
{
    QStringList names;
    const QString connection = QStringLiteral("backup-check");
    {
        // The inner braces end the life of the handle and the query before removeDatabase, which
        // would otherwise warn that the connection is still in use.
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

// A missing file gives an empty array, while an existing empty file has a real 32-byte hash.
// Comparing before and after therefore also shows that a file which was not there has not
// appeared.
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
    // The recursion counts from 1 to the bound number and inserts one row of 1024 random bytes for
    // each: 6 * 1024 gives 6144 rows, 6 MiB of content. The table is created here, so a database
    // can be filled once.
    return data.exec(QStringLiteral("CREATE TABLE filler (b BLOB)")) &&
           data.exec(
               QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                              "INSERT INTO filler SELECT randomblob(1024) FROM n"),
               {kilobytes});
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The file format's own record of the journal: 1 rollback journal, 2 WAL.
int journalModeInHeader(const QString &path)
{
    // Read from the bytes on disk and not through a connection, because opening the database may
    // itself change the mode. A file shorter than 20 bytes gives -1, like an unreadable one.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = f.read(20);
    return header.size() == 20 ? int(header[18]) : -1;
}

// How an entry is compressed, from the archive's central directory: libzip's method and the
// deflate level's two bits of the entry's flags (0 normal, 1 maximum, 2 fast, 3 super fast).
struct Compression
{
    // Both stay at -1 until found, so an entry that is not in the archive never equals a real
    // compression.
    int method = -1;
    int levelBits = -1;
    bool operator==(const Compression &) const = default;
};

// QCOMPARE finds this overload by the argument's namespace and prints the result when a comparison
// fails. Qt Test frees the text with delete[], hence qstrdup.
char *toString(const Compression &c)
{
    return qstrdup(qPrintable(QStringLiteral("method %1, level bits %2").arg(c.method).arg(c.levelBits)));
}

// Two readings of one archive: libzip tells the method, and the flags are then taken from the raw
// bytes. Whatever could not be read keeps its -1.
Compression compressionOf(const QString &archive, const QString &entry)
{
    Compression found;
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!za)
        return found;
    zip_stat_t st;
    if (zip_stat(za, entry.toUtf8().constData(), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_METHOD))
        found.method = st.comp_method;
    zip_discard(za);

    QFile f(archive);
    if (!f.open(QIODevice::ReadOnly))
        return found;
    const QByteArray bytes = f.readAll();
    // Zip numbers are little-endian: the bytes 2E 00 read as 46. The cast to quint8 keeps a byte
    // above 7F from turning negative and spoiling the upper bits.
    const auto u16 = [&](qsizetype at) { return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8; };
    const auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    // The end record closes the archive, so the search runs from the back; the same four bytes
    // could also occur inside compressed data. The record takes at least 22 bytes, and the check
    // keeps the reads below within the array.
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > bytes.size())
        return found;
    // The end record holds the start of the central directory at offset 16 and the number of
    // entries at offset 10.
    qsizetype at = qsizetype(u32(end + 16));
    for (int i = 0, n = u16(end + 10); i < n && at + 46 <= bytes.size() && u32(at) == 0x02014b50; ++i) {
        // A directory entry is 46 fixed bytes followed by name, extra field and comment. For
        // "Quelvar.mdb", 11 bytes long and without the other two, the next entry starts 57 bytes
        // on.
        const int nameLength = u16(at + 28);
        // The level sits in bits 1 and 2 of the flags, so the shift drops bit 0: flags of 4 give
        // 2, which is fast.
        if (bytes.mid(at + 46, nameLength) == entry.toUtf8())
            found.levelBits = (u16(at + 8) >> 1) & 3;
        at += 46 + nameLength + u16(at + 30) + u16(at + 32);
    }
    return found;
}

// The compact's copy and every file SQLite keeps beside it.
QStringList compactLeftovers(const QString &folder)
{
    // The trailing star also matches the names SQLite derives from the copy, such as
    // "chngMe.mdb-journal".
    return QDir(folder).entryList(QStringList{QStringLiteral("chngMe.mdb*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System);
}

// A program of its own, so that a backup or compact can be killed or paused midway without taking
// the test down with it. Its first argument says which of the two to run.
QString runner()
{
    return QStringLiteral(ORVANE_BIN_DIR "/../tests/bin/backup_runner");
}

// The mask keeps the permission bits and the set-id and sticky bits, and drops the file type, so a
// private folder compares equal to 0700. A missing path gives -1.
int modeOf(const QString &path)
{
    // The word struct is needed because stat is also the name of the function called below.
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Hidden names count, since partial archives are hidden. A folder that does not exist gives an
// empty list as well, so "nothing left" holds whether or not the folder itself was removed.
QStringList everythingIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Points the temporary folder at a folder of the test while it lives.
class TemporaryFolder
{
public:
    // Whether the variable was set is kept apart from its value, because one that is set but empty
    // must come back as empty and not be removed.
    TemporaryFolder() : m_old(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    }
    // The variable is put back before the members go, so it does not point at a deleted folder.
    // Tests declare this object first: what they create afterwards is destroyed while the folder
    // still exists.
    ~TemporaryFolder()
    {
        if (m_had)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    QString path() const { return m_dir.path(); }

private:
    // Declared first, and so created while TMPDIR still has its old value.
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_had;
};

// The progress window through the modal seam: runs the backup, clicking Cancel once the
// percentage reaches `cancelAt` (never when negative).
int driveBackup(QWidget *window, const QString &folder, int cancelAt, QList<double> *seen)
{
    // The backup command opens two windows in turn, and both come through here. The folder dialog
    // is answered as if the user had picked the folder.
    if (auto *dialog = qobject_cast<QFileDialog *>(window)) {
        dialog->setDirectory(folder);
        return int(QDialog::Accepted);
    }
    auto *progress = qobject_cast<BackupProgressWindow *>(window);
    // A window that is neither of the two is refused, so an unexpected dialog makes the command
    // fail instead of hanging the test.
    if (!progress)
        return int(QDialog::Rejected);
    // Connected before start(), because the percentages arrive while start() is running. The list
    // is captured as a pointer, so the caller's list has to outlive the call.
    QObject::connect(progress, &BackupProgressWindow::progressed, progress, [=](double percent) {
        if (seen)
            *seen << percent;
        // Percentages seldom hit a number exactly: with cancelAt at 60, a report of 60.4 is what
        // clicks. The percentage is recorded first, so the last one seen is at or above the limit.
        if (cancelAt >= 0 && percent >= cancelAt && progress->cmdCancel->isEnabled())
            progress->cmdCancel->click();
    });
    progress->start();
    // The result is read as soon as start() returns, which relies on start() coming back after the
    // backup has ended.
    return progress->result().ok() ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

// The date is the same for every patient; the tests tell patients apart by id and name.
bool addPatient(const DataDatabase &data, int id, const QString &name)
{
    return data.exec(
        QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date) VALUES (?, ?, ?)"),
        {id, name, QStringLiteral("2026-01-05 09:00:00")});
}

} // namespace

// Each test makes its own database and folders. What they share is process-wide: the clock, the
// modal handler, the login state and, in some tests, TMPDIR, and each has to be put back. Work
// that must die or wait midway runs in the runner program; the rest calls the services directly.
class BackupTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // These copy, zip and compact the SQLite file itself; a server database has no file here
        // (its backup is pg_dump's and its compact VACUUM ANALYZE).
        static const QSet<QByteArray> fileOnly{"backupHoldsOneConsistentCopyAndIsUpdatedTheSameDay",
                                               "cancelLeavesNothingBehind",
                                               "aKilledBackupsLeftoversGoWithTheNextOne",
                                               "aLiveBackupsPartialIsLeftAlone",
                                               "progressRisesThroughTheArchive",
                                               "aKilledCompactsLeftoversGo",
                                               "aKilledCompactsJournalGoesWithItsCopy",
                                               "aSecondBackupOfTheDayIsCompressedLikeTheFirst",
                                               "compactRemovesFreeSpaceAndKeepsTheData",
                                               "compactRefusesADatabaseInUse"};
        // The current function is given without its data row, so one name skips all rows of a
        // test. The names are compared as text: a renamed slot has to be renamed in the set too.
        if (orvane::test::onTestServer() && fileOnly.contains(QTest::currentTestFunction()))
            QSKIP("a check of the SQLite data file; the server run keeps the data on the server");
        // The archive's name comes from the day, so the clock is fixed: every backup made in this
        // process is expected as 01052026_Brantoft.zip.
        Clock::set(QDateTime(QDate(2026, 1, 5), QTime(10, 0)));
    }
    void cleanup()
    {
        // Done here and not at the end of each test, because a failed check returns from the test
        // early and would leave the fixed clock and the handler to the next one.
        Clock::set({});
        setModalHandler({});
    }

    // The name is month, day and year, the first two padded to two digits. The row for 27 April
    // settles the order, since 27 cannot be a month.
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

        // BEGIN IMMEDIATE takes the write lock at once instead of at the first insert, so the
        // backup certainly meets a writer at work.
        QVERIFY(data.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(addPatient(data, 2, QStringLiteral("Uncommitted")));
        // The insert above is visible on the writer's own connection only. The backup has to
        // succeed without waiting for the COMMIT, which this same thread issues after it returns.
        const Result<QString> first = BackupDatabase(data.path(), target.path());
        QVERIFY2(first.ok(), qPrintable(first.message()));
        QVERIFY(data.exec(QStringLiteral("COMMIT")));
        QCOMPARE(first.value(), target.filePath(QStringLiteral("01052026_Brantoft.zip")));
        QCOMPARE(zip::listEntries(first.value()).valueOr({}), QStringList{QStringLiteral("Quelvar.mdb")});
        QVERIFY(extractEntry(first.value(), QStringLiteral("Quelvar.mdb"),
                             target.filePath(QStringLiteral("a.mdb"))));
        // The second patient was added but not yet committed when the copy was taken, so it must
        // be missing here.
        QCOMPARE(namesIn(target.filePath(QStringLiteral("a.mdb"))), QStringList{QStringLiteral("First")});

        const Result<QString> second = BackupDatabase(data.path(), target.path());
        QVERIFY2(second.ok(), qPrintable(second.message()));
        QCOMPARE(second.value(), first.value());
        // Still one entry: the day's second backup must replace the copy in the archive, not add
        // another beside it.
        QCOMPARE(zip::listEntries(second.value()).valueOr({}), QStringList{QStringLiteral("Quelvar.mdb")});
        QVERIFY(extractEntry(second.value(), QStringLiteral("Quelvar.mdb"),
                             target.filePath(QStringLiteral("b.mdb"))));
        // The names now include the committed second patient, which shows that the entry was
        // really written anew and not just left from the first run.
        QCOMPARE(namesIn(target.filePath(QStringLiteral("b.mdb"))),
                 (QStringList{QStringLiteral("First"), QStringLiteral("Uncommitted")}));
        // Nothing of the work is left beside the archive.
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("01052026_Brantoft.zip"), QStringLiteral("a.mdb"),
                              QStringLiteral("b.mdb")}));
    }

    // The day's second backup replaces the entry: at the same method and level as the first,
    // not libzip's slowest.
    void aSecondBackupOfTheDayIsCompressedLikeTheFirst()
    {
        DataDatabase data(QStringLiteral("live"));
        // One transaction around the 300 inserts saves a commit for each of them.
        QVERIFY(data.exec(QStringLiteral("BEGIN")));
        for (int id = 1; id <= 300; ++id)
            QVERIFY(addPatient(data, id, QStringLiteral("Patient %1 of the morning list").arg(id)));
        QVERIFY(data.exec(QStringLiteral("COMMIT")));
        QTemporaryDir target;
        const QString entry = QStringLiteral("Quelvar.mdb");

        const Result<QString> first = BackupDatabase(data.path(), target.path());
        QVERIFY2(first.ok(), qPrintable(first.message()));
        const Compression before = compressionOf(first.value(), entry);
        // Level bits of 0 stand for deflate's normal level. The first archive is pinned to that
        // value, so the later comparison cannot pass with both archives equally wrong.
        QCOMPARE(before, (Compression{ZIP_CM_DEFLATE, 0}));

        // The database changes between the two backups, so the second has new content to store.
        QVERIFY(addPatient(data, 301, QStringLiteral("Afternoon")));
        const Result<QString> second = BackupDatabase(data.path(), target.path());
        QVERIFY2(second.ok(), qPrintable(second.message()));
        QCOMPARE(second.value(), first.value());
        QCOMPARE(zip::listEntries(second.value()).valueOr({}), QStringList{entry});
        QCOMPARE(compressionOf(second.value(), entry), before);
        QVERIFY(extractEntry(second.value(), entry, target.filePath(QStringLiteral("b.mdb"))));
        // 300 patients of the morning and the one added later: the archive holds the second copy.
        QCOMPARE(namesIn(target.filePath(QStringLiteral("b.mdb"))).size(), 301);
    }

    // The column names what is broken in each row; the test starts from a setup that works and
    // spoils that one thing.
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
        // A path in the target folder where no file has been made.
        if (failure == QLatin1String("database"))
            database = target.filePath(QStringLiteral("Quelvar.mdb"));
        // A file that already has the day's name but is no archive. The backup must fail and leave
        // its bytes alone, not write over it.
        if (failure == QLatin1String("archive")) {
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a zip archive");
        }
        // In the other two rows there is no archive, so the hash is empty both times and the
        // comparison below shows that none was created.
        const QByteArray before = fileHash(archive);

        const Result<QString> result = BackupDatabase(database, folder);
        QVERIFY(!result.ok());
        QVERIFY(!result.message().isEmpty());
        QCOMPARE(fileHash(archive), before);
        // A failure must not leave hidden work files in the folder the user chose.
        QCOMPARE(QDir(target.path())
                     .entryList(QStringList{QStringLiteral(".backup-*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList{});
    }

    // The main window's command: folder dialog, then the success text only on success.
    void backupCommandTellsTheOutcome_data()
    {
        // The first two columns set the scene, the last two say what the user is told and what the
        // command returns.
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
        // The command finds its database through the login state, so pointing that at an empty
        // folder is enough to make the database missing.
        loginState().gDataLocation = databaseThere ? data.folder() : empty.path();
        QString asked;
        // The folder dialog is answered here and not by driveBackup, because this test needs its
        // title and has to be able to cancel it. The progress window is passed on with -1, so it
        // is not cancelled.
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
        // One message for each outcome: a failure must not be followed by the success text, nor
        // told twice.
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
            // The wording of this failure is left open; it just must not claim success.
            QVERIFY(!messages.shown.first().text.contains(QLatin1String("Successfully")));
        }
        QCOMPARE(QFileInfo::exists(archive), done);
        // The login state outlives the test, so the folder is cleared before another test could
        // read it.
        loginState().gDataLocation.clear();
    }

    // Cancel while the copy is taken or while the archive is written: an archive of the same
    // day stays as it was, no partial archive and no scratch copy is left.
    void cancelLeavesNothingBehind_data()
    {
        // A cancelAt of -1 lets the backup finish, 0 cancels at the first percentage reported, and
        // 60 falls in the part where the archive is written.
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
        // 6 MiB of random bytes keep the archive growing long enough for a percentage between 60
        // and 100 to be reported.
        QVERIFY(addFiller(data, 6 * 1024));
        QTemporaryDir target;
        const QString archive = target.filePath(QStringLiteral("01052026_Brantoft.zip"));
        if (earlierArchive)
            QVERIFY(BackupDatabase(data.path(), target.path()).ok());
        // Taken after the earlier archive was written, if there is one. Where there is none the
        // hash is empty, and the same check then means that no archive appeared.
        const QByteArray before = fileHash(archive);
        loginState().gDataLocation = data.folder();
        QList<double> seen;
        setModalHandler([&](QWidget *window) { return driveBackup(window, target.path(), cancelAt, &seen); });
        MessageRecorder messages;

        QCOMPARE(RunDatabaseBackup(nullptr), cancelAt < 0);
        loginState().gDataLocation.clear();
        QVERIFY(!seen.isEmpty());
        // Equal neighbours are allowed here; the bar just must not go back.
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        if (cancelAt < 0) {
            QCOMPARE(seen.last(), 100.0);
            QVERIFY2(seen.size() > 3, "the archive's writing was not reported");
            QCOMPARE(messages.texts(), QStringList{QDir::toNativeSeparators(archive) +
                                                   QStringLiteral(" is created Successfully")});
        } else {
            // The click comes at the first percentage that reaches the limit. Reports may still
            // follow until the backup stops, but 100 must not be among them.
            QVERIFY(seen.last() >= cancelAt && seen.last() < 100);
            QCOMPARE(messages.texts(),
                     QStringList{QStringLiteral("The backup was cancelled; nothing was written.")});
            QCOMPARE(fileHash(archive), before);
        }
        // The folder holds the archive when the backup ran to its end or when the morning's was
        // there before; otherwise it must be empty, hidden files included.
        QCOMPARE(everythingIn(target.path()),
                 cancelAt < 0 || earlierArchive ? QStringList{QFileInfo(archive).fileName()} : QStringList{});
        QCOMPARE(everythingIn(backupScratchFolder()), QStringList{});
    }

    // The copy is made in a folder only this user can read, never beside the archives; a
    // killed run's copy goes at the next backup, with the partial archive its note names even
    // in another folder; a live run's stays. Beside the archives only hidden partial names.
    void scratchIsPrivateAndLeftoversOfKilledRunsGo()
    {
        TemporaryFolder temporary;
        DataDatabase data(QStringLiteral("live"));
        QVERIFY(addPatient(data, 1, QStringLiteral("First")));
        QTemporaryDir target;
        QTemporaryDir elsewhere;
        const QString archive = target.filePath(QStringLiteral("01052026_Brantoft.zip"));
        const QString base = backupScratchFolder();
        // Checked before anything is planted: if the scratch folder ignored TMPDIR, the test would
        // work in the real temporary folder.
        QVERIFY(base.startsWith(temporary.path()));

        // A run that was killed before it made its lock: its process is gone, its copy is left,
        // and the partial archive it was writing into another folder.
        QProcess gone;
        // A process that has run and been waited for leaves an id that belongs to no running
        // process, which is how a killed run looks to the next backup.
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());
        // The folder's name carries the id of the process that made it, and that id tells
        // leftovers from work in progress.
        const QString killed = QDir(base).filePath(QStringLiteral("backup-%1-AbCdEf").arg(deadPid));
        QVERIFY(QDir().mkpath(killed));
        QVERIFY(QFile::copy(data.path(), QDir(killed).filePath(QStringLiteral("Quelvar.mdb"))));
        // The partial archive lies outside the folder of the coming backup, so it can be found
        // only through the note written next.
        const QString partial =
            QDir(elsewhere.path()).filePath(partialArchivePrefix() + QStringLiteral("h-1-x"));
        QVERIFY(writeFile(QDir(killed).filePath(QStringLiteral("partial")), partial.toUtf8()));
        QVERIFY(writeFile(partial, QByteArray(4096, 'p')));
        // libzip writes its output under a temporary name, the archive's own with a random ending.
        // Such a file has to go together with the partial it belongs to.
        QVERIFY(writeFile(partial + QStringLiteral(".Xy12Zw"), QByteArray(4096, 'p')));
        // A finished archive in the same folder, which the clearing must not touch.
        QVERIFY(writeFile(elsewhere.filePath(QStringLiteral("12312025_Brantoft.zip")), "kept"));
        // A run of a process that is still alive stays.
        const QString alive = QDir(base).filePath(QStringLiteral("backup-1-GhIjKl"));
        QVERIFY(QDir().mkpath(alive));

        QStringList scratchDuringCopy;
        QStringList targetDuringZip;
        int modeDuringCopy = -1;
        // The callback runs inside the backup, which makes it the place to look at files that are
        // gone again once the call returns.
        const Result<QString> made = BackupDatabase(data.path(), target.path(), [&](double percent) {
            // A mode still at -1 means that nothing was recorded yet, so the look is taken once,
            // at the first percentage above 0.
            if (percent > 0 && modeDuringCopy < 0) {
                modeDuringCopy = modeOf(base);
                for (const QString &run : everythingIn(base))
                    scratchDuringCopy << run + QLatin1Char(':') +
                                             everythingIn(QDir(base).filePath(run)).join(QLatin1Char(','));
            }
            // Past 50 percent the archive is being written. The bounds leave out 100, when the
            // finished archive may already have its name.
            if (percent > 50 && percent < 100 && targetDuringZip.isEmpty())
                targetDuringZip = everythingIn(target.path());
            return true;
        });
        QVERIFY2(made.ok(), qPrintable(made.message()));
        QCOMPARE(modeDuringCopy, 0700);
        // This run's folder and the one of process 1. The killed run's folder is already gone at
        // this point, so leftovers are cleared before the copying and not after it.
        QCOMPARE(scratchDuringCopy.size(), 2);
        QVERIFY2(scratchDuringCopy.filter(QStringLiteral("backup-%1-").arg(::getpid())).size() == 1,
                 qPrintable(scratchDuringCopy.join(QLatin1Char('|'))));
        QVERIFY(!targetDuringZip.isEmpty());
        // While it is unfinished, nothing in the chosen folder may look like an archive that a
        // user could pick to restore from.
        for (const QString &name : targetDuringZip)
            QVERIFY2(name.startsWith(partialArchivePrefix()) && !name.contains(QLatin1String(".zip")),
                     qPrintable(name));
        // The run's own scratch folder is gone and the live one's is still there.
        QCOMPARE(everythingIn(base), QStringList{QFileInfo(alive).fileName()});
        QCOMPARE(everythingIn(target.path()), QStringList{QFileInfo(archive).fileName()});
        QCOMPARE(everythingIn(elsewhere.path()), QStringList{QStringLiteral("12312025_Brantoft.zip")});
    }

    // A backup killed at any point, then another started at once: nothing of the first is left,
    // and the second writes a whole archive.
    void aKilledBackupsLeftoversGoWithTheNextOne_data()
    {
        // The first row uses eight times the filler of the others, so that the copying itself
        // lasts long enough to be caught at 1 percent.
        QTest::addColumn<double>("killAt");
        QTest::addColumn<int>("fillerKb");
        QTest::newRow("while copying") << 1.0 << 64 * 1024;
        QTest::newRow("with the copy taken") << 20.0 << 8 * 1024;
        QTest::newRow("halfway through the archive") << 60.0 << 8 * 1024;
        QTest::newRow("at the archive's end") << 99.5 << 8 * 1024;
        QTest::newRow("with the archive in place") << 100.0 << 8 * 1024;
    }
    void aKilledBackupsLeftoversGoWithTheNextOne()
    {
        QFETCH(double, killAt);
        QFETCH(int, fillerKb);
        TemporaryFolder temporary;
        DataDatabase data(QStringLiteral("live"));
        QVERIFY(addPatient(data, 1, QStringLiteral("First")));
        QVERIFY(addFiller(data, fillerKb));
        QTemporaryDir target;

        QProcess killed;
        // The runner is given the database, the target folder, the percentage to stop at, what to
        // do there and the day. The day matches this test's clock, so both runs aim at the same
        // archive name.
        killed.start(runner(), {QStringLiteral("backup"), data.path(), target.path(), QString::number(killAt),
                                QStringLiteral("kill"), QStringLiteral("2026-01-05")});
        QVERIFY(killed.waitForFinished(60000));
        // A runner that ended by itself would report a normal exit, and the test would then prove
        // nothing.
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        const QStringList left = everythingIn(target.path()).filter(partialArchivePrefix());
        // Even when killed at 100 percent the run must leave something hidden behind; without it
        // there would be nothing for the next backup to clear.
        QVERIFY2(!left.isEmpty(), "the killed run left nothing to remove");
        QCOMPARE(everythingIn(backupScratchFolder()).size(), 1);

        const Result<QString> made = BackupDatabase(data.path(), target.path());
        QVERIFY2(made.ok(), qPrintable(made.message()));
        // One list settles both points: the hidden leftovers are gone and the day's archive is
        // there.
        QCOMPARE(everythingIn(target.path()), QStringList{QStringLiteral("01052026_Brantoft.zip")});
        QCOMPARE(everythingIn(backupScratchFolder()), QStringList{});
        QVERIFY(extractEntry(made.value(), QStringLiteral("Quelvar.mdb"),
                             target.filePath(QStringLiteral("a.mdb"))));
        QCOMPARE(namesIn(target.filePath(QStringLiteral("a.mdb"))), QStringList{QStringLiteral("First")});
    }

    // A backup into the same folder while another program's backup is still writing there:
    // the live one's partial archive and copy are left alone, and both finish whole.
    void aLiveBackupsPartialIsLeftAlone()
    {
        TemporaryFolder temporary;
        DataDatabase data(QStringLiteral("live"));
        QVERIFY(addPatient(data, 1, QStringLiteral("First")));
        QVERIFY(addFiller(data, 8 * 1024));
        QTemporaryDir target;

        QProcess other;
        // The day after this test's own, so the two runs write archives of different names and
        // share nothing but the folder.
        other.start(runner(), {QStringLiteral("backup"), data.path(), target.path(), QStringLiteral("50"),
                               QStringLiteral("pause"), QStringLiteral("2026-01-06")});
        QVERIFY(other.waitForStarted());
        // The runner prints a line when it has stopped halfway. Waiting for it guarantees that the
        // partial files exist before they are listed.
        QVERIFY(other.waitForReadyRead(60000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("paused"));
        const QStringList partials = everythingIn(target.path()).filter(partialArchivePrefix());
        QCOMPARE(partials.size(), 2); // its lock and libzip's output
        QMap<QString, qint64> sizes;
        // The sizes are kept because an equal list of names would not show a file that was emptied
        // or written over.
        for (const QString &name : partials)
            sizes[name] = QFileInfo(target.filePath(name)).size();
        const QStringList scratch = everythingIn(backupScratchFolder());
        QCOMPARE(scratch.size(), 1);

        // This backup runs from start to end while the other stands still, so any change to the
        // other's files can only come from here.
        const Result<QString> made = BackupDatabase(data.path(), target.path());
        QVERIFY2(made.ok(), qPrintable(made.message()));
        // The other run's partial files and the new archive, and nothing else. Both lists are
        // sorted, so the order of listing does not matter.
        QStringList expected = partials;
        expected << QStringLiteral("01052026_Brantoft.zip");
        expected.sort();
        QStringList now = everythingIn(target.path());
        now.sort();
        QCOMPARE(now, expected);
        for (const QString &name : partials)
            QCOMPARE(QFileInfo(target.filePath(name)).size(), sizes[name]);
        // The paused run's scratch folder is still there, and this run has removed its own.
        QCOMPARE(everythingIn(backupScratchFolder()), scratch);

        // A line on its input lets the paused run go on. Its normal exit and its "done" show that
        // losing none of its files let it finish.
        other.write("\n");
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitStatus(), QProcess::NormalExit);
        QCOMPARE(other.readAll().trimmed(), QByteArray("done"));
        QCOMPARE(everythingIn(target.path()).filter(partialArchivePrefix()), QStringList{});
        QCOMPARE(everythingIn(backupScratchFolder()), QStringList{});
    }

    // The bar moves with the bytes compressed: many rising steps while the archive is written.
    void progressRisesThroughTheArchive()
    {
        TemporaryFolder temporary;
        DataDatabase data(QStringLiteral("live"));
        QVERIFY(addFiller(data, 16 * 1024));
        QTemporaryDir target;
        QList<double> seen;
        QList<qint64> written;
        // Each report records the percentage and the bytes in the target folder at that moment, so
        // the two lists run in step and share their indexes. The lock file is not part of the
        // archive and is left out.
        const Result<QString> made = BackupDatabase(data.path(), target.path(), [&](double percent) {
            seen << percent;
            qint64 bytes = 0;
            for (const QString &name : everythingIn(target.path()))
                if (!name.endsWith(QLatin1String(".lock")))
                    bytes += QFileInfo(target.filePath(name)).size();
            written << bytes;
            return true;
        });
        QVERIFY2(made.ok(), qPrintable(made.message()));
        QCOMPARE(seen.first(), 0.0);
        QCOMPARE(seen.last(), 100.0);
        // Every report must be higher than the one before; a repeated percentage fails as well.
        for (qsizetype i = 1; i < seen.size(); ++i)
            QVERIFY2(seen[i] > seen[i - 1],
                     qPrintable(QStringLiteral("%1 after %2").arg(seen[i]).arg(seen[i - 1])));
        // While the archive is written: from where the copy ended to the end, in small steps,
        // its output growing with them (random bytes do not shrink).
        qsizetype first = 0;
        // Nothing lies in the target folder while the copy is taken, so the first report with
        // bytes there marks the start of the archive's writing.
        while (first < seen.size() && written[first] == 0)
            ++first;
        QVERIFY(first < seen.size());
        // The steps after that first report: with 150 reports and the first bytes at index 30, 150
        // - 1 - 30 gives 119, which is enough.
        const qsizetype steps = seen.size() - 1 - first;
        QVERIFY2(steps >= 100, qPrintable(QString::number(steps)));
        // The copying may take up less than 40 percent of the bar; the rest belongs to the
        // archive.
        QVERIFY2(seen[first] < 40, qPrintable(QString::number(seen[first])));
        const qint64 size = QFileInfo(made.value()).size();
        for (qsizetype i = first; i + 1 < seen.size(); ++i) {
            // The share of the archive's stretch already covered. Had it begun at 20 percent, a
            // report of 60 would be (60 - 20) / (100 - 20) = 0.5, and the output would have to be
            // between 45 and 55 percent of its final size.
            const double share = (seen[i] - seen[first]) / (100 - seen[first]);
            QVERIFY2(std::abs(double(written[i]) / double(size) - share) < 0.05,
                     qPrintable(
                         QStringLiteral("%1 % with %2 of %3 bytes").arg(seen[i]).arg(written[i]).arg(size)));
        }
    }

    // A compact killed while it writes its copy leaves "chngMe.mdb" and the file in rollback-journal
    // mode: the next backup removes the copy (not while a live compact holds it), the next open
    // brings the file back to WAL.
    void aKilledCompactsLeftoversGo()
    {
        TemporaryFolder temporary;
        DataDatabase data(QStringLiteral("live"));
        QVERIFY(addPatient(data, 1, QStringLiteral("First")));
        // 48 MiB make the compact slow enough to be killed while it is still writing.
        QVERIFY(addFiller(data, 48 * 1024));
        const QString path = data.path();
        // The compact refuses a database that another connection has open, so this one is closed
        // before the runner starts.
        dropConnection(QStringLiteral("live"));
        const QString copy = QDir(data.folder()).filePath(QStringLiteral("chngMe.mdb"));

        QProcess compact;
        compact.start(runner(), {QStringLiteral("compact"), path});
        QVERIFY(compact.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        // The copy's appearance is the signal to kill, so the file is polled every 200
        // microseconds. A runner that ends by itself or 60 seconds also end the wait, and the
        // checks below then fail.
        while (!QFileInfo::exists(copy) && compact.state() == QProcess::Running && clock.elapsed() < 60000)
            QThread::usleep(200);
        compact.kill();
        QVERIFY(compact.waitForFinished(10000));
        QCOMPARE(compact.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFileInfo::exists(copy));
        // Read from the header, because opening the database here would bring it back to WAL and
        // hide the state that the kill left.
        QCOMPARE(journalModeInHeader(path), 1); // rollback journal

        QTemporaryDir target;
        {
            // While a compact holds the folder, its copy stays, and a second compact waits its turn.
            const RunLock live = RunLock::take(data.folder());
            QVERIFY(live.held());
            // The backup itself still succeeds while the lock is held. It merely leaves the copy
            // alone.
            QVERIFY(BackupDatabase(path, target.path()).ok());
            QVERIFY(QFileInfo::exists(copy));
            QCOMPARE(compactDatabaseFile(path, 100).kind, CompactOutcome::Kind::DatabaseInUse);
            QVERIFY(QFileInfo::exists(copy));
        }
        // The same call as above, now without the lock: this time the copy is removed.
        QVERIFY(BackupDatabase(path, target.path()).ok());
        QVERIFY(!QFileInfo::exists(copy));

        QVERIFY(openDatabaseFile(QStringLiteral("live"), path, DatabaseKind::Data));
        QSqlQuery q(QStringLiteral("PRAGMA journal_mode"), data.db());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        QCOMPARE(journalModeInHeader(path), 2);
        QCOMPARE(data.count(QStringLiteral("SELECT COUNT(*) FROM PATIENT")), 1);
        // 49152 rows, one for each kilobyte of filler: the killed compact has lost nothing from
        // the original.
        QCOMPARE(data.count(QStringLiteral("SELECT COUNT(*) FROM filler")), 48 * 1024);
    }

    // A compact killed while SQLite's journal of its copy exists: whatever removes the copy next
    // (a backup, or the next compact) removes the journal with it, before a new copy of the same
    // name could have it played back.
    void aKilledCompactsJournalGoesWithItsCopy_data()
    {
        // Both cases begin from the same leftovers and differ in which of the two services clears
        // them.
        QTest::addColumn<bool>("byBackup");
        QTest::newRow("next backup") << true;
        QTest::newRow("next compact") << false;
    }
    void aKilledCompactsJournalGoesWithItsCopy()
    {
        QFETCH(bool, byBackup);
        TemporaryFolder temporary;
        DataDatabase data(QStringLiteral("live"));
        QVERIFY(addPatient(data, 1, QStringLiteral("First")));
        QVERIFY(addFiller(data, 48 * 1024));
        const QString path = data.path();
        dropConnection(QStringLiteral("live"));
        const QString journal = QDir(data.folder()).filePath(QStringLiteral("chngMe.mdb-journal"));

        bool killedWithJournal = false;
        // The journal can vanish between being seen and the kill taking effect, so up to ten runs
        // are tried. Each new run starts over what the last one left.
        for (int attempt = 0; attempt < 10 && !killedWithJournal; ++attempt) {
            QProcess compact;
            compact.start(runner(), {QStringLiteral("compact"), path});
            QVERIFY(compact.waitForStarted());
            QElapsedTimer clock;
            clock.start();
            while (!QFileInfo::exists(journal) && compact.state() == QProcess::Running &&
                   clock.elapsed() < 60000)
                QThread::usleep(100);
            compact.kill();
            QVERIFY(compact.waitForFinished(10000));
            // Both parts are needed: the runner was really killed, and the journal was still there
            // afterwards.
            killedWithJournal = compact.exitStatus() == QProcess::CrashExit && QFileInfo::exists(journal);
        }
        QVERIFY(killedWithJournal);
        // The journal must have its copy beside it, since the pair is what the next run has to
        // clear.
        QVERIFY(compactLeftovers(data.folder()).contains(QStringLiteral("chngMe.mdb")));

        if (byBackup) {
            QTemporaryDir target;
            QVERIFY(BackupDatabase(path, target.path()).ok());
        } else {
            QVERIFY(compactDatabaseFile(path, 100).ok());
        }
        QCOMPARE(compactLeftovers(data.folder()), QStringList());
        // One more compact in the cleaned folder, to show that a new copy of the same name is
        // written and put in place without trouble.
        QVERIFY(compactDatabaseFile(path, 100).ok());
        QCOMPARE(compactLeftovers(data.folder()), QStringList());

        // The counts show that no old journal was played into the new copy.
        QVERIFY(openDatabaseFile(QStringLiteral("live"), path, DatabaseKind::Data));
        QCOMPARE(data.count(QStringLiteral("SELECT COUNT(*) FROM PATIENT")), 1);
        QCOMPARE(data.count(QStringLiteral("SELECT COUNT(*) FROM filler")), 48 * 1024);
    }

    // What the main window's menu finds by name.
    void theMenuFindsTheServices()
    {
        // The names can be looked up once the shell's screens are registered, so this comes before
        // the checks.
        registerScreens(shellScreens());
        QVERIFY(isScreenAvailable(QStringLiteral("frmcounter")));
        QVERIFY(isScreenAvailable(QStringLiteral("frmDeleteTransactions")));
        QVERIFY(isActionAvailable(QStringLiteral("mnuTorvikBackup")));

        DataDatabase data(QStringLiteral("live"));
        // The file is made by DataDatabase and then closed, because the menu's compact would
        // otherwise find it in use.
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
        // Names of 200 characters fill pages quickly: 400 of them take 80,000 bytes. The letter
        // changes with the id, from 'b' for 1 round to 'a' for 26.
        for (int id = 1; id <= 400; ++id)
            QVERIFY(addPatient(data, id, QString(200, QLatin1Char('a' + id % 26))));
        QVERIFY(data.exec(QStringLiteral("COMMIT")));
        // Deleted rows leave their pages on the free list and the file at its size. The count
        // checked next makes sure there is something for the compact to remove.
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
        // No free pages and both remaining patients: the file was rebuilt from its content, not
        // merely copied.
        QCOMPARE(data.count(QStringLiteral("PRAGMA freelist_count")), 0);
        QCOMPARE(data.count(QStringLiteral("SELECT COUNT(*) FROM PATIENT")), 2);
        // The compacted file has to open in WAL mode again, like any other data file.
        QSqlQuery q(QStringLiteral("PRAGMA journal_mode"), data.db());
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
    }

    // Another open connection means another user: refused, and that user goes on working.
    void compactRefusesADatabaseInUse()
    {
        // This connection stays open through the whole test and plays the other user.
        DataDatabase data(QStringLiteral("other user"));
        QVERIFY(addPatient(data, 1, QStringLiteral("Kept")));

        MessageRecorder messages;
        QVERIFY(!CompactAndRepairWithMessages(data.path(), 100));
        // The compact's own error comes first, with its wording left open, then the request to log
        // out, whose text is fixed.
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY(!messages.shown[0].text.isEmpty());
        QCOMPARE(messages.shown[0].icon, MessageIcon::None);
        QCOMPARE(messages.shown[1].text,
                 QStringLiteral("The Orvane is running on some other Node Inform everbody "
                                "to logout, Then Try Again!"));
        QCOMPARE(messages.shown[1].title, QStringLiteral("Logout"));
        QCOMPARE(messages.shown[1].icon, MessageIcon::Information);
        // The refusal must not leave a copy begun and abandoned.
        QVERIFY(!QFileInfo::exists(QFileInfo(data.path()).dir().filePath(QStringLiteral("chngMe.mdb"))));
        // A write after the refusal shows that the other user's connection still works and that
        // the file under it was not swapped.
        QVERIFY(addPatient(data, 2, QStringLiteral("Still writing")));
        QCOMPARE(data.count(QStringLiteral("SELECT COUNT(*) FROM PATIENT")), 2);
    }

    void aFailedCompactLeavesTheOriginal_data()
    {
        // The number is SQLite's result code: 26 for a file that is not a database, 11 for a
        // corrupt one.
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
        // Only the row with the blocked name needs a real database, so it is made there; the other
        // two write their file by hand.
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
            // The connection is closed so that the compact fails over the blocked name and not
            // because the database is in use.
            dropConnection(QStringLiteral("blocked"));
            // The folder has another one inside it, so it cannot be removed as if it were a
            // leftover copy, and the name stays taken.
            QDir(data->folder()).mkpath(QStringLiteral("chngMe.mdb/inside"));
        }
        const QByteArray before = fileHash(path);

        MessageRecorder messages;
        QVERIFY(!CompactAndRepairWithMessages(path, 100));
        QCOMPARE(messages.shown.size(), 1);
        const QString text = messages.shown.first().text;
        QVERIFY2(text.startsWith(QLatin1String("Error Description :- ")), qPrintable(text));
        // The number must follow its label directly, so a matching digit elsewhere in the text
        // does not count.
        QVERIFY2(text.contains(QLatin1String("\nError Number :- ") + number), qPrintable(text));
        // A damaged file is named, and the user told what to do.
        if (failure != QLatin1String("blocked"))
            QVERIFY2(text.contains(QStringLiteral("The database file %1 ").arg(path)) &&
                         text.contains(QLatin1String("restore it from a backup"), Qt::CaseInsensitive),
                     qPrintable(text));
        QCOMPARE(fileHash(path), before); // an empty file stays empty, never a new database
    }
};

// As a class with Q_OBJECT in a source file, it needs its moc output included below.
ORVANE_TEST(BackupTest)

#include "BackupTest.moc"
