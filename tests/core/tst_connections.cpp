// The connection rules: open when closed, close when open and idle, nothing cut mid-work.
#include "Fixture.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/BoundQuery.h"
#include "core/Connections.h"
#include "core/UnitOfWork.h"
#include "core/UserStore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <optional>

using namespace orvane;

// Checks who may open, close and hold the named database connections, and when a write becomes
// visible. Most tests make a fresh installation, open connections on its files by name, act
// through units of work, connection uses or the withData family, and then look at the open state,
// the user count and the rows. The connections are found by name and so shared across the process,
// which is why each test must end with its uses and units released. Where a server session behaves
// differently from a SQLite file, the expected value depends on onTestServer or the test is
// skipped.
class ConnectionsTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, also when a failed QVERIFY
    // returned early, so connections opened by one row don't reach the next.
    void cleanup() { test::resetSession(); }
    void beforeLogin();
    void openAndCloseToggle();
    void closeWaitsForTransactionAndUse();
    void nestedUnitsWriteTogether_data();
    void nestedUnitsWriteTogether();
    void missingFileIsNotCreated();
    void schemaIsBroughtUpToDate();
    void firstOpensOfARollbackJournalFileMeet();
    void aForeignLockPastTheBusyTimeOut_data();
    void aForeignLockPastTheBusyTimeOut();
    void withDataHoldsCallsAndReleases_data();
    void withDataHoldsCallsAndReleases();
    void reportAndSystemFormsUseTheirOwnConnection();
    void addedConnectionOpensAtItsFirstUse_data();
    void addedConnectionOpensAtItsFirstUse();
};

// Runs with no connection opened by the test: closing must be harmless, and opening must come back
// as a failed result rather than as an open connection.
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
    // Read only after the close and reopen, so the mode checked is the one in force on the
    // reopened connection.
    QSqlQuery q(gDataConnection());
    QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
}

// Closing is tried three times: inside a unit, inside a plain use, and with neither. Only the last
// may close the connection. The row committed in the first block is then counted after the reopen,
// which shows that the refused close did not disturb the transaction.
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
        // The braces matter: the use ends with its block, so the close after it finds nobody
        // holding the connection.
        ConnectionUse use(DataConnectionName);
        QVERIFY(use.ok());
        CloseDataConnection();
        QVERIFY(gDataConnection().isOpen());
    }
    CloseDataConnection();
    QCOMPARE(gDataConnection().isOpen(), test::onTestServer()); // a server session is kept
    QVERIFY(OpenDataConnection());
    QSqlQuery q(gDataConnection());
    QVERIFY(q.exec(QStringLiteral("SELECT Count(*) FROM EMPLOYEE")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    {
        UnitOfWork t(gDataConnection());
        QSqlQuery(gDataConnection()).exec(QStringLiteral("DELETE FROM EMPLOYEE"));
    } // not committed: rolled back
    // The same query object runs again after the unit's end. The count is still 1, the row
    // committed earlier, because a unit destroyed without commit undoes its statements.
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
    // Both inserts, ids 1 and 2, reach the file with the outer commit, hence 2 rows.
    QTest::newRow("both commit") << true << true << true << 2;
    // The outer unit does ask to commit, but the inner one ended without doing so. The commit must
    // report failure, and the outer unit's own row is lost too: 0 rows, not 1.
    QTest::newRow("inner step fails") << false << true << false << 0;
    // The inner commit succeeds and still saves nothing by itself; the outer rollback takes both
    // rows away.
    QTest::newRow("outer gives up") << true << false << false << 0;
}

// The outer unit inserts one row, the inner one a second, and a separate connection counts the
// rows before and after the outer unit ends. The inner unit is left committed or abandoned
// according to the data row.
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
        // A failed query gives -1, so it can't pass for an empty table where 0 rows are expected.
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
            // The outer unit was made from the connection's name and this one from its handle;
            // joined() shows that both are matched to the same transaction.
            UnitOfWork inner(gDataConnection());
            QVERIFY(inner.ok());
            QVERIFY(inner.joined());
            QVERIFY(QSqlQuery(gDataConnection())
                        .exec(QStringLiteral(
                            "INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (2, 'Ravi')")));
            // Without the commit, the inner unit's destructor at the closing brace is what marks
            // the whole transaction as failed.
            if (innerCommits)
                QVERIFY(inner.commit());
        }
        QVERIFY(UnitOfWork::isOpen(QLatin1String(DataConnectionName)));
        // Two rows are inserted by now, but the other connection must see 0 even after the inner
        // commit, since only the outermost one writes.
        QCOMPARE(count(), 0);
        if (outerCommits)
            outcome = outer.commit();
        else
            outer.rollback();
    }
    QVERIFY(!UnitOfWork::isOpen(QLatin1String(DataConnectionName)));
    // After a rollback, outcome was never assigned and says nothing, so it is compared only when a
    // commit was asked for.
    if (outerCommits)
        QCOMPARE(outcome.ok(), saved);
    QCOMPARE(count(), rows);
    // A use left behind here would keep later closes from closing the connection.
    QCOMPARE(connectionUsers(QLatin1String(DataConnectionName)), 0);
}

// A missing file must be an error that names the path. Making a database is a separate, explicit
// call, which in turn refuses a path that already exists.
void ConnectionsTest::missingFileIsNotCreated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quelvar.mdb"));
    const Result<> o = openDatabaseFile(QStringLiteral("probe"), path, DatabaseKind::Data);
    QVERIFY(!o.ok());
    QVERIFY(o.message().contains(path));
    // SQLite's default open creates a missing file, which would leave an empty database in place
    // of the error.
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
        // A SQLite file starts with user_version 0, so a higher number shows that a schema version
        // was written.
        QVERIFY(q.value(0).toInt() > 0);
    }
    QSqlQuery q(inst.data());
    QVERIFY(q.exec(QStringLiteral("SELECT Count(*) FROM USERS")) && q.next());
    // A new installation holds exactly one user. Other tests here count on that 1 to see whether
    // USERS was changed.
    QCOMPARE(q.value(0).toInt(), 1);
}

// The switch to WAL takes the file's lock: the second program waits for it as for any statement.
void ConnectionsTest::firstOpensOfARollbackJournalFileMeet()
{
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("original.mdb"));
    QVERIFY(createDatabaseFile(original, DatabaseKind::Data));
    {
        // Opened through Qt directly, because openDatabaseFile would put the file in WAL mode, the
        // very switch this test leaves to the started programs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rollback"));
        db.setDatabaseName(original);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
    }
    // Must follow the block above: db and q have to be gone before the name is removed, or Qt
    // warns that the connection is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("rollback"));

    // Three programs rather than two, so that the switches meet in most runs of the test.
    const QString program = QStringLiteral(ORVANE_BIN_DIR "/../tests/bin/first_open");
    for (int round = 0; round < 25; ++round) {
        // WAL mode is stored in the file, so a file can be switched only once. Each round
        // therefore needs its own copy of the original, Quelvar0.mdb to Quelvar24.mdb.
        const QString path = dir.filePath(QStringLiteral("Quelvar%1.mdb").arg(round));
        QVERIFY(QFile::copy(original, path));
        // All three programs get the same moment, 300 ms ahead, which leaves time to start them
        // all before it comes.
        const QString startAt = QString::number(QDateTime::currentMSecsSinceEpoch() + 300);
        QProcess programs[3];
        // All are started before the first is waited for; starting and waiting in one loop would
        // run them one after another and no two would meet.
        for (QProcess &p : programs)
            p.start(program, {path, startAt});
        for (QProcess &p : programs) {
            QVERIFY(p.waitForFinished(30000));
            // The exit code means something only after a normal exit, so both are checked. The
            // message carries the round and the program's error output, since a failure may not
            // repeat in the next run.
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     qPrintable(QStringLiteral("round %1: %2")
                                    .arg(round)
                                    .arg(QString::fromLocal8Bit(p.readAllStandardError()))));
        }
    }
}

// What runs into the foreign lock: a store's save in its own unit, a single write outside any
// unit, or a read.
enum class Waiting { SaveInUnit, WriteAlone, ReadAlone };

void ConnectionsTest::aForeignLockPastTheBusyTimeOut_data()
{
    QTest::addColumn<Waiting>("waiting");
    QTest::addColumn<QString>("told");
    // Shared by both writing rows: whether or not a unit was open, the user must be told that
    // nothing was saved. The read has its own text, as it had nothing to save.
    const QString unsaved =
        QStringLiteral("Another program is writing to the laboratory's data; nothing was saved, try again.");
    QTest::newRow("a store's save in its unit of work") << Waiting::SaveInUnit << unsaved;
    QTest::newRow("a statement on its own") << Waiting::WriteAlone << unsaved;
    QTest::newRow("a read") << Waiting::ReadAlone
                            << QStringLiteral("Another program is writing to the laboratory's data; it could "
                                              "not be read yet, try again.");
}

// Another program holds the write lock longer than we wait: the user is told what happened
// and what to do, not SQLite's own words, and nothing is written. A read waits only for a program
// that holds the file to itself (exclusive locking).
void ConnectionsTest::aForeignLockPastTheBusyTimeOut()
{
    if (test::onTestServer())
        QSKIP("the file's own lock; a server's writer lock is tested by the unit of work");
    QFETCH(Waiting, waiting);
    QFETCH(QString, told);
    test::Installation inst;
    // Declared before the query and connection handles, so it runs after they are destroyed, on an
    // early return too, and the names are dropped with no handle left in use. The installation is
    // declared earlier still, so its file outlives the connections.
    const auto drop = qScopeGuard([] {
        dropConnection(QStringLiteral("foreign"));
        dropConnection(QStringLiteral("ours"));
    });
    QVERIFY(openDatabaseFile(QStringLiteral("ours"), inst.dataFile(), DatabaseKind::Data));
    QSqlDatabase ours = QSqlDatabase::database(QStringLiteral("ours"));
    // Shortens the wait so that the writing rows fail quickly. The setting belongs to the open
    // connection, not to the file.
    QVERIFY(QSqlQuery(ours).exec(QStringLiteral("PRAGMA busy_timeout = 200")));
    QVERIFY(openDatabaseFile(QStringLiteral("foreign"), inst.dataFile(), DatabaseKind::Data));
    QSqlDatabase foreign = QSqlDatabase::database(QStringLiteral("foreign"));
    QSqlQuery hold(foreign);
    if (waiting == Waiting::ReadAlone) {
        // Such a program takes the file while nobody else has it open.
        ours.close();
        QVERIFY(hold.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
    }
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait until the first write to
    // take it.
    QVERIFY(hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
    // Sets a column to its own value: a real write for the lock's sake, with no change to the
    // data.
    QVERIFY(hold.exec(QStringLiteral("UPDATE USERS SET admin = admin")));

    Result<> outcome;
    // In the read row the connection is still closed here; q runs nothing until the ConnectionUse
    // below has opened it.
    QSqlQuery q(ours);
    if (waiting == Waiting::SaveInUnit)
        outcome = UserStore(ours).save(0, QStringLiteral("newcomer"), QStringLiteral("pw"), false).outcome();
    else if (waiting == Waiting::WriteAlone)
        outcome = execBound(q, QStringLiteral("DELETE FROM USERS"));
    else {
        // Opened again as a screen's read opens it: its settings wait for nothing, so that the read
        // waits once (its own 200 ms), far from the busy time-out that each of them would wait.
        QElapsedTimer waited;
        waited.start();
        const ConnectionUse use("ours");
        QVERIFY2(use.ok(), qPrintable(use.message()));
        // Closing and reopening lost the 200 ms set earlier, so it is set again before the read.
        QVERIFY(q.exec(QStringLiteral("PRAGMA busy_timeout = 200")));
        outcome = readBound(q, QStringLiteral("SELECT Count(*) FROM USERS"));
        QVERIFY2(waited.elapsed() < BusyTimeoutMs, qPrintable(QString::number(waited.elapsed())));
    }
    QVERIFY(outcome.isFailed());
    QCOMPARE(outcome.message(), told);
    // The failed save must not leave its unit open on the connection.
    QVERIFY(!UnitOfWork::isOpen(QStringLiteral("ours")));

    QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
    // The query and the handle are released before the drop, as Qt wants no user of a connection
    // left when its name is removed.
    hold = QSqlQuery();
    foreign = QSqlDatabase();
    dropConnection(QStringLiteral("foreign")); // an exclusive lock lasts as long as its connection
    q = QSqlQuery(ours);
    QVERIFY(q.exec(QStringLiteral("SELECT Count(*) FROM USERS")) && q.next());
    // Still the one original user: 2 would mean the newcomer was saved, 0 that the delete went
    // through.
    QCOMPARE(q.value(0).toInt(), 1);
}

// The state of the data connection when withData is called. HeldElsewhere means that a second
// ConnectionUse is alive; Dropped means that the name itself is gone, not merely closed.
enum class Before { Open, Closed, HeldElsewhere, Dropped };
enum class StoreAnswer { Count, Fails };

void ConnectionsTest::withDataHoldsCallsAndReleases_data()
{
    // before: the data connection's state when the screen asks; answer: what the store returns;
    // after: what withData is asked to do with the connection afterwards; called: whether the store ran; ok:
    // the outcome; openAfter: the connection afterwards.
    QTest::addColumn<Before>("before");
    QTest::addColumn<StoreAnswer>("answer");
    QTest::addColumn<AfterData>("after");
    QTest::addColumn<bool>("called");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("openAfter");
    QTest::newRow("open: read, then closed")
        << Before::Open << StoreAnswer::Count << AfterData::Close << true << true << false;
    QTest::newRow("left open for the next action")
        << Before::Open << StoreAnswer::Count << AfterData::LeaveOpen << true << true << true;
    QTest::newRow("closed: opened for the call")
        << Before::Closed << StoreAnswer::Count << AfterData::Close << true << true << false;
    // Closing is asked for here as well, but the other use outlives the call, so the connection
    // stays open.
    QTest::newRow("held by another user: stays open")
        << Before::HeldElsewhere << StoreAnswer::Count << AfterData::Close << true << true << true;
    QTest::newRow("store fails: its failure, released")
        << Before::Open << StoreAnswer::Fails << AfterData::Close << true << false << false;
    QTest::newRow("dropped: the connection's failure, no call")
        << Before::Dropped << StoreAnswer::Count << AfterData::Close << false << false << false;
}

// Brings the connection into the row's starting state, runs a small store through withData, and
// checks three things: whether the store ran, what came back, and whether the connection was held
// during the call and released afterwards.
void ConnectionsTest::withDataHoldsCallsAndReleases()
{
    QFETCH(Before, before);
    QFETCH(StoreAnswer, answer);
    QFETCH(AfterData, after);
    QFETCH(bool, called);
    QFETCH(bool, ok);
    QFETCH(bool, openAfter);
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    // Optional, so that only the HeldElsewhere row starts a second use, and so that it can be
    // ended by hand before the last user count.
    std::optional<ConnectionUse> other;
    switch (before) {
    case Before::Open:
        break;
    case Before::Closed:
        CloseDataConnection();
        // CloseDataConnection keeps a server session open, so there the handle itself has to be
        // closed to reach the state this row needs.
        if (test::onTestServer())
            gDataConnection().close(); // as a session the server ended would be
        QVERIFY(!gDataConnection().isOpen());
        break;
    case Before::HeldElsewhere:
        other.emplace(DataConnectionName);
        break;
    case Before::Dropped:
        dropConnection(QLatin1String(DataConnectionName));
        break;
    }

    bool ran = false;
    int usersDuringCall = 0;
    const Result<int> outcome = withData(
        [&](QSqlDatabase db) -> Result<int> {
            ran = true;
            // Counted inside the call, because withData's own hold is gone once it returns.
            usersDuringCall = connectionUsers(QLatin1String(DataConnectionName));
            QSqlQuery q(db);
            const QString sql = answer == StoreAnswer::Count
                                    ? QStringLiteral("SELECT Count(*) FROM USERS")
                                    : QStringLiteral("SELECT Count(*) FROM NO_SUCH_TABLE");
            // The prefix marks a failure as the store's own; the check below uses it to tell that
            // failure from one of the connection.
            if (const Result<> run = execBound(q, sql); !run)
                return Result<int>::failed(QStringLiteral("Counting the users: ") + run.message());
            // A missing row gives -1, which then fails the comparison with 1 instead of looking
            // like a count.
            return q.next() ? q.value(0).toInt() : -1;
        },
        after);

    QCOMPARE(ran, called);
    QCOMPARE(outcome.ok(), ok);
    if (ok) {
        QCOMPARE(outcome.value(), 1);
        // One user is withData itself; the HeldElsewhere row adds its own use, which makes 2.
        QCOMPARE(usersDuringCall, other ? 2 : 1);
    } else {
        QVERIFY(outcome.isFailed());
        // If the store ran, its prefix must have come through withData; if it did not, the message
        // must name the connection that could not be used.
        QVERIFY2(outcome.message().contains(called ? QStringLiteral("Counting the users: ")
                                                   : QLatin1String(DataConnectionName)),
                 qPrintable(outcome.message()));
    }
    // For "open: read, then closed" this gives false on SQLite and true on a server. The dropped
    // row gives false on both, because the store was never called.
    QCOMPARE(gDataConnection().isOpen(),
             openAfter || (called && test::onTestServer())); // a server session is kept
    // The test's own use has to end first; otherwise the HeldElsewhere row would still count 1
    // here.
    other.reset();
    QCOMPARE(connectionUsers(QLatin1String(DataConnectionName)), 0);

    // A store without a value: the same shape.
    const Result<> plain = withData([](QSqlDatabase db) {
        QSqlQuery q(db);
        return execBound(q, QStringLiteral("SELECT 1"));
    });
    // Only a dropped name fails. A connection closed by the first call is opened again for this
    // one.
    QCOMPARE(plain.ok(), before != Before::Dropped);
}

// Data and report connections are opened on the same file, so the rows could not tell them apart;
// the store returns the connection's name instead. The data connection must stay open while the
// report one is closed.
void ConnectionsTest::reportAndSystemFormsUseTheirOwnConnection()
{
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QVERIFY(openDatabaseFile(QLatin1String(ReportConnectionName), inst.dataFile(), DatabaseKind::Data));
    QVERIFY(openDatabaseFile(QLatin1String(SystemConnectionName), inst.systemFile(), DatabaseKind::System));
    auto nameOf = [](QSqlDatabase db) -> Result<QString> { return db.connectionName(); };

    const Result<QString> report = withReportData(nameOf);
    QVERIFY(report);
    QCOMPARE(report.value(), QLatin1String(ReportConnectionName));
    QCOMPARE(gReportConnection().isOpen(), test::onTestServer()); // a server session is kept
    QVERIFY(gDataConnection().isOpen());
    // The call before closed the report connection on SQLite, so this one also shows that it is
    // opened again, and LeaveOpen then keeps it so.
    QCOMPARE(withReportData(nameOf, AfterData::LeaveOpen).value(), QLatin1String(ReportConnectionName));
    QVERIFY(gReportConnection().isOpen());

    // The system connection stays open for the session.
    const Result<QString> system = withSystemData(nameOf);
    QCOMPARE(system.value(), QLatin1String(SystemConnectionName));
    QVERIFY(gSystemConnection().isOpen());

    // A report connection that is gone: its own failure, the call not made.
    dropConnection(QLatin1String(ReportConnectionName));
    // Set only inside the store, so it stays false if the call is refused before the store runs.
    bool ran = false;
    const Result<QString> dropped = withReportData([&](QSqlDatabase db) -> Result<QString> {
        ran = true;
        return db.connectionName();
    });
    QVERIFY(!ran);
    QVERIFY(dropped.isFailed());
    QVERIFY2(dropped.message().contains(QLatin1String(ReportConnectionName)), qPrintable(dropped.message()));
    // The refused call must not leave a user counted under the dropped name.
    QCOMPARE(connectionUsers(QLatin1String(ReportConnectionName)), 0);
}

void ConnectionsTest::addedConnectionOpensAtItsFirstUse_data()
{
    QTest::addColumn<bool>("byUnit");
    QTest::newRow("a read") << false;
    QTest::newRow("a unit of work") << true;
}

// A connection made closed opens at its first use, whoever uses it, as openDatabaseFile would have
// opened it: the file's own settings on SQLite, a started session on the server (its bounds set).
void ConnectionsTest::addedConnectionOpensAtItsFirstUse()
{
    QFETCH(bool, byUnit);
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QVERIFY(addDatabaseFile(QLatin1String(ReportConnectionName), inst.dataFile(), DatabaseKind::Data));
    // addDatabaseFile registers the connection without opening it; were it open already, the
    // checks below would say nothing about the first use.
    QVERIFY(!gReportConnection().isOpen());
    // Settings that belong to the open connection or session and not to the stored data, so
    // reading them shows whether this particular opening applied them.
    const QStringList settings =
        test::onTestServer()
            ? QStringList{QStringLiteral("SHOW lock_timeout"),
                          QStringLiteral("SHOW idle_in_transaction_session_timeout")}
            : QStringList{QStringLiteral("PRAGMA cache_size"), QStringLiteral("PRAGMA synchronous")};
    const auto readSettings = [&](QSqlDatabase db) -> Result<QStringList> {
        QSqlQuery q(db);
        QStringList values;
        // The user count goes first, so the values come back as the count followed by the settings
        // in their listed order, the order the comparison below expects.
        for (const QString &sql : QStringList{QStringLiteral("SELECT COUNT(*) FROM USERS")} + settings) {
            if (!q.exec(sql) || !q.next())
                return Result<QStringList>::failed(q.lastError().text());
            values << q.value(0).toString();
        }
        return values;
    };
    // Called on the spot, so that both ways of first use end in one result and share the checks
    // that follow.
    const Result<QStringList> read = [&]() -> Result<QStringList> {
        if (!byUnit)
            return withReportData(readSettings, AfterData::LeaveOpen);
        // The unit's own statement, as the cell counter's store makes one on its closed connection.
        {
            // The unit opens the closed connection and ends with its block. The settings are then
            // read with no use held, so this relies on the unit leaving the connection open.
            UnitOfWork unit(ReportConnectionName);
            // A unit that could not start is not committed; its status carries the reason into the
            // failure message.
            if (const Result<> done = unit.ok() ? unit.commit() : unit.status(); !done)
                return Result<QStringList>::failed(done.message());
        }
        return readSettings(gReportConnection());
    }();
    QVERIFY2(read, qPrintable(read.message()));
    QCOMPARE(read.value(),
             test::onTestServer()
                 ? (QStringList{QStringLiteral("1"), QStringLiteral("15s"), QStringLiteral("30s")})
                 : (QStringList{QStringLiteral("1"), QStringLiteral("-65536"), QStringLiteral("1")}));
    QVERIFY(gReportConnection().isOpen());

    // An unreadable server setting is refused when made, not at the first use.
    QVERIFY(!addDatabaseFile(QStringLiteral("test:unreadable"), QStringLiteral("postgresql://[::1"),
                             DatabaseKind::Data));
}

// The class uses Q_OBJECT in a .cpp file, so its moc output has to be included here, after the
// class is defined.
ORVANE_TEST(ConnectionsTest)
#include "tst_connections.moc"
