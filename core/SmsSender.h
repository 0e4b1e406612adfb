// One SMS through the HTTP gateway configured in SMSAPI.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace orvane {

enum class SmsStatus { Sent, NotEnabled, Failed };

struct SmsOutcome
{
    SmsStatus status = SmsStatus::Failed;
    QString message; // what the user is told; never holds the gateway's password
    bool sent() const { return status == SmsStatus::Sent; }
};

struct SmsTimeouts
{
    int connectMs = 10000;
    int totalMs = 30000;
};

// Reads the gateway from SMSAPI on `db` and sends one message with one GET request. Only an
// HTTP 2xx answer counts as sent; the request never waits longer than the time-outs.
SmsOutcome SendSms(QSqlDatabase db, const QString &mobileNumber, const QString &messageText,
                   const SmsTimeouts &timeouts = {});
// The same on gDataConnection (opened for the look-up when closed).
SmsOutcome SendSms(const QString &mobileNumber, const QString &messageText, const SmsTimeouts &timeouts = {});

} // namespace orvane
