// The payment boxes of a registration: total, emergency charges (as a percentage or an amount),
// concession, bill, paid and balance, worked out again as each is typed.
#pragma once

#include "registration/PatientRecords.h"
#include "registration/RegistrationAmounts.h"

#include <QGroupBox>

#include <optional>

class QLabel;
class QLineEdit;

namespace orvane {

class PaymentBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit PaymentBox(QWidget *parent = nullptr);

    QLineEdit *txtTotalAmount = nullptr;
    QLineEdit *txtEmergecyPercent = nullptr;
    QLineEdit *txtEmgCharges = nullptr;
    QLineEdit *txtConcession = nullptr;
    QLineEdit *txtBillAmount = nullptr;
    QLabel *lblAmountPaid = nullptr;
    QLineEdit *txtAmountPaid = nullptr;
    QLineEdit *txtBalanceAmount = nullptr;
    // In edit mode: the bill less every payment and refund recorded for the patient.
    QLabel *lblTrueBalance = nullptr;

    const RegistrationAmounts &amounts() const { return m_amounts; }
    // The boxes a user types into, in Tab order.
    QList<QWidget *> tabStops() const;

    // The rates of the ordered items changed: the total and the boxes that follow it.
    void setRates(const QList<double> &rates);
    // The amounts of a stored registration.
    void load(const PatientRecord &p);
    void clear();
    // The amounts as the boxes show them.
    void read(PatientRecord &p) const;
    // While set, every computation of the bill ends with the paid amount equal to the bill.
    // Setting it recomputes nothing.
    void setPaidFollowsBill(bool follows) { m_paidFollowsBill = follows; }
    // Edit mode: the payments after the registration one, so that the true balance follows the
    // boxes; none in add mode.
    void setLaterPayments(std::optional<double> laterPayments);
    // A control of the window's own, under the amounts.
    void addOption(QWidget *option);

private:
    void amountTyped(QLineEdit *box);
    void showAmounts();
    void showTrueBalance();

    RegistrationAmounts m_amounts;
    std::optional<double> m_laterPayments;
    bool m_paidFollowsBill = false;
};

} // namespace orvane
