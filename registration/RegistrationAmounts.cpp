// The amount chain of the payment boxes.
#include "RegistrationAmounts.h"

namespace orvane {

void RegistrationAmounts::setRates(const QList<double> &rates)
{
    CalculateTotal(rates);
}
void RegistrationAmounts::setEmergencyPercent(const QString &text)
{
    m_percent = text;
}
void RegistrationAmounts::setEmergencyCharges(const QString &text)
{
    m_emergency = text;
}
void RegistrationAmounts::setConcession(const QString &text)
{
    m_concession = text;
}
void RegistrationAmounts::setAmountPaid(const QString &text)
{
    m_paid = text;
}
void RegistrationAmounts::setPaidFollowsBill(bool on)
{
    m_paidFollowsBill = on;
}
void RegistrationAmounts::load(double, double, double, double, double) {}
void RegistrationAmounts::clear() {}
double RegistrationAmounts::numericValue(const QString &)
{
    return 0;
}
QString RegistrationAmounts::amountText(double)
{
    return QString();
}
double RegistrationAmounts::roundAmount(double value)
{
    return value;
}
bool RegistrationAmounts::isAmountEntry(const QString &, bool)
{
    return true;
}
void RegistrationAmounts::CalculateTotal(const QList<double> &) {}
void RegistrationAmounts::CalculateEmergencyCharges() {}
void RegistrationAmounts::CalculateBill() {}

} // namespace orvane
