// One validator for every amount box and rate cell, so that a paste cannot bring letters in.
#include "AmountValidator.h"

#include "registration/RegistrationAmounts.h"

#include <cmath>

namespace orvane {

AmountValidator::AmountValidator(QObject *parent) : AmountValidator(Rules{}, parent) {}

AmountValidator::AmountValidator(Rules rules, QObject *parent) : QValidator(parent), m_rules(rules) {}

AmountValidator::Rules AmountValidator::rateCell()
{
    return Rules{true, 2, 9999999.99};
}

QValidator::State AmountValidator::validate(QString &input, int &) const
{
    if (!RegistrationAmounts::isAmountEntry(input, m_rules.negativeAllowed))
        return Invalid;
    if (m_rules.decimals >= 0) {
        const qsizetype point = input.indexOf(QLatin1Char('.'));
        if (point >= 0 && input.size() - point - 1 > m_rules.decimals)
            return Invalid;
    }
    if (m_rules.maximum > 0 && std::abs(RegistrationAmounts::numericValue(input)) > m_rules.maximum)
        return Invalid;
    return Acceptable;
}

} // namespace orvane
