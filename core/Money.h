// Money as the screens and papers show it: two decimals, a half away from zero.
#pragma once

#include <QString>

namespace orvane {

// The amount to two decimals, a half away from zero. Rounded on the value's decimal form, so that
// 2.675 (stored as 2.67499...) gives 2.68 and a sum's float noise never shows; never -0.
double roundMoney(double value);
// The text of an amount: always two decimals, no thousands separator ("1234.50", "-3.00", "0.00").
QString moneyText(double value);

} // namespace orvane
