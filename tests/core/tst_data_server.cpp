// A data database on a server: the setting, what a failed connection says, and a save the
// server dropped in the middle. The server cases run in the server runs (ORVANE_TEST_PG).
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/Connections.h"
#include "core/DataServer.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseMaintenance.h"
#include "core/NumberSeries.h"
#include "core/UnitOfWork.h"
#include "platform/zip/ZipArchive.h"
#include "schema/SchemaSteps.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

namespace {

constexpr const char *Name = "test:server-data";

QString serverPort()
{
    const QString where = qEnvironmentVariable("ORVANE_TEST_PG");
    const qsizetype at = where.indexOf(QLatin1String("port="));
    return at < 0 ? QStringLiteral("5432") : where.mid(at + 5).section(QLatin1Char(' '), 0, 0);
}

#define NEED_SERVER()                                                                                        \
    if (!test::onTestServer())                                                                               \
    QSKIP("needs the test server (ORVANE_TEST_PG)")

} // namespace

class DataServerTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { dropConnection(QLatin1String(Name)); }
    void settingForms_data();
    void settingForms();
    void freshDatabaseGetsTheSchema();
    void failuresNameServerAndDatabase_data();
    void failuresNameServerAndDatabase();
    void passwordComesFromThePasswordFile();
    void saveCutByTheServerLeavesNothing();
    void idleSessionEndedByTheServerIsOpenedAgain();
    void sessionIsKeptBetweenActions();
    void backupCompactAndRepairOnTheServer();
};

void DataServerTest::settingForms_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty is the file") << ""
                                       << "" << true;
    QTest::newRow("uri") << "postgresql://db1:5433/lab?sslmode=require"
                         << "postgresql://db1:5433/lab?sslmode=require" << true;
    QTest::newRow("service name") << " lab "
                                  << "service=lab" << true;
    QTest::newRow("service form") << "service=lab"
                                  << "service=lab" << true;
    QTest::newRow("password in the address") << "postgresql://u:secret@db1/lab"
                                             << "postgresql://u:secret@db1/lab" << false;
    QTest::newRow("password option") << "postgresql://db1/lab?password=secret"
                                     << "postgresql://db1/lab?password=secret" << false;
}

void DataServerTest::settingForms()
{
    QFETCH(QString, setting);
    QFETCH(QString, location);
    QFETCH(bool, accepted);
    QCOMPARE(serverLocation(setting), location);
    const Result<> checked = checkServerSetting(setting);
    QCOMPARE(checked.ok(), accepted);
    if (!accepted)
        QVERIFY(checked.message().contains(QLatin1String("password file")));
}

void DataServerTest::freshDatabaseGetsTheSchema()
{
    NEED_SERVER();
    const QString location = test::freshServerDatabase(QStringLiteral("schema"));
    const Result<> opened = openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data);
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(Name));
    QCOMPARE(db.driverName(), QStringLiteral("QPSQL"));
    // Opening again finds every step applied and does nothing.
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    db = QSqlDatabase::database(QLatin1String(Name));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT count(*), max(Step) FROM SCHEMA_STEP")) && q.next());
    const QList<schema::Step> all = schema::steps(schema::DatabaseFile::Data, schema::Engine::PostgreSQL);
    QCOMPARE(q.value(0).toInt(), int(all.size()));
    QCOMPARE(q.value(1).toInt(), all.last().number);
    // Names compare without case, as NOCASE does on the file.
    QVERIFY(
        q.exec(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (1, 'Asha Rao')")));
    QVERIFY(q.prepare(QStringLiteral("SELECT EMPLOYEE_id FROM EMPLOYEE WHERE EMPLOYEE_Name = ?")));
    q.addBindValue(QStringLiteral("ASHA RAO"));
    QVERIFY(q.exec() && q.next());
    // A deleted top key is remembered, so NextId never gives it again.
    QVERIFY(
        q.exec(QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, labno, PATIENT_Date) VALUES "
                              "(7, 'A', 1, '2025-07-01 00:00:00')")));
    QVERIFY(q.exec(QStringLiteral("DELETE FROM PATIENT WHERE PATIENT_id = 7")));
    const Result<qint32> next = NextId(QStringLiteral("PATIENT_id"), QStringLiteral("PATIENT"), db);
    QVERIFY2(next.ok(), qPrintable(next.message()));
    QCOMPARE(next.value(), 8);
}

void DataServerTest::failuresNameServerAndDatabase_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("expected");
    if (!test::onTestServer()) {
        QTest::newRow("no server") << QString() << QString();
        return;
    }
    QTest::newRow("missing database") << test::serverDatabaseLocation(QStringLiteral("no_such_lab"))
                                      << "The database no_such_lab does not exist on the server";
    QTest::newRow("unknown role") << test::serverDatabaseLocation(QStringLiteral("postgres"),
                                                                  QStringLiteral("nobody"))
                                  << "refused the login to the database postgres";
    QTest::newRow("nobody listens") << QStringLiteral("postgresql://127.0.0.1:1/lab?connect_timeout=3")
                                    << "The server 127.0.0.1:1 cannot be reached for the database lab";
    const QString foreign = test::freshServerDatabase(QStringLiteral("foreign"));
    QTest::newRow("another program's database") << foreign << "holds the tables of another program";
}

void DataServerTest::failuresNameServerAndDatabase()
{
    NEED_SERVER();
    QFETCH(QString, location);
    QFETCH(QString, expected);
    if (QString(QTest::currentDataTag()) == QLatin1String("another program's database")) {
        QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
        QSqlQuery q(QSqlDatabase::database(QLatin1String(Name)));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE SCHEMA_STEP")));
        dropConnection(QLatin1String(Name));
    }
    const Result<> opened = openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data);
    QVERIFY(!opened.ok());
    QVERIFY2(opened.message().contains(expected), qPrintable(opened.message()));
    // Nothing is left half-connected.
    QVERIFY(!QSqlDatabase::contains(QLatin1String(Name)));
}

// Over TCP the test server asks for a password; it comes from libpq's password file only.
void DataServerTest::passwordComesFromThePasswordFile()
{
    NEED_SERVER();
    QCOMPARE(test::onServerAdmin(QStringLiteral("DROP ROLE IF EXISTS orvane_clerk")), QString());
    QCOMPARE(test::onServerAdmin(QStringLiteral("CREATE ROLE orvane_clerk LOGIN PASSWORD 'right-one'")),
             QString());
    const QString location =
        QStringLiteral("postgresql://orvane_clerk@127.0.0.1:%1/postgres?connect_timeout=5").arg(serverPort());
    QTemporaryDir dir;
    const QString passFile = dir.filePath(QStringLiteral("pgpass"));
    auto writePass = [&](const char *password) {
        QFile f(passFile);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("127.0.0.1:*:*:orvane_clerk:") + password + "\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    };
    qputenv("PGPASSFILE", passFile.toLocal8Bit());
    writePass("wrong-one");
    Result<QString> tried = testServerDatabase(location);
    QVERIFY(!tried.ok());
    QVERIFY2(tried.message().contains(QLatin1String("refused the login")), qPrintable(tried.message()));
    writePass("right-one");
    tried = testServerDatabase(location);
    qunsetenv("PGPASSFILE");
    QVERIFY2(tried.ok(), qPrintable(tried.message()));
    QVERIFY2(tried.value().contains(QLatin1String("Connected to the database postgres")),
             qPrintable(tried.value()));
    QCOMPARE(test::onServerAdmin(QStringLiteral("DROP ROLE orvane_clerk")), QString());
}

// The server drops the connection in the middle of a unit: nothing of it is written, the
// message says so, and the next unit works once the server answers again.
void DataServerTest::saveCutByTheServerLeavesNothing()
{
    NEED_SERVER();
    const QString location = test::freshServerDatabase(QStringLiteral("cut"));
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(Name));
    {
        UnitOfWork unit(Name);
        QVERIFY2(unit.ok(), qPrintable(unit.message()));
        QSqlQuery q(db);
        QVERIFY(
            q.exec(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (1, 'First')")));
        QVERIFY(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next());
        const QString pid = q.value(0).toString();
        QCOMPARE(test::onServerAdmin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)), QString());
        QVERIFY(!q.exec(
            QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (2, 'Second')")));
        const Result<> committed = unit.commit();
        QVERIFY(!committed.ok());
        QVERIFY2(committed.message().contains(QLatin1String("nothing was saved")),
                 qPrintable(committed.message()));
    }
    {
        UnitOfWork unit(Name);
        QVERIFY2(unit.ok(), qPrintable(unit.message()));
        QSqlQuery q(db);
        QVERIFY(
            q.exec(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (3, 'Third')")));
        QVERIFY(unit.commit().ok());
    }
    QSqlQuery q(db);
    QVERIFY(
        q.exec(QStringLiteral("SELECT string_agg(EMPLOYEE_Name, ',' ORDER BY EMPLOYEE_id) FROM EMPLOYEE")) &&
        q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Third"));
}

// A screen keeps its connection while it is open; the server restarts meanwhile. The next use
// connects again instead of failing once with the server's farewell.
void DataServerTest::idleSessionEndedByTheServerIsOpenedAgain()
{
    NEED_SERVER();
    const QString location = test::freshServerDatabase(QStringLiteral("idle"));
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(Name));
    QString pid;
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next());
        pid = q.value(0).toString();
    }
    QCOMPARE(test::onServerAdmin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid)),
             QString());
    ConnectionUse use(Name);
    QVERIFY2(use.ok(), qPrintable(use.message()));
    QSqlQuery q(use.database());
    QVERIFY2(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next(), qPrintable(q.lastError().text()));
    QVERIFY(q.value(0).toString() != pid);
}

// The data connection outlives each action on a server (its process and caches are kept), and a
// session the server ended between two actions is opened again by the next.
void DataServerTest::sessionIsKeptBetweenActions()
{
    NEED_SERVER();
    const QString location = test::freshServerDatabase(QStringLiteral("kept"));
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), location, DatabaseKind::Data).ok());
    const auto backend = [] {
        return withData([](QSqlDatabase db) -> Result<QString> {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT pg_backend_pid()")) || !q.next())
                return Result<QString>::failed(q.lastError().text());
            return q.value(0).toString();
        });
    };
    const Result<QString> first = backend();
    QVERIFY2(first.ok(), qPrintable(first.message()));
    QVERIFY(gDataConnection().isOpen());
    CloseDataConnection();
    QCOMPARE(backend().value(), first.value());

    QCOMPARE(test::onServerAdmin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(first.value())),
             QString());
    CloseDataConnection(); // finds the session gone and lets it go
    const Result<QString> after = backend();
    QVERIFY2(after.ok(), qPrintable(after.message()));
    QVERIFY(after.value() != first.value());
    dropConnection(QLatin1String(DataConnectionName));
}

// The backup of a server company is pg_dump's archive inside the day's zip, and restores whole;
// compacting is VACUUM ANALYZE; the repair of damaged files says it does not apply.
void DataServerTest::backupCompactAndRepairOnTheServer()
{
    NEED_SERVER();
    const QString location = test::freshServerDatabase(QStringLiteral("backup"));
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    {
        QSqlQuery q(QSqlDatabase::database(QLatin1String(Name)));
        QVERIFY(
            q.exec(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (7, 'Kept')")));
    }
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Result<QString> archive = BackupDatabase(location, folder.path());
    QVERIFY2(archive.ok(), qPrintable(archive.message()));
    const Result<QStringList> entries = zip::listEntries(archive.value());
    QVERIFY(entries.ok());
    QCOMPARE(entries.value().size(), 1);
    const QString entry = entries.value().first();
    QVERIFY2(entry.endsWith(QLatin1String(".dump")), qPrintable(entry));
    QVERIFY(!QFile::exists(location + QStringLiteral(".lastbackup")));

    // pg_restore reads the dump back into another database.
    const Result<QByteArray> dump = zip::readEntry(archive.value(), entry);
    QVERIFY(dump.ok());
    QVERIFY(dump.value().startsWith("PGDMP"));
    QFile file(folder.filePath(QStringLiteral("restore.dump")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(dump.value()) == dump.value().size());
    file.close();
    const QString copy = test::freshServerDatabase(QStringLiteral("restored"));
    QString restore = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    QVERIFY(!restore.isEmpty());
    QProcess p;
    p.start(restore, {QStringLiteral("--no-owner"), QStringLiteral("--dbname=") + copy, file.fileName()});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QVERIFY(openDatabaseFile(QStringLiteral("test:restored"), copy, DatabaseKind::Data).ok());
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("test:restored")));
        QVERIFY(q.exec(QStringLiteral("SELECT EMPLOYEE_Name FROM EMPLOYEE")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Kept"));
    }
    dropConnection(QStringLiteral("test:restored"));

    const CompactOutcome compacted = compactDatabaseFile(location);
    QVERIFY2(compacted.ok(), qPrintable(compacted.description));
    const RepairOutcome repair = RepairDamagedDatabase(location);
    QVERIFY(!repair.repaired);
    QVERIFY2(repair.description.contains(QLatin1String("does not apply")), qPrintable(repair.description));
    QVERIFY(repair.keptCopy.isEmpty());
}

ORVANE_TEST(DataServerTest)
#include "tst_data_server.moc"
