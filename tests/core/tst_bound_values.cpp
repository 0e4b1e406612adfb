// Values a statement is not run with, a statement run while another's rows come, and a kept statement
// that went stale under a unit: each the same on both engines.
#include "Fixture.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/BoundQuery.h"
#include "core/Connections.h"
#include "core/DataServer.h"
#include "core/StatementBatch.h"
#include "core/UnitOfWork.h"
#include "schema/Columns.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <optional>

using namespace orvane;

namespace {

// Exercises bound statements on the data connection where they are refused, fail, are cut off or
// go stale, through execBound, execStatement, StatementBatch and UnitOfWork. Each test slot opens
// the data file of a fresh test::Installation under DataConnectionName, runs its statements there
// and compares the outcome, mostly read back through scalar, which turns a failure or an empty
// result into text so that a comparison shows the reason. The connection belongs to the whole
// session, so cleanup resets it between runs. Where the engines differ, test::onTestServer chooses
// the expectation or skips the slot.
QString scalar(const QString &sql, const QVariantList &values = {})
{
    // A query of its own for each call, so scalar can run while the caller is still reading
    // another query's rows, as aStatementWhileRowsComeWorks does.
    QSqlQuery q(gDataConnection());
    // The failure goes back as text because QVERIFY and QCOMPARE return without a value and so
    // cannot stand in a function that returns a QString.
    if (Result<> o = execBound(q, sql, values); !o)
        return QStringLiteral("failed: ") + o.message();
    // "no row" keeps an empty result apart from a row whose value is null or empty, which comes
    // back as an empty string.
    return q.next() ? q.value(0).toString() : QStringLiteral("no row");
}

// Adds the NUL as a character of its own, because a C string ends at its first NUL and would lose
// what follows. "Ram" and "Sharma" give a QString of 10 characters, the NUL being the fourth.
QString withNul(const char *before, const char *after)
{
    return QLatin1String(before) + QChar(0) + QLatin1String(after);
}

} // namespace

class BoundValuesTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this by its name after each run of a test slot, once per data row, also when a
    // check failed and the slot returned early. The reset therefore does not depend on a slot
    // reaching its end.
    void cleanup() { test::resetSession(); }
    void valuesAStatementIsNotRunWith_data();
    void valuesAStatementIsNotRunWith();
    void aStatementWhileRowsComeWorks();
    void aFailureAmongStatementsSentTogetherNamesIt_data();
    void aFailureAmongStatementsSentTogetherNamesIt();
    void aUnitsClosingStatementsNameTheOneThatFailed_data();
    void aUnitsClosingStatementsNameTheOneThatFailed();
    void statementsCutOutsideAUnitAreToldAsTheActionIs_data();
    void statementsCutOutsideAUnitAreToldAsTheActionIs();
    void anInsertKeptBetweenActionsStillWrites();
    void aBatchStoresAndReadsAsTheDriver_data();
    void aBatchStoresAndReadsAsTheDriver();
    void aKeptStatementThatWentStaleRunsAgain_data();
    void aKeptStatementThatWentStaleRunsAgain();
};

// An empty message marks a row whose statement must run; any other message is the exact and whole
// text of the refusal.
void BoundValuesTest::valuesAStatementIsNotRunWith_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("message");
    const QString insert = QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (?, ?)");
    // Values are counted from 1 in the message: 7 is value 1 and the text with the NUL is value 2.
    // The statement's text closes the message, so the comparison covers it to the last character.
    QTest::newRow("a text with a NUL") << insert << QVariantList{7, withNul("Ram", "Sharma")}
                                       << "Value 2 of the statement is a text with a NUL character (code 0), "
                                          "which the data cannot hold; the "
                                          "statement was not run, nothing of it was stored: " +
                                              insert;
    QTest::newRow("a value missing") << insert << QVariantList{7}
                                     << "The statement has 2 placeholders but was given 1 values; it was not "
                                        "run: " +
                                            insert;
    QTest::newRow("a value too many") << insert << QVariantList{7, QStringLiteral("Ram"), 3}
                                      << "The statement has 2 placeholders but was given 3 values; it was "
                                         "not run: " +
                                             insert;
    // A mark in a comment is no placeholder: the statement runs.
    QTest::newRow("a mark in a comment")
        << QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) -- at 10:30, by :clerk?\n"
                          "VALUES (?, ?)")
        << QVariantList{7, QStringLiteral("Ram")} << QString();
}

// Refused alike on both engines, in a unit that goes on: the clerk is never told that the server was
// lost, and nothing is stored cut.
void BoundValuesTest::valuesAStatementIsNotRunWith()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(QString, message);
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    {
        // The unit lives in a block of its own, so it is committed and gone before the reads below
        // look at what it left.
        UnitOfWork unit(DataConnectionName);
        QVERIFY2(unit.ok(), qPrintable(unit.message()));
        // A good row goes in first. It gives the commit something to keep, so a refusal that
        // spoiled the unit would show as a missing row 8.
        QVERIFY(
            execStatement(gDataConnection(),
                          QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (?, ?)"),
                          {8, QStringLiteral("Sita")}));
        // Refused again as a statement run again is on a server (prepared), or run once.
        for (int run = 0; run < (message.isEmpty() ? 1 : 3); ++run) {
            // Success is turned into an empty string, so one comparison serves both kinds of row.
            // The statement that may run is run once, since a second insert would find the key 7
            // taken.
            const Result<> ran = execStatement(gDataConnection(), sql, values);
            QCOMPARE(ran.ok() ? QString() : ran.message(), message);
        }
        // The commit must succeed although the unit has just seen three refusals: a refused
        // statement does not end the unit it is in.
        const Result<> committed = unit.commit();
        QVERIFY2(committed.ok(), qPrintable(committed.message()));
    }
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM EMPLOYEE WHERE EMPLOYEE_id = ?"), {8}),
             QStringLiteral("1"));
    // Id 7 is the refused row. "no row" shows that not even a shortened "Ram" was stored; in the
    // row that runs, the full name is there.
    QCOMPARE(scalar(QStringLiteral("SELECT EMPLOYEE_Name FROM EMPLOYEE WHERE EMPLOYEE_id = ?"), {7}),
             message.isEmpty() ? QStringLiteral("Ram") : QStringLiteral("no row"));
}

// A store reads rows one by one and, for each, looks something up and writes: every row comes, and
// every statement between works.
// Inserts are kept prepared between actions (SQLite's, as a server keeps its statements): one still
// writes its row after the connection was closed and opened again, after its table changed, and on
// a connection made anew under the same name.
void BoundValuesTest::anInsertKeptBetweenActionsStillWrites()
{
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    // A table of the test's own, so that its shape can be changed further down without touching
    // the tables of the installation.
    QVERIFY(QSqlQuery(gDataConnection()).exec(QStringLiteral("CREATE TABLE kept_t (id INTEGER, v TEXT)")));
    // The statement's text is the same in each call and the values are bound apart from it, so a
    // statement kept by its text can serve again. The batch ends with the call, so whatever is
    // kept has to outlive it. An empty string means the row was written.
    auto insertRow = [](int id) {
        StatementBatch batch(gDataConnection());
        batch.add(QStringLiteral("INSERT INTO kept_t (id, v) VALUES (?, ?)"),
                  {id, QStringLiteral("v%1").arg(id)});
        const Result<> o = batch.run();
        return o ? QString() : o.message();
    };
    // Two runs before anything is disturbed: the first has to prepare the statement, the second
    // can already use the kept one.
    QCOMPARE(insertRow(1), QString());
    QCOMPARE(insertRow(2), QString());
    QSqlDatabase db = gDataConnection();
    // A QSqlDatabase is a handle shared with the connection registered under its name, so closing
    // and opening db here also changes what insertRow gets from gDataConnection.
    db.close();
    QVERIFY(db.open());
    QCOMPARE(insertRow(3), QString());
    // A new column and a new index change the schema, which makes SQLite prepare a statement again
    // before it runs. The default also gives rows 1 to 3 the value 'x', although they were written
    // before the column existed.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("ALTER TABLE kept_t ADD COLUMN w TEXT DEFAULT 'x'")));
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE INDEX kept_t_v_idx ON kept_t (v)")));
    QCOMPARE(insertRow(4), QString());
    // The handle is let go before the connection is dropped, because Qt wants no QSqlDatabase
    // still referring to a connection that is removed.
    db = QSqlDatabase();
    dropConnection(QLatin1String(DataConnectionName));
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QCOMPARE(insertRow(5), QString());
    QSqlQuery q(gDataConnection());
    QVERIFY(q.exec(QStringLiteral("SELECT id, v, w FROM kept_t ORDER BY id")));
    QStringList rows;
    // Reading can fail between two rows, so the result of forEachRow is checked as well as the
    // rows it gathered.
    QVERIFY(forEachRow(q, [&] {
                rows << QStringLiteral("%1 %2 %3")
                            .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
            }).ok());
    // The full list is compared: an insert lost after one of the changes leaves a gap, and one
    // that ran twice gives a double.
    QCOMPARE(rows, QStringList({QStringLiteral("1 v1 x"), QStringLiteral("2 v2 x"), QStringLiteral("3 v3 x"),
                                QStringLiteral("4 v4 x"), QStringLiteral("5 v5 x")}));
}

void BoundValuesTest::aBatchStoresAndReadsAsTheDriver_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("int") << QVariant(-42);
    QTest::newRow("bool") << QVariant(true);
    // 4000000000 is above 2147483647, the largest signed 32-bit number, so binding it as a plain
    // int would change its value.
    QTest::newRow("unsigned") << QVariant(4000000000u);
    // 2 to the power of 40 is 1099511627776, which needs more than 32 bits on the way in and on
    // the way back.
    QTest::newRow("64-bit") << QVariant(qlonglong(1) << 40);
    QTest::newRow("double") << QVariant(1234.5);
    // Accented Latin, Devanagari and a character outside the basic plane. The last takes two
    // UTF-16 units in a QString but four bytes in UTF-8, so a length counted in the wrong unit
    // would cut the text.
    QTest::newRow("text") << QVariant(QStringLiteral("R\u00e2m \u0936\u0930\u094d\u092e\u093e \U0001F600"));
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    // A null QString inside a QVariant is not a null QVariant: in Qt 6 isNull of the variant is
    // false here. It stands beside the empty text and the two Null rows so that the four cases
    // stay apart.
    QTest::newRow("a null text inside a value") << QVariant(QString());
    // The length is given because the second byte is 0; without it the array would end after one
    // byte.
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\x00\xff", 3));
    QTest::newRow("date") << QVariant(QDate(2026, 3, 9));
    QTest::newRow("time") << QVariant(QTime(9, 5, 7, 250));
    // Null with a type, here int, while the next row is a QVariant with no type at all.
    QTest::newRow("typed Null") << QVariant(QMetaType::fromType<int>());
    QTest::newRow("Null") << QVariant();
}

// A batch binds and reads a file's values itself, not through the driver: the same stored value and
// type as the driver's, read back as the driver reads it.
void BoundValuesTest::aBatchStoresAndReadsAsTheDriver()
{
    QFETCH(QVariant, value);
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QSqlDatabase db = gDataConnection();
    // A table for bytes and one for the rest: a server keeps a statement's types with its text. On
    // the file a column of no type keeps each value as it was bound.
    const bool bytes = value.metaType() == QMetaType::fromType<QByteArray>();
    const QString table = bytes ? QStringLiteral("bound_bytes") : QStringLiteral("bound_text");
    // On the file the type is empty, so the column is declared by its name alone; on the server it
    // must be named, and bytes need another type than text.
    const QString type = !test::onTestServer() ? QString()
                         : bytes               ? QStringLiteral("BYTEA")
                                               : QStringLiteral("TEXT");
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE %1 (id INTEGER, v %2)").arg(table, type)));
    // Row 1 goes in through the driver and is the reference. Row 2 goes in through the batch, and
    // both are compared below.
    QSqlQuery driver(db);
    QVERIFY(driver.prepare(QStringLiteral("INSERT INTO %1 (id, v) VALUES (1, ?)").arg(table)));
    // boundValue is applied by hand here, while the batch is given the value as it is, so the
    // batch has to arrive at the same binding by itself.
    driver.addBindValue(boundValue(value));
    QVERIFY2(driver.exec(), qPrintable(driver.lastError().text()));
    StatementBatch batch(db);
    batch.add(QStringLiteral("INSERT INTO %1 (id, v) VALUES (2, ?)").arg(table), {value});
    const QString select = QStringLiteral("SELECT v, id, length(v) FROM %1 ORDER BY id").arg(table);
    // add returns the place of the statement in the batch, by which its rows are asked for after
    // run. The insert is at 0, and the select, coming after it, already sees row 2.
    const int read = batch.add(select);
    const Result<> ran = batch.run();
    QVERIFY2(ran.ok(), qPrintable(ran.message()));
    QCOMPARE(batch.rowsAffected(0), 1);
    const QList<QVariantList> &rows = batch.rows(read);
    QCOMPARE(rows.size(), 2);
    QSqlQuery q(db);
    QVERIFY(q.exec(select));
    // The batch's rows are held against the same select read through the driver, cell by cell.
    for (const QVariantList &row : rows) {
        QVERIFY(q.next());
        for (int c = 0; c < 3; ++c) {
            // The type is compared before the value because QVariants holding different number
            // types can still compare equal, which would hide an int where the driver gives a
            // 64-bit number.
            QCOMPARE(row.at(c).metaType(), q.value(c).metaType());
            QCOMPARE(row.at(c), q.value(c));
        }
    }
    QCOMPARE(rows.at(1).at(0), rows.at(0).at(0));
    // SQLite can say how a value is stored, which reading it back may hide: -42 kept as a number
    // gives integer:-42, kept as a text it gives text:'-42'.
    if (!test::onTestServer())
        QCOMPARE(
            scalar(QStringLiteral("SELECT typeof(v) || ':' || quote(v) FROM %1 WHERE id = 2").arg(table)),
            scalar(QStringLiteral("SELECT typeof(v) || ':' || quote(v) FROM %1 WHERE id = 1").arg(table)));
}

void BoundValuesTest::aStatementWhileRowsComeWorks()
{
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QSqlDatabase db = gDataConnection();
    const schema::Column columns[] = {{0, "EMPLOYEE_id"}, {1, "EMPLOYEE_Name"}};
    QList<QVariantList> rows;
    for (int i = 1; i <= 3000; ++i)
        rows.append({i, QStringLiteral("Clerk %1").arg(i)});
    QVERIFY(insertRows(db, "EMPLOYEE", columns, rows));
    QSqlQuery q(db);
    QVERIFY(
        readBound(q, QStringLiteral("SELECT EMPLOYEE_id, EMPLOYEE_Name FROM EMPLOYEE ORDER BY EMPLOYEE_id")));
    int read = 0;
    while (q.next()) {
        ++read;
        // The ids run from 1 to 3000 in the order of the select, so the id must equal the count of
        // rows read. A row skipped or repeated shows at once.
        QCOMPARE(q.value(0).toInt(), read);
        QCOMPARE(q.value(1).toString(), QStringLiteral("Clerk %1").arg(read));
        // Holds for rows 1, 101, 201 up to 2901, so 30 times in 3000 rows. The lookup of read + 1
        // ends at 2902 and therefore finds a clerk each time.
        if (read % 100 != 1)
            continue;
        QCOMPARE(
            scalar(QStringLiteral("SELECT EMPLOYEE_Name FROM EMPLOYEE WHERE EMPLOYEE_id = ?"), {read + 1}),
            QStringLiteral("Clerk %1").arg(read + 1));
        // The write goes to another table than the one being read, so it cannot change the rows
        // still to come.
        QVERIFY(execStatement(db, QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (?, ?)"),
                              {read, QStringLiteral("Dr %1").arg(read)}));
    }
    // next returns false at the end of the rows and also on an error, so the error is asked for
    // before the count is believed.
    QVERIFY2(!q.lastError().isValid(), qPrintable(q.lastError().text()));
    QCOMPARE(read, 3000);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM DOCTOR WHERE DOCTOR_Name LIKE 'Dr %'")),
             QStringLiteral("30"));
}

// Of statements sent together, the one that failed is named beside the database's words, on both
// engines; a refusal before sending names it once, as it does alone.
void BoundValuesTest::aFailureAmongStatementsSentTogetherNamesIt_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("message"); // empty: the database's words, then the statement
    const QString insert = QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (?, ?)");
    // The key 1 is taken by the first insert of the same batch, so the failure arises among the
    // statements sent together and not from older data.
    QTest::newRow("a key taken") << insert << QVariantList{1, QStringLiteral("Sita")} << QString();
    QTest::newRow("a column unknown")
        << QStringLiteral("UPDATE EMPLOYEE SET EMPLOYEE_Nothing = ? WHERE EMPLOYEE_id = ?")
        << QVariantList{1, 1} << QString();
    // One value for two placeholders is found before anything is sent, so the message is the
    // refusal alone.
    QTest::newRow("a value missing") << insert << QVariantList{2}
                                     << "The statement has 2 placeholders but was given 1 values; it was not "
                                        "run: " +
                                            insert;
}

void BoundValuesTest::aFailureAmongStatementsSentTogetherNamesIt()
{
    QFETCH(QString, failing);
    QFETCH(QVariantList, values);
    QFETCH(QString, message);
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    // The failing statement stands third, with an insert and a read before it and a read after it,
    // so neither the first nor the last statement can be named by chance.
    StatementBatch batch(gDataConnection());
    batch.add(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (?, ?)"),
              {1, QStringLiteral("Ram")});
    batch.add(QStringLiteral("SELECT count(*) FROM EMPLOYEE WHERE EMPLOYEE_id > ?"), {0});
    batch.add(failing, values);
    batch.add(QStringLiteral("SELECT count(*) FROM EMPLOYEE WHERE EMPLOYEE_id > ?"), {1});
    const Result<> ran = batch.run();
    QVERIFY(!ran.ok());
    // A refusal already ends with the statement's text. The exact comparison shows that no second
    // naming is added behind it.
    if (!message.isEmpty()) {
        QCOMPARE(ran.message(), message);
        return;
    }
    const QString named = QStringLiteral("; the statement that failed: ") + failing;
    // The database's own words must stand before the naming; more than 10 characters beyond it
    // rules out a message that names the statement and gives no reason.
    QVERIFY2(ran.message().endsWith(named) && ran.message().size() > named.size() + 10,
             qPrintable(ran.message()));
    QVERIFY2(ran.message().startsWith(batch.error().text()), qPrintable(ran.message()));
    // A mistake in a statement must not be taken for a lost connection, which has messages of its
    // own.
    QVERIFY(!isLostConnectionError(batch.error()));
}

// Five statements sent together, the third failing: the same words whether they run alone or as a
// unit's last statements (with its commit, in one round trip on a server), naming the one that failed,
// and nothing of the unit written.
void BoundValuesTest::aUnitsClosingStatementsNameTheOneThatFailed_data()
{
    QTest::addColumn<bool>("inUnit");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("message"); // the words before the database's; "refused": the whole message
    const QString insert = QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (?, ?)");
    // The four failures are listed once for each way of running, giving eight rows. The expected
    // words do not depend on inUnit, which is what the slot sets out to show.
    for (const bool inUnit : {false, true}) {
        const char *where = inUnit ? "a unit's closing run" : "alone";
        QTest::addRow("a key taken, %s", where)
            << inUnit << insert << QVariantList{1, QStringLiteral("Sita")} << QString();
        QTest::addRow("a column unknown, %s", where)
            << inUnit << QStringLiteral("UPDATE EMPLOYEE SET EMPLOYEE_Nothing = ? WHERE EMPLOYEE_id = ?")
            << QVariantList{1, 1} << QString();
        // A failed read has its own opening words before the database's, while the failed writes
        // above expect none.
        QTest::addRow("a read that fails, %s", where)
            << inUnit << QStringLiteral("SELECT EMPLOYEE_Nothing FROM EMPLOYEE WHERE EMPLOYEE_id = ?")
            << QVariantList{1} << QString::fromLatin1(ReadFailedPrefix) + QStringLiteral(": ");
        QTest::addRow("a value missing, %s", where)
            << inUnit << insert << QVariantList{3}
            << "The statement has 2 placeholders but was given 1 values; it was not run: " + insert;
    }
}

void BoundValuesTest::aUnitsClosingStatementsNameTheOneThatFailed()
{
    QFETCH(bool, inUnit);
    QFETCH(QString, failing);
    QFETCH(QVariantList, values);
    QFETCH(QString, message);
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    const QString insert = QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (?, ?)");
    // The unit exists in half of the rows, so it is optional. It is begun before the batch is run
    // and lives to the end of the slot, since it is asked about its state after the commit.
    std::optional<UnitOfWork> unit;
    if (inUnit) {
        unit.emplace(gDataConnection());
        QVERIFY2(unit->ok(), qPrintable(unit->message()));
    }
    StatementBatch batch(gDataConnection());
    batch.add(insert, {1, QStringLiteral("Ram")});
    batch.add(insert, {2, QStringLiteral("Shyam")});
    // Good inserts stand on both sides of the failing statement. In the row with the taken key its
    // text equals theirs; in the rows with an unknown column the text tells which one was named.
    batch.add(failing, values);
    batch.add(insert, {4, QStringLiteral("Gita")});
    batch.add(insert, {5, QStringLiteral("Mohan")});
    // With a unit the batch is handed to commit, which runs it as the unit's last statements;
    // without one the batch runs by itself.
    const Result<> ran = unit ? unit->commit(batch) : batch.run();
    QVERIFY(!ran.ok());
    if (message.startsWith(QLatin1String("The statement has"))) {
        QCOMPARE(ran.message(), message);
    } else {
        const QString named = QStringLiteral("; the statement that failed: ") + failing;
        // The check for an empty error text is needed because startsWith accepts an empty string,
        // and the first comparison would then prove nothing about the database's words.
        QVERIFY2(ran.message().startsWith(message + batch.error().text()) && ran.message().endsWith(named) &&
                     !batch.error().text().isEmpty(),
                 qPrintable(ran.message()));
        QVERIFY(!isLostConnectionError(batch.error()));
    }
    // The count is checked for a unit alone. There it must be 0: ids 1 and 2 came before the
    // failure and must be gone as well.
    if (unit) {
        QVERIFY(!unit->ok());
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM EMPLOYEE")), QStringLiteral("0"));
    }
}

// Statements sent together outside a unit, their connection cut part way (here by one of them): when
// any of them writes, the user is told in a save's words, whichever one the cut fell on; a batch that
// only reads says the data could not be read.
void BoundValuesTest::statementsCutOutsideAUnitAreToldAsTheActionIs_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("saves");
    // The first statement decides the wording: it is the one that differs between the rows, and
    // the two statements added after it are reads.
    QTest::newRow("writes") << QStringLiteral(
                                   "INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (1, 'Ram')")
                            << true;
    QTest::newRow("reads only") << QStringLiteral("SELECT count(*) FROM EMPLOYEE") << false;
}

void BoundValuesTest::statementsCutOutsideAUnitAreToldAsTheActionIs()
{
    // The cut is made with a PostgreSQL function that ends the server process of the connection,
    // and a data file has no such process.
    if (!test::onTestServer())
        QSKIP("a server's connection is cut");
    QFETCH(QString, first);
    QFETCH(bool, saves);
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    StatementBatch batch(gDataConnection());
    batch.add(first);
    // Reads, both: the cut falls on one of them.
    batch.add(QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid())"));
    batch.add(QStringLiteral("SELECT count(*) FROM EMPLOYEE"));
    const Result<> ran = batch.run();
    QVERIFY(!ran.ok());
    const QString server = describeServer(test::dataLocationOf(inst.dataFile()));
    // The cut falls on a read in both rows. With an insert in the batch the words must still be
    // those of a lost save, since the user's entry is what did not go through.
    QCOMPARE(ran.message(), saves ? lostConnectionMessage(server) : lostReadMessage(server));
    // Nothing of them stayed.
    UnitOfWork again(gDataConnection());
    // A new unit has to begin under the same connection name, so the session must be usable again
    // after the cut.
    QVERIFY2(again.ok(), qPrintable(again.message()));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM EMPLOYEE")), QStringLiteral("0"));
}

void BoundValuesTest::aKeptStatementThatWentStaleRunsAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("where");
    // Three changes at three moments make nine rows. Both texts are read back by the slot to
    // choose its branch, so they must match the strings compared there.
    for (const char *change : {"a column's type", "a view's columns", "deallocated"})
        for (const char *where : {"outside a unit", "first in a unit", "later in a unit"})
            QTest::addRow("%s, %s", change, where)
                << QString::fromLatin1(change) << QString::fromLatin1(where);
}

// Another workstation changes what a statement of this session reads (a column's type, a view's
// columns), or the session's prepared statements go: the statement runs, and so does the unit it is in.
void BoundValuesTest::aKeptStatementThatWentStaleRunsAgain()
{
    if (!test::onTestServer())
        QSKIP("a server keeps prepared statements");
    QFETCH(QString, change);
    QFETCH(QString, where);
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QVERIFY(QSqlQuery(gDataConnection())
                .exec(QStringLiteral("CREATE TABLE stale_t (id INTEGER, code INTEGER); "
                                     "INSERT INTO stale_t VALUES (1, 7); "
                                     "CREATE VIEW stale_v AS SELECT id FROM stale_t; "
                                     "CREATE TABLE stale_log (n INTEGER)")));
    // A second connection to the same database plays the other workstation; its changes reach the
    // first session without that session having made them.
    const QString other = QStringLiteral("test:other workstation");
    QVERIFY(connectServerDatabase(other, test::dataLocationOf(inst.dataFile())));
    // A failed check returns from the slot at once, so the second connection is dropped by a guard
    // and not by a last line.
    const auto cleanOther = qScopeGuard([&] { dropConnection(other); });
    QString sql;
    QString changeSql;
    QString expected;
    if (change == QLatin1String("a column's type")) {
        sql = QStringLiteral("SELECT count(*) || '/' || max(id) FROM stale_t WHERE code = ?");
        // The stored 7 becomes the text '7', so the row is still found and the answer stays 1/1:
        // one row, whose largest id is 1.
        changeSql = QStringLiteral("ALTER TABLE stale_t ALTER COLUMN code TYPE TEXT");
        expected = QStringLiteral("1/1");
    } else if (change == QLatin1String("a view's columns")) {
        sql = QStringLiteral("SELECT * FROM stale_v WHERE id = ?");
        // PostgreSQL lets a view be replaced when the new columns come after the old ones, so id
        // stays first and code is added behind it.
        changeSql = QStringLiteral("CREATE OR REPLACE VIEW stale_v AS SELECT id, code FROM stale_t");
        expected = QStringLiteral("1");
    } else {
        // changeSql stays empty in this branch, which is how changeIt knows to drop the session's
        // prepared statements.
        sql = QStringLiteral("SELECT CAST(max(id) AS TEXT) FROM stale_t WHERE id = ?");
        expected = QStringLiteral("1");
    }
    // The code is bound as a text because the same value is compared with the column both before
    // and after its type changes.
    const QVariantList values{change == QLatin1String("a column's type") ? QVariant(QStringLiteral("7"))
                                                                         : QVariant(1)};
    // Works as scalar does, but adds " +" when the result has two columns. The view's answer is
    // "1" before the change and "1 +" after it, so a result in the old shape is noticed.
    auto runIt = [&] {
        QSqlQuery q(gDataConnection());
        if (Result<> o = execBound(q, sql, values); !o)
            return QStringLiteral("failed: ") + o.message();
        return q.next() ? q.value(0).toString() + (q.record().count() == 2 ? QStringLiteral(" +") : QString())
                        : QStringLiteral("no row");
    };
    QCOMPARE(runIt(), expected);
    QCOMPARE(runIt(), expected); // kept from here on
    const QString after =
        expected + (change == QLatin1String("a view's columns") ? QStringLiteral(" +") : QString());
    // Prepared statements belong to one session, so DEALLOCATE runs on the connection under test,
    // while a change of a table or view comes from the other one.
    auto changeIt = [&] {
        if (changeSql.isEmpty())
            return execStatement(gDataConnection(), QStringLiteral("DEALLOCATE ALL"));
        return execStatement(QSqlDatabase::database(other), changeSql);
    };
    if (where == QLatin1String("outside a unit")) {
        QVERIFY(changeIt());
        // The first run meets the stale statement; the second shows that what was kept in its
        // place works too.
        QCOMPARE(runIt(), after);
        QCOMPARE(runIt(), after);
        return;
    }
    {
        // Done before the unit begins, so the stale statement is the first one the unit runs.
        if (where == QLatin1String("first in a unit"))
            QVERIFY(changeIt());
        UnitOfWork unit(DataConnectionName);
        QVERIFY2(unit.ok(), qPrintable(unit.message()));
        if (where == QLatin1String("later in a unit")) {
            // The unit has already written when the statement goes stale. In PostgreSQL an error
            // inside a transaction spoils the rest of it, so this write must survive too. It goes
            // to stale_log, which keeps stale_t and stale_v free of the unit's locks; otherwise
            // the other connection's change would wait for the unit.
            QVERIFY(
                execStatement(gDataConnection(), QStringLiteral("INSERT INTO stale_log VALUES (?)"), {1}));
            QVERIFY(changeIt());
        }
        QCOMPARE(runIt(), after);
        QCOMPARE(runIt(), after);
        // A write after the stale statement shows that the transaction still accepts work, and the
        // count after the commit shows it was kept once.
        QVERIFY(execStatement(gDataConnection(), QStringLiteral("INSERT INTO stale_log VALUES (?)"), {2}));
        const Result<> committed = unit.commit();
        QVERIFY2(committed.ok(), qPrintable(committed.message()));
    }
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM stale_log WHERE n = ?"), {2}), QStringLiteral("1"));
}

ORVANE_TEST(BoundValuesTest)
#include "tst_bound_values.moc"
