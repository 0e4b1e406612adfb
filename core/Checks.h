// Small shared checks and conversions used by screens of every subsystem.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace orvane {

// True for an empty text or one that begins with a blank (" x" is blank, "x " is not).
bool IsBlank(const QString &text);

// The key filter of number boxes: Backspace passes, one "." passes while the text holds
// none, a digit passes; every other key becomes 0.
ushort NumericKeyPress(const QString &currentText, ushort keyCode);

// Trimmed and escaped for the XML import files ("&" first, then ' " < >).
QString XmlEscape(const QString &text);

// A Windows paper code (1..41) as the word processor's paper number; other codes give 0.
int WordPaperSize(int windowsPaperCode);

// The sum check of a test's result fields: passes when the test has no check or the listed
// fields add up to the total. `cellText(n)` gives the value entered for field n. Screens
// call CheckTestValidation (core/ui/FormUtilities.h), which also tells a failed check.
struct ValidationOutcome
{
    bool passed = true;
    QString message; // the check's own message when it failed
};
Result<ValidationOutcome> testValidationOutcome(qint32 testId, const std::function<QString(int)> &cellText,
                                                QSqlDatabase db);

} // namespace orvane
