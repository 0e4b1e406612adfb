// The dashboard's figures from a small laboratory: every count and amount of a window, the
// centre, doctor and pending grids with their totals, and the two charts' data.
#include "DashboardFixture.h"

#include "billing/BillListStore.h"
#include "reports/DashboardStore.h"
#include "reports/ReferralFees.h"

#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// An empty figure as the labels show it.
QString shown(const std::optional<double> &v)
{
    // A figure without a value becomes "0" here, so it can be compared as text. emptyWindow()
    // tests the optional itself where the difference between no value and zero matters.
    return v ? BillListStore::totalText(*v) : QStringLiteral("0");
}

// Unlike shown(), a missing value gives an empty text, so a grid cell without an amount leaves
// nothing between its two bars.
QString cell(const std::optional<double> &v)
{
    return v ? BillListStore::totalText(*v) : QString();
}

// Every patient's due as QER_PAYMENTS reckons it, for the patients whose bill and payments differ:
// "patient|doctor|due".
QStringList duesOfTheView(const QSqlDatabase &db)
{
    // The filter is <> 0 and not > 0, so a patient who paid too much appears with a negative due.
    // The order by PATIENT_id has to match that of the PATIENTDUE query in
    // duesFollowEveryChange(), as the two lists are compared position by position.
    return rowsOf(
        db, QStringLiteral("SELECT PATIENT_id, COALESCE(PATIENT_Doctorid, 0), BillAmount - TotalAmountPaid "
                           "FROM QER_PAYMENTS WHERE BillAmount - TotalAmountPaid <> 0 ORDER BY PATIENT_id"));
}

} // namespace

// Each test builds its own DashboardFixture, so the rows it adds, changes or drops are made on
// that fixture alone. Qt Test pairs a slot with the slot of the same name ending in _data and runs
// it once per row. The checks after each setup step return from the test on failure, so a later
// r.value() is reached only with a result.
class DashboardStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void figuresOfAWindow_data();
    void figuresOfAWindow();
    void countsPerCategory();
    void centreGrid();
    void doctorGrid();
    void doctorBalanceRules();
    void pendingBalances();
    void pendingBalancesAsTheViewReckons_data();
    void pendingBalancesAsTheViewReckons();
    void duesFollowEveryChange_data();
    void duesFollowEveryChange();
    void referralFeesAsTheRuleReckons_data();
    void referralFeesAsTheRuleReckons();
    void pendingPatients();
    void charts();
    void emptyWindow();
    void settledBillsShowNoNoise();
    void failedStatementReturnsItsMessage();
};

// The first column is a key into the hash that figuresOfAWindow() builds, so a new row here needs
// an entry of the same spelling there.
void DashboardStoreTest::figuresOfAWindow_data()
{
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QString>("expected");
    // Registrations of the 5th and 6th only; payments entered from the 5th's midnight to a second
    // before the 7th's.
    QTest::newRow("patients") << "patients"
                              << "4";
    // This is the sum of what countsPerCategory() expects: 4 + 1 + 1 + 1 routine and 1 + 0 + 0 + 1
    // special. The doctor grid reckons its tests differently and reaches 11 for the same window.
    QTest::newRow("tests") << "tests"
                           << "9";
    QTest::newRow("amount") << "amount"
                            << "6050";
    QTest::newRow("collected, less the refund") << "collected"
                                                << "5300";
    QTest::newRow("emergency charges") << "emergency"
                                       << "100";
    QTest::newRow("discount") << "discount"
                              << "50";
    // What is owed and what is overpaid are summed apart, not netted. 6050 + 100 emergency - 50
    // discount - 5300 collected = 800, which is the 900 owed less the 100 of excess.
    QTest::newRow("balance") << "balance"
                             << "900";
    QTest::newRow("excess") << "excess"
                            << "100";
    QTest::newRow("refund") << "refund"
                            << "200";
    // This figure ignores the window: the 900 owed inside it, 150 of the patient registered on the
    // 7th and 500 of Dr. Chitra Iyer's make 1550.
    QTest::newRow("pending balance of all patients") << "pending"
                                                     << "1550";
    // The four category amounts add up to 1550 + 400 + 800 + 2700 = 5450, so they fall 600 short
    // of the window's amount of 6050.
    QTest::newRow("pathology, profiles in none") << "P"
                                                 << "1550";
    QTest::newRow("x-rays") << "X"
                            << "400";
    QTest::newRow("sonography") << "S"
                                << "800";
    QTest::newRow("histopathology") << "H"
                                    << "2700";
    QTest::newRow("test cost of referred tests") << "testCost"
                                                 << "950";
    QTest::newRow("referral amount") << "referral"
                                     << "508.75";
}

// Runs compute() afresh for each row and checks a single figure, so a wrong figure fails under its
// own row name and does not hide the others.
void DashboardStoreTest::figuresOfAWindow()
{
    QFETCH(QString, figure);
    QFETCH(QString, expected);
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The result has to stay in a named variable, because d below is a reference into it.
    const Result<DashboardFigures> r =
        DashboardStore(f.db()).compute(f.start(), f.end(), DashboardMode::Period);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    const DashboardFigures &d = r.value();
    // The categoryAmounts indexes are fixed: 0 pathology, 1 X-rays, 2 sonography, 3
    // histopathology. The referral amount bypasses shown() because it is a plain number and has no
    // empty state.
    const QHash<QString, QString> figures{
        {"patients", QString::number(d.patients)},
        {"tests", QString::number(d.testCount())},
        {"amount", shown(d.amount)},
        {"collected", shown(d.collected)},
        {"emergency", shown(d.emergencyCharges)},
        {"discount", shown(d.discount)},
        {"balance", shown(d.balance)},
        {"excess", shown(d.excess)},
        {"refund", shown(d.refund)},
        {"pending", shown(d.pendingBalance)},
        {"P", shown(d.categoryAmounts[0])},
        {"X", shown(d.categoryAmounts[1])},
        {"S", shown(d.categoryAmounts[2])},
        {"H", shown(d.categoryAmounts[3])},
        {"testCost", shown(d.testCost)},
        {"referral", BillListStore::totalText(d.referralAmount)},
    };
    // A key missing from the hash yields an empty text. No row expects one, so a misspelt key
    // fails and cannot pass unnoticed.
    QCOMPARE(figures.value(figure), expected);
}

void DashboardStoreTest::countsPerCategory()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const Result<DashboardFigures> r =
        DashboardStore(f.db()).compute(f.start(), f.end(), DashboardMode::Period);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    // A profile's header is in no row, its members count as pathology; a test without a lump sum
    // value is neither routine nor special.
    QCOMPARE(r.value().routineTests, (std::array<qint64, 4>{4, 1, 1, 1}));
    // The expected array stands in its own parentheses because the preprocessor would otherwise
    // split the macro's arguments at the commas inside the braces.
    QCOMPARE(r.value().specialTests, (std::array<qint64, 4>{1, 0, 0, 1}));

    // Day mode takes the end date alone, whatever the start.
    const Result<DashboardFigures> day =
        DashboardStore(f.db()).compute(f.start(), f.end(), DashboardMode::Day);
    QVERIFY2(day.ok(), qPrintable(day.message()));
    // The result carries the start that was used, not the one passed in: f.start() goes in and
    // f.end() comes back.
    QCOMPARE(day.value().start, f.end());
    // Two of the window's four patients are registered on the 6th; the other two belong to the
    // 5th, as the patients chart in charts() also shows.
    QCOMPARE(day.value().patients, 2);
    QCOMPARE(day.value().routineTests, (std::array<qint64, 4>{1, 0, 0, 1}));
    QCOMPARE(day.value().specialTests, (std::array<qint64, 4>{0, 0, 0, 1}));
    QCOMPARE(shown(day.value().collected), QStringLiteral("4300")); // 1400 - 200 + 3100
    // The refund is reported as a positive number although it has already lowered the collected
    // sum: 4500 taken less 200 gives the 4300 above.
    QCOMPARE(shown(day.value().refund), QStringLiteral("200"));
}

void DashboardStoreTest::centreGrid()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const Result<DashboardFigures> r =
        DashboardStore(f.db()).compute(f.start(), f.end(), DashboardMode::Period);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    const DashboardFigures &d = r.value();
    QStringList rows;
    // c.balance() is derived from the row's own amount and paid sum: 4500 - 4100 = 400 and 1500 -
    // 1200 = 300.
    for (const CentreFigures &c : d.centres)
        rows << QStringList{c.name, cell(c.amount), cell(c.paid), cell(c.balance())}.join(u'|');
    // Only the centres that sent a sample in the window; amounts less the concession.
    QCOMPARE(rows, (QStringList{"Main Centre|4500|4100|400", "North Centre|1500|1200|300"}));
    // 6000 is the window's amount of 6050 less the concession of 50. The emergency charge of 100
    // is not part of it, which is why the balance total is 700 and not the 800 of the bills.
    QCOMPARE(BillListStore::totalText(d.centreAmountTotal), QStringLiteral("6000"));
    QCOMPARE(BillListStore::totalText(d.centrePaidTotal), QStringLiteral("5300"));
    QCOMPARE(BillListStore::totalText(d.centreBalanceTotal), QStringLiteral("700"));

    // Halves are summed exactly: 10.5 and 10.5 make 21.
    const QDate day(2026, 1, 9);
    // The two patients go to different centres, so the total has to be added up across two rows.
    // Rounding each row to a whole number first would give 20 or 22 instead of 21.
    f.addPatient(QStringLiteral("Half One"), day, 0, 1, 10.5, 0, 0, {{2, 10.5}},
                 {{10.5, "2026-01-09 09:00:00"}});
    f.addPatient(QStringLiteral("Half Two"), day, 0, 2, 10.5, 0, 0, {{2, 10.5}},
                 {{10.5, "2026-01-09 09:00:00"}});
    // The fixture is checked again because the first check came before these two patients were
    // added.
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const Result<DashboardFigures> halves = DashboardStore(f.db()).compute(day, day, DashboardMode::Day);
    QVERIFY2(halves.ok(), qPrintable(halves.message()));
    // The size is compared before centres[0] is read, since a failed comparison leaves the test
    // and so prevents an index into an empty list.
    QCOMPARE(halves.value().centres.size(), 2);
    QCOMPARE(cell(halves.value().centres[0].amount), QStringLiteral("10.5"));
    QCOMPARE(BillListStore::totalText(halves.value().centreAmountTotal), QStringLiteral("21"));
}

void DashboardStoreTest::doctorGrid()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const Result<DashboardFigures> r =
        DashboardStore(f.db()).compute(f.start(), f.end(), DashboardMode::Period);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    const DashboardFigures &d = r.value();
    QStringList rows;
    // Doctor id 0 with an empty name gathers the patients who have no doctor. Its row comes first.
    // The balance goes straight to totalText() because it is a plain number, while the amount may
    // be missing and needs cell().
    for (const DoctorFigures &g : d.doctors)
        rows
            << QStringList{QString::number(g.doctorId), g.name,         QString::number(g.patients),
                           QString::number(g.tests),    cell(g.amount), BillListStore::totalText(g.balance())}
                   .join(u'|');
    // Tests by the document's doctor (Dr. Rao referred Hari Menon's scan), patients and amounts
    // by the patient's; the patient without payments counts with nothing paid.
    QCOMPARE(rows,
             (QStringList{"0||1|1|100|100", "1|Dr. Asha Rao|1|4|1550|500", "2|Dr. Bimal Das|2|6|4400|100"}));
    // The totals are the sums of the rows above: 1 + 1 + 2 patients, 1 + 4 + 6 tests, 100 + 1550 +
    // 4400 in amount.
    QCOMPARE(d.doctorPatientsTotal, 4);
    QCOMPARE(d.doctorTestsTotal, 11);
    QCOMPARE(BillListStore::totalText(d.doctorAmountTotal), QStringLiteral("6050"));
    // The grid's balance leaves emergency charges out: Dr. Rao's one patient has 1550 - 50 - 1000
    // = 500 here but owes 600 with the charge of 100. Within one doctor an overpayment does net
    // off, so Dr. Das shows 200 - 100 = 100, where the pending grid shows 200.
    QCOMPARE(BillListStore::totalText(d.doctorBalanceTotal), QStringLiteral("700"));
}

// Covers the two ways a doctor's balance can fall below zero. A concession that takes it there is
// kept as a negative number; payments above the billed amount are cut to zero.
void DashboardStoreTest::doctorBalanceRules()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QDate day(2026, 1, 8);
    // Billed 1000, paid 900, concession 150: the balance is -50 and lowers the total.
    f.addPatient(QStringLiteral("Concession"), day, DashboardFixture::Chitra, 1, 1000, 0, 150, {{1, 1000}},
                 {{900, "2026-01-08 09:00:00"}});
    // Paid more than billed: the balance shows 0 and stays out of the total.
    f.addPatient(QStringLiteral("Overpaid"), day, DashboardFixture::Dev, 1, 100, 0, 0, {{2, 100}},
                 {{300, "2026-01-08 09:00:00"}});
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const Result<DashboardFigures> r = DashboardStore(f.db()).compute(day, day, DashboardMode::Day);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    const DashboardFigures &d = r.value();
    // The two patients are given different doctors so that each rule gets a row of its own and
    // neither balance can offset the other.
    QCOMPARE(d.doctors.size(), 2);
    QCOMPARE(d.doctors[0].name, QStringLiteral("Dr. Chitra Iyer"));
    QCOMPARE(d.doctors[0].balance(), -50.0);
    QCOMPARE(d.doctors[1].balance(), 0.0);
    // balanceCounts() tells a row whose balance is shown as 0 because of overpayment from one that
    // takes part in the total. Counting the 100 - 300 = -200 would turn the total from -50 into
    // -250.
    QVERIFY(!d.doctors[1].balanceCounts());
    QCOMPARE(d.doctorBalanceTotal, -50.0);
    // Being left out of the balance total does not remove a row from the amount total: 1000 + 100
    // = 1100.
    QCOMPARE(d.doctorAmountTotal, 1100.0);
}

void DashboardStoreTest::pendingBalances()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const DashboardStore store(f.db());
    // This lambda hides the rowsOf() that runs a query, within this test only. Name and balance go
    // into one arg() call, which fills both places at once, so a percent sign followed by a digit
    // in a name is not taken for a place to fill.
    auto rowsOf = [](const QList<PendingDoctor> &list) {
        QStringList rows;
        for (const PendingDoctor &p : list)
            rows << QStringLiteral("%1|%2|%3")
                        .arg(p.doctorId)
                        .arg(p.name, BillListStore::totalText(p.balance));
        return rows;
    };
    // The flag reverses the order. The row without a doctor has an empty name, so it leads the
    // ascending list and closes the descending one. Dr. Rao's 750 is the 600 of Gita Patil plus
    // the 150 of the patient registered after the window.
    const Result<QList<PendingDoctor>> up = store.pendingBalances(false);
    QVERIFY2(up.ok(), qPrintable(up.message()));
    // Every patient who owes, whatever the date; one who paid too much nets nothing off.
    QCOMPARE(rowsOf(up.value()),
             (QStringList{"0||100", "1|Dr. Asha Rao|750", "2|Dr. Bimal Das|200", "3|Dr. Chitra Iyer|500"}));
    const Result<QList<PendingDoctor>> down = store.pendingBalances(true);
    QVERIFY2(down.ok(), qPrintable(down.message()));
    QCOMPARE(rowsOf(down.value()),
             (QStringList{"3|Dr. Chitra Iyer|500", "2|Dr. Bimal Das|200", "1|Dr. Asha Rao|750", "0||100"}));

    // The pending balance is the grid's total.
    const Result<DashboardFigures> r = store.compute(f.start(), f.end(), DashboardMode::Period);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    // The row count is checked too, since a wrong set of doctors could still add up to the right
    // total.
    QCOMPARE(r.value().pending.size(), 4);
    QCOMPARE(*r.value().pendingBalance, r.value().pendingTotal);
    QCOMPARE(r.value().pendingTotal, 1550.0);
}

// Each row is one patient's bill and payments, with the due worked out as total less discount less
// the sum of payments. A due of zero or below expects an empty text, meaning that the doctor has
// no row at all.
void DashboardStoreTest::pendingBalancesAsTheViewReckons_data()
{
    QTest::addColumn<qint32>("doctor");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QList<double>>("payments");
    QTest::addColumn<bool>("blanks"); // zero amounts stored as no value
    QTest::addColumn<QString>("row"); // the doctor's row; empty: none

    // This doctor owes nothing in the fixture's own data, so the row that appears comes from the
    // case's patient alone.
    const qint32 dev = DashboardFixture::Dev;
    QTest::newRow("paid in full") << dev << 300.0 << 0.0 << QList<double>{300} << false << "";
    // 300 - 400 = -100: the patient is owed money, which must not surface as a negative pending
    // balance.
    QTest::newRow("overpaid") << dev << 300.0 << 0.0 << QList<double>{200, 200} << false << "";
    QTest::newRow("no payment") << dev << 300.0 << 0.0 << QList<double>{} << false << "4|Dr. Dev Kumar|300";
    QTest::newRow("a payment without a charge") << dev << 0.0 << 0.0 << QList<double>{50} << false << "";
    // A refund is a payment with a negative amount, so 200 + 200 - 100 = 300 is paid and 200 of
    // the 500 stays due.
    QTest::newRow("payments and a refund")
        << dev << 500.0 << 0.0 << QList<double>{200, 200, -100} << false << "4|Dr. Dev Kumar|200";
    // The payments cancel out to 0, so the whole 300 is due again, just as with no payment at all.
    QTest::newRow("all paid refunded")
        << dev << 300.0 << 0.0 << QList<double>{300, -300} << false << "4|Dr. Dev Kumar|300";
    QTest::newRow("a concession") << dev << 300.0 << 100.0 << QList<double>{100} << false
                                  << "4|Dr. Dev Kumar|100";
    // The payment of 0 is stored as NULL. It has to count as nothing: 300 - 100 = 200. Were NULL
    // to spread through the subtraction, the due would be lost.
    QTest::newRow("a payment without an amount")
        << dev << 300.0 << 0.0 << QList<double>{0, 100} << true << "4|Dr. Dev Kumar|200";
    // Here both updates for blanks take effect: the payment and the patient's three amounts are
    // NULL, and no row may come of it.
    QTest::newRow("no amounts at all") << dev << 0.0 << 0.0 << QList<double>{0} << true << "";
    // A patient may carry a doctor id that has no DOCTOR record. The debt must still be listed,
    // with an empty name, so the name lookup must not drop the row.
    QTest::newRow("a doctor not in the list")
        << 99 << 300.0 << 0.0 << QList<double>{100} << false << "99||200";
}

// Checks the store twice: the case's own row against the expected text, then the figures of the
// whole list against a sum taken directly from the view.
void DashboardStoreTest::pendingBalancesAsTheViewReckons()
{
    QFETCH(qint32, doctor);
    QFETCH(double, total);
    QFETCH(double, discount);
    QFETCH(QList<double>, payments);
    QFETCH(bool, blanks);
    QFETCH(QString, row);

    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QList<DashboardFixture::Payment> paid;
    for (double amount : payments)
        paid.append({amount, QStringLiteral("2026-01-08 09:00:00")});
    const qint32 id = f.addPatient(QStringLiteral("Case"), QDate(2026, 1, 8), doctor, 1, total, 0, discount,
                                   {{2, total}}, paid);
    // addPatient() is given plain numbers here, so NULL has to be written afterwards. Each update
    // is bound to the new patient's id and to amounts of 0; with a total of 300 and a blank
    // payment, the bill itself stays as it was.
    if (blanks) {
        f.exec(
            QStringLiteral("UPDATE AMOUNTPAID SET AmountPaid = NULL WHERE Patientid = ? AND AmountPaid = 0"),
            {id});
        f.exec(
            QStringLiteral("UPDATE PATIENT SET TotalAmount = NULL, EmergencyCharges = NULL, Discount = NULL "
                           "WHERE PATIENT_id = ? AND TotalAmount = 0"),
            {id});
    }
    QVERIFY2(f.ok(), qPrintable(f.message()));

    const Result<QList<PendingDoctor>> r = DashboardStore(f.db()).pendingBalances(false);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    // Keyed by doctor id so that the case's row can be picked out from among the fixture's other
    // doctors.
    QMap<qint32, QString> rows;
    for (const PendingDoctor &p : r.value())
        rows.insert(
            p.doctorId,
            QStringLiteral("%1|%2|%3").arg(p.doctorId).arg(p.name, BillListStore::totalText(p.balance)));
    // A doctor without a row gives a null text, which compares equal to the empty text that stands
    // for "none".
    QCOMPARE(rows.value(doctor), row);

    // Every doctor's figure is the sum of the dues of QER_PAYMENTS, the view every other reader of
    // balances goes through.
    QMap<qint32, QString> view;
    QSqlQuery q(f.db());
    // The condition applies to each patient before the sums are made, so one patient's overpayment
    // cannot reduce what another owes the same doctor. The limit of 0.005 keeps out what binary
    // fractions leave over on settled bills.
    QVERIFY(q.exec(QStringLiteral("SELECT COALESCE(PATIENT_Doctorid, 0), SUM(BillAmount - TotalAmountPaid) "
                                  "FROM QER_PAYMENTS WHERE BillAmount - TotalAmountPaid >= 0.005 "
                                  "GROUP BY COALESCE(PATIENT_Doctorid, 0)")));
    while (q.next())
        view.insert(q.value(0).toInt(), BillListStore::totalText(q.value(1).toDouble()));
    QMap<qint32, QString> store;
    for (const PendingDoctor &p : r.value())
        store.insert(p.doctorId, BillListStore::totalText(p.balance));
    // Comparing the complete maps catches a doctor too many or too few on either side. Both sides
    // went through totalText(), so they are compared as the user would read them.
    QCOMPARE(store, view);
}

// Each row is a list of statements run in the order given. They write to the tables directly and
// not through a store, so what keeps the dues current has to work without the help of application
// code.
void DashboardStoreTest::duesFollowEveryChange_data()
{
    QTest::addColumn<QStringList>("statements");
    // Gita Patil (2, Dr. Rao) owes 600 of 1550 + 100 - 50; After Window (6) owes 150; Jaya Roy (5)
    // has paid nothing.
    QTest::newRow("a payment taken") << QStringList{
        "INSERT INTO AMOUNTPAID (Paymentid, Patientid, PayDate, AmountPaid, userid, CurrentDate) "
        "VALUES (50, 2, '2026-01-06 00:00:00', 600, 'admin', '2026-01-06 09:00:00')"};
    // With the 1000 paid gone, Gita Patil's due rises from 600 to the full bill of 1600.
    QTest::newRow("a payment removed") << QStringList{"DELETE FROM AMOUNTPAID WHERE Patientid = 2"};
    QTest::newRow("a payment corrected")
        << QStringList{"UPDATE AMOUNTPAID SET AmountPaid = 1600 WHERE Patientid = 2"};
    // One update touches two patients: the one who loses the payment owes 1600 again, and the one
    // who receives it must be reckoned anew as well.
    QTest::newRow("a payment moved to another patient")
        << QStringList{"UPDATE AMOUNTPAID SET Patientid = 5 WHERE Patientid = 2"};
    // 2000 + 100 - 50 = 2050 billed, less the 1000 paid, leaves 1050.
    QTest::newRow("the bill raised") << QStringList{
        "UPDATE PATIENT SET TotalAmount = 2000 WHERE PATIENT_id = 2"};
    // 1550 + 100 - 650 = 1000, exactly what was paid, so the patient has to vanish from the dues
    // and not stay with a 0.
    QTest::newRow("a concession settles it")
        << QStringList{"UPDATE PATIENT SET Discount = 650 WHERE PATIENT_id = 2"};
    QTest::newRow("the bill emptied")
        << QStringList{"UPDATE PATIENT SET TotalAmount = NULL, EmergencyCharges = NULL WHERE PATIENT_id = 2"};
    // The due stays at 600 and only its doctor changes. A refresh that looked at amounts alone
    // would leave the 600 with Dr. Rao.
    QTest::newRow("another doctor") << QStringList{
        "UPDATE PATIENT SET PATIENT_Doctorid = 4 WHERE PATIENT_id = 2"};
    // A NULL doctor is reckoned as id 0, so the 600 moves to the row of patients without a doctor.
    QTest::newRow("the doctor taken off")
        << QStringList{"UPDATE PATIENT SET PATIENT_Doctorid = NULL WHERE PATIENT_id = 2"};
    // A control case: neither bill nor doctor nor payments change, so the dues must come out as
    // before.
    QTest::newRow("a change that is no bill")
        << QStringList{"UPDATE PATIENT SET PATIENT_Name = 'Gita P' WHERE PATIENT_id = 2"};
    QTest::newRow("the patient deleted, the payments kept") << QStringList{
        "DELETE FROM DOCHDR WHERE DOCHDR_lPatientId = 2", "DELETE FROM PATIENT WHERE PATIENT_id = 2"};
    QTest::newRow("the patient deleted with the payments") << QStringList{
        "DELETE FROM AMOUNTPAID WHERE Patientid = 6", "DELETE FROM DOCHDR WHERE DOCHDR_lPatientId = 6",
        "DELETE FROM PATIENT WHERE PATIENT_id = 6"};
    // The payment is in the table before its patient exists. When the patient row arrives, the due
    // has to take that earlier payment into account: 300 - 100 = 200, added to what Dr. Chitra
    // Iyer's patients already owe.
    QTest::newRow("a payment before its registration") << QStringList{
        "INSERT INTO AMOUNTPAID (Paymentid, Patientid, PayDate, AmountPaid, userid, CurrentDate) "
        "VALUES (50, 40, '2026-01-06 00:00:00', 100, 'admin', '2026-01-06 09:00:00')",
        "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, PATIENT_Doctorid, labno, "
        "TotalAmount, EmergencyCharges, Discount) "
        "VALUES (40, 'Late Entry', '2026-01-06 00:00:00', 3, 140, 300, 0, 0)"};
}

// The dues the pending figures read are those of QER_PAYMENTS after any change to a patient's bill,
// doctor or payments, by whatever writes it.
void DashboardStoreTest::duesFollowEveryChange()
{
    QFETCH(QStringList, statements);
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Compared once before the statements run, so a mismatch already present in the fixture's data
    // is not put down to the change under test. PATIENTDUE is read without a filter while the
    // view's list leaves out dues of 0, so a settled patient must have no row in PATIENTDUE.
    QCOMPARE(rowsOf(f.db(), QStringLiteral("SELECT PATIENT_id, COALESCE(PATIENT_Doctorid, 0), Due FROM "
                                           "PATIENTDUE ORDER BY PATIENT_id")),
             duesOfTheView(f.db()));
    // The order matters: some cases delete a patient's dependent rows before the patient, and one
    // adds a payment before its patient.
    for (const QString &sql : statements)
        f.exec(sql);
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QCOMPARE(rowsOf(f.db(), QStringLiteral("SELECT PATIENT_id, COALESCE(PATIENT_Doctorid, 0), Due FROM "
                                           "PATIENTDUE ORDER BY PATIENT_id")),
             duesOfTheView(f.db()));

    // The tables agree at this point; what follows checks that the dashboard's own figures, as
    // compute() returns them, agree with the view too.
    const Result<DashboardFigures> r =
        DashboardStore(f.db()).compute(f.start(), f.end(), DashboardMode::Period);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QStringList pending;
    for (const PendingDoctor &p : r.value().pending)
        pending << QStringLiteral("%1|%2").arg(p.doctorId).arg(BillListStore::totalText(p.balance));
    // The list is compared in order: by doctor name, with a missing name as empty text, then by
    // id. The outer join keeps patients whose doctor id is empty or has no DOCTOR record.
    QCOMPARE(
        pending,
        rowsOf(f.db(), QStringLiteral("SELECT COALESCE(P.PATIENT_Doctorid, 0), SUM(P.BillAmount - "
                                      "P.TotalAmountPaid) FROM QER_PAYMENTS P LEFT JOIN DOCTOR D ON "
                                      "D.DOCTOR_id = P.PATIENT_Doctorid WHERE P.BillAmount - "
                                      "P.TotalAmountPaid >= 0.005 GROUP BY COALESCE(P.PATIENT_Doctorid, 0), "
                                      "D.DOCTOR_Name ORDER BY COALESCE(D.DOCTOR_Name, ''), 1")));
    // Balance and excess are two separate sums, each with its own half-cent limit, so that one
    // never offsets the other. The upper date is exclusive: before the 7th takes in the whole of
    // the 6th, whatever the time of day.
    const QStringList window = rowsOf(
        f.db(),
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN BillAmount - TotalAmountPaid >= 0.005 THEN "
                       "BillAmount - TotalAmountPaid END), 0), COALESCE(SUM(CASE WHEN BillAmount - "
                       "TotalAmountPaid <= -0.005 THEN TotalAmountPaid - BillAmount END), 0) FROM "
                       "QER_PAYMENTS WHERE PATIENT_Date >= '2026-01-05' AND PATIENT_Date < '2026-01-07'"));
    // An empty optional is turned into 0 to match the COALESCE in the query, since a window in
    // which nobody owes or nobody overpaid has no value on the store's side.
    QCOMPARE(QStringLiteral("%1|%2").arg(BillListStore::totalText(r.value().balance.value_or(0)),
                                         BillListStore::totalText(r.value().excess.value_or(0))),
             window.value(0));
}

// The rows hold inputs only. The expected fee comes from referralFee() in the test itself, so a
// change to the rule needs no new numbers here, but the database's sum has to follow it. P()
// stands for no value and is stored as NULL.
void DashboardStoreTest::referralFeesAsTheRuleReckons_data()
{
    using P = std::optional<double>;
    QTest::addColumn<bool>("referred");
    QTest::addColumn<P>("lumpSum");
    QTest::addColumn<QString>("type");
    QTest::addColumn<P>("rate");
    QTest::addColumn<P>("percent"); // the doctor's percentage for every kind

    QTest::newRow("lump sum whatever the rate") << true << P(150) << "P" << P(500) << P(10);
    QTest::newRow("lump sum without a rate") << true << P(150) << "X" << P() << P();
    QTest::newRow("pathology") << true << P(0) << "P" << P(500) << P(10);
    QTest::newRow("x-ray") << true << P(0) << "X" << P(400) << P(25);
    QTest::newRow("sonography") << true << P(0) << "S" << P(800) << P(12.5);
    QTest::newRow("profile") << true << P(0) << "R" << P(1200) << P(5);
    QTest::newRow("histopathology without lump sum") << true << P(0) << "H" << P(900) << P(10);
    QTest::newRow("unknown kind") << true << P(0) << "Q" << P(900) << P(10);
    // Text comparison in a database may ignore letter case where C++ does not, so this row makes
    // sure that both sides treat "p" alike.
    QTest::newRow("a kind in small letters") << true << P(0) << "p" << P(900) << P(10);
    // Same values as the first row apart from the flag, so a difference between the two can come
    // from the flag alone.
    QTest::newRow("flag off with lump sum") << false << P(150) << "P" << P(500) << P(10);
    QTest::newRow("empty percentage") << true << P(0) << "P" << P(500) << P();
    QTest::newRow("empty rate") << true << P(0) << "S" << P() << P(10);
    // The test hands the rule 0 for an empty lump sum, so the database has to treat NULL as 0 in
    // the same way.
    QTest::newRow("empty lump sum") << true << P() << "P" << P(500) << P(10);
    // Rate and percentage both have decimals, so rounding done on one side and not on the other
    // would show up.
    QTest::newRow("fractions kept") << true << P(0) << "P" << P(333.3) << P(7.7);
    QTest::newRow("negative lump sum is none") << true << P(-20) << "P" << P(100) << P(10);
}

// The fees the database sums for the dashboard are those of the referral rule, row by row.
void DashboardStoreTest::referralFeesAsTheRuleReckons()
{
    QFETCH(bool, referred);
    QFETCH(std::optional<double>, lumpSum);
    QFETCH(QString, type);
    QFETCH(std::optional<double>, rate);
    QFETCH(std::optional<double>, percent);
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // An empty optional becomes a null QVariant that still has the type double, so it is bound as
    // NULL and not as 0.
    const auto value = [](const std::optional<double> &v) {
        return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
    };
    f.exec(QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_Lumsum, "
                          "TESTMST_TestCost) VALUES (20, 'Case', ?, ?, 35)"),
           {type, value(lumpSum)});
    // The same percentage goes into each of the four commission columns, so the value is the same
    // whichever column a kind of test picks.
    f.exec(
        QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name, DOCTOR_Commission, DOCTOR_xCommission, "
                       "DOCTOR_SCommission, DOCTOR_RCommission) VALUES (20, 'Dr. Case', ?, ?, ?, ?)"),
        {value(percent), value(percent), value(percent), value(percent)});
    const QDate day(2026, 1, 8);
    // The rate is passed as 0 and set by the update below, which can also write NULL. The patient
    // has this one document, so the update by patient id reaches exactly the row under test.
    const qint32 id = f.addPatient(QStringLiteral("Case"), day, 20, 1, 500, 0, 0, {{20, 0, referred}}, {});
    f.exec(QStringLiteral("UPDATE DOCHDR SET DOCHDR_Rate = ? WHERE DOCHDR_lPatientId = ?"),
           {value(rate), id});
    QVERIFY2(f.ok(), qPrintable(f.message()));

    const Result<DashboardFigures> r = DashboardStore(f.db()).compute(day, day, DashboardMode::Day);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    // The rule gets the same inputs as the tables. The rate and the percentages are passed on as
    // optionals, so the rule itself decides what an empty one means.
    const double expected =
        referralFee({referred, lumpSum.value_or(0), type, rate}, {percent, percent, percent, percent});
    // The dashboard returns a sum over the day. It can be compared with a single fee because this
    // is the day's one test, which the two checks on the doctor row confirm.
    QCOMPARE(r.value().referralAmount, expected);
    QCOMPARE(r.value().doctors.size(), 1);
    QCOMPARE(r.value().doctors[0].tests, 1);
    // The cost of 35 counts only for a referred test. Without one the figure has no value, which
    // is not the same as 0.
    QCOMPARE(r.value().testCost, referred ? std::optional<double>(35) : std::nullopt);
}

void DashboardStoreTest::pendingPatients()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const DashboardStore store(f.db());
    auto rowsOf = [](const QList<PendingPatient> &list) {
        QStringList rows;
        for (const PendingPatient &p : list)
            rows << QStringList{p.name, p.date.toString(Qt::ISODate), p.labNo,
                                BillListStore::totalText(p.balance)}
                        .join(u'|');
        return rows;
    };
    // Without a date range the list covers all registrations. Its two balances, 600 and 150, make
    // up the 750 that pendingBalances() shows for this doctor.
    const Result<QList<PendingPatient>> all = store.pendingPatients(DashboardFixture::Asha);
    QVERIFY2(all.ok(), qPrintable(all.message()));
    QCOMPARE(rowsOf(all.value()),
             (QStringList{"Gita Patil|2026-01-05|102|600", "After Window|2026-01-07|106|150"}));
    // Both ends of the range are days that belong to it: the 5th is found with f.start() on the
    // 5th, while the patient of the 7th drops out.
    const Result<QList<PendingPatient>> inWindow =
        store.pendingPatients(DashboardFixture::Asha, std::pair{f.start(), f.end()});
    QVERIFY2(inWindow.ok(), qPrintable(inWindow.message()));
    QCOMPARE(rowsOf(inWindow.value()), (QStringList{"Gita Patil|2026-01-05|102|600"}));
    // Dr. Das's overpaid patient is not listed.
    const Result<QList<PendingPatient>> das = store.pendingPatients(DashboardFixture::Bimal);
    QVERIFY2(das.ok(), qPrintable(das.message()));
    QCOMPARE(rowsOf(das.value()), (QStringList{"Hari Menon|2026-01-05|103|200"}));
    // A doctor with no debtors gives a successful result with an empty list, not a failure.
    const Result<QList<PendingPatient>> dev = store.pendingPatients(DashboardFixture::Dev);
    QVERIFY2(dev.ok(), qPrintable(dev.message()));
    QVERIFY(dev.value().isEmpty());
}

void DashboardStoreTest::charts()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const DashboardStore store(f.db());
    const Result<DashboardFigures> r = store.compute(f.start(), f.end(), DashboardMode::Period);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    // The first row holds the headings and the second the values, matched by position. Emergency
    // charges stand between sonography and histopathology, so the columns do not follow the
    // indexes of categoryAmounts.
    const ChartTable &chart = r.value().chartValues;
    QCOMPARE(chart[0], (QList<QVariant>{QString(), QStringLiteral("Pathology"), QStringLiteral("X-Rays"),
                                        QStringLiteral("Sonography"), QStringLiteral("Emergency"),
                                        QStringLiteral("HistoPathology")}));
    QCOMPARE(chart[1], (QList<QVariant>{QStringLiteral("Collection: From 05-Jan-2026 To 06-Jan-2026"), 1550.0,
                                        400.0, 800.0, 100.0, 2700.0}));

    // The patients chart: the end date's month up to the end date, whatever the start.
    QStringList days;
    // The first cell is the label, with blanks around the day number, and the second the count.
    // Days without patients keep their row with 0, so the axis has no gaps.
    for (const QList<QVariant> &row : r.value().patientsPerDay)
        days << row[0].toString() + u'=' + row[1].toString();
    QCOMPARE(days, (QStringList{" 1 =0", " 2 =0", " 3 =0", " 4 =1", " 5 =2", " 6 =2"}));
    QCOMPARE(r.value().patientsCaption, QStringLiteral(" Patients for the month ofJanuary 2026"));

    // A day with sonography only: the other amounts are no value, so no bar.
    const Result<DashboardFigures> day = store.compute({}, QDate(2026, 1, 1), DashboardMode::Day);
    QVERIFY2(day.ok(), qPrintable(day.message()));
    // Amounts without a value are stored as empty texts where the period's row above holds
    // numbers. The caption names one date in day mode, and the empty start passed in has no
    // effect.
    QCOMPARE(day.value().chartValues[1],
             (QList<QVariant>{QStringLiteral(" Collection: 01-Jan-2026"), QString(), QString(), QString(),
                              QString(), QString()}));
    // The end date is the 1st, so the chart of the month up to that date has a single day.
    QCOMPARE(day.value().patientsPerDay.size(), 1);
    QCOMPARE(day.value().patientsPerDay[0][0].toString(), QStringLiteral(" 1 "));

    QCOMPARE(DashboardStore::patientsCaption(QDate(2026, 12, 31)),
             QStringLiteral(" Patients for the month ofDecember 2026"));
    // End 31 March in a period from 1 January: still March only.
    const Result<ChartTable> march = store.patientsPerDay(QDate(2025, 3, 31));
    // patientsPerDay() takes the end date alone, so it can be called without compute(). The 31
    // rows are the days of March; counting from January would give 90.
    QVERIFY2(march.ok(), qPrintable(march.message()));
    QCOMPARE(march.value().size(), 31);
}

void DashboardStoreTest::emptyWindow()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // A start after the end: every windowed figure is empty; the pending figures and the
    // patients chart are not windowed.
    const Result<DashboardFigures> r =
        DashboardStore(f.db()).compute(f.end().addDays(2), f.end(), DashboardMode::Period);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    const DashboardFigures &d = r.value();
    QCOMPARE(d.patients, 0);
    QCOMPARE(d.testCount(), 0);
    // These figures must have no value at all; a 0 would fail here. That is how the store tells
    // "nothing in the window" from a sum that happens to be zero.
    for (const auto &v : {d.amount, d.collected, d.emergencyCharges, d.discount, d.balance, d.excess,
                          d.refund, d.testCost, d.categoryAmounts[0], d.categoryAmounts[3]})
        QVERIFY(!v);
    // The referral amount is a plain number, so an empty window gives 0 instead of no value.
    QCOMPARE(d.referralAmount, 0.0);
    QVERIFY(d.centres.isEmpty());
    QVERIFY(d.doctors.isEmpty());
    QCOMPARE(shown(d.pendingBalance), QStringLiteral("1550"));
    // The chart still runs from the 1st to the end date, the 6th, although the start lies after
    // it.
    QCOMPARE(d.patientsPerDay.size(), 6);
}

void DashboardStoreTest::settledBillsShowNoNoise()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // 0.1 + 0.2 paid on a bill of 0.3 leaves neither a balance nor an excess.
    const QDate day(2026, 1, 3);
    // In binary fractions 0.1 + 0.2 comes out slightly above 0.3, so a plain comparison would find
    // a tiny excess on this bill.
    f.addPatient(QStringLiteral("Cents"), day, DashboardFixture::Dev, 1, 0.3, 0, 0, {{2, 0.3}},
                 {{0.1, "2026-01-03 09:00:00"}, {0.2, "2026-01-03 09:01:00"}});
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const Result<DashboardFigures> r = DashboardStore(f.db()).compute(day, day, DashboardMode::Day);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    // The difference has to be dropped before the figure is formed: a balance of 0 would still be
    // a value and fail here.
    QVERIFY(!r.value().balance);
    QVERIFY(!r.value().excess);
    // The patient list makes its own selection, so it is checked separately. This doctor has no
    // other debtors, so an entry could only be the settled bill.
    const Result<QList<PendingPatient>> dev = DashboardStore(f.db()).pendingPatients(DashboardFixture::Dev);
    QVERIFY2(dev.ok(), qPrintable(dev.message()));
    QVERIFY(dev.value().isEmpty());
}

void DashboardStoreTest::failedStatementReturnsItsMessage()
{
    DashboardFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Takes away something that compute() reads, so that one of its statements fails. If the drop
    // itself failed, the test would stop here and not go on to a wrong conclusion.
    QVERIFY(f.dropDailyRegister());
    const Result<DashboardFigures> r =
        DashboardStore(f.db()).compute(f.start(), f.end(), DashboardMode::Period);
    // The failure has to reach the caller as a failed result, not as figures that are empty or
    // partly filled. The message must name the missing object, in whatever letter case the
    // database reports it.
    QVERIFY(r.isFailed());
    QVERIFY2(r.message().contains(QStringLiteral("QER_DAILYREGISTER"), Qt::CaseInsensitive),
             qPrintable(r.message()));
}

// The class with Q_OBJECT is declared in a .cpp, so the output of moc has to be included below,
// after the class, under this source's own name.
ORVANE_TEST(DashboardStoreTest)

#include "tst_dashboard_store.moc"
