// A generated laboratory's data file moved onto a server: every row, its order and its keys, or
// nothing at all. Runs in the server runs (ORVANE_TEST_PG).
#include "installation/TestInstallation.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/Connections.h"
#include "core/DataFileCopy.h"
#include "core/DataServer.h"
#include "core/NumberSeries.h"
#include "core/ScratchConnection.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

constexpr const char *Copied = "test:copied";
constexpr const char *Peek = "test:peek";

QString program(const char *name)
{
    return QDir(QStringLiteral(ORVANE_BIN_DIR)).filePath(QLatin1String(name));
}

// A laboratory from the data generator, as a program makes it. The generator gives the same file for
// the same arguments: each size is generated once and copied, as the cases change their copy.
QString generated(const QTemporaryDir &dir, int patients)
{
    static QTemporaryDir made;
    static QHash<int, QString> bySize;
    QString &source = bySize[patients];
    if (source.isEmpty()) {
        const QString path = made.filePath(QStringLiteral("Quelvar-%1.mdb").arg(patients));
        QProcess run;
        run.start(program("orvane-datagen"),
                  {path, QStringLiteral("--patients"), QString::number(patients), QStringLiteral("--seed"),
                   QStringLiteral("5"), QStringLiteral("--end"), QStringLiteral("2026-11-30")});
        if (!made.isValid() || !run.waitForFinished(60000) || run.exitCode() != 0)
            return {};
        source = path;
    }
    const QString path = dir.filePath(QStringLiteral("Quelvar.mdb"));
    return QFile::copy(source, path) ? path : QString();
}

QStringList fileTables(const QSqlDatabase &file)
{
    return rowsOf(file,
                  QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                 "'sqlite!_%' ESCAPE '!' ORDER BY name"));
}

// What the server database holds, without making its schema.
qint64 serverObjects(const QString &location)
{
    if (!connectServerDatabase(QLatin1String(Peek), location))
        return -1;
    const QVariant n = firstValue(
        QSqlDatabase::database(QLatin1String(Peek)),
        QStringLiteral(
            "SELECT (SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'S')) + (SELECT count(*) "
            "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = "
            "current_schema())"));
    dropConnection(QLatin1String(Peek));
    return n.isValid() ? n.toLongLong() : -1;
}

#define NEED_SERVER()                                                                                        \
    if (!test::onTestServer())                                                                               \
    QSKIP("needs the test server (ORVANE_TEST_PG)")

} // namespace

class DataCopyTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (!QFileInfo(program("orvane-datagen")).isExecutable())
            QSKIP("orvane-datagen is not built (ORVANE_BUILD_BENCH off)");
    }
    void cleanup() { dropConnection(QLatin1String(Copied)); }
    void copiesEveryTableRowOrderAndKey();
    void failsWholeAndLeavesTheServerAsItWas_data();
    void failsWholeAndLeavesTheServerAsItWas();
    void theCommand();
    void theGeneratorFillsAServerDatabase();
};

void DataCopyTest::copiesEveryTableRowOrderAndKey()
{
    NEED_SERVER();
    QTemporaryDir dir;
    const QString path = generated(dir, 400);
    QVERIFY(!path.isEmpty());
    {
        // What a generated file lacks: texts that COPY must escape, pictures, a member order that is
        // no key order, and a deleted top key the floors remember.
        ScratchConnection file(path);
        QSqlDatabase db = file.database();
        QCOMPARE(runSql(db, QStringLiteral("UPDATE PATIENT SET PATIENT_Name = ? WHERE PATIENT_id = 1"),
                        {QStringLiteral("Tab\there, line\nbreak, back\\slash \\N, Dévi")}),
                 QString());
        QCOMPARE(
            runSql(db,
                   QStringLiteral("INSERT INTO DOCHISTO (DOCHDR_lDocumentId, DOCHDR_lPatientId, WBC_HISTO) "
                                  "VALUES (1, 1, ?)"),
                   {QByteArray("BM\0\x01\xff\\\t\n", 8)}),
            QString());
        for (const int test : {30, 10, 20})
            QCOMPARE(runSql(db, QStringLiteral("INSERT INTO PROFDET (ProfileId, Testid) VALUES (9999, ?)"),
                            {test}),
                     QString());
        QCOMPARE(
            runSql(db, QStringLiteral("DELETE FROM PATIENT WHERE PATIENT_id = (SELECT MAX(PATIENT_id) FROM "
                                      "PATIENT)")),
            QString());
    }
    const QString location = freshServerDatabase(QStringLiteral("dbcopy"));
    QStringList progress;
    const Result<DataFileCopyReport> copied =
        copyDataFileToServer(path, location, [&](const CopiedTable &t) { progress << t.name; });
    QVERIFY2(copied.ok(), qPrintable(copied.message()));

    ScratchConnection file(path);
    const QSqlDatabase fileDb = file.database();
    QVERIFY2(openDatabaseFile(QLatin1String(Copied), location, DatabaseKind::Data).ok(), "the copy opens");
    const QSqlDatabase server = QSqlDatabase::database(QLatin1String(Copied));

    // Every table, counted again on both sides; the generated ones are not empty.
    const QStringList tables = fileTables(fileDb);
    QCOMPARE(copied.value().tables.size(), tables.size());
    QCOMPARE(progress.size(), tables.size());
    qint64 total = 0;
    for (const QString &table : tables) {
        const QString count = QStringLiteral("SELECT count(*) FROM ") + table;
        const qint64 inFile = firstValue(fileDb, count).toLongLong();
        QCOMPARE(firstValue(server, count).toLongLong(), inFile);
        total += inFile;
    }
    QCOMPARE(copied.value().rows(), total);
    QVERIFY(firstValue(server, QStringLiteral("SELECT count(*) FROM DOCDET")).toLongLong() > 1000);

    // A view reads the same on both, row by row.
    const QString payments =
        QStringLiteral("SELECT PATIENT_id, PATIENT_Name, labno, PATIENT_Date, DOCTOR_Name, BillAmount, "
                       "TotalAmountPaid FROM QER_PAYMENTS ORDER BY PATIENT_id");
    const QStringList onFile = rowsOf(fileDb, payments);
    QCOMPARE(onFile.size(), 399);
    QCOMPARE(rowsOf(server, payments), onFile);

    QCOMPARE(rowsOf(server, QStringLiteral("SELECT PATIENT_Name FROM PATIENT WHERE PATIENT_id = 1")),
             QStringList{QStringLiteral("Tab\there, line\nbreak, back\\slash \\N, Dévi")});
    QCOMPARE(firstValue(server, QStringLiteral("SELECT WBC_HISTO FROM DOCHISTO WHERE DOCHDR_lDocumentId = 1"))
                 .toByteArray(),
             QByteArray("BM\0\x01\xff\\\t\n", 8));
    QCOMPARE(rowsOf(server, QStringLiteral("SELECT Testid FROM PROFDET WHERE ProfileId = 9999 ORDER BY "
                                           "InsertionOrder")),
             QStringList({"30", "10", "20"}));
    // The keys go on past the copied ones: the floor of the deleted patient, the order column's sequence.
    QCOMPARE(NextId(QStringLiteral("PATIENT_id"), QStringLiteral("PATIENT"), server).value(), 401);
    QCOMPARE(runSql(server, QStringLiteral("INSERT INTO PROFDET (ProfileId, Testid) VALUES (9999, 5)")),
             QString());
    QCOMPARE(rowsOf(server, QStringLiteral("SELECT Testid FROM PROFDET WHERE ProfileId = 9999 ORDER BY "
                                           "InsertionOrder")),
             QStringList({"30", "10", "20", "5"}));
}

void DataCopyTest::failsWholeAndLeavesTheServerAsItWas_data()
{
    QTest::addColumn<QString>("fileChange");   // a statement on the generated file; "missing": no file
    QTest::addColumn<QString>("serverChange"); // a statement on the target first
    QTest::addColumn<bool>("refused");         // refused before anything, else failed on the way
    QTest::addColumn<QString>("message");

    QTest::newRow("a database that holds a table")
        << QString() << QStringLiteral("CREATE TABLE ledger (x INTEGER)") << true
        << "is not empty: it holds 1";
    QTest::newRow("a database that holds a function")
        << QString() << QStringLiteral("CREATE FUNCTION one() RETURNS integer LANGUAGE sql AS 'SELECT 1'")
        << true << "is not empty";
    QTest::newRow("no file") << QStringLiteral("missing") << QString() << true << "does not exist";
    QTest::newRow("a value the server's column refuses")
        << QStringLiteral("UPDATE DOCHDR SET DOCHDR_lPatientId = 'twelve' WHERE DOCHDR_lDocumentId = "
                          "(SELECT MAX(DOCHDR_lDocumentId) FROM DOCHDR)")
        << QString() << false << "The server refused the rows of dochdr";
    QTest::newRow("a table of another program in the file")
        << QStringLiteral("CREATE TABLE LEDGER (x INTEGER)") << QString() << false
        << "only in the file: LEDGER";
    QTest::newRow("a column the server lacks")
        << QStringLiteral("ALTER TABLE DOCTOR ADD COLUMN Pager TEXT") << QString() << false
        << "The column Pager of DOCTOR is in the file but not on the server";
}

void DataCopyTest::failsWholeAndLeavesTheServerAsItWas()
{
    NEED_SERVER();
    QFETCH(QString, fileChange);
    QFETCH(QString, serverChange);
    QFETCH(bool, refused);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString path = generated(dir, 30);
    QVERIFY(!path.isEmpty());
    if (fileChange == QLatin1String("missing")) {
        path = dir.filePath(QStringLiteral("Elsewhere.mdb"));
    } else if (!fileChange.isEmpty()) {
        ScratchConnection file(path);
        QCOMPARE(runSql(file.database(), fileChange), QString());
    }
    const QString location = freshServerDatabase(QStringLiteral("dbcopy"));
    if (!serverChange.isEmpty()) {
        QVERIFY(connectServerDatabase(QLatin1String(Peek), location));
        {
            QSqlQuery q(QSqlDatabase::database(QLatin1String(Peek)));
            QVERIFY2(q.exec(serverChange), qPrintable(q.lastError().text())); // DDL, not prepared
        }
        dropConnection(QLatin1String(Peek));
    }
    const qint64 before = serverObjects(location);

    const Result<DataFileCopyReport> copied = copyDataFileToServer(path, location);
    QVERIFY(!copied.ok());
    QCOMPARE(copied.isRefused(), refused);
    QVERIFY2(copied.message().contains(message), qPrintable(copied.message()));
    QCOMPARE(serverObjects(location), before);
}

// As a laboratory runs it: the copy, then the same again refused; no password on the command line.
void DataCopyTest::theCommand()
{
    NEED_SERVER();
    if (!QFileInfo(program("orvane-dbcopy")).isExecutable())
        QSKIP("orvane-dbcopy is not built");
    QTemporaryDir dir;
    const QString path = generated(dir, 50);
    QVERIFY(!path.isEmpty());
    const QString location = freshServerDatabase(QStringLiteral("dbcopy"));
    struct Run
    {
        int code;
        QString out;
        QString err;
    };
    auto run = [&](const QString &target) {
        QProcess p;
        p.start(program("orvane-dbcopy"), {path, target});
        p.waitForFinished(60000);
        return Run{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                   QString::fromUtf8(p.readAllStandardError())};
    };
    const Run first = run(location);
    QVERIFY2(first.code == 0, qPrintable(first.err));
    QVERIFY2(first.out.contains(QRegularExpression(QStringLiteral("PATIENT +50 rows"))),
             qPrintable(first.out));
    QVERIFY2(first.out.contains(QLatin1String("counted on both sides")), qPrintable(first.out));
    const Run again = run(location);
    QCOMPARE(again.code, 1);
    QVERIFY2(again.err.contains(QLatin1String(NotEmptyMessage)), qPrintable(again.err));
    const Run password = run(QStringLiteral("postgresql://lab:secret@db1/orvane_lab"));
    QCOMPARE(password.code, 2);
    QVERIFY2(password.err.contains(QLatin1String("password")), qPrintable(password.err));
}

void DataCopyTest::theGeneratorFillsAServerDatabase()
{
    NEED_SERVER();
    const QString location = freshServerDatabase(QStringLiteral("datagen"));
    QProcess run;
    run.start(program("orvane-datagen"), {location, QStringLiteral("--patients"), QStringLiteral("40"),
                                          QStringLiteral("--seed"), QStringLiteral("9")});
    QVERIFY(run.waitForFinished(60000));
    QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
    QVERIFY(openDatabaseFile(QLatin1String(Copied), location, DatabaseKind::Data).ok());
    const QSqlDatabase server = QSqlDatabase::database(QLatin1String(Copied));
    QCOMPARE(firstValue(server, QStringLiteral("SELECT count(*) FROM PATIENT")).toInt(), 40);
    QVERIFY(firstValue(server, QStringLiteral("SELECT count(*) FROM DOCDET")).toInt() > 40);
    // A second fill would mix two laboratories: refused, and the first stays whole.
    run.start(program("orvane-datagen"), {location, QStringLiteral("--patients"), QStringLiteral("5")});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 1);
    QVERIFY(run.readAllStandardError().contains(NotEmptyMessage));
    QCOMPARE(firstValue(server, QStringLiteral("SELECT count(*) FROM PATIENT")).toInt(), 40);
}

ORVANE_TEST(DataCopyTest)
#include "tst_dbcopy.moc"
