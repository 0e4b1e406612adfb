// The rules of the single-test result screen that need no window: how a value is stored, the
// lab number, and the text of the "report is ready" SMS.
#pragma once

#include <QString>

#include <optional>

namespace orvane {

class ResultValueRules
{
public:
    // The text stored for a value cell, the rule of every result screen: a formula's result
    // with two decimals (an empty one stays empty); a value that begins with "0" as typed
    // ("0.50", "0.0"); a strict decimal number ("12", "-3.50") that is whole as that whole
    // number ("12.0" -> "12"); any other text exactly as typed ("1e3", "1,000").
    static QString storedValue(const QString &text, bool carriesFormula);

    // The lab number typed: a whole number of 32 bits, blanks around allowed; nothing else.
    static std::optional<qint32> labNumber(const QString &text);
    static QString labNumberMessage();

    // A balance in the SMS: two decimals, halves away from zero; zero as "0.00".
    static QString balanceText(double balance);
    static QString readySmsText(const QString &patientName, double balance, const QString &signature);
};

} // namespace orvane
