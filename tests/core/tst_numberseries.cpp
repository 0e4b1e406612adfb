// Keys and number series: the period windows, the lookups and two writers at once.
#include "Fixture.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/BoundQuery.h"
#include "core/NumberSeries.h"
#include "core/UnitOfWork.h"

#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace orvane;

namespace {
// Checks how the next number of a series is found: the window of days a period letter stands for,
// the highest key, lab number or bill number so far, and what two processes get when they draw at
// once. A test that needs data opens its own test::Installation, puts rows in with addPatient,
// addBill or plain SQL, and compares the lookup with a number worked out by hand. The slots ending
// in _data feed the slot of the same name one row at a time. A QVERIFY that fails in a helper
// marks the test as failed but returns from the helper only.
void addPatient(QSqlDatabase db, int id, int labno, const QString &date)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO PATIENT (PATIENT_id, labno, PATIENT_Date) VALUES (?, ?, ?)"));
    q.addBindValue(id);
    q.addBindValue(labno);
    q.addBindValue(date);
    QVERIFY(q.exec());
}
// One row is one line of a bill, so the same number may be added more than once for a category.
// The dates given here carry no time, unlike most of the patients' dates.
void addBill(QSqlDatabase db, int billNo, const QString &category, const QString &date)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO PATIENT_BILL_DETAILS (Bill_no, Bill_Category, Bill_Date) VALUES (?, ?, ?)"));
    q.addBindValue(billNo);
    q.addBindValue(category);
    q.addBindValue(date);
    QVERIFY(q.exec());
}
} // namespace

class NumberSeriesTest : public QObject
{
    Q_OBJECT
private slots:
    void windows_data();
    void windows();
    void unknownLetter_data();
    void unknownLetter();
    void nextId();
    void keyLeftOut_data();
    void keyLeftOut();
    void nextLabNo_data();
    void nextLabNo();
    void nextLabNoReadsThePeriodsIndex();
    void nextBillNoCountsEachCategory();
    void twoProcessesGetDistinctNumbers();
};

// Both ends of a window belong to it, so a day is its own first and last. Case and outer blanks of
// the letter do not matter. "A" runs from 1 April to 31 March: 15 January 2025 falls in the year
// that began on 1 April 2024, and 1 April 2025 opens the next one.
void NumberSeriesTest::windows_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::newRow("day") << "D" << QDate(2025, 4, 27) << QDate(2025, 4, 27) << QDate(2025, 4, 27);
    QTest::newRow("month") << "M" << QDate(2025, 2, 14) << QDate(2025, 2, 1) << QDate(2025, 2, 28);
    QTest::newRow("leap month") << "m" << QDate(2024, 2, 29) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("year") << "Y" << QDate(2024, 12, 31) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("y is Y") << "y" << QDate(2024, 6, 1) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("31 March") << "A" << QDate(2025, 3, 31) << QDate(2024, 4, 1) << QDate(2025, 3, 31);
    QTest::newRow("1 April") << "A" << QDate(2025, 4, 1) << QDate(2025, 4, 1) << QDate(2026, 3, 31);
    QTest::newRow("January") << "a" << QDate(2025, 1, 15) << QDate(2024, 4, 1) << QDate(2025, 3, 31);
    QTest::newRow("blanks around") << " d " << QDate(2025, 1, 15) << QDate(2025, 1, 15) << QDate(2025, 1, 15);
}

void NumberSeriesTest::windows()
{
    QFETCH(QString, letter);
    QFETCH(QDate, date);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    const auto w = seriesWindow(letter, date);
    // The outcome is checked before value() is read, so a refused letter shows its message instead
    // of a wrong date.
    QVERIFY2(w.ok(), qPrintable(w.message()));
    QCOMPARE(w.value().first, first);
    QCOMPARE(w.value().last, last);
}

// The whole text has to be a known letter: "MM" is refused although "M" alone is a month. Nothing
// falls back to a default period, not even an empty text.
void NumberSeriesTest::unknownLetter_data()
{
    QTest::addColumn<QString>("letter");
    QTest::newRow("empty") << "";
    QTest::newRow("W") << "W";
    QTest::newRow("two letters") << "MM";
    QTest::newRow("quote") << "'";
}

void NumberSeriesTest::unknownLetter()
{
    QFETCH(QString, letter);
    test::Installation inst;
    const auto labNo = NextLabNo(letter, QDate(2025, 1, 1), inst.data());
    QVERIFY(!labNo.ok());
    // The wording is checked too, so that a statement failing for some other reason cannot pass
    // for a refused letter.
    QVERIFY(labNo.message().contains(QLatin1String("not known")));
    QVERIFY(!NextBillNo(letter, QDate(2025, 1, 1), QStringLiteral("P"), inst.data()).ok());
}

void NumberSeriesTest::nextId()
{
    test::Installation inst;
    // With no row and no key ever taken, the count starts at 1.
    QCOMPARE(NextId(QStringLiteral("PATIENT_id"), QStringLiteral("PATIENT"), inst.data()).value(), 1);
    addPatient(inst.data(), 41, 1, QStringLiteral("2025-01-01 10:00:00"));
    addPatient(inst.data(), 7, 2, QStringLiteral("2025-01-01 10:00:00"));
    // The highest key counts, not the latest row or the first gap: 41 and then 7 were added, and
    // the next is 42.
    QCOMPARE(NextId(QStringLiteral("PATIENT_id"), QStringLiteral("PATIENT"), inst.data()).value(), 42);
    // A column that does not exist has to come back as a failure; read as an empty table it would
    // give key 1.
    QVERIFY(!NextId(QStringLiteral("nosuch"), QStringLiteral("PATIENT"), inst.data()).ok());
    // A deleted top key stays taken (KEYFLOOR), however often the key is asked for; an empty table too.
    QVERIFY(QSqlQuery(inst.data()).exec(QStringLiteral("DELETE FROM PATIENT WHERE PATIENT_id = 41")));
    // No row is added between the two calls, so both must answer 42: asking does not use a number
    // up, and the floor outlasts the first call.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(NextId(QStringLiteral("PATIENT_id"), QStringLiteral("PATIENT"), inst.data()).value(), 42);
    QVERIFY(QSqlQuery(inst.data()).exec(QStringLiteral("DELETE FROM PATIENT")));
    // No patient is left to count from, so 42 can come only from the remembered floor. Without it
    // the count would fall back to 1 and hand out old keys again.
    QCOMPARE(NextId(QStringLiteral("PATIENT_id"), QStringLiteral("PATIENT"), inst.data()).value(), 42);
    // Another table's floor is not this one's.
    QCOMPARE(NextId(QStringLiteral("DOCHDR_lDocumentId"), QStringLiteral("DOCHDR"), inst.data()).value(), 1);

    // A data file from before the table counts its own keys only.
    test::Installation older;
    // Without KEYFLOOR the lookup must still work, not fail on the absent table. It then has only
    // the rows to go by: the highest key is 5, so both calls give 6.
    QVERIFY(QSqlQuery(older.data()).exec(QStringLiteral("DROP TABLE KEYFLOOR")));
    addPatient(older.data(), 5, 1, QStringLiteral("2025-01-01 10:00:00"));
    for (int i = 0; i < 2; ++i)
        QCOMPARE(NextId(QStringLiteral("PATIENT_id"), QStringLiteral("PATIENT"), older.data()).value(), 6);
}

// otherColumns holds at most one column, written as name|value; an empty text means that the table
// takes a row with no other column filled.
void NumberSeriesTest::keyLeftOut_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("otherColumns"); // the NOT NULL ones, with their values
    QTest::newRow("payments") << QStringLiteral("AMOUNTPAID") << QStringLiteral("Paymentid")
                              << QStringLiteral("Patientid|1");
    QTest::newRow("doctors") << QStringLiteral("DOCTOR") << QStringLiteral("Doctor_id")
                             << QStringLiteral("Doctor_Name|Dr Rao");
    QTest::newRow("narrations") << QStringLiteral("NARRATIONS") << QStringLiteral("NarrationId") << QString();
    QTest::newRow("test versions") << QStringLiteral("TESTMST_VERSION") << QStringLiteral("TestId")
                                   << QString();
}

// A row whose key is left out or NULL takes the highest key + 1; a key given stays as given.
void NumberSeriesTest::keyLeftOut()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, otherColumns);
    test::Installation inst;
    QStringList columns;
    QVariantList values;
    if (!otherColumns.isEmpty()) {
        // The name is what stands before the first bar and the value is all that follows it, so a
        // value may hold a bar itself.
        columns << otherColumns.section(u'|', 0, 0);
        values << otherColumns.section(u'|', 1);
    }
    // An invalid QVariant leaves the key column out of the statement, a valid one names it, even
    // when its value is NULL. The key goes last both in the names and in the bound values; the two
    // orders must stay the same.
    const auto insert = [&](const QVariant &k) {
        QStringList names = columns;
        if (k.isValid())
            names << key;
        // A column list may not be empty in SQL, hence DEFAULT VALUES when there is nothing to
        // name. Otherwise there is one placeholder for each name: Patientid and Paymentid make
        // "(?, ?)", one mark and one repeat.
        const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                                                  .arg(table, names.join(QStringLiteral(", ")),
                                                       QStringLiteral(", ?").repeated(names.size() - 1));
        QSqlQuery q(inst.data());
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (k.isValid())
            q.addBindValue(k);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    };
    insert(40);
    insert(QVariant());
    // A QVariant with a type but no value is valid and null, so this names the key and binds NULL,
    // while the call before left the key out. Both ways must number the row.
    insert(QVariant(QMetaType(QMetaType::Int)));
    insert(7);
    QSqlQuery q(inst.data());
    QVERIFY(q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, table)));
    QStringList keys;
    while (q.next())
        keys << q.value(0).toString();
    // After 40 the left-out key becomes 41 and the NULL one 42. The 7 given last stays 7 and sorts
    // first.
    QCOMPARE(keys, QStringList({QStringLiteral("7"), QStringLiteral("40"), QStringLiteral("41"),
                                QStringLiteral("42")}));
}

// The expected number is the highest lab number in the window of the date, plus 1. "A" on 1 April
// 2024 covers the numbers 3, 9, 20 and 2 and gives 21; the 50 of the day before is outside. The
// whole window counts, also days after the date asked for: "M" on 2 January 2025 finds the 20 of
// 31 January and gives 21.
void NumberSeriesTest::nextLabNo_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("expected");
    // Fixture: 2024-03-31 labno 50, 2024-04-01 labno 3, 2024-04-15 labno 9, 2025-01-31 labno 20,
    // 2025-02-01 labno 2, 2024-02-29 labno 11.
    QTest::newRow("empty day") << "D" << QDate(2025, 6, 1) << 1;
    QTest::newRow("day with patients") << "D" << QDate(2024, 4, 1) << 4;
    QTest::newRow("leap day") << "D" << QDate(2024, 2, 29) << 12;
    QTest::newRow("month restarts") << "M" << QDate(2025, 2, 20) << 3;
    QTest::newRow("month before") << "M" << QDate(2025, 1, 2) << 21;
    QTest::newRow("first of a month") << "M" << QDate(2025, 3, 1) << 1;
    QTest::newRow("year") << "Y" << QDate(2024, 12, 1) << 51;
    QTest::newRow("y") << "y" << QDate(2025, 12, 1) << 21;
    QTest::newRow("first of a year") << "Y" << QDate(2026, 1, 1) << 1;
    QTest::newRow("31 March belongs to the year before") << "A" << QDate(2024, 3, 31) << 51;
    QTest::newRow("1 April starts a year") << "A" << QDate(2024, 4, 1) << 21;
    QTest::newRow("financial year ahead") << "A" << QDate(2025, 4, 1) << 1;
}

void NumberSeriesTest::nextLabNo()
{
    QFETCH(QString, letter);
    QFETCH(QDate, date);
    QFETCH(int, expected);
    test::Installation inst;
    QSqlDatabase db = inst.data();
    // The times test the edges of a window. As text "2024-03-31 18:30:00" sorts after
    // "2024-03-31", so a plain comparison with the last day would lose this patient.
    addPatient(db, 1, 50, QStringLiteral("2024-03-31 18:30:00"));
    addPatient(db, 2, 3, QStringLiteral("2024-04-01 09:00:00"));
    addPatient(db, 3, 9, QStringLiteral("2024-04-15 09:00:00"));
    // This row and the next are one second apart but in different months, so February must give 3
    // and January 21.
    addPatient(db, 4, 20, QStringLiteral("2025-01-31 23:59:59"));
    addPatient(db, 5, 2, QStringLiteral("2025-02-01 00:00:00"));
    // A date stored without a time must count on its day as well; the leap day gives 12 because of
    // it.
    addPatient(db, 6, 11, QStringLiteral("2024-02-29"));
    const auto labNo = NextLabNo(letter, date, db);
    QVERIFY2(labNo.ok(), qPrintable(labNo.message()));
    QCOMPARE(labNo.value(), expected);
}

// The server's plan for any values, as a kept statement runs it, on a laboratory of five years: the
// period's index read backwards, never the lab number's own index until a row of the period turns
// up, on a day of a year with patients and on the first day of a year with none yet.
void NumberSeriesTest::nextLabNoReadsThePeriodsIndex()
{
    if (!test::onTestServer())
        QSKIP("a server's plan");
    test::Installation inst;
    QSqlDatabase db = inst.data();
    QSqlQuery q(db);
    // Numbered by month, as laboratories number: a period's numbers are taken in the others too.
    QVERIFY2(
        q.exec(QStringLiteral(
            "INSERT INTO PATIENT (PATIENT_id, labno, PATIENT_Date, PATIENT_Address1) SELECT g, 1 + g % 1000, "
            "to_char(DATE '2022-01-01' + g / 30, 'YYYY-MM-DD') || ' 10:00:00', repeat('x', 250) FROM "
            "generate_series(1, 54000) AS g")),
        qPrintable(q.lastError().text()));
    // Vacuumed until every page is all-visible, as on a server that has run a while: the lab
    // number's index alone then answers without visiting the rows, which is what tempts the plan.
    for (int round = 0; round < 2; ++round)
        QVERIFY2(q.exec(QStringLiteral("VACUUM (ANALYZE) PATIENT")), qPrintable(q.lastError().text()));
    // The server now plans without looking at the values. The setting belongs to the session, so
    // it is reset at the end.
    QVERIFY(q.exec(QStringLiteral("SET plan_cache_mode = force_generic_plan")));
    const QList<std::pair<QString, QString>> series{
        {QStringLiteral("D"), QStringLiteral("patient_labday_idx")},
        {QStringLiteral("M"), QStringLiteral("patient_labmonth_idx")},
        {QStringLiteral("Y"), QStringLiteral("patient_labyear_idx")},
        {QStringLiteral("A"), QStringLiteral("patient_labfinyear_idx")}};
    for (const auto &[letter, index] : series) {
        for (const QDate &date : {QDate(2026, 11, 30), QDate(2027, 1, 1)}) {
            const auto window = seriesWindow(letter, date);
            QVERIFY(window.ok());
            const auto next = nextLabNoSql(window.value(), db);
            QVERIFY(next.ok());
            // nextLabNoSql gives an expression without its SELECT, which has to be put in front
            // before it can be prepared.
            QString sql = QStringLiteral("SELECT ") + next.value().sql;
            QStringList types;
            // PREPARE wants numbered parameters, so each "?" in turn becomes $1, $2 and so on. The
            // type is added first, which makes the size of the list the number of the parameter.
            // The search can go on from the same place because the new text holds no "?".
            for (qsizetype at = sql.indexOf(QLatin1Char('?')); at >= 0;
                 at = sql.indexOf(QLatin1Char('?'), at)) {
                types << QStringLiteral("text");
                sql.replace(at, 1, QStringLiteral("$%1").arg(types.size()));
            }
            QStringList values;
            // The values are quoted but not escaped, so this works only for values without a quote
            // of their own.
            for (const QVariant &v : next.value().values)
                values << QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
            QVERIFY2(q.exec(QStringLiteral("PREPARE next_labno (%1) AS %2").arg(types.join(u','), sql)),
                     qPrintable(q.lastError().text()));
            QVERIFY2(q.exec(QStringLiteral("EXPLAIN EXECUTE next_labno (%1)").arg(values.join(u','))),
                     qPrintable(q.lastError().text()));
            QStringList plan;
            // The plan comes as one row of text for each line and must be read to the end here,
            // because the next statement uses the same query object.
            QVERIFY(forEachRow(q, [&] { plan << q.value(0).toString(); }).ok());
            // The name stays taken for the session, and the PREPARE of the next round would fail
            // on it.
            QVERIFY(q.exec(QStringLiteral("DEALLOCATE next_labno")));
            const QString text = QStringLiteral("%1 on %2:\n").arg(letter, date.toString(Qt::ISODate)) +
                                 plan.join(QLatin1Char('\n'));
            QVERIFY2(text.contains(index), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1String("patient_labno_date_idx")), qPrintable(text));
        }
    }
    QVERIFY(q.exec(QStringLiteral("RESET plan_cache_mode")));
}

void NumberSeriesTest::nextBillNoCountsEachCategory()
{
    test::Installation inst;
    QSqlDatabase db = inst.data();
    QCOMPARE(NextBillNo(QStringLiteral("A"), QDate(2025, 5, 1), QStringLiteral("P"), db).value(), 1);
    addBill(db, 1, QStringLiteral("P"), QStringLiteral("2025-04-02"));
    addBill(db, 1, QStringLiteral("P"), QStringLiteral("2025-04-02")); // a second line of the same bill
    addBill(db, 2, QStringLiteral("P"), QStringLiteral("2025-05-01"));
    addBill(db, 7, QStringLiteral("X"), QStringLiteral("2025-03-31"));
    // The financial year holds P bills 1, 1 and 2. The highest number plus 1 is 3, where counting
    // rows would give 4.
    QCOMPARE(NextBillNo(QStringLiteral("A"), QDate(2025, 5, 1), QStringLiteral("P"), db).value(), 3);
    // The X bill 7 is of 31 March 2025, the last day of the year before, so X starts again at 1 in
    // May. Asked for 1 March, the same bill is in the window and the next is 8.
    QCOMPARE(NextBillNo(QStringLiteral("A"), QDate(2025, 5, 1), QStringLiteral("X"), db).value(), 1);
    QCOMPARE(NextBillNo(QStringLiteral("A"), QDate(2025, 3, 1), QStringLiteral("X"), db).value(), 8);
    // Only bill 1 is dated 2 April; bill 2 of 1 May must not count for the day, nor for April in
    // the next check.
    QCOMPARE(NextBillNo(QStringLiteral("D"), QDate(2025, 4, 2), QStringLiteral("P"), db).value(), 2);
    QCOMPARE(NextBillNo(QStringLiteral("M"), QDate(2025, 4, 30), QStringLiteral("P"), db).value(), 2);
    QCOMPARE(NextBillNo(QStringLiteral("Y"), QDate(2025, 1, 1), QStringLiteral("P"), db).value(), 3);
}

void NumberSeriesTest::twoProcessesGetDistinctNumbers()
{
    test::Installation inst;
    const QString writer = QStringLiteral(ORVANE_BIN_DIR "/../tests/bin/labno_writer");
    constexpr int each = 150;
    QProcess a, b;
    // Both are started before either is waited for, so that they draw numbers at the same time.
    for (QProcess *p : {&a, &b})
        p->start(writer, {inst.dataFile(), QString::number(each)});
    for (QProcess *p : {&a, &b}) {
        // Each wait lasts at most two minutes, and a writer that ends with an error fails the test
        // before the rows are counted.
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitCode(), 0);
    }
    QSqlQuery q(inst.data());
    QVERIFY(q.exec(QStringLiteral("SELECT labno FROM PATIENT")));
    QSet<int> seen;
    int rows = 0;
    while (q.next()) {
        seen.insert(q.value(0).toInt());
        ++rows;
    }
    QCOMPARE(rows, 2 * each);
    // The set drops duplicates: had two patients got the same number, 300 rows would leave only
    // 299 here.
    QCOMPARE(seen.size(), 2 * each);
    QVERIFY(seen.contains(1) && seen.contains(2 * each));
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it, at the end.
ORVANE_TEST(NumberSeriesTest)
#include "tst_numberseries.moc"
