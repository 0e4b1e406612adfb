// One SMS through the HTTP gateway configured in SMSAPI.
#pragma once

#include "StoredSecret.h"
#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

namespace orvane {

// What the user is told when the gateway took the message.
inline const char *const SmsSentMessage = "Message send Successfully";

// The gateway password as SMSAPI keeps it, under the key of the company's data folder.
inline StoredSecret SmsGatewayPassword(const QString &dataFolder)
{
    return StoredSecret(dataFolder, QStringLiteral("The SMS gateway password"),
                        QStringLiteral("the screen \"API DETAILS\" (menu \"Set SMS API\")"));
}

struct SmsTimeouts
{
    int connectMs = 10000;
    int totalMs = 30000;
};

// What one message came to, for a caller that sends many: whether a request went out at all
// (not when SMS is off or the settings cannot be read), and whether the gateway was out of reach
// (no answer in time, no connection) rather than answering with a refusal.
struct SmsDelivery
{
    Result<> outcome;
    bool requestMade = false;
    bool gatewayDown = false;
};

// Reads the gateway from SMSAPI on `db` and sends one message with one GET request. Only an
// HTTP 2xx answer counts as sent; the request never waits longer than the time-outs. Refused
// when SMS is not enabled; a message never holds the gateway's password.
SmsDelivery DeliverSms(QSqlDatabase db, const QString &mobileNumber, const QString &messageText,
                       const SmsTimeouts &timeouts = {});
Result<> SendSms(QSqlDatabase db, const QString &mobileNumber, const QString &messageText,
                 const SmsTimeouts &timeouts = {});
// The same on gDataConnection (opened for the look-up when closed).
Result<> SendSms(const QString &mobileNumber, const QString &messageText, const SmsTimeouts &timeouts = {});

} // namespace orvane
