// The SMS sender: SMSAPI row, the gateway's query string, one GET through the platform layer.
#include "SmsSender.h"

#include "Connections.h"
#include "platform/base/Result.h"

#include "platform/http/HttpGet.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace orvane {

namespace {

struct Gateway
{
    QString url;
    QString userName;
    QString password;
    QString sender;
    bool enabled = false;
};

// The password travels in the query string (the gateway's protocol), so any text that may
// echo the address is cleaned before a person sees it.
QString withoutSecret(QString text, const QString &secret)
{
    if (secret.isEmpty())
        return text;
    const QString mask = QStringLiteral("********");
    text.replace(QString::fromLatin1(QUrl::toPercentEncoding(secret)), mask, Qt::CaseInsensitive);
    text.replace(secret, mask);
    return text;
}

QByteArray encoded(const QString &value)
{
    // RFC 3986: letters, digits and - . _ ~ pass; every other UTF-8 byte becomes %XX.
    return QUrl::toPercentEncoding(value);
}

Result<Gateway> readGateway(QSqlDatabase db)
{
    Gateway gateway;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
            "SELECT URL, UserName, password, sender, EnableSMS FROM SMSAPI ORDER BY ID LIMIT 1")))
        return Result<Gateway>::failed(q.lastError().text());
    // No row counts as not enabled.
    if (q.next()) {
        gateway.url = q.value(0).toString().trimmed();
        gateway.userName = q.value(1).toString();
        gateway.password = q.value(2).toString();
        gateway.sender = q.value(3).toString();
        gateway.enabled = q.value(4).toLongLong() >= 1;
    }
    return gateway;
}

Result<> sendThrough(const Gateway &gateway, const QString &mobileNumber, const QString &messageText,
                     const SmsTimeouts &timeouts)
{
    if (!gateway.enabled)
        return Result<>::refused(QStringLiteral("SMS is not enabled,Please check API Setting"));

    const QUrl configured(gateway.url, QUrl::StrictMode);
    const QString scheme = configured.scheme().toLower();
    if (!configured.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        configured.host().isEmpty())
        return Result<>::failed(
            QStringLiteral("The SMS gateway address in the SMS settings is not an http or https address."));

    // The URL is taken as it stands; the parameters follow it directly.
    http::GetRequest request;
    request.url = gateway.url.toUtf8() + "user=" + encoded(gateway.userName) +
                  "&password=" + encoded(gateway.password) + "&msisdn=" + encoded(mobileNumber) +
                  "&sid=" + encoded(gateway.sender) + "&msg=" + encoded(messageText) + "&fl=0&gwid=2";
    request.headers.append({QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")});
    request.connectTimeoutMs = timeouts.connectMs;
    request.totalTimeoutMs = timeouts.totalMs;

    const http::GetResponse response = http::get(request);
    if (!response.answered)
        return Result<>::failed(withoutSecret(response.error, gateway.password));
    if (response.status < 200 || response.status > 299)
        return Result<>::failed(
            QStringLiteral("The SMS gateway answered with HTTP status %1; the message was not sent.")
                .arg(response.status));
    return {};
}

} // namespace

Result<> SendSms(QSqlDatabase db, const QString &mobileNumber, const QString &messageText,
                 const SmsTimeouts &timeouts)
{
    const Result<Gateway> gateway = readGateway(db);
    if (!gateway)
        return Result<>::failed(gateway.message());
    return sendThrough(gateway.value(), mobileNumber, messageText, timeouts);
}

Result<> SendSms(const QString &mobileNumber, const QString &messageText, const SmsTimeouts &timeouts)
{
    Gateway gateway;
    {
        // Held for the look-up only, not while the gateway is waited for.
        ConnectionUse use{QLatin1String(DataConnectionName)};
        if (!use.ok())
            return Result<>::failed(use.message());
        const Result<Gateway> read = readGateway(use.database());
        if (!read)
            return Result<>::failed(read.message());
        gateway = read.value();
    }
    return sendThrough(gateway, mobileNumber, messageText, timeouts);
}

} // namespace orvane
