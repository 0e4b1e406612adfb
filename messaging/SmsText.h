// The rules of one SMS: characters left of 160, and the destination number as it is sent.
#pragma once

#include "platform/base/Result.h"

#include <QString>

namespace orvane {

inline constexpr int SmsLength = 160;

// 160 minus the message's length, a line break counting two (carriage return and line feed);
// negative when the message is longer.
int smsCharactersLeft(const QString &message);

// The number without blanks and hyphens; refused unless what is left is digits with an optional
// leading "+". `box` names where the number was typed, for the message.
Result<QString> cleanSmsNumber(const QString &number, const QString &box = QStringLiteral("Contact Number"));

} // namespace orvane
