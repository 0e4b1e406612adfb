// The connection rules: open when closed, close when open and idle, nothing cut mid-work.
#include "Fixture.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/Connections.h"
#include "core/UnitOfWork.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace orvane;

class ConnectionsTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { test::resetSession(); }
    void beforeLogin();
    void openAndCloseToggle();
    void closeWaitsForTransactionAndUse();
    void nestedUnitsWriteTogether_data();
    void nestedUnitsWriteTogether();
    void missingFileIsNotCreated();
    void schemaIsBroughtUpToDate();
};

void ConnectionsTest::beforeLogin()
{
    CloseDataConnection(); // does nothing and says nothing
    CloseReportConnection();
    QVERIFY(!OpenDataConnection().ok());
    QVERIFY(!OpenReportConnection().ok());
}

void ConnectionsTest::openAndCloseToggle()
{
    if (test::onTestServer())
        QSKIP("reads the SQLite file's own settings");
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QVERIFY(gDataConnection().isOpen());
    QVERIFY(OpenDataConnection()); // open stays open
    CloseDataConnection();
    QVERIFY(!gDataConnection().isOpen());
    CloseDataConnection(); // closed stays closed
    QVERIFY(OpenDataConnection());
    QVERIFY(gDataConnection().isOpen());
    QSqlQuery q(gDataConnection());
    QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
}

void ConnectionsTest::closeWaitsForTransactionAndUse()
{
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    {
        UnitOfWork t(gDataConnection());
        QVERIFY(t.ok());
        QSqlQuery q(gDataConnection());
        QVERIFY(
            q.exec(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (1, 'Asha')")));
        CloseDataConnection(); // another routine closing meanwhile must not end the transaction
        QVERIFY(gDataConnection().isOpen());
        QVERIFY(t.commit());
    }
    {
        ConnectionUse use(DataConnectionName);
        QVERIFY(use.ok());
        CloseDataConnection();
        QVERIFY(gDataConnection().isOpen());
    }
    CloseDataConnection();
    QVERIFY(!gDataConnection().isOpen());
    QVERIFY(OpenDataConnection());
    QSqlQuery q(gDataConnection());
    QVERIFY(q.exec(QStringLiteral("SELECT Count(*) FROM EMPLOYEE")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    {
        UnitOfWork t(gDataConnection());
        QSqlQuery(gDataConnection()).exec(QStringLiteral("DELETE FROM EMPLOYEE"));
    } // not committed: rolled back
    QVERIFY(q.exec(QStringLiteral("SELECT Count(*) FROM EMPLOYEE")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

// A store called inside a caller's unit joins it: nothing is visible to another connection
// before the outermost commit, and one failed step leaves nothing written.
void ConnectionsTest::nestedUnitsWriteTogether_data()
{
    QTest::addColumn<bool>("innerCommits");
    QTest::addColumn<bool>("outerCommits");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("rows");
    QTest::newRow("both commit") << true << true << true << 2;
    QTest::newRow("inner step fails") << false << true << false << 0;
    QTest::newRow("outer gives up") << true << false << false << 0;
}

void ConnectionsTest::nestedUnitsWriteTogether()
{
    QFETCH(bool, innerCommits);
    QFETCH(bool, outerCommits);
    QFETCH(bool, saved);
    QFETCH(int, rows);
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    const auto count = [&inst] {
        QSqlQuery q(inst.data()); // another connection on the same file
        return q.exec(QStringLiteral("SELECT Count(*) FROM EMPLOYEE")) && q.next() ? q.value(0).toInt() : -1;
    };
    Result<> outcome;
    {
        UnitOfWork outer(DataConnectionName);
        QVERIFY(outer.ok());
        QVERIFY(!outer.joined());
        QVERIFY(QSqlQuery(gDataConnection())
                    .exec(QStringLiteral(
                        "INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (1, 'Asha')")));
        {
            UnitOfWork inner(gDataConnection());
            QVERIFY(inner.ok());
            QVERIFY(inner.joined());
            QVERIFY(QSqlQuery(gDataConnection())
                        .exec(QStringLiteral(
                            "INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (2, 'Ravi')")));
            if (innerCommits)
                QVERIFY(inner.commit());
        }
        QVERIFY(UnitOfWork::isOpen(QLatin1String(DataConnectionName)));
        QCOMPARE(count(), 0);
        if (outerCommits)
            outcome = outer.commit();
        else
            outer.rollback();
    }
    QVERIFY(!UnitOfWork::isOpen(QLatin1String(DataConnectionName)));
    if (outerCommits)
        QCOMPARE(outcome.ok(), saved);
    QCOMPARE(count(), rows);
    QCOMPARE(connectionUsers(QLatin1String(DataConnectionName)), 0);
}

void ConnectionsTest::missingFileIsNotCreated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quelvar.mdb"));
    const Result<> o = openDatabaseFile(QStringLiteral("probe"), path, DatabaseKind::Data);
    QVERIFY(!o.ok());
    QVERIFY(o.message().contains(path));
    QVERIFY(!QFile::exists(path));
    QVERIFY(createDatabaseFile(path, DatabaseKind::Data));
    QVERIFY(!createDatabaseFile(path, DatabaseKind::Data).ok()); // never over an existing file
}

void ConnectionsTest::schemaIsBroughtUpToDate()
{
    if (test::onTestServer())
        QSKIP("reads the SQLite file's own settings");
    test::Installation inst;
    {
        QSqlQuery q(inst.data());
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
        QVERIFY(q.value(0).toInt() > 0);
    }
    QSqlQuery q(inst.data());
    QVERIFY(q.exec(QStringLiteral("SELECT Count(*) FROM USERS")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

ORVANE_TEST(ConnectionsTest)
#include "tst_connections.moc"
