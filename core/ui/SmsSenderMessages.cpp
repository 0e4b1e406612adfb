// The single SMS with its message box.
#include "SmsSenderMessages.h"

#include "Seams.h"

namespace orvane {

Result<> SendSmsAndTell(const QString &mobileNumber, const QString &messageText)
{
    Result<> outcome = SendSms(mobileNumber, messageText);
    showMessage(outcome.ok() ? QString::fromLatin1(SmsSentMessage) : outcome.message());
    return outcome;
}

} // namespace orvane
