// Reading rows to the end: a read that stops on an error part way is a failure, on both engines,
// however the rows stopped; the row's own call can stop the read or fail it.
#include "Fixture.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/BoundQuery.h"
#include "core/Connections.h"
#include "core/DataServer.h"
#include "core/FileRows.h"
#include "core/StatementBatch.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>
#include <QTest>

#include <optional>

using namespace orvane;

namespace {

// Rows 1 to `count` of a statement that fails at row `failAt` (0: never) as the rows are made, after
// the first ones have come: a file's step fails on a malformed JSON text, the server's on a division by
// zero.
QString numbers(int count, int failAt)
{
    if (test::onTestServer())
        return QStringLiteral("SELECT n, 100 / (n - %2) FROM generate_series(1, %1) AS n")
            .arg(count)
            .arg(failAt == 0 ? -1 : failAt);
    return QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < %1) "
                          "SELECT n, CASE WHEN n = %2 THEN json('not json') ELSE n END FROM r WHERE n <= %1")
        .arg(count)
        .arg(failAt);
}

} // namespace

class RowReadsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { test::resetSession(); }
    void rowsReadToTheEnd();
    void aFailurePartWayIsAFailure_data();
    void aFailurePartWayIsAFailure();
    void aFailureAtTheFirstRowIsARead();
    void theRowsCallStopsOrFails();
    void readsSteppedByTheProgramToo_data();
    void readsSteppedByTheProgramToo();
};

void RowReadsTest::rowsReadToTheEnd()
{
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    for (int count : {0, 1, 1000}) {
        QSqlQuery q(gDataConnection());
        QVERIFY(readBound(q, numbers(count, 0)));
        QList<int> read;
        const Result<> outcome = forEachRow(q, [&] { read << q.value(0).toInt(); });
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        QCOMPARE(read.size(), count);
        if (count > 0)
            QCOMPARE(read.last(), count);
    }
}

void RowReadsTest::aFailurePartWayIsAFailure_data()
{
    QTest::addColumn<bool>("serverOnly");
    QTest::addColumn<bool>("sessionEnds");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("inSave"); // read inside a unit of work that writes
    QTest::newRow("an error at row 500") << false << false << QString() << false;
    QTest::newRow("the server ends the session")
        << true << true << QString::fromLatin1(LostConnectionPrefix) << false;
    QTest::newRow("the server ends the session of a save")
        << true << true << QString::fromLatin1(LostConnectionPrefix) << true;
}

void RowReadsTest::aFailurePartWayIsAFailure()
{
    QFETCH(bool, serverOnly);
    QFETCH(bool, sessionEnds);
    QFETCH(QString, message);
    QFETCH(bool, inSave);
    if (serverOnly && !test::onTestServer())
        QSKIP("a file's rows come from no session another program can end");
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QSqlDatabase db = gDataConnection();
    std::optional<UnitOfWork> save;
    if (inSave) {
        save.emplace(DataConnectionName);
        QVERIFY2(save->ok(), qPrintable(save->message()));
    }
    QString backend;
    if (sessionEnds) {
        QSqlQuery pid(db);
        QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
        backend = pid.value(0).toString();
    }
    // More rows than the server can send before the client reads them, so that it is still
    // sending when its session is ended.
    const int count = sessionEnds ? 1000000 : 1000;
    QSqlQuery q(db);
    QVERIFY(readBound(q, numbers(count, sessionEnds ? 0 : 500)));
    int read = 0;
    const Result<> outcome = forEachRow(q, [&] {
        if (++read == 1 && sessionEnds)
            QCOMPARE(
                test::onServerAdmin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(backend)),
                QString());
    });
    QVERIFY(read > 0);
    QVERIFY(read < count);
    QVERIFY(outcome.isFailed());
    if (message.isEmpty())
        message =
            test::onTestServer() ? QStringLiteral("division by zero") : QStringLiteral("malformed JSON");
    QVERIFY2(outcome.message().contains(message), qPrintable(outcome.message()));
    // In a read's words, a save's only when a save lost its connection: the server rolled it back.
    const QString server = serverOfConnection(db.driver());
    if (!sessionEnds)
        QVERIFY2(outcome.message().startsWith(QLatin1String(ReadFailedPrefix)),
                 qPrintable(outcome.message()));
    else if (inSave)
        QCOMPARE(outcome.message(), lostConnectionMessage(server));
    else
        QCOMPARE(outcome.message(), lostReadMessage(server));
}

// The first row already fails (a damaged file, a value the server cannot make): the read says so in
// its words, wherever the driver met it, at the statement or at its first row.
void RowReadsTest::aFailureAtTheFirstRowIsARead()
{
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QSqlQuery q(gDataConnection());
    Result<> outcome = readBound(q, numbers(10, 1));
    if (outcome)
        outcome = forEachRow(q, [] {});
    QVERIFY(outcome.isFailed());
    const QString error =
        test::onTestServer() ? QStringLiteral("division by zero") : QStringLiteral("malformed JSON");
    QVERIFY2(outcome.message().startsWith(QLatin1String(ReadFailedPrefix)) &&
                 outcome.message().contains(error),
             qPrintable(outcome.message()));
}

void RowReadsTest::theRowsCallStopsOrFails()
{
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QSqlQuery q(gDataConnection());
    // False stops the read where it is, and it is no failure.
    QVERIFY(readBound(q, numbers(1000, 0)));
    int read = 0;
    Result<> outcome = forEachRow(q, [&] { return ++read < 10; });
    QVERIFY(outcome.ok());
    QCOMPARE(read, 10);
    // A failure of the row's own stops the read and is its outcome.
    QVERIFY(readBound(q, numbers(1000, 0)));
    read = 0;
    outcome = forEachRow(q, [&]() -> Result<> {
        if (++read == 3)
            return Result<>::refused(QStringLiteral("The third row is refused."));
        return {};
    });
    QVERIFY(outcome.isRefused());
    QCOMPARE(outcome.message(), QStringLiteral("The third row is refused."));
    QCOMPARE(read, 3);
}

void RowReadsTest::readsSteppedByTheProgramToo_data()
{
    QTest::addColumn<int>("failAt");
    QTest::newRow("every row") << 0;
    QTest::newRow("an error at the first row") << 1;
    QTest::newRow("an error at row 500") << 500;
}

// A batch's rows, and a file's rows read where SQLite keeps them, end as the driver's do: a read that
// stops on an error is a failure in a read's words, never fewer rows.
void RowReadsTest::readsSteppedByTheProgramToo()
{
    QFETCH(int, failAt);
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QSqlDatabase db = gDataConnection();
    const QString error =
        test::onTestServer() ? QStringLiteral("division by zero") : QStringLiteral("malformed JSON");
    const auto check = [&](const Result<> &outcome) {
        if (failAt == 0)
            QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        else
            QVERIFY2(outcome.isFailed() && outcome.message().startsWith(QLatin1String(ReadFailedPrefix)) &&
                         outcome.message().contains(error),
                     qPrintable(outcome.message()));
    };
    StatementBatch batch(db);
    const int read = batch.add(numbers(1000, failAt));
    check(batch.run());
    if (failAt == 0)
        QCOMPARE(batch.rows(read).size(), 1000);
    if (test::onTestServer())
        return; // the server's rows come through the driver
    int rows = 0;
    check(forEachFileRow(db, numbers(1000, failAt), {},
                         [&rows](const FileRow &row) { return row.integer(0) == ++rows; }));
    QCOMPARE(rows, failAt == 0 ? 1000 : failAt - 1);
}

ORVANE_TEST(RowReadsTest)
#include "tst_row_reads.moc"
