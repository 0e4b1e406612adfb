// The single SMS with its message box.
#include "SmsSenderMessages.h"

#include "ScreenRegistry.h"
#include "Seams.h"

#include <QVariantMap>

namespace orvane {

// Sends one text message and shows how it went; OfferSms prefers the frmSMSMain window, filled in
// for the user, and falls back to SendSmsAndTell when that screen is not available.
Result<> SendSmsAndTell(const QString &mobileNumber, const QString &messageText)
{
    Result<> outcome = SendSms(mobileNumber, messageText);
    showMessage(outcome.ok() ? QString::fromLatin1(SmsSentMessage) : outcome.message());
    // Returned as well as shown, so a caller can still act on a failure.
    return outcome;
}

void OfferSms(const QString &patientName, const QString &mobileNumber, const QString &messageText,
              QWidget *parent)
{
    if (isScreenAvailable(QStringLiteral("frmSMSMain"))) {
        const QVariantMap boxes{{QStringLiteral("lblname"), patientName},
                                {QStringLiteral("txtNumero"), mobileNumber},
                                {QStringLiteral("txtMessaggio"), messageText}};
        openScreen(QStringLiteral("frmSMSMain"), ShowMode::Modal, parent, boxes);
    } else {
        SendSmsAndTell(mobileNumber, messageText).ignore(); // the outcome has been shown
    }
}

} // namespace orvane
