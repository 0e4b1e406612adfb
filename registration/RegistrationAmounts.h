// The payment boxes of a registration and the arithmetic between them, without widgets.
#pragma once

#include <QList>
#include <QString>

namespace orvane {

// Holds the texts of the amount boxes as the screen shows them. Each setter stands for a change
// of one box and runs what that change runs; every computed box is written "0.00" (two
// decimals, halves away from zero, "-" before a negative value) and every computation reads the
// numeric value of the boxes' texts, as they stand.
class RegistrationAmounts
{
public:
    // The rates of the grid changed (tick, untick, re-pricing, a rate edited): CalculateTotal.
    // While the percentage box holds a number other than 0, the emergency charges follow the
    // new total; otherwise they keep what was typed or computed before.
    void setRates(const QList<double> &rates);
    // txtEmergecyPercent changed: CalculateEmergencyCharges (overwrites a typed amount).
    void setEmergencyPercent(const QString &text);
    // txtEmgCharges typed.
    void setEmergencyCharges(const QString &text);
    // txtConcession typed.
    void setConcession(const QString &text);
    // txtAmountPaid typed.
    void setAmountPaid(const QString &text);
    // "Bill Amount as paid Amt": while on, the paid box follows the bill.
    void setPaidFollowsBill(bool on);

    // A stored registration's amounts, shown as their number texts (150, not 150.00); the
    // emergency charges stay as stored and the total is not recomputed from the grid.
    void load(double total, double emergencyPercent, double emergencyCharges, double concession, double paid);
    // ClearForm: every box "0" and the percentage box empty.
    void clear();

    const QString &txtTotalAmount() const { return m_total; }
    const QString &txtEmergecyPercent() const { return m_percent; }
    const QString &txtEmgCharges() const { return m_emergency; }
    const QString &txtConcession() const { return m_concession; }
    const QString &txtBillAmount() const { return m_bill; }
    const QString &txtAmountPaid() const { return m_paid; }
    const QString &txtBalanceAmount() const { return m_balance; }

    // The number a box's text begins with ("." the point, blanks skipped), 0 without one.
    static double numericValue(const QString &text);
    // What an amount box accepts, typed or pasted: digits with at most one "." (and a leading
    // "-" where negative amounts are allowed, as in the rate cells); the empty text too.
    static bool isAmountEntry(const QString &text, bool negativeAllowed = false);

private:
    void CalculateTotal(const QList<double> &rates);
    void CalculateEmergencyCharges();
    void CalculateBill();

    QString m_total = QStringLiteral("0");
    QString m_percent;
    QString m_emergency = QStringLiteral("0");
    QString m_concession = QStringLiteral("0");
    QString m_bill = QStringLiteral("0.00");
    QString m_paid = QStringLiteral("0");
    QString m_balance = QStringLiteral("0.00");
    bool m_paidFollowsBill = false;
};

} // namespace orvane
