// The pending test register: its rows, heading, margins and failures, from the shipped layout.
#include "PrintRunFixture.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/Clock.h"
#include "core/LoginState.h"
#include "core/ReportPrintingRules.h"
#include "result_printing/PendingTestRegisterRows.h"
#include "result_printing/ui/PendingTestRegister.h"
#include "result_printing/ui/frmPendingTest.h"

#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace orvane::test {

namespace {

using F = PrintRunFixture;

} // namespace

// Checks the pending test register from its heading text up to the screen that shows it. The
// heading is tested as a plain string; the other four tests each build a fresh PrintRunFixture,
// have the register written directly or through the screen, and read back the PDF or the messages.
// A test with a _data partner runs once per row added there. Changes to data, margin or layout
// come after the fixture is up and before the register is written, because the register has to
// show them.
class PendingRegisterTest : public QObject
{
    Q_OBJECT
private slots:
    void heading();
    void rows_data();
    void rows();
    void companyMarginsInTwips_data();
    void companyMarginsInTwips();
    void failuresAreShown_data();
    void failuresAreShown();
    void screenShowsTheRegisterAndCountsNothing();
};

// The string is compared directly here, so both blanks after "From" count; the PDF text in rows()
// cannot show the second one.
void PendingRegisterTest::heading()
{
    QCOMPARE(PendingTestRegisterRows::heading(QDate(2024, 1, 1), QDate(2024, 1, 31)),
             QStringLiteral("Pending Test Report From  01-Jan-2024 To 31-Jan-2024"));
}

// Expected lines are whole printed rows, so a wrong date, lab number, doctor or closing flag fails
// as surely as a missing test.
void PendingRegisterTest::rows_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("listed"); // in order
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<int>("total");

    // The blood count of the 27th is printed already; empty documents and the profile's header
    // have nothing to hand out.
    const QStringList asha{
        "Blood Sugar Fasting",          "Serum Creatinine",      "Lipid Profile", "Urine Routine Examination",
        "Peripheral Smear Examination", "Thyroid Function Test", "Widal Test"};
    // Builds lines such as "27-Apr-2025 7 Asha Kulkarni Widal Test Dr. A. Mehta N", one for each
    // of the seven tests above.
    QStringList firstDay;
    for (const QString &test : asha)
        firstDay << QStringLiteral("27-Apr-2025 7 Asha Kulkarni ") + test + QStringLiteral(" Dr. A. Mehta N");
    const QStringList ravi{"27-Apr-2025 8 Ravi Deshmukh X-Ray Chest PA View Dr. A. Mehta Y",
                           "27-Apr-2025 8 Ravi Deshmukh Glycated Haemoglobin Dr. A. Mehta N",
                           "27-Apr-2025 8 Ravi Deshmukh Blood Group and Rh Type Dr. A. Mehta N"};
    // Seven lines for the first patient and three for the second make the total of 10.
    QTest::newRow("one day") << F::day() << F::day() << (firstDay + ravi)
                             << QStringList{"Complete Blood Count", "USG Abdomen", "Diabetic Profile"} << 10;
    // The blood count of 2 May is a different document from the printed one of 27 April, so it
    // adds an eleventh line. It stands before the second patient's lines of 27 April: rows are
    // grouped by patient first, then by date.
    QTest::newRow("the week") << F::day() << QDate(2025, 5, 3)
                              << (firstDay + QStringList{"02-May-2025 7 Asha Kulkarni Complete Blood Count"} +
                                  ravi)
                              << QStringList{"27-Apr-2025 7 Asha Kulkarni Complete Blood Count",
                                             "USG Abdomen", "Diabetic Profile"}
                              << 11;
    // An empty range, like the reversed one below, still yields a register with heading and a
    // total of 0, not a failure.
    QTest::newRow("a day without results")
        << QDate(2025, 1, 1) << QDate(2025, 1, 1) << QStringList{} << QStringList{"Asha Kulkarni"} << 0;
    QTest::newRow("a start after the end")
        << QDate(2025, 5, 3) << F::day() << QStringList{} << QStringList{"Asha Kulkarni"} << 0;
}

void PendingRegisterTest::rows()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, absent);
    QFETCH(int, total);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Has to precede the writing of the register: one printout is what takes this document off the
    // list.
    f.exec(QStringLiteral("UPDATE DOCHDR SET NoOfPrintOuts = 1 WHERE DOCHDR_lDocumentId = ?"),
           {F::BloodCount});
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("pending.pdf"));
    QVERIFY(WritePendingTestRegister(from, to, pdf));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
    ResultFixture::keep(pdf, QStringLiteral("pending-register-%1").arg(QTest::currentDataTag()));
    const QString text = pdfPlainText(pdf);
    QVERIFY2(text.contains(QStringLiteral("PENDING TEST REGISTER")), qPrintable(text));
    // pdftotext squeezed: the heading's two blanks after "From" are one here.
    QVERIFY2(text.contains(QStringLiteral("Pending Test Report From ") +
                           from.toString(QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" To ") +
                           to.toString(QStringLiteral("dd-MMM-yyyy"))),
             qPrintable(text));
    // Each search starts where the previous match ended, so the entries must appear in the listed
    // order. The absent entries below are looked for in the whole text instead.
    qsizetype at = 0;
    for (const QString &entry : listed) {
        const qsizetype found = text.indexOf(entry, at);
        QVERIFY2(found >= 0, qPrintable(entry + QStringLiteral(" after ") + text.mid(at, 200)));
        at = found + entry.size();
    }
    for (const QString &entry : absent)
        QVERIFY2(!text.contains(entry), qPrintable(entry));
    QVERIFY2(text.contains(QStringLiteral("Total Pending Tests : %1").arg(total)), qPrintable(text));
    // Showing the register counts nothing.
    QCOMPARE(f.printCount(F::Thyroid), 0);
    // Still the 1 set by the UPDATE above, not 2.
    QCOMPARE(f.printCount(F::BloodCount), 1);
}

void PendingRegisterTest::companyMarginsInTwips_data()
{
    QTest::addColumn<double>("inches");
    QTest::newRow("half an inch") << 0.5;
    QTest::newRow("an inch and a quarter") << 1.25;
}

void PendingRegisterTest::companyMarginsInTwips()
{
    QFETCH(double, inches);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Set after the fixture is built, so that this is the value in force when the register is
    // written.
    loginState().gTopMargin = inches;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("pending.pdf"));
    QVERIFY(WritePendingTestRegister(F::day(), F::day(), pdf));
    // The title line is the first thing under the top margin (72 points an inch).
    const double top = firstWordTop(pdf);
    // Half an inch is 36 points, so a top from 35.5 up to but not including 42 passes; for 1.25
    // inches the range is 89.5 to 96. The slack below is for rounding, the slack above for the gap
    // over the first word.
    QVERIFY2(top >= inches * 72 - 0.5 && top < inches * 72 + 6, qPrintable(QString::number(top)));
}

void PendingRegisterTest::failuresAreShown_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message"); // %1: the layout's path
    QTest::newRow("layout missing") << QStringLiteral("layout")
                                    << QStringLiteral("The File %1 Does not exists");
    // The server keeps views that others depend on: the register's view is moved aside there.
    QTest::newRow("query failing") << QStringLiteral("query")
                                   << (onTestServer()
                                           ? QStringLiteral("relation \"qer_pending_test\" does not exist")
                                           : QStringLiteral("no such table: QER_Pending_Test"));
}

void PendingRegisterTest::failuresAreShown()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString layout = reportFilePath(QStringLiteral("rptPendingTestRegister.rpt"));
    // Removing the layout leaves the data intact, and moving or dropping the view leaves the
    // layout intact, so each row meets one failure alone.
    if (damage == u"layout")
        QVERIFY(QFile::remove(layout));
    else
        f.exec(onTestServer() ? QStringLiteral("ALTER VIEW QER_Pending_Test RENAME TO QER_Pending_Test_Aside")
                              : QStringLiteral("DROP VIEW QER_Pending_Test"));
    // Checked again so that a failed ALTER or DROP is not mistaken for the register's own failure.
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QTemporaryDir out;
    QVERIFY(!WritePendingTestRegister(F::day(), F::day(), out.filePath(QStringLiteral("pending.pdf"))));
    QCOMPARE(f.messages.size(), 1);
    // The path is put in with replace() because the query messages have no %1: there it changes
    // nothing, while arg() would warn.
    QVERIFY2(f.messages.first().contains(QString(message).replace(QLatin1String("%1"), layout)),
             qPrintable(f.messages.first()));
    // A failed register must leave no file behind, not even a partial one.
    QVERIFY(!QFile::exists(out.filePath(QStringLiteral("pending.pdf"))));
}

void PendingRegisterTest::screenShowsTheRegisterAndCountsNothing()
{
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPendingTest screen;
    QCOMPARE(screen.windowTitle(), QStringLiteral("Pending Test List"));
    QCOMPARE(screen.dtpStartdate->date(), Clock::today());
    screen.dtpStartdate->setDate(F::day());
    screen.dtpEnddate->setDate(F::day());
    screen.cmdOK->click();
    QCOMPARE(f.shown.size(), 1);
    QCOMPARE(f.shown.first().layout, QStringLiteral("rptPendingTestRegister.rpt"));
    // One more than the 10 of the one-day case in rows(): no printout was recorded here, so the
    // blood count of 27 April is pending too.
    QVERIFY(pdfPlainText(f.shown.first().pdf).contains(QStringLiteral("Total Pending Tests : 11")));
    QCOMPARE(f.printCount(F::BloodCount), 0);
    QVERIFY(f.messages.isEmpty());
}

ORVANE_TEST(PendingRegisterTest)

} // namespace orvane::test

#include "tst_pending_register.moc"
