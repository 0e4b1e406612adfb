// Money to two decimals.
#include "Money.h"

#include <cmath>

namespace orvane {

double roundMoney(double value)
{
    const double cents = QString::number(value * 100.0, 'g', 15).toDouble();
    const double rounded = std::round(cents) / 100.0; // std::round: halves away from zero
    return rounded == 0 ? 0.0 : rounded;
}

QString moneyText(double value)
{
    return QString::number(roundMoney(value), 'f', 2);
}

} // namespace orvane
