// Value rules of result entry.
#include "ResultValueRules.h"

#include "masters/FormulaEvaluator.h"
#include "registration/PathologyResultStore.h"

#include <QRegularExpression>

namespace orvane {

// Turns typed text and numbers into what result entry stores or sends. The storing rule is passed
// on to PathologyResultStore, so both give the same text, and the SMS takes its amount from
// balanceText.
QString ResultValueRules::storedValue(const QString &text, bool carriesFormula)
{
    return PathologyResultStore::storedValue(text, carriesFormula);
}

std::optional<qint32> ResultValueRules::labNumber(const QString &text)
{
    // Ten digits can still exceed 32 bits: "2147483648" passes the pattern, but toInt then clears
    // ok and the text is refused. Empty text, "12.0" and "1e3" already fail the pattern.
    static const QRegularExpression whole(QStringLiteral(R"(^[+-]?\d{1,10}$)"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint32 n = t.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

QString ResultValueRules::labNumberMessage()
{
    return QStringLiteral("Lab No must be a whole number");
}

QString ResultValueRules::balanceText(double balance)
{
    return FormulaEvaluator::formatTwoDecimals(balance);
}

QString ResultValueRules::readySmsText(const QString &patientName, double balance, const QString &signature)
{
    return QStringLiteral("Dear ") + patientName +
           QStringLiteral(",\r\nYour report is ready. The balance due is Rs. ") + balanceText(balance) +
           QStringLiteral(" only. Kindly Collect the reports.\r\n") + signature;
}

} // namespace orvane
