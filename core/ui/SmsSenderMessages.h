// Sending one SMS from a screen: the outcome is told in a message box.
#pragma once

#include "core/SmsSender.h"

class QWidget;

namespace orvane {

// SendSms on gDataConnection, then the outcome's message (OK button, no icon).
Result<> SendSmsAndTell(const QString &mobileNumber, const QString &messageText);

// The one-SMS window, once it is there, takes its three boxes and lets the user send, modal over
// `parent`; until then the message goes straight to the gateway and its outcome is told.
void OfferSms(const QString &patientName, const QString &mobileNumber, const QString &messageText,
              QWidget *parent);

} // namespace orvane
