// Taking a payment or a refund: checked, asked, written in one unit of work, then the receipt.
#include "frmAddPayment.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/PatientPrinting.h"
#include "core/ui/Seams.h"
#include "registration/RegistrationAmounts.h"
#include "registration/ui/AmountValidator.h"
#include "registration/ui/NumberBoxes.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Shows one registration's bill, paid sum and balance and takes a single payment or refund on it.
// The caller sets blnRefund, then calls FetchAmount, which reads the row, fills the boxes and runs
// the window modally. The OK handler checks the typed amount against the row kept in m_row, asks
// the user, and hands the text to the store, which checks it again before writing. After a
// successful write the receipt is printed and the window closes; saved() then tells the caller
// that money was booked.
QLineEdit *readOnlyBox(QWidget *parent, const char *name, bool number)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    if (number)
        box->setAlignment(Qt::AlignRight);
    return box;
}

void inform(const QString &text, QWidget *parent)
{
    showMessage(text, QMessageBox::Ok, MessageIcon::Information, {}, parent);
}

} // namespace

frmAddPayment::frmAddPayment(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddPayment"));
    setWindowTitle(QStringLiteral("Add Payment"));

    lblCaption = new QLabel(QStringLiteral("Add Payment"), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    setHeadingFont(lblCaption, 1.3);

    txtPatient = readOnlyBox(this, "txtPatient", false);
    txtLabno = readOnlyBox(this, "txtLabno", false);
    dtPatientDate = new QDateEdit(this);
    dtPatientDate->setObjectName(QStringLiteral("dtPatientDate"));
    dtPatientDate->setDisplayFormat(QLatin1String(ShortDateFormat));
    dtPatientDate->setCalendarPopup(true);
    txtBillAmount = readOnlyBox(this, "txtBillAmount", true);
    txtAmountPaid = readOnlyBox(this, "txtAmountPaid", true);
    txtBalance = readOnlyBox(this, "txtBalance", true);
    txtEnterAmount = new QLineEdit(this);
    txtEnterAmount->setObjectName(QStringLiteral("txtEnterAmount"));
    txtEnterAmount->setAlignment(Qt::AlignRight);
    txtEnterAmount->setToolTip(QStringLiteral("Amount to pay."));
    // A line edit holds one validator at a time, so the one set after this call is the one in
    // force.
    makeAmountBox(txtEnterAmount);
    // Money has two decimals: a third one is not taken.
    txtEnterAmount->setValidator(new AmountValidator(AmountValidator::Rules{false, 2, 0}, txtEnterAmount));

    cmdOK = new QPushButton(QStringLiteral("&Payment "), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Patient"), txtPatient);
    form->addRow(QStringLiteral("Lab No"), txtLabno);
    form->addRow(QStringLiteral("Patient Date"), dtPatientDate);
    form->addRow(QStringLiteral("Bill Amount"), txtBillAmount);
    form->addRow(QStringLiteral("Amount Paid"), txtAmountPaid);
    form->addRow(QStringLiteral("Balance"), txtBalance);
    form->addRow(QStringLiteral("Enter Amount"), txtEnterAmount);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmAddPayment::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddPayment::cmdCancel_Click);
    installHelp(this, 1026);
}

// Nothing in the window is touched until the row has been read. The amount box gets the focus
// last, so the user can type at once.
void frmAddPayment::FetchAmount(qint32 patientId)
{
    Result<PaymentRow> row = withData(
        [&](QSqlDatabase db) { return PaymentStore(db).FetchAmount(patientId); }, AfterData::LeaveOpen);
    if (!row) {
        // The message belongs to the parent because this window is not on screen yet.
        inform(row.message(), parentWidget());
        return;
    }
    // Kept for the checks in cmdOK_Click, which compare with the unformatted sums and not with the
    // texts in the boxes.
    m_row = row.value();
    // The registration's id has no box of its own; it travels as a property of the name box and is
    // read back when the request is built.
    txtPatient->setProperty("tag", QString::number(m_row.Patient_id));
    txtPatient->setText(m_row.PATIENT_Name);
    txtLabno->setText(m_row.Labno);
    // Money is booked on the day it is taken unless the user dates it otherwise.
    dtPatientDate->setDate(Clock::today());
    txtBillAmount->setText(moneyText(m_row.BillAmount));
    txtAmountPaid->setText(moneyText(m_row.TotalAmountPaid));
    txtBalance->setText(moneyText(m_row.balance()));
    txtEnterAmount->setFocus();
    showModal(this);
}

// Goes through the amount's form, its limit and the confirmation in that order, so the user is
// asked only about an amount that passed both checks. Each early return leaves the window open
// with nothing written.
void frmAddPayment::cmdOK_Click()
{
    const QString text = txtEnterAmount->text();
    const std::optional<double> amount = PaymentStore::enteredAmount(text);
    if (!amount) {
        inform(PaymentStore::amountRefusal(text), this);
        txtEnterAmount->setFocus();
        return;
    }
    // First against what the window shows; the store checks again under its write lock.
    if (!blnRefund && *amount > m_row.balance() + 0.005) {
        inform(PaymentStore::OverBalanceMessage(), this);
        return;
    }
    // A refund is limited by what was paid and not by the balance: with 300.00 paid, 300.00 passes
    // and 300.01 is refused, even when the bill is still partly open.
    if (blnRefund && *amount > roundMoney(m_row.TotalAmountPaid) + 0.005) {
        inform(PaymentStore::RefundOverPaidMessage(), this);
        return;
    }
    // Shows the parsed amount in its short form, so a typed "500.00" is asked as "Do you want to
    // Add Rs. 500".
    const QString question = QStringLiteral("Do you want to ") +
                             (blnRefund ? QStringLiteral("Refund") : QStringLiteral("Add")) +
                             QStringLiteral(" Rs. ") + PaymentStore::plainAmount(*amount);
    if (showMessage(question, QMessageBox::Yes | QMessageBox::No, MessageIcon::None, {}, this) !=
        QMessageBox::Yes)
        return;

    PaymentRequest request;
    request.patientId = txtPatient->property("tag").toString().toInt();
    request.payDate = dtPatientDate->date();
    // The typed text is passed on, not the parsed number: AddPayment applies the same
    // enteredAmount rule to it. The balance shown here may be out of date by then, so a refusal
    // can still come back after the user said yes.
    request.amountText = text;
    request.refund = blnRefund;
    request.userName = loginState().gUserName;
    request.now = Clock::now();
    Result<qint64> written =
        withData([&](QSqlDatabase db) { return PaymentStore(db).AddPayment(request); }, AfterData::LeaveOpen);
    if (!written) {
        // The window stays with its values: the user may correct the amount or cancel.
        showMessage(written.message(), QMessageBox::Ok,
                    written.isRefused() ? MessageIcon::Information : MessageIcon::Critical, {}, this);
        return;
    }
    // Set before the receipt is printed, since the money is booked from here on whatever becomes
    // of the printing.
    m_saved = true;
    if (blnRefund)
        PrintRefundInvoice(request.patientId, true, this);
    else
        PrintBalanceInvoice(request.patientId, true, this);
    // Closes only after the printing call, which uses this window as its parent.
    done(QDialog::Accepted);
}

void frmAddPayment::cmdCancel_Click()
{
    done(QDialog::Rejected);
}

} // namespace orvane
