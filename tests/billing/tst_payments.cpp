// Payments, refunds and category bills taken through the payment screen on a real installation:
// rows read back from the data file, receipts and bills read back from their PDFs.
#include "PaymentsFixture.h"
#include "bills/SheetReader.h"
#include "installation/TestInstallation.h"
#include "support/PdfText.h"
#include "support/SeamGuard.h"
#include "support/TestRunner.h"

#include "billing/BillListStore.h"
#include "billing/BillMaker.h"
#include "billing/PaymentStore.h"
#include "billing/ui/PaymentListModel.h"
#include "billing/ui/frmAddPayment.h"
#include "billing/ui/frmPatientBillLIst.h"
#include "billing/ui/frmPaymentHistory.h"
#include "billing/ui/frmPayments.h"
#include "core/Connections.h"
#include "core/DataServer.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "registration/RegistrationStore.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QThread>

using namespace orvane;
using orvane::test::PaymentsFixture;

namespace {

// The name has to match exactly. paymentsAndRefunds compares a receipt's printer with "Bill" only
// when this machine has such a queue, and leaves that check out elsewhere.
bool billQueueInstalled()
{
    return QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Bill"));
}

// The grid row of a patient; -1 when the list does not show it.
int rowOf(const frmPayments &screen, qint32 patientId)
{
    for (int i = 0; i < screen.paymentRows->rowCount(); ++i)
        if (screen.paymentRows->rowAt(i).Patient_id == patientId)
            return i;
    return -1;
}

// The row is looked up at the moment of use, because showing every record or saving a payment can
// move a patient to another row. A failed check returns from this helper only; the test function
// that called it goes on, already marked as failed.
void selectPatient(frmPayments &screen, qint32 patientId)
{
    const int row = rowOf(screen, patientId);
    QVERIFY2(row >= 0, "the patient is not in the list");
    screen.grdPatientList->setCurrentIndex(screen.paymentRows->index(row, 1));
}

// The seven columns are read by position elsewhere: balanceList leaves out column 0, and
// paymentsAndRefunds takes the balance from column 6. A changed column order in the model has to
// be followed in both.
QStringList cells(const frmPayments &screen, int row)
{
    QStringList out;
    for (int c = 0; c < 7; ++c)
        out << screen.paymentRows->index(row, c).data().toString();
    return out;
}

// Makes a bill as the screen would, on a given day (earlier bills of a fixture).
MadeBill makeBillOn(qint32 patientId, const QString &name, const QString &labno, int category,
                    const QDate &day)
{
    // Goes straight to BillMaker, so none of the screen's questions come up and the bill can carry
    // any date. The registration date is fixed at 27 April 2025, which fits the fixture's patients
    // except Old.
    BillRequest r;
    r.patientId = patientId;
    r.patientName = name;
    r.labno = labno;
    r.patientDate = QDate(2025, 4, 27);
    r.category = category;
    r.billDate = day;
    ConnectionUse use(DataConnectionName);
    const Result<MadeBill> made = BillMaker(use.database()).makeBill(r);
    // A failure comes back as a default MadeBill and not as a message, so callers check billNo or
    // lines to notice it, as makeBill and financialYearRollover do.
    return made ? made.value() : MadeBill{};
}

// Texts the screen is expected to show. paymentsAndRefunds searches for the first four inside the
// last message, while makeBill compares Due as a whole message, line break included.
const QString OverBalance = QStringLiteral("Amount can not be greater than Balance Amount");
const QString RefundOverPaid = QStringLiteral("Refund Amount can not be greater than Amount Paid");
const QString NotAbove0 = QStringLiteral("Enter Amount greater than 0");
const QString NotAnAmount = QStringLiteral("Enter Amount as a number with at most two decimals");
const QString Due = QStringLiteral("Payment is Due\r\nCan't Generate Bill");

} // namespace

// Drives the payment and bill windows as a clerk would and checks what they leave in the data
// file, in the messages and in the printed PDFs. Qt calls a test function once for each row of the
// _data function of the same name, and the functions that need data build a new PaymentsFixture in
// each call, so no row sees another's payments or bills. The usual path is to change the data by
// SQL, open the screen, choose a patient, register a handler for the window about to open, and
// click. The handler has to be registered before the click, because it plays the user while that
// window is open.
class PaymentsTest : public QObject
{
    Q_OBJECT

private slots:
    void balanceList_data();
    void balanceList();
    void quickSearch();
    void paymentsAndRefunds_data();
    void paymentsAndRefunds();
    void theActiveRowStaysWithThePatientAfterAPayment_data();
    void theActiveRowStaysWithThePatientAfterAPayment();
    void historyInOrderOfEntry();
    void withoutAChoice_data();
    void withoutAChoice();
    void makeBill_data();
    void makeBill();
    void billStatesWhatWasCharged_data();
    void billStatesWhatWasCharged();
    void billReprintedAfterARefund_data();
    void billReprintedAfterARefund();
    void billKeyWhateverTheLocale();
    void billNumbersFromTwoProcesses();
    void twoWorkstationsRegisterAndBill();
    void aSaveWhoseConnectionDiesLeavesNothing();
    void financialYearRollover_data();
    void financialYearRollover();
};

// The short list keeps balances other than zero, not just money owed: Kiran, billed 300 and paid
// 350, stays at -50. Asha, Meera and Liam O'Brien stand at 0 and appear only with every record
// shown. The registration of 2 March is outside the working period and is in neither list.
void PaymentsTest::balanceList_data()
{
    QTest::addColumn<bool>("showAll");
    // name | lab no. | date | bill | paid | balance | row colour, as the list shows them
    QTest::addColumn<QStringList>("rows");
    // In the period only; rows with money due on red, the others (overpaid too) on white.
    QTest::newRow("with a balance")
        << false
        << QStringList{QStringLiteral("Ravi Shah|8|27-Apr-2025|650.00|150.00|500.00|red"),
                       QStringLiteral("Kiran Rao|11|27-Apr-2025|300.00|350.00|-50.00|white")};
    QTest::newRow("show all records")
        << true
        << QStringList{QStringLiteral("Asha Kulkarni|7|27-Apr-2025|4,900.00|4,900.00|0.00|white"),
                       QStringLiteral("Ravi Shah|8|27-Apr-2025|650.00|150.00|500.00|red"),
                       QStringLiteral("Meera Nair|9|27-Apr-2025|200.00|200.00|0.00|white"),
                       QStringLiteral("Liam O'Brien|10|27-Apr-2025|600.00|600.00|0.00|white"),
                       QStringLiteral("Kiran Rao|11|27-Apr-2025|300.00|350.00|-50.00|white")};
}

// Turns each grid row into one text and compares the whole list at once, so a missing, extra or
// reordered row fails as surely as a wrong amount.
void PaymentsTest::balanceList()
{
    QFETCH(bool, showAll);
    QFETCH(QStringList, rows);
    PaymentsFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPayments screen;
    if (showAll)
        screen.ChkShowAllRec->click();
    QStringList shown;
    for (int i = 0; i < screen.paymentRows->rowCount(); ++i) {
        QStringList c = cells(screen, i).mid(1);
        // The background of column 2 stands for the colour of the whole row.
        const QColor colour =
            screen.paymentRows->index(i, 2).data(Qt::BackgroundRole).value<QBrush>().color();
        // An unexpected colour is written as its hex name, so the failed comparison shows which
        // colour was found.
        c << (colour == QColor(255, 0, 0)       ? QStringLiteral("red")
              : colour == QColor(255, 255, 255) ? QStringLiteral("white")
                                                : colour.name());
        shown << c.join(u'|');
    }
    // Amounts are written "0.00" in this program; the thousands separator is not ours.
    for (QString &r : rows)
        r.remove(u',');
    QCOMPARE(shown, rows);
    QVERIFY(f.messages.isEmpty());
}

// The search ignores case: "li" finds Liam O'Brien and "KI" finds Kiran Rao. The text is set in
// one go here; theActiveRowStaysWithThePatientAfterAPayment types it key by key.
void PaymentsTest::quickSearch()
{
    PaymentsFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPayments screen;
    // Liam O'Brien and Asha Kulkarni have a balance of 0, so the searches below can find them only
    // with every record shown.
    screen.ChkShowAllRec->click();
    // Without an active row this gives an empty text, so the comparison fails with a readable
    // message instead of following a null result.
    const auto current = [&] { return screen.activeRow() ? screen.activeRow()->PATIENT_Name : QString(); };
    screen.txtLabno->setText(QStringLiteral("li"));
    QCOMPARE(current(), QStringLiteral("Liam O'Brien"));
    screen.txtLabno->setText(QStringLiteral("KI"));
    QCOMPARE(current(), QStringLiteral("Kiran Rao"));
    // A letter that no name continues is taken back again.
    screen.txtLabno->setText(QStringLiteral("Kix"));
    // Only the last letter goes: "Kix" becomes "Ki", which still finds Kiran Rao, so the active
    // row does not move.
    QCOMPARE(screen.txtLabno->text(), QStringLiteral("Ki"));
    QCOMPARE(current(), QStringLiteral("Kiran Rao"));
    // An empty box goes back to the first row of the list, which is Asha Kulkarni when every
    // record is shown.
    screen.txtLabno->clear();
    QCOMPARE(current(), QStringLiteral("Asha Kulkarni"));
}

// The limits follow from the fixture: Ravi owes 650 - 150 = 500 and has paid 150, Asha has paid
// 4,900 and owes nothing, Kiran stands at -50. Limits are tried at the exact amount and 0.01 above
// it. The receipt column holds texts to find in the printed receipt and stays empty where the
// amount is refused.
void PaymentsTest::paymentsAndRefunds_data()
{
    QTest::addColumn<int>("patient");
    QTest::addColumn<bool>("refund");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("meanwhile"); // paid from another workstation while the window is open
    QTest::addColumn<bool>("failInsert");
    QTest::addColumn<QString>("refusal"); // empty: saved
    QTest::addColumn<QStringList>("receipt");
    QTest::addColumn<QDate>("payDate"); // chosen in the window; invalid: left at today

    const int ravi = PaymentsFixture::Ravi;
    const int asha = PaymentsFixture::Asha;
    // 650 billed less 150 and 200.50 paid leaves 299.50. One decimal is accepted as typed and
    // printed with two.
    QTest::newRow("part payment") << ravi << false << QStringLiteral("200.5") << 0.0 << false << QString()
                                  << QStringList{QStringLiteral("Ravi Shah"),
                                                 QStringLiteral("Balance 299.50")}
                                  << QDate();
    QTest::newRow("the whole balance")
        << ravi << false << QStringLiteral("500") << 0.0 << false << QString()
        << QStringList{QStringLiteral("Ravi Shah"), QStringLiteral("Balance 0.00")} << QDate();
    QTest::newRow("amount 0") << ravi << false << QStringLiteral("0") << 0.0 << false << NotAbove0
                              << QStringList() << QDate();
    QTest::newRow("empty amount") << ravi << false << QString() << 0.0 << false << NotAbove0 << QStringList()
                                  << QDate();
    QTest::newRow("refund of 0") << asha << true << QStringLiteral("0.00") << 0.0 << false << NotAbove0
                                 << QStringList() << QDate();
    QTest::newRow("three decimals") << ravi << false << QStringLiteral("10.555") << 0.0 << false
                                    << NotAnAmount << QStringList() << QDate();
    QTest::newRow("pasted text") << ravi << false << QStringLiteral("12abc") << 0.0 << false << NotAnAmount
                                 << QStringList() << QDate();
    QTest::newRow("over the balance") << ravi << false << QStringLiteral("500.01") << 0.0 << false
                                      << OverBalance << QStringList() << QDate();
    // A balance of -50 leaves no room for a payment, so even 1 is over it.
    QTest::newRow("overpaid patient") << int(PaymentsFixture::Kiran) << false << QStringLiteral("1") << 0.0
                                      << false << OverBalance << QStringList() << QDate();
    // With the whole 4,900 given back, the registration owes its full charge again, hence a
    // balance of 4,900.00 on the receipt.
    QTest::newRow("refund of all that was paid")
        << asha << true << QStringLiteral("4900") << 0.0 << false << QString()
        << QStringList{QStringLiteral("Refunded to Asha Kulkarni"), QStringLiteral("Balance 4,900.00")}
        << QDate();
    QTest::newRow("refund over what was paid") << asha << true << QStringLiteral("4900.01") << 0.0 << false
                                               << RefundOverPaid << QStringList() << QDate();
    QTest::newRow("refund over a part payment") << ravi << true << QStringLiteral("150.01") << 0.0 << false
                                                << RefundOverPaid << QStringList() << QDate();
    // The 500 fitted when the window opened, but the other workstation's 300 leaves 200 due. The
    // limit therefore has to come from the data at the time of saving, not from the balance the
    // window shows.
    QTest::newRow("another workstation paid meanwhile") << ravi << false << QStringLiteral("500") << 300.0
                                                        << false << OverBalance << QStringList() << QDate();
    // 500 - 300 - 200 = 0: the amount takes exactly what the other workstation left, and the
    // receipt has to count both payments.
    QTest::newRow("another workstation paid meanwhile, still within")
        << ravi << false << QStringLiteral("200") << 300.0 << false << QString()
        << QStringList{QStringLiteral("Balance 0.00")} << QDate();
    // A refund is a negative payment, so -1000 leaves 3,900 paid and 4,000 can no longer be given
    // back.
    QTest::newRow("refund after a refund meanwhile") << asha << true << QStringLiteral("4000") << -1000.0
                                                     << false << RefundOverPaid << QStringList() << QDate();
    // 500 - 100 = 400. The chosen day changes PayDate alone; the time of entry stays that of the
    // save.
    QTest::newRow("dated by the user") << ravi << false << QStringLiteral("100") << 0.0 << false << QString()
                                       << QStringList{QStringLiteral("Balance 400.00")} << QDate(2025, 4, 27);
    // The amount itself is fine here. It is the database that refuses the row, and its own text
    // has to reach the user.
    QTest::newRow("failed insert") << ravi << false << QStringLiteral("100") << 0.0 << true
                                   << QStringLiteral("no room for payments") << QStringList() << QDate();
}

// One body serves both outcomes. A refused row checks that the window stayed open with its amount
// and that nothing was saved or printed. A saved row checks the question asked, the stored
// payment, the receipt and the refreshed grid.
void PaymentsTest::paymentsAndRefunds()
{
    QFETCH(int, patient);
    QFETCH(bool, refund);
    QFETCH(QString, amount);
    QFETCH(double, meanwhile);
    QFETCH(bool, failInsert);
    QFETCH(QString, refusal);
    QFETCH(QStringList, receipt);
    QFETCH(QDate, payDate);
    PaymentsFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The trigger is added after the fixture is built, since it would refuse the fixture's own
    // payments too. An empty text from addRefusingTrigger means that it is in place.
    if (failInsert)
        QCOMPARE(orvane::test::addRefusingTrigger(
                     gDataConnection(), QStringLiteral("no_room"), QStringLiteral("BEFORE INSERT"),
                     QStringLiteral("AMOUNTPAID"), QStringLiteral("no room for payments")),
                 QString());
    const QString paidSql =
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(AmountPaid), 0) FROM AMOUNTPAID WHERE Patientid = ?");
    const QString before = f.scalar(paidSql, {patient}).toString();
    // The screen asks before it saves, and this answers Yes. Refused amounts are expected to fail
    // even though the user agrees.
    f.recorder.answer = QMessageBox::Yes;

    frmPayments screen;
    screen.ChkShowAllRec->click();
    selectPatient(screen, patient);
    bool stayed = false;
    QString shownBalance;
    // Runs while the window is open, which is what lets a row arrive from another workstation
    // between the opening and the click on OK. The captured variables carry the findings out, to
    // be checked once the window has closed.
    f.windows.expect(QStringLiteral("frmAddPayment"), [&](QWidget *w) {
        auto *window = qobject_cast<frmAddPayment *>(w);
        shownBalance = window->txtBalance->text();
        // Written through a second connection, after the window has read its balance. The user
        // name desk2 keeps this row out of the checks below, which look for payments by cashier.
        if (meanwhile != 0) {
            QSqlQuery q(f.otherWorkstation());
            q.prepare(
                QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid, userid, CurrentDate) "
                               "VALUES (?, '2025-06-15 00:00:00', ?, 'desk2', '2025-06-15 10:29:00')"));
            q.addBindValue(patient);
            q.addBindValue(meanwhile);
            // QVERIFY cannot be used here: on failure it returns without a value, and this lambda
            // has to return the window's result. A failed insert is therefore only logged, and
            // shows up in the checks that follow.
            if (!q.exec())
                qWarning("%s", qPrintable(q.lastError().text()));
        }
        window->txtEnterAmount->setText(amount);
        if (payDate.isValid())
            window->dtPatientDate->setDate(payDate);
        window->cmdOK->click();
        // A saved payment closes the window as accepted, so any other result after OK means that
        // the amount was refused.
        stayed = window->result() != QDialog::Accepted;
        // A refused amount leaves the window open with its values.
        if (stayed && window->txtEnterAmount->text() != amount)
            shownBalance = QStringLiteral("amount box emptied");
        // After a refusal the window is still open and has to be left by Cancel. Its result is
        // then returned as it would be for a user who gives up.
        if (stayed)
            window->cmdCancel->click();
        return window->result();
    });
    (refund ? screen.cmdAddRefund : screen.cmdAdd)->click();
    QCOMPARE(f.windows.pending(), 0);

    if (!refusal.isEmpty()) {
        QVERIFY(stayed);
        // Only the last message counts, and only as a part of it: the question may have been shown
        // first, and a text from the database may come with more words around it.
        QVERIFY2(f.messages.size() >= 1 && f.messages.last().contains(refusal),
                 qPrintable(f.messages.join(u'\n')));
        QVERIFY(f.shown.isEmpty());
        QVERIFY(shownBalance != QStringLiteral("amount box emptied"));
        // The screen saves under the logged-in user, cashier, while the other workstation's rows
        // are under desk2. No row by cashier therefore means that the refused amount left nothing
        // behind.
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT COUNT(*) FROM AMOUNTPAID WHERE userid = 'cashier'")).toString(),
            QStringLiteral("0"));
        // Where another workstation paid meanwhile, the patient's payments have rightly changed,
        // so this comparison is made only without one.
        if (meanwhile == 0)
            QCOMPARE(f.scalar(paidSql, {patient}).toString(), before);
        return;
    }

    QVERIFY(!stayed);
    const QString sign = refund ? QStringLiteral("Refund") : QStringLiteral("Add");
    // The question repeats the amount just as it was typed: "200.5" is not filled up to "200.50".
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("Do you want to ") + sign + QStringLiteral(" Rs. ") + amount});
    // Dated today unless the user changes the date; entered now, by the user's name.
    const double value = amount.toDouble();
    // A refund is stored as a negative amount in the same table, so 4900 given back reads as
    // -4900. PayDate holds the chosen day at midnight, and CurrentDate the moment of entry, which
    // in these tests is 10:30 on 15 June 2025.
    QCOMPARE(f.rows(QStringLiteral("SELECT PayDate, AmountPaid, userid, CurrentDate FROM AMOUNTPAID "
                                   "WHERE userid = 'cashier'")),
             QStringList{QStringLiteral("%1 00:00:00|%2|cashier|2025-06-15 10:30:00")
                             .arg(isoDate(payDate.isValid() ? payDate : QDate(2025, 6, 15)),
                                  QString::number(refund ? -value : value))});
    QCOMPARE(f.shown.size(), 1);
    // Payments and refunds print different reports. Exactly one may have been shown, so a receipt
    // printed twice fails at the size check above.
    QCOMPARE(f.shown[0].file,
             refund ? QStringLiteral("rptInvoice_Refund.rpt") : QStringLiteral("rptInvoice_Bal.rpt"));
    if (billQueueInstalled())
        QCOMPARE(f.shown[0].printer, QStringLiteral("Bill"));
    const QString text = test::pdfPlainText(f.shown[0].pdf);
    for (const QString &t : receipt)
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in: ") + text));
    // The list shows the new balance at once.
    const int row = rowOf(screen, patient);
    // Every record is shown in this test, so a patient whose balance has just reached 0 still has
    // a row to read.
    QVERIFY(row >= 0);
    // The expected balance is read from QER_PAYMENTS and not worked out here, so the grid is held
    // against the data. It is written with two decimals as the grid does, 299.50 for the part
    // payment.
    const QString balance = QString::number(
        f.scalar(QStringLiteral("SELECT BillAmount - TotalAmountPaid FROM QER_PAYMENTS WHERE Patient_id = ?"),
                 {patient})
            .toDouble(),
        'f', 2);
    QCOMPARE(cells(screen, row)[6], balance);
    QVERIFY(screen.txtPatientId->text().isEmpty());
}

// The rows differ in whether the patient is still listed after the save. When he is, he has to
// stay the active row; when he is not, no other patient may take his place.
void PaymentsTest::theActiveRowStaysWithThePatientAfterAPayment_data()
{
    QTest::addColumn<bool>("showAll");
    QTest::addColumn<QString>("typed"); // in the search box, which chooses the row
    QTest::addColumn<bool>("refund");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("patient");
    QTest::addColumn<bool>("listedAfter");
    QTest::newRow("part payment, every record")
        << true << "Ra" << false << "100" << int(PaymentsFixture::Ravi) << true;
    // Kiran goes from -50 to -40. That is still not 0, so he stays in the list of balances.
    QTest::newRow("refund, balances only")
        << false << "Ki" << true << "10" << int(PaymentsFixture::Kiran) << true;
    // Ravi's 500 brings his balance to 0, which takes him off the list of balances.
    QTest::newRow("the whole balance, balances only")
        << false << "Ra" << false << "500" << int(PaymentsFixture::Ravi) << false;
}

// Works by keyboard, with real focus, because a reload of the list after the save could move the
// focus and the current row. The row is chosen by typing in the search box, not by setting the
// index as selectPatient does.
void PaymentsTest::theActiveRowStaysWithThePatientAfterAPayment()
{
    QFETCH(bool, showAll);
    QFETCH(QString, typed);
    QFETCH(bool, refund);
    QFETCH(QString, amount);
    QFETCH(int, patient);
    QFETCH(bool, listedAfter);
    PaymentsFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.recorder.answer = QMessageBox::Yes;
    frmPayments screen;
    screen.show();
    screen.activateWindow();
    // The keys below go to QApplication::focusWidget(), which is null as long as no window of the
    // program is active.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    if (showAll) // by its access key, as a clerk does
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(screen.ChkShowAllRec->isChecked(), showAll); // an access key clicks after a blink
    // Not the first row, where a reload lands anyway (one who leaves the list may be).
    QVERIFY(rowOf(screen, patient) > (listedAfter ? 0 : -1));
    // The access key has to bring the focus to the search box, and the typing below then chooses
    // the row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), screen.txtLabno);
    QTest::keyClicks(screen.txtLabno, typed);
    QVERIFY(screen.activeRow());
    QCOMPARE(screen.activeRow()->Patient_id, patient);
    f.windows.expect(QStringLiteral("frmAddPayment"), [&](QWidget *w) {
        auto *window = qobject_cast<frmAddPayment *>(w);
        // Typed key by key, so the amount goes through the box's own key handling, which setText
        // passes by.
        QTest::keyClicks(window->txtEnterAmount, amount);
        window->cmdOK->click();
        return window->result();
    });
    QPushButton *command = refund ? screen.cmdAddRefund : screen.cmdAdd;
    // The button takes the focus from the search box before Space presses it, as when a clerk tabs
    // to it. The save thus starts with the focus away from the list.
    command->setFocus();
    QTest::keyClick(command, Qt::Key_Space);
    QCOMPARE(f.windows.pending(), 0);
    QCOMPARE(f.shown.size(), 1); // the receipt: the payment was saved

    // Make Bill acts on the active row: the same patient, or nobody once he has left the list.
    if (listedAfter) {
        QVERIFY(screen.activeRow());
        QCOMPARE(screen.activeRow()->Patient_id, patient);
        // The highlighted row and the active row have to agree, or the clerk would see one patient
        // and bill another.
        QCOMPARE(screen.grdPatientList->selectionModel()->selectedRows().size(), 1);
    } else {
        QCOMPARE(rowOf(screen, patient), -1);
        // The next patient must not become active in his place: a click on Make Bill would then
        // bill somebody the clerk never chose.
        QVERIFY(!screen.activeRow());
        // A category has to be chosen first, because the screen asks for it before it looks at the
        // patient, and that message would hide the one expected here.
        screen.cboBillCategory->setCurrentIndex(0);
        // The question about the payment has already been recorded. Without clearing it the list
        // would hold two messages.
        f.messages.clear();
        screen.lblBillPrint->click();
        QCOMPARE(f.messages, QStringList{QStringLiteral("Patient Details Not Found")});
        // Shown again with every record, he is the active row once more.
        QTest::keyClick(screen.ChkShowAllRec, Qt::Key_Space);
        QVERIFY(screen.activeRow());
        QCOMPARE(screen.activeRow()->Patient_id, patient);
    }
}

void PaymentsTest::historyInOrderOfEntry()
{
    // Checks that the history window shows the chosen patient's payments by time of entry, refunds
    // included, with user, time and amount as the clerk reads them.
    PaymentsFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Entered out of key order: the history goes by the moment of entry.
    f.exec(
        QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid, userid, CurrentDate) VALUES "
                       "(2, '2025-04-27 00:00:00', -250, 'desk2', '2025-05-02 16:05:00'), "
                       "(2, '2025-04-27 00:00:00', 400, 'desk1', '2025-05-01 12:00:00')"));
    frmPayments screen;
    // Ravi has now paid 150 - 250 + 400 = 300 of 650, so he still has a balance and is listed
    // without showing every record.
    selectPatient(screen, PaymentsFixture::Ravi);
    QStringList listed;
    QString title;
    f.windows.expect(QStringLiteral("frmPaymentHistory"), [&](QWidget *w) {
        auto *window = qobject_cast<frmPaymentHistory *>(w);
        title = window->lblPatientName->text();
        for (int r = 0; r < window->grdPayments->rowCount(); ++r) {
            QStringList c;
            for (int col = 0; col < 3; ++col)
                c << window->grdPayments->item(r, col)->text();
            listed << c.join(u'|');
        }
        window->cmdOK->click();
        return 1;
    });
    screen.cmdShowHistory->click();
    QCOMPARE(title, QStringLiteral("Ravi Shah"));
    // The refund of 2 May was inserted before the payment of 1 May, and both carry the same
    // PayDate, so neither the key nor PayDate would give this order. The time shown is that of
    // CurrentDate. A refund keeps its minus sign.
    QCOMPARE(listed, (QStringList{QStringLiteral("admin|27-Apr-2025 09:10:00|150.00"),
                                  QStringLiteral("desk1|01-May-2025 12:00:00|400.00"),
                                  QStringLiteral("desk2|02-May-2025 16:05:00|-250.00")}));
}

// The button column holds a widget's object name, which the test looks up with findChild, so a
// renamed button needs its row changed here as well.
void PaymentsTest::withoutAChoice_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("message");
    QTest::newRow("payment, empty list")
        << QStringLiteral("cmdAdd") << true << 0 << QStringLiteral("Records Not Found");
    QTest::newRow("refund, empty list")
        << QStringLiteral("cmdAddRefund") << true << 0 << QStringLiteral("Records Not Found");
    QTest::newRow("history, empty list")
        << QStringLiteral("cmdShowHistory") << true << 0 << QStringLiteral("Patient History Not Found");
    QTest::newRow("bill, empty list")
        << QStringLiteral("lblBillPrint") << true << 0 << QStringLiteral("Patient Details Not Found");
    // The category is asked for before anything else.
    QTest::newRow("bill, no category") << QStringLiteral("lblBillPrint") << false << -1
                                       << QStringLiteral("To make bill first Select Bill Category");
    QTest::newRow("bill, no category, empty list")
        << QStringLiteral("lblBillPrint") << true << -1
        << QStringLiteral("To make bill first Select Bill Category");
}

void PaymentsTest::withoutAChoice()
{
    QFETCH(QString, button);
    QFETCH(bool, emptyList);
    QFETCH(int, category);
    QFETCH(QString, message);
    PaymentsFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The fixture's earliest registration is of 2 March 2025, so a period of 1 January alone lists
    // nobody, even with every record shown.
    if (emptyList)
        loginState().gFromDate = loginState().gToDate = QDate(2025, 1, 1);
    frmPayments screen;
    screen.ChkShowAllRec->click();
    // Guards the setup: with an unexpectedly empty list, the row without a category would no
    // longer show that the category is asked for while patients are there.
    QCOMPARE(screen.paymentRows->rowCount() == 0, emptyList);
    // An index of -1 leaves the combo box without a choice, which is the state these category rows
    // need.
    screen.cboBillCategory->setCurrentIndex(category);
    screen.findChild<QPushButton *>(button)->click();
    QCOMPARE(f.messages, QStringList{message});
    QCOMPARE(f.recorder.shown.first().icon, MessageIcon::Information);
    // The click has to stop at the message: no payment or history window opened, and no bill row
    // written.
    QVERIFY(f.windows.shown.isEmpty());
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM PATIENT_BILL_DETAILS")).toString(),
             QStringLiteral("0"));
}

// messages is the complete list in the order shown, and answers holds the replies to its
// questions, separated by commas. Empty lines mean that no new bill is written, and an empty
// printed means that no bill is shown. An earlier bill can be shown without a new one being made,
// so the two are set apart. category is the position in the screen's box.
void PaymentsTest::makeBill_data()
{
    QTest::addColumn<int>("patient");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("before"); // "bill": an earlier bill; "renamed": one under an earlier name;
                                         // "refund", "pay": money moved by another workstation
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("lines"); // TestName|BillAmt of the new bill, in order
    QTest::addColumn<int>("billNo");
    QTest::addColumn<QString>("printed"); // heading of the bill shown

    const int asha = PaymentsFixture::Asha;
    // Messages are compared whole, so these texts have to match the screen's letter for letter,
    // spelling and line breaks included. %1 takes the bill number.
    const QString made =
        QStringLiteral("Bill Generated for Patinent Asha Kulkarni\nBill No %1  Bill Date 15-Jun-2025");
    const QString again =
        QStringLiteral("Bill Already Generated for Patient Asha Kulkarni\nBill No 1  Bill Date "
                       "01-May-2025\nDo you want to Generate Bill Again");
    QTest::newRow("pathology") << asha << 0 << QString() << QString() << QStringList{made.arg(1)}
                               << QStringList{QStringLiteral("Complete Blood Count|250"),
                                              QStringLiteral("Erythrocyte Sedimentation Rate|100")}
                               << 1 << QStringLiteral("Pathology BILL");
    QTest::newRow("x ray") << asha << 1 << QString() << QString() << QStringList{made.arg(1)}
                           << QStringList{QStringLiteral("X-Ray Chest PA|400"),
                                          QStringLiteral("Doppler Study|300"),
                                          QStringLiteral("Panoramic X-Ray|350")}
                           << 1 << QStringLiteral("X Ray BILL");
    QTest::newRow("sonography") << asha << 2 << QString() << QString() << QStringList{made.arg(1)}
                                << QStringList{QStringLiteral("USG Abdomen|800"),
                                               QStringLiteral("Colour Doppler|900")}
                                << 1 << QStringLiteral("Sonography BILL");
    QTest::newRow("histopathology") << asha << 3 << QString() << QString() << QStringList{made.arg(1)}
                                    << QStringList{QStringLiteral("Biopsy Small|1200")} << 1
                                    << QStringLiteral("HistoPathology BILL");
    // The nine lines add up to 250 + 100 + 600 + 400 + 300 + 350 + 800 + 900 + 1200 = 4,900, the
    // full charge. A profile's members listed beside its header would charge them twice.
    QTest::newRow("all-in-one: the profile header, not its members")
        << asha << 4 << QString() << QString() << QStringList{made.arg(1)}
        << QStringList{QStringLiteral("Complete Blood Count|250"),
                       QStringLiteral("Erythrocyte Sedimentation Rate|100"),
                       QStringLiteral("Lipid Profile|600"),
                       QStringLiteral("X-Ray Chest PA|400"),
                       QStringLiteral("Doppler Study|300"),
                       QStringLiteral("Panoramic X-Ray|350"),
                       QStringLiteral("USG Abdomen|800"),
                       QStringLiteral("Colour Doppler|900"),
                       QStringLiteral("Biopsy Small|1200")}
        << 1 << QStringLiteral("BILL");
    QTest::newRow("money due") << int(PaymentsFixture::Ravi) << 0 << QString() << QString()
                               << QStringList{Due} << QStringList() << 0 << QString();
    // A bill needs a balance of exactly 0. Kiran's -50 is refused with the same words as money
    // owed.
    QTest::newRow("overpaid") << int(PaymentsFixture::Kiran) << 0 << QString() << QString()
                              << QStringList{Due} << QStringList() << 0 << QString();
    // The list still shows Asha at 0 when Make Bill is clicked, but 100 has been refunded since.
    // The check has to read the payments again and not trust the grid.
    QTest::newRow("refunded since the list was read") << asha << 0 << QStringLiteral("refund") << QString()
                                                      << QStringList{Due} << QStringList() << 0 << QString();
    // The reverse case: the grid still shows 500 due, which another workstation has just taken, so
    // the bill is made without reloading the list.
    QTest::newRow("paid since the list was read")
        << int(PaymentsFixture::Ravi) << 0 << QStringLiteral("pay") << QString()
        << QStringList{QStringLiteral(
               "Bill Generated for Patinent Ravi Shah\nBill No 1  Bill Date 15-Jun-2025")}
        << QStringList{QStringLiteral("Complete Blood Count|250")} << 1 << QStringLiteral("Pathology BILL");
    const QString discount = QStringLiteral("Discount (Rs. 50) is already given to Patient Meera Nair\r\n"
                                            "Do you want to generate Bill?");
    // The discount is asked about before anything is written, so No leaves neither a bill nor a
    // used number.
    QTest::newRow("discount, No") << int(PaymentsFixture::Meera) << 0 << QString() << QStringLiteral("No")
                                  << QStringList{discount} << QStringList() << 0 << QString();
    QTest::newRow("discount, Yes")
        << int(PaymentsFixture::Meera) << 0 << QString() << QStringLiteral("Yes")
        << QStringList{discount,
                       QStringLiteral(
                           "Bill Generated for Patinent Meera Nair\nBill No 1  Bill Date 15-Jun-2025")}
        << QStringList{QStringLiteral("Complete Blood Count|250")} << 1 << QStringLiteral("Pathology BILL");
    // His one item, the Lipid Profile, does not count as a pathology test for a category bill. The
    // next row shows that the all-in-one bill does take it.
    QTest::newRow("no test of the category")
        << int(PaymentsFixture::Obrien) << 0 << QString() << QString()
        << QStringList{QStringLiteral("Pathology Test not found for this patient")} << QStringList() << 0
        << QString();
    QTest::newRow("a profile only, all-in-one")
        << int(PaymentsFixture::Obrien) << 4 << QString() << QString()
        << QStringList{QStringLiteral(
               "Bill Generated for Patinent Liam O'Brien\nBill No 1  Bill Date 15-Jun-2025")}
        << QStringList{QStringLiteral("Lipid Profile|600")} << 1 << QStringLiteral("BILL");
    // No declines a second bill, not the first: bill 1 is shown again and no line is added.
    QTest::newRow("existing bill, No shows it")
        << asha << 0 << QStringLiteral("bill") << QStringLiteral("No") << QStringList{again} << QStringList()
        << 1 << QStringLiteral("Pathology BILL");
    // The earlier bill of 1 May and the new one of 15 June fall in the same financial year, so the
    // count goes on from 1 to 2.
    QTest::newRow("existing bill, Yes makes the next")
        << asha << 0 << QStringLiteral("bill") << QStringLiteral("Yes") << QStringList{again, made.arg(2)}
        << QStringList{QStringLiteral("Complete Blood Count|250"),
                       QStringLiteral("Erythrocyte Sedimentation Rate|100")}
        << 2 << QStringLiteral("Pathology BILL");
    // The patient's name is part of the stored bill key. Bill 1 has to be found although its key
    // holds another name than the registration does now.
    QTest::newRow("existing bill under an earlier name")
        << asha << 0 << QStringLiteral("renamed") << QStringLiteral("No") << QStringList{again}
        << QStringList() << 1 << QStringLiteral("Pathology BILL");
}

// Sets up the earlier events, clicks Make Bill once, then checks in turn the messages, the stored
// lines and the printed bill. The stored lines are read back by SQL, so they are checked apart
// from what the report prints.
void PaymentsTest::makeBill()
{
    QFETCH(int, patient);
    QFETCH(int, category);
    QFETCH(QString, before);
    QFETCH(QString, answers);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, lines);
    QFETCH(int, billNo);
    QFETCH(QString, printed);
    PaymentsFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    if (before == u"bill" || before == u"renamed") {
        // The number has to be 1, because the expected question names Bill No 1 of 1 May.
        QCOMPARE(makeBillOn(PaymentsFixture::Asha, QStringLiteral("Asha Kulkarni"), QStringLiteral("7"),
                            category, QDate(2025, 5, 1))
                     .billNo,
                 1);
        // Rewrites the name inside the stored key, which leaves the bill as it would be had the
        // patient been renamed after it.
        if (before == u"renamed")
            f.exec(QStringLiteral("UPDATE PATIENT_BILL_DETAILS SET PatientBillDetId = "
                                  "replace(PatientBillDetId, 'Asha Kulkarni', 'Asha K')"));
    }
    // Skipping empty parts matters for rows without answers: an empty text would otherwise give
    // one part, which the line below would queue as a No.
    for (const QString &a : answers.split(u',', Qt::SkipEmptyParts))
        f.recorder.answers << (a == u"Yes" ? QMessageBox::Yes : QMessageBox::No);

    frmPayments screen;
    screen.ChkShowAllRec->click();
    selectPatient(screen, patient);
    // Done after the screen has read its list and the patient is chosen, so that the grid is out
    // of date when Make Bill is clicked. A refund takes back 100; a payment of 500 clears Ravi's
    // balance.
    if (!before.isEmpty() && before != u"bill" && before != u"renamed") {
        QSqlQuery q(f.otherWorkstation());
        q.prepare(
            QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid, userid, CurrentDate) "
                           "VALUES (?, '2025-06-15 00:00:00', ?, 'desk2', '2025-06-15 10:00:00')"));
        q.addBindValue(patient);
        q.addBindValue(before == u"refund" ? -100 : 500);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    screen.cboBillCategory->setCurrentIndex(category);
    // Counted just before the click, so that the lines of an earlier bill belong to the expected
    // number when no new bill is made.
    const QString earlier = f.scalar(QStringLiteral("SELECT COUNT(*) FROM PATIENT_BILL_DETAILS")).toString();
    screen.lblBillPrint->click();

    QCOMPARE(f.messages, messages);
    // The question about a second bill has to have No as its default, so that a hasty Enter does
    // not make a duplicate. The other messages name no default button.
    for (const MessageRequest &m : std::as_const(f.recorder.shown))
        QCOMPARE(m.defaultButton,
                 m.text.startsWith(u"Bill Already Generated") ? QMessageBox::No : QMessageBox::NoButton);
    const QString letter = billCategories().at(category).letter;
    // The date keeps out the earlier bill of 1 May. Ordering by Bill_Id gives the lines in the
    // order they were written, which the comparison with lines relies on.
    const QStringList made = f.rows(QStringLiteral(
        "SELECT TestName, BillAmt, Bill_no, Bill_Id, Bill_Date, Bill_Category, PatientBillDetId, "
        "Patient_id, PATIENT_Date, Patient_address2 FROM PATIENT_BILL_DETAILS "
        "WHERE Bill_Date >= '2025-06-15' ORDER BY Bill_Id"));
    QStringList madeLines;
    for (int i = 0; i < made.size(); ++i) {
        const QStringList c = made[i].split(u'|');
        madeLines << c[0] + u'|' + c[1];
        // The lines of one bill share its number, while each has a Bill_Id of its own.
        QCOMPARE(c[2].toInt(), billNo);
        QCOMPARE(c[3].toInt(), made[0].split(u'|')[3].toInt() + i); // consecutive line keys
        QCOMPARE(c[4], QStringLiteral("2025-06-15 00:00:00"));
        QCOMPARE(c[5], letter);
        // The key is built again from the active row and the registration date, so it has to hold
        // the patient's name as it is now.
        QCOMPARE(c[6], PatientBillDetId(patient, screen.activeRow()->PATIENT_Name, screen.activeRow()->Labno,
                                        QDate(2025, 4, 27), letter));
        QCOMPARE(c[7].toInt(), patient);
        QCOMPARE(c[8], QStringLiteral("2025-04-27 00:00:00"));
        QVERIFY(!c[9].isEmpty()); // the test's alias
    }
    QCOMPARE(madeLines, lines);
    // With no new lines expected, the table as a whole must not have grown, which also catches
    // lines written under another date.
    if (lines.isEmpty())
        QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM PATIENT_BILL_DETAILS")).toString(), earlier);

    if (printed.isEmpty()) {
        QVERIFY(f.shown.isEmpty());
        return;
    }
    QCOMPARE(f.shown.size(), 1);
    // The all-in-one and the category bills use the same report file; the heading tells them
    // apart.
    QCOMPARE(f.shown[0].file, QStringLiteral("rptPathalogyBill.rpt"));
    const QString text = test::pdfPlainText(f.shown[0].pdf);
    QVERIFY2(text.contains(printed), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Bill No. %1").arg(billNo)), qPrintable(text));
    // The bill names the logged-in user in capitals.
    QVERIFY2(text.contains(QStringLiteral("CASHIER")), qPrintable(text));
    // The bill shown is the one asked for: new lines, or the first bill's own.
    const QStringList expectedLines = lines.isEmpty()
                                          ? QStringList{QStringLiteral("Complete Blood Count"),
                                                        QStringLiteral("Erythrocyte Sedimentation Rate")}
                                          : lines;
    // Only the test name before the "|" is searched for, since the PDF formats amounts in its own
    // way. An empty lines here means the earlier bill was shown, and the rows that do so are for
    // Asha's two pathology tests.
    for (const QString &l : expectedLines)
        QVERIFY2(text.contains(l.section(u'|', 0, 0)), qPrintable(l + QStringLiteral(" not in: ") + text));
}

// shows and hides are texts that the printed bill must and must not contain. Balance is hidden in
// each row, because a bill is made only once nothing is due.
void PaymentsTest::billStatesWhatWasCharged_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<double>("emergency");
    QTest::addColumn<double>("concession");
    QTest::addColumn<QStringList>("shows");
    QTest::addColumn<QStringList>("hides");
    // The charge comes to 4,900 + 75.10 - 120.20 = 4,854.80. The bill holds every test, so a
    // separate sum for the tests on it would only repeat the total and must not be printed.
    QTest::newRow("all-in-one") << 4 << 75.1 << 120.2
                                << QStringList{QStringLiteral("Total of all tests 4,900.00"),
                                               QStringLiteral("Emergency Charges 75.10"),
                                               QStringLiteral("Less Concession 120.20")}
                                << QStringList{QStringLiteral("Tests on this bill"),
                                               QStringLiteral("Balance")};
    // A category bill: its own tests, then the whole registration as it was charged.
    QTest::newRow("pathology") << 0 << 75.1 << 120.2
                               << QStringList{QStringLiteral("Tests on this bill 350.00"),
                                              QStringLiteral("Total of all tests 4,900.00"),
                                              QStringLiteral("Emergency Charges 75.10"),
                                              QStringLiteral("Less Concession 120.20")}
                               << QStringList{QStringLiteral("Balance")};
    // 400 + 300 + 350 = 1,050 on this bill, and 4,900 - 49.95 = 4,850.05 charged. An emergency
    // charge of 0 still has its line, because there is a concession.
    QTest::newRow("x ray, a concession only")
        << 1 << 0.0 << 49.95
        << QStringList{QStringLiteral("Tests on this bill 1,050.00"),
                       QStringLiteral("Emergency Charges 0.00"), QStringLiteral("Less Concession 49.95")}
        << QStringList{QStringLiteral("Balance")};
}

// A registration with an emergency charge, a concession and two payments: its bill states what the
// data file says the patient was charged and paid, to the cent.
void PaymentsTest::billStatesWhatWasCharged()
{
    QFETCH(int, category);
    QFETCH(double, emergency);
    QFETCH(double, concession);
    QFETCH(QStringList, shows);
    QFETCH(QStringList, hides);
    PaymentsFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const double net = 4900 + emergency - concession;
    f.exec(QStringLiteral("UPDATE PATIENT SET EmergencyCharges = ?, Discount = ? WHERE PATIENT_id = ?"),
           {emergency, concession, int(PaymentsFixture::Asha)});
    // Asha's 4,900 was paid as 4,000 and 900. Changing the second to the new charge less 4,000,
    // which is 854.80 in the first row, keeps the balance at 0; otherwise the screen would refuse
    // the bill.
    f.exec(QStringLiteral("UPDATE AMOUNTPAID SET AmountPaid = ? WHERE Patientid = ? AND AmountPaid = 900"),
           {net - 4000, int(PaymentsFixture::Asha)});
    if (concession > 0)
        f.recorder.answers << QMessageBox::Yes; // the concession already given: bill all the same

    frmPayments screen;
    screen.ChkShowAllRec->click();
    selectPatient(screen, PaymentsFixture::Asha);
    screen.cboBillCategory->setCurrentIndex(category);
    screen.lblBillPrint->click();
    QCOMPARE(f.shown.size(), 1);
    // Text from a PDF can have several spaces or line breaks between a label and its amount.
    // Folding them to single spaces lets "Net Amount 4,854.80" be found as one text.
    const QString text = test::pdfPlainText(f.shown[0].pdf).simplified();

    const QStringList charged =
        f.rows(QStringLiteral("SELECT BillAmount, TotalAmountPaid FROM QER_PAYMENTS WHERE PATIENT_id = ?"),
               {int(PaymentsFixture::Asha)});
    QCOMPARE(charged.size(), 1);
    // A fixed locale gives the separators the bill prints, 4,854.80, whatever the machine is set
    // to.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const auto money = [&english](const QString &v) { return english.toString(v.toDouble(), 'f', 2); };
    // Compared as texts with two decimals, so the tiny remainders of floating-point sums such as
    // 4900 + 75.1 - 120.2 do not matter. This also confirms that the updates above reached the
    // data before the bill is judged by it.
    QCOMPARE(money(charged[0].section(u'|', 0, 0)), english.toString(net, 'f', 2));
    QVERIFY2(text.contains(QStringLiteral("Net Amount ") + money(charged[0].section(u'|', 0, 0))),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Amount Paid ") + money(charged[0].section(u'|', 1, 1))),
             qPrintable(text));
    for (const QString &s : shows)
        QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" not in: ") + text));
    for (const QString &s : hides)
        QVERIFY2(!text.contains(s), qPrintable(s + QStringLiteral(" in: ") + text));
}

// net, paid and balance are written as the printed bill shows them. They describe the
// registration, not a single bill, so where two bills are made both have to state the same three
// amounts.
void PaymentsTest::billReprintedAfterARefund_data()
{
    QTest::addColumn<int>("patient");
    QTest::addColumn<QList<int>>("categories"); // of the bills made, as the payment screen's box lists them
    QTest::addColumn<bool>("charges");          // an emergency charge of 20 and a concession of 10, paid
    QTest::addColumn<QString>("refund");        // given back after the bills; empty: nothing
    QTest::addColumn<QString>("net");           // printed on every bill
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("balance");
    const int asha = PaymentsFixture::Asha;
    // 4,900 - 50 = 4,850 paid, and the 50 given back is due again. The net amount stays at what
    // was charged.
    QTest::newRow("all-in-one, part refunded") << asha << QList<int>{4} << false << "50"
                                               << "4,900.00"
                                               << "4,850.00"
                                               << "50.00";
    QTest::newRow("pathology, part refunded") << asha << QList<int>{0} << false << "50"
                                              << "4,900.00"
                                              << "4,850.00"
                                              << "50.00";
    // With all money returned, paid has to read 0.00 and the balance the full charge.
    QTest::newRow("all-in-one, all refunded") << asha << QList<int>{4} << false << "4900"
                                              << "4,900.00"
                                              << "0.00"
                                              << "4,900.00";
    // The pathology bill's lines are 350 and the all-in-one's 4,900: what is paid is the charge
    // (4,910) less what is due again, never a bill's lines less it.
    QTest::newRow("emergency and concession, both bills, part refunded")
        << asha << QList<int>{0, 4} << true << "70"
        << "4,910.00"
        << "4,840.00"
        << "70.00";
    // 200 paid for 250 of tests: paid is 200, not the lines' 250.
    QTest::newRow("a concession, both bills, nothing refunded")
        << int(PaymentsFixture::Meera) << QList<int>{0, 4} << false << QString() << "200.00"
        << "200.00"
        << "0.00";
}

// Bills made at a balance of 0, then money given back or not: the bill list's line, its
// spreadsheet and the bill printed again from the list state what is paid now and what is due, as
// the data holds them; the list's amount stays the sum of the bill's lines.
void PaymentsTest::billReprintedAfterARefund()
{
    QFETCH(int, patient);
    QFETCH(QList<int>, categories);
    QFETCH(bool, charges);
    QFETCH(QString, refund);
    QFETCH(QString, net);
    QFETCH(QString, paid);
    QFETCH(QString, balance);
    PaymentsFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    test::SeamGuard seams;
    // Whatever the program hands to the desktop ends here and is reported as done, so the
    // spreadsheet export below needs no desktop program.
    setDesktopHandler([](const QString &) { return true; });
    f.recorder.answer = QMessageBox::Yes; // the concession's question
    if (charges) {
        // 20 more for the emergency less 10 of concession adds 10 to the charge. The extra payment
        // of 10 below brings the balance back to 0, without which no bill could be made.
        f.exec(QStringLiteral("UPDATE PATIENT SET EmergencyCharges = 20, Discount = 10 WHERE PATIENT_id = ?"),
               {patient});
        f.exec(QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid, userid, CurrentDate) "
                              "VALUES (?, '2025-04-29 00:00:00', 10, 'admin', '2025-04-29 12:00:00')"),
               {patient});
    }
    {
        // The block closes the payment screen before the bill list is opened, so the list can only
        // get its amounts from the data.
        frmPayments screen;
        screen.ChkShowAllRec->click();
        for (int category : categories) {
            selectPatient(screen, patient);
            screen.cboBillCategory->setCurrentIndex(category);
            const qsizetype before = f.shown.size();
            screen.lblBillPrint->click();
            QCOMPARE(f.shown.size(), before + 1);
            const QString made = test::pdfPlainText(f.shown.last().pdf).simplified();
            // When made, the bill shows the whole charge as paid and has no Balance line. This is
            // the state that the reprint has to differ from after a refund.
            QVERIFY2(made.contains(QStringLiteral("Amount Paid ") + net) && !made.contains(u"Balance"),
                     qPrintable(made));
        }
        // The refund has to follow the bills, because with money due again the screen would refuse
        // to make them.
        if (!refund.isEmpty()) {
            selectPatient(screen, patient);
            f.windows.expect(QStringLiteral("frmAddPayment"), [&](QWidget *w) {
                auto *window = qobject_cast<frmAddPayment *>(w);
                window->txtEnterAmount->setText(refund);
                window->cmdOK->click();
                return window->result();
            });
            screen.cmdAddRefund->click();
            QCOMPARE(f.windows.pending(), 0);
        }
    }
    // Holds the expected amounts of the row against the data first. The grid, the sheet and the
    // PDF are then compared with those same amounts, so a failure further down points at the
    // display.
    const QStringList data =
        f.rows(QStringLiteral("SELECT TotalAmountPaid, BillAmount - TotalAmountPaid FROM QER_PAYMENTS "
                              "WHERE PATIENT_id = ?"),
               {patient});
    QCOMPARE(data.size(), 1);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(english.toString(data[0].section(u'|', 0, 0).toDouble(), 'f', 2), paid);
    QCOMPARE(english.toString(data[0].section(u'|', 1, 1).toDouble(), 'f', 2), balance);
    // As the grid and the sheet write amounts: no thousands separator.
    const QString paidText = QString::number(english.toDouble(paid), 'f', 2);
    const QString dueText = QString::number(english.toDouble(balance), 'f', 2);
    // A cell may hold 4850 where the grid writes 4850.00, so both are brought to two decimals
    // before they are compared.
    auto sheetNumber = [](const QString &cell) { return QString::number(cell.toDouble(), 'f', 2); };

    for (int category : categories) {
        const QString letter = billCategories().at(category).letter;
        // Categories are positions in the payment screen's box, while the bill list has tabs of
        // its own. Going through the letter avoids relying on the same order in both.
        const int tab = int(BillCategories.indexOf(letter));
        // Adds up the lines stored for this category: 350 for Asha's pathology bill and 4,900 for
        // her all-in-one. The list's amount stays at this sum even when more or less was charged
        // or paid.
        const QStringList bill = f.rows(QStringLiteral("SELECT MAX(Bill_Date), SUM(BillAmt) FROM "
                                                       "PATIENT_BILL_DETAILS WHERE PATIENT_id = ? AND "
                                                       "Bill_Category = ?"),
                                        {patient, letter});
        QCOMPARE(bill.size(), 1);
        const QString lines = QString::number(bill[0].section(u'|', 1, 1).toDouble(), 'f', 2);
        // The bill list shows the bills of the working period: the day the bill was made.
        const QDate billDay = QDate::fromString(bill[0].section(u'|', 0, 0).left(10), Qt::ISODate);
        // Narrowing the period to the bill's own day has to come before the list is constructed
        // below, so that the list opens on the day that holds this bill.
        loginState().gFromDate = billDay;
        loginState().gToDate = billDay;
        frmPatientBillLIst list;
        list.lstCP1->setCurrentIndex(tab);
        QTableWidget *grid = list.gridOf(tab);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, frmPatientBillLIst::ColAmount)->text(), lines);
        QCOMPARE(grid->item(0, frmPatientBillLIst::ColPaid)->text(), paidText);
        const QString shownDue = grid->item(0, frmPatientBillLIst::ColBalance)->text();
        // The grid may write a balance of nothing as plain "0", which counts as 0.00 here.
        QCOMPARE(shownDue == u"0" ? QStringLiteral("0.00") : shownDue, dueText);

        // The ticked row is the one that both the export and the print button below work on.
        grid->item(0, frmPatientBillLIst::ColSelect)->setCheckState(Qt::Checked);
        list.LaVolpeButton1->click();
        // Reads the exported file back from disk, so what is checked is the sheet a user would
        // open.
        const test::SheetReader sheet(list.lastExport());
        QVERIFY2(sheet.ok(), qPrintable(sheet.message()));
        // The bill's line, then the totals line.
        for (const char *row : {"7", "8"}) {
            const QString r = QString::fromLatin1(row);
            QCOMPARE(sheetNumber(sheet.text(QStringLiteral("H") + r)), lines);
            QCOMPARE(sheetNumber(sheet.text(QStringLiteral("I") + r)), paidText);
            QCOMPARE(sheetNumber(sheet.text(QStringLiteral("J") + r)), dueText);
        }

        // Printing the same bill again from the list has to show one more report, with the amounts
        // as they are now and not as they were when the bill was made.
        const qsizetype before = f.shown.size();
        list.cmdPrint->click();
        QCOMPARE(f.shown.size(), before + 1);
        const QString text = test::pdfPlainText(f.shown.last().pdf).simplified();
        QVERIFY2(text.contains(QStringLiteral("Net Amount ") + net), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Amount Paid ") + paid), qPrintable(text));
        // The Balance line is printed only when something is due, so a fully paid registration
        // must not show the word at all.
        if (dueText == u"0.00")
            QVERIFY2(!text.contains(u"Balance"), qPrintable(text));
        else
            QVERIFY2(text.contains(QStringLiteral("Balance ") + balance), qPrintable(text));
        // With ORVANE_KEEP_PDF naming a folder, each reprinted bill is copied there under its data
        // row and category letter. The old copy is removed first, because QFile::copy does not
        // overwrite.
        if (const QString keep = qEnvironmentVariable("ORVANE_KEEP_PDF"); !keep.isEmpty()) {
            const QString name =
                QStringLiteral("bill-after-refund-%1-%2.pdf").arg(QTest::currentDataTag(), letter);
            QFile::remove(QDir(keep).filePath(name));
            QFile::copy(f.shown.last().pdf, QDir(keep).filePath(name));
        }
    }
}

// The key is stored with the bill and looked for later, so its month name has to stay English on
// every machine. German would write March in another way.
void PaymentsTest::billKeyWhateverTheLocale()
{
    // A default-constructed QLocale is the current default, kept here to be put back.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString key = PatientBillDetId(4, QStringLiteral("Liam O'Brien"), QStringLiteral("10"),
                                         QDate(2025, 3, 5), QStringLiteral("P"));
    // Restored before the comparison: a failed QCOMPARE returns at once and would leave the German
    // locale in force for the tests that follow.
    QLocale::setDefault(previous);
    QCOMPARE(key, QStringLiteral("4/Liam O'Brien/10/05-Mar-2025/P"));
}

// Real processes are used, so the two sides share nothing but the data file, and number clashes
// can only be prevented there.
void PaymentsTest::billNumbersFromTwoProcesses()
{
    PaymentsFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString writer = QStringLiteral(ORVANE_BIN_DIR "/../tests/bin/bill_writer");
    constexpr int each = 40;
    QProcess a, b;
    // Both are started before either is waited for; otherwise the second would begin after the
    // first had finished and they would never compete.
    for (QProcess *p : {&a, &b})
        p->start(writer, {f.dataFile(), QString::number(each)});
    for (QProcess *p : {&a, &b}) {
        QVERIFY2(p->waitForFinished(120000), "the writer did not finish");
        // bill_writer ends with 1 at its first failed bill and writes the reason to its error
        // output, which becomes the message here.
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 p->readAllStandardError().constData());
    }
    // Every bill its own number, 1 to 80 without a gap, each with both its lines.
    QCOMPARE(f.rows(QStringLiteral("SELECT COUNT(DISTINCT Bill_no), MIN(Bill_no), MAX(Bill_no), COUNT(*), "
                                   "COUNT(DISTINCT Bill_Id) FROM PATIENT_BILL_DETAILS")),
             QStringList{QStringLiteral("80|1|80|160|160")});
    // The totals above would also fit a bill with three lines beside one with a single line. This
    // counts the numbers that do not have exactly two.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT Bill_no FROM PATIENT_BILL_DETAILS "
                                     "GROUP BY Bill_no HAVING COUNT(*) <> 2) AS B"))
                 .toString(),
             QStringLiteral("0"));
}

// Two workstations register and bill at once: every number once, every save whole.
void PaymentsTest::twoWorkstationsRegisterAndBill()
{
    PaymentsFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString writer = QStringLiteral(ORVANE_BIN_DIR "/../tests/bin/workstation_writer");
    // Each writer makes 2000 registrations on a server and 300 on the data file. The expected
    // totals below are worked out from this number.
    const int each = orvane::test::onTestServer() ? 2000 : 300;
    QProcess a, b;
    // The last argument sets the two writers apart as desk1 and desk2.
    a.start(writer, {f.dataFile(), QString::number(each), QStringLiteral("desk1")});
    b.start(writer, {f.dataFile(), QString::number(each), QStringLiteral("desk2")});
    // A laboratory's server analyzes its tables as they grow (autovacuum, each time a table has grown
    // by a part of its rows); the test cluster runs none, so it is done here while the writers run,
    // each time the tables may have doubled: their plans would otherwise stay those of empty tables,
    // a scan of every row for each number.
    const QDeadlineTimer deadline(600000);
    QElapsedTimer running;
    running.start();
    qint64 analyzeAt = 500;
    while (a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) {
        // The wait below lasts at most 100 ms at a time, so this limit of ten minutes and the
        // ANALYZE get their turn while the writers run.
        QVERIFY2(!deadline.hasExpired(), "the writers did not finish");
        (a.state() != QProcess::NotRunning ? a : b).waitForFinished(100);
        if (orvane::test::onTestServer() && running.elapsed() >= analyzeAt) {
            f.exec(QStringLiteral("ANALYZE PATIENT, DOCHDR, AMOUNTPAID, PATIENT_BILL_DETAILS, UNITOUTCOME"));
            // Doubling the time gives runs at about 0.5, 1, 2 and 4 seconds: often while the
            // tables are small, seldom once they are large.
            analyzeAt *= 2;
        }
    }
    for (QProcess *p : {&a, &b})
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 p->readAllStandardError().constData());
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString total = QString::number(2 * each);
    // The writers' registrations are dated 1 July 2025, which keeps the fixture's own patients of
    // March and April out of the counts.
    const QString mine = QStringLiteral(" WHERE PATIENT_Date = '2025-07-01 00:00:00'");
    // Patients, ids and July lab numbers each once.
    QCOMPARE(f.rows(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT PATIENT_id), COUNT(DISTINCT labno), "
                                   "MIN(labno), MAX(labno) FROM PATIENT") +
                    mine),
             QStringList(QStringList{total, total, total, QStringLiteral("1"), total}.join(u'|')));
    // Each registration with its one document and its payment; each bill with its own number and id.
    QCOMPARE(f.rows(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT DOCHDR_lDocumentId), "
                                   "COUNT(DISTINCT DOCHDR_lPatientId) FROM DOCHDR WHERE DOCHDR_lPatientId IN "
                                   "(SELECT PATIENT_id FROM PATIENT") +
                    mine + QLatin1Char(')')),
             QStringList(QStringList{total, total, total}.join(u'|')));
    // Each registration paid 250, so 300 per writer add up to 250 * 2 * 300 = 150,000. The cast
    // makes the sum a whole number, so that its text can be compared.
    QCOMPARE(
        f.rows(
            QStringLiteral(
                "SELECT COUNT(*), COUNT(DISTINCT Paymentid), COUNT(DISTINCT Patientid), "
                "CAST(SUM(AmountPaid) AS INTEGER) FROM AMOUNTPAID WHERE Patientid IN (SELECT PATIENT_id FROM "
                "PATIENT") +
            mine + QLatin1Char(')')),
        QStringList(QStringList{total, total, total, QString::number(250 * 2 * each)}.join(u'|')));
    // Four equal counts mean one bill of one line for each patient, with no line key or bill
    // number used twice.
    QCOMPARE(f.rows(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT Bill_Id), COUNT(DISTINCT Bill_no), "
                                   "COUNT(DISTINCT Patient_id) FROM PATIENT_BILL_DETAILS WHERE Bill_Date >= "
                                   "'2025-07-01'")),
             QStringList(QStringList{total, total, total, total}.join(u'|')));
}

// The server ends the session of a save half way through (its patient row written, its documents
// waiting): nothing of it stays, the user is told what happened, and the next save connects again.
void PaymentsTest::aSaveWhoseConnectionDiesLeavesNothing()
{
    if (!orvane::test::onTestServer())
        QSKIP("a session the server ends; the data file has none");
    PaymentsFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // A complete registration with one test, fully paid. The same request is sent twice, first to
    // be cut off and then to succeed.
    SavePatientRequest r;
    r.patient.PATIENT_Name = QStringLiteral("Cut Off");
    r.patient.PATIENT_Date = QDate(2025, 7, 1);
    r.patient.Sample_Date = r.patient.PATIENT_Date;
    r.patient.labno = 1;
    r.patient.TotalAmount = 250;
    r.patient.PATIENT_AmountPaid = 250;
    r.grdTestList.append({QStringLiteral("P"), 1, QStringLiteral("Complete Blood Count"), 250});
    r.labNoSeries = QStringLiteral("M");
    r.userName = QStringLiteral("desk1");

    // Another workstation holds the documents table, so the save stops at its first document.
    QSqlDatabase other = f.otherWorkstation();
    QSqlQuery hold(other);
    QVERIFY(hold.exec(QStringLiteral("BEGIN")));
    // The lock has to be held before the save begins. In PostgreSQL this mode still lets others
    // read the table but makes their writes wait, so the save stops once it writes its document.
    QVERIFY2(hold.exec(QStringLiteral("LOCK TABLE DOCHDR IN EXCLUSIVE MODE")),
             qPrintable(hold.lastError().text()));
    QString ended;
    // The session is ended from a second thread, because this one is blocked inside SavePatient
    // until the connection goes.
    QThread *killer = QThread::create([&] {
        const QString name = QStringLiteral("test:killer");
        {
            // A Qt database connection may be used only in the thread that opened it, so the
            // thread clones the settings and opens its own.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(QLatin1String(DataConnectionName), name);
            if (!db.open()) {
                ended = db.lastError().text();
                return;
            }
            QSqlQuery q(db);
            // Asks up to 500 times, 10 ms apart, because the save needs a moment to reach the
            // lock. Only a session waiting for a lock is ended; the one that holds it is not
            // waiting and survives.
            for (int tries = 0; tries < 500 && ended.isEmpty(); ++tries) {
                if (q.exec(QStringLiteral(
                        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                        "current_database() AND pid <> pg_backend_pid() AND wait_event_type = 'Lock'")) &&
                    q.next())
                    ended = QStringLiteral("ended");
                else
                    QThread::msleep(10);
            }
            db.close();
        }
        // Qt wants the connection's objects gone before its name is removed, which is why the
        // database and the query live in the inner block.
        QSqlDatabase::removeDatabase(name);
    });
    killer->start();
    const auto cut = RegistrationStore(gDataConnection()).SavePatient(r);
    // Waiting for the thread comes before ended is read, since the thread writes it.
    killer->wait();
    delete killer;
    QCOMPARE(ended, QStringLiteral("ended"));
    QVERIFY(!cut.ok());
    QCOMPARE(cut.message(), lostConnectionMessage(serverOfConnection(gDataConnection().driver())));
    QVERIFY2(cut.message().contains(QLatin1String(" on server ")), qPrintable(cut.message()));
    // Releases the lock, without which the second save would wait at the same place.
    QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
    // Read from the other workstation: this one's connection is gone until its next unit.
    QCOMPARE(orvane::test::rowsOf(
                 other, QStringLiteral("SELECT COUNT(*) FROM PATIENT WHERE PATIENT_Name = 'Cut Off'")),
             QStringList{QStringLiteral("0")});

    // The next save works: its unit connects again.
    const auto again = RegistrationStore(gDataConnection()).SavePatient(r);
    // The same request with the same lab number is accepted, which it can be because the first
    // attempt left no row behind.
    QVERIFY2(again.ok() && again.value().saved, qPrintable(again.message()));
    QCOMPARE(f.rows(QStringLiteral("SELECT COUNT(*) FROM DOCHDR WHERE DOCHDR_lPatientId = ?"),
                    {again.value().patientId}),
             QStringList{QStringLiteral("1")});
}

// The financial year runs from 1 April to 31 March. The rows put earlier bills on either side of
// that border, or in other categories, and name the number the next bill has to get.
void PaymentsTest::financialYearRollover_data()
{
    QTest::addColumn<QStringList>("earlier"); // category position and day of each earlier bill
    QTest::addColumn<int>("category");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("billNo");
    // Both earlier bills belong to the year that ended on 31 March, so the bill of the next day is
    // number 1 again.
    QTest::newRow("1 April starts again")
        << QStringList{QStringLiteral("0 2025-03-30"), QStringLiteral("0 2025-03-31")} << 0
        << QDate(2025, 4, 1) << 1;
    // 1 April 2024 and 31 March 2025 are the first and last day of the same year, so two earlier
    // bills make this one the third.
    QTest::newRow("31 March belongs to the year that began in April")
        << QStringList{QStringLiteral("0 2024-04-01"), QStringLiteral("0 2025-03-30")} << 0
        << QDate(2025, 3, 31) << 3;
    // The count does not follow the calendar: January 2026 is still in the year that began in
    // April 2025, and gets 3.
    QTest::newRow("the year runs on past new year")
        << QStringList{QStringLiteral("0 2025-04-01"), QStringLiteral("0 2025-12-31")} << 0
        << QDate(2026, 1, 1) << 3;
    // Two pathology bills do not move the X-ray count, which starts at 1 even in the same week.
    QTest::newRow("categories count apart")
        << QStringList{QStringLiteral("0 2025-04-02"), QStringLiteral("0 2025-04-03")} << 1
        << QDate(2025, 4, 3) << 1;
    // The all-in-one bill has a count of its own, although it also lists the pathology tests.
    QTest::newRow("all-in-one counts apart")
        << QStringList{QStringLiteral("0 2025-04-02")} << 4 << QDate(2025, 4, 2) << 1;
}

// Both the earlier bills and the one under test go through BillMaker, so the expected number rests
// on rows as the program itself writes them.
void PaymentsTest::financialYearRollover()
{
    QFETCH(QStringList, earlier);
    QFETCH(int, category);
    QFETCH(QDate, day);
    QFETCH(int, billNo);
    PaymentsFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    for (const QString &e : earlier) {
        // "0 2025-03-30" splits into category position 0 and an ISO date.
        const QStringList parts = e.split(u' ');
        QVERIFY(makeBillOn(PaymentsFixture::Asha, QStringLiteral("Asha Kulkarni"), QStringLiteral("7"),
                           parts[0].toInt(), QDate::fromString(parts[1], Qt::ISODate))
                    .lines > 0);
    }
    const MadeBill made = makeBillOn(PaymentsFixture::Asha, QStringLiteral("Asha Kulkarni"),
                                     QStringLiteral("7"), category, day);
    // A failed bill has no lines, so this tells a failure apart from a wrong number.
    QVERIFY(made.lines > 0);
    QCOMPARE(made.billNo, billNo);
}

ORVANE_TEST(PaymentsTest)
ORVANE_TEST_SETUP
{
    orvane::setProgramTitle(QStringLiteral("Orvane"));
}

#include "tst_payments.moc"
