// Sending one SMS from a screen: the outcome is told in a message box.
#pragma once

#include "core/SmsSender.h"

namespace orvane {

// SendSms on gDataConnection, then the outcome's message (OK button, no icon).
Result<> SendSmsAndTell(const QString &mobileNumber, const QString &messageText);

} // namespace orvane
