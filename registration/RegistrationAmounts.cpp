// The amount chain of the payment boxes.
#include "RegistrationAmounts.h"
#include "core/Money.h"

#include "masters/CatalogueNumbers.h"

#include <QRegularExpression>

namespace orvane {

// Keeps the payment boxes as texts and recomputes the dependent ones in one direction: the total,
// then the emergency charges, then the bill, the paid amount and the balance. A setter stores its
// text and enters the chain at the step that depends on it, and each change ends in CalculateBill,
// which works out bill and balance together.
double RegistrationAmounts::numericValue(const QString &text)
{
    return CatalogueNumbers::numericValue(text);
}

bool RegistrationAmounts::isAmountEntry(const QString &text, bool negativeAllowed)
{
    // The empty text, "." and a lone "-" pass the signed pattern too, since they occur while an
    // amount is being typed.
    static const QRegularExpression plain(QStringLiteral("^\\d*\\.?\\d*$"));
    static const QRegularExpression signedAmount(QStringLiteral("^-?\\d*\\.?\\d*$"));
    return (negativeAllowed ? signedAmount : plain).match(text).hasMatch();
}

void RegistrationAmounts::setRates(const QList<double> &rates)
{
    CalculateTotal(rates);
}

void RegistrationAmounts::setEmergencyPercent(const QString &text)
{
    m_percent = text;
    CalculateEmergencyCharges();
}

void RegistrationAmounts::setEmergencyCharges(const QString &text)
{
    m_emergency = text;
    CalculateBill();
}

void RegistrationAmounts::setConcession(const QString &text)
{
    m_concession = text;
    CalculateBill();
}

void RegistrationAmounts::setAmountPaid(const QString &text)
{
    m_paid = text;
    CalculateBill();
}

void RegistrationAmounts::setPaidFollowsBill(bool on)
{
    m_paidFollowsBill = on;
    CalculateBill();
}

void RegistrationAmounts::load(double total, double emergencyPercent, double emergencyCharges,
                               double concession, double paid)
{
    auto numberText = [](double v) { return CatalogueNumbers::generalText(v); };
    m_percent = numberText(emergencyPercent);
    m_total = numberText(total);
    m_paid = numberText(paid);
    m_emergency = numberText(emergencyCharges);
    m_concession = numberText(concession);
    // The loaded percentage is not applied here; only bill and balance are derived from the other
    // texts.
    CalculateBill();
}

void RegistrationAmounts::clear()
{
    m_total = QStringLiteral("0");
    m_emergency = QStringLiteral("0");
    m_concession = QStringLiteral("0");
    m_paid = QStringLiteral("0");
    m_percent.clear();
    CalculateBill();
}

void RegistrationAmounts::CalculateTotal(const QList<double> &rates)
{
    double sum = 0;
    for (double rate : rates)
        sum += rate;
    const QString total = moneyText(sum);
    // Texts are compared, so a loaded "150" differs from "150.00" and runs the chain.
    if (total == m_total)
        return; // an unchanged box raises no change
    m_total = total;
    // The charges of a percentage follow the total; an amount typed without one stays.
    if (numericValue(m_percent) != 0)
        CalculateEmergencyCharges();
    else
        CalculateBill();
}

void RegistrationAmounts::CalculateEmergencyCharges()
{
    // 10 percent of 250 gives "25.00".
    m_emergency = moneyText(numericValue(m_percent) * numericValue(m_total) / 100.0);
    CalculateBill();
}

void RegistrationAmounts::CalculateBill()
{
    const double bill = numericValue(m_total) + numericValue(m_emergency) - numericValue(m_concession);
    m_bill = moneyText(bill);
    // The paid box must be set before the balance, which reads it. With total 500, charges 50 and
    // concession 30 the bill is 520.00; 200 paid leaves 320.00.
    if (m_paidFollowsBill)
        m_paid = m_bill;
    m_balance = moneyText(bill - numericValue(m_paid));
}

} // namespace orvane
