// Conversions the party masters share: the number a typed text begins with, and typed dates.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace orvane {

// The number a text begins with, blanks before it skipped: "12.5 kg" gives 12.5; a text that
// begins with no number (empty included) gives 0.
double leadingNumber(const QString &text);

// A date typed as "05-Jan-2024" (month names in English, any letter case), "05/01/2024"
// (day first) or "2024-01-05"; day and month may have one digit. Nothing for any other
// text or an impossible date ("31-Feb-2024"): a typed date is never guessed at.
std::optional<QDate> parseTypedDate(const QString &text);

// How a date box asks for its text when what was typed is no date.
QString typedDateHint();

} // namespace orvane
