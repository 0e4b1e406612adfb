// The payment boxes and their arithmetic.
#include "PaymentBox.h"

#include "NumberBoxes.h"
#include "PanelControls.h"

#include "core/Money.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace orvane {

using panel::makeBox;
using panel::makeLabel;

PaymentBox::PaymentBox(QWidget *parent) : QGroupBox(QStringLiteral("Payment Details"), parent)
{
    setObjectName(QStringLiteral("fraPayments"));
    txtTotalAmount = makeBox(this, "txtTotalAmount", 10);
    txtTotalAmount->setReadOnly(true);
    txtEmergecyPercent = makeBox(this, "txtEmergecyPercent", 10);
    txtEmergecyPercent->setToolTip(QStringLiteral("Enter charges in %"));
    // Sized for the longest percentage expected, "100.00", with 16 pixels to spare.
    txtEmergecyPercent->setFixedWidth(
        txtEmergecyPercent->fontMetrics().horizontalAdvance(QStringLiteral("100.00")) + 16);
    txtEmgCharges = makeBox(this, "txtEmgCharges", 10);
    txtConcession = makeBox(this, "txtConcession", 10);
    txtBillAmount = makeBox(this, "txtBillAmount", 10);
    txtBillAmount->setReadOnly(true);
    txtAmountPaid = makeBox(this, "txtAmountPaid", 10);
    txtBalanceAmount = makeBox(this, "txtBalanceAmount", 10);
    txtBalanceAmount->setReadOnly(true);
    for (QLineEdit *bold : {txtBillAmount, txtBalanceAmount}) {
        QFont f = bold->font();
        f.setBold(true);
        bold->setFont(f);
    }
    for (QLineEdit *box : {txtTotalAmount, txtEmergecyPercent, txtEmgCharges, txtConcession, txtBillAmount,
                           txtAmountPaid, txtBalanceAmount}) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The percent box keeps the fixed width set above; a minimum of this size would widen it.
        if (box != txtEmergecyPercent)
            box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-9999999.99")) + 16);
        // The read-only boxes get this as well, so Enter and Escape reach the window from them
        // too.
        makeAmountBox(box);
    }
    // The computed boxes are read, not typed into: Tab passes them by.
    for (QLineEdit *box : {txtTotalAmount, txtBillAmount, txtBalanceAmount})
        box->setFocusPolicy(Qt::ClickFocus);
    lblAmountPaid = makeLabel(QStringLiteral("Amount Paid"), txtAmountPaid, this);
    lblTrueBalance = new QLabel(this);
    lblTrueBalance->setObjectName(QStringLiteral("lblTrueBalance"));
    // Stays hidden until setLaterPayments is given an amount.
    lblTrueBalance->hide();
    // Captions are in column 0, the percentage in column 1 and the amounts in column 2, so the
    // amounts line up although only one row has a percentage.
    auto *grid = new QGridLayout(this);
    grid->addWidget(makeLabel(QStringLiteral("Total Amount"), txtTotalAmount, this), 0, 0);
    grid->addWidget(txtTotalAmount, 0, 2);
    grid->addWidget(makeLabel(QStringLiteral("Emergency Charges"), txtEmgCharges, this), 1, 0);
    grid->addWidget(txtEmergecyPercent, 1, 1);
    grid->addWidget(txtEmgCharges, 1, 2);
    grid->addWidget(makeLabel(QStringLiteral("Concession"), txtConcession, this), 2, 0);
    grid->addWidget(txtConcession, 2, 2);
    grid->addWidget(makeLabel(QStringLiteral("Bill Amount"), txtBillAmount, this), 3, 0);
    grid->addWidget(txtBillAmount, 3, 2);
    grid->addWidget(lblAmountPaid, 4, 0, 1, 2);
    grid->addWidget(txtAmountPaid, 4, 2);
    grid->addWidget(makeLabel(QStringLiteral("Balance Amount"), txtBalanceAmount, this), 5, 0);
    grid->addWidget(txtBalanceAmount, 5, 2);
    grid->addWidget(lblTrueBalance, 6, 0, 1, 3);
    // Spare width goes to the amounts.
    grid->setColumnStretch(2, 1);

    // textEdited comes only from the user's typing, not from setText. With textChanged, the writes
    // of showAmounts would come back into amountTyped as if typed.
    for (QLineEdit *typed : {txtEmergecyPercent, txtEmgCharges, txtConcession, txtAmountPaid})
        connect(typed, &QLineEdit::textEdited, this, [this, typed] { amountTyped(typed); });
    showAmounts();
}

// The boxes that can be typed into, in the order of the grid; the three computed ones are left
// out.
QList<QWidget *> PaymentBox::tabStops() const
{
    return {txtEmergecyPercent, txtEmgCharges, txtConcession, txtAmountPaid};
}

void PaymentBox::addOption(QWidget *option)
{
    option->setParent(this);
    auto *grid = static_cast<QGridLayout *>(layout());
    // rowCount is the first free row. The constructor fills rows 0 to 6, so the first option goes
    // into row 7 and the next into row 8, each across all three columns.
    grid->addWidget(option, grid->rowCount(), 0, 1, 3);
}

void PaymentBox::setRates(const QList<double> &rates)
{
    m_amounts.setRates(rates);
    showAmounts();
}

// The stored amounts go to m_amounts and come back as texts through showAmounts. The bill and the
// balance are not passed in; their texts are asked of m_amounts.
void PaymentBox::load(const PatientRecord &p)
{
    m_amounts.load(p.TotalAmount, p.EmergencyChargesPecent, p.EmergencyCharges, p.Discount,
                   p.PATIENT_AmountPaid);
    showAmounts();
}

// Leaves the later payments as they are; setLaterPayments with no value takes them and their line
// away.
void PaymentBox::clear()
{
    m_amounts.clear();
    showAmounts();
}

// Takes the amounts from the boxes rather than from m_amounts, so the record gets what the user
// sees. Only these five fields are written; the rest of the record is the caller's.
void PaymentBox::read(PatientRecord &p) const
{
    p.TotalAmount = RegistrationAmounts::numericValue(txtTotalAmount->text());
    p.EmergencyCharges = RegistrationAmounts::numericValue(txtEmgCharges->text());
    p.EmergencyChargesPecent = RegistrationAmounts::numericValue(txtEmergecyPercent->text());
    p.Discount = RegistrationAmounts::numericValue(txtConcession->text());
    p.PATIENT_AmountPaid = RegistrationAmounts::numericValue(txtAmountPaid->text());
}

// Runs at each keystroke with the text as it stands, half-typed amounts included. The box decides
// which setter gets it, and then all boxes are refreshed, since one amount can change others.
void PaymentBox::amountTyped(QLineEdit *box)
{
    const QString text = box->text();
    if (box == txtEmergecyPercent)
        m_amounts.setEmergencyPercent(text);
    else if (box == txtEmgCharges)
        m_amounts.setEmergencyCharges(text);
    else if (box == txtConcession)
        m_amounts.setConcession(text);
    else if (box == txtAmountPaid)
        m_amounts.setAmountPaid(text);
    showAmounts();
}

void PaymentBox::showAmounts()
{
    // While m_paidFollowsBill is on, the paid amount is made equal to the bill: with a bill of
    // "450.00" and "400.00" paid, it becomes "450.00". This also replaces an amount just loaded or
    // typed. It has to come before the texts are collected below, or the boxes would show the old
    // paid amount and balance.
    if (m_paidFollowsBill && m_amounts.txtAmountPaid() != m_amounts.txtBillAmount())
        m_amounts.setAmountPaid(m_amounts.txtBillAmount());
    const QList<QPair<QLineEdit *, QString>> boxes{
        {txtTotalAmount, m_amounts.txtTotalAmount()},    {txtEmergecyPercent, m_amounts.txtEmergecyPercent()},
        {txtEmgCharges, m_amounts.txtEmgCharges()},      {txtConcession, m_amounts.txtConcession()},
        {txtBillAmount, m_amounts.txtBillAmount()},      {txtAmountPaid, m_amounts.txtAmountPaid()},
        {txtBalanceAmount, m_amounts.txtBalanceAmount()}};
    // Only a box whose text differs is written, so the caret of the box being typed in stays.
    for (const auto &[box, text] : boxes)
        if (box->text() != text)
            box->setText(text);
    // Last, because it reads the bill and the paid amount back from the boxes just written.
    showTrueBalance();
}

// No value means the line is not wanted; a value of 0 still shows it, with the balance after the
// registration payment alone. The caption of the paid box changes with it, to set that payment
// apart from the later ones.
void PaymentBox::setLaterPayments(std::optional<double> laterPayments)
{
    m_laterPayments = laterPayments;
    lblAmountPaid->setText(laterPayments ? QStringLiteral("Paid at Registration")
                                         : QStringLiteral("Amount Paid"));
    lblTrueBalance->setVisible(laterPayments.has_value());
    showTrueBalance();
}

void PaymentBox::showTrueBalance()
{
    if (!m_laterPayments)
        return;
    // The bill as the boxes now show it, less the registration payment and every later one.
    const double balance = RegistrationAmounts::numericValue(txtBillAmount->text()) -
                           RegistrationAmounts::numericValue(txtAmountPaid->text()) - *m_laterPayments;
    // With a bill of 500, 200 paid at registration and 100 later, the balance is 200. It goes
    // below zero when more was paid than billed, and is not cut off at 0 here.
    lblTrueBalance->setText(QStringLiteral("Balance after all payments : %1").arg(moneyText(balance)));
}

} // namespace orvane
