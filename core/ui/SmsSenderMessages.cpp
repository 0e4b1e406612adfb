// The single SMS with its message box.
#include "SmsSenderMessages.h"

#include "Seams.h"

namespace orvane {

SmsOutcome SendSmsAndTell(const QString &mobileNumber, const QString &messageText)
{
    const SmsOutcome outcome = SendSms(mobileNumber, messageText);
    showMessage(outcome.message);
    return outcome;
}

} // namespace orvane
