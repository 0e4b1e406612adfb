// The SMS sender: SMSAPI row, the gateway's query string, one GET through the platform layer.
#include "SmsSender.h"

#include "BoundQuery.h"
#include "Connections.h"
#include "StoredSecret.h"
#include "platform/base/Result.h"

#include "platform/http/HttpGet.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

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

QString encoded(const QString &value)
{
    // RFC 3986: letters, digits and - . _ ~ pass; every other UTF-8 byte becomes %XX.
    // QUrlQuery keeps such a value as it is, "+" included (it would leave a bare "+").
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The gateway as the user knows it: host and port, never the query that holds the password.
QString gatewayName(const QUrl &url)
{
    return url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

Result<Gateway> readGateway(QSqlDatabase db)
{
    Gateway gateway;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
            "SELECT URL, UserName, password, sender, EnableSMS FROM SMSAPI ORDER BY ID LIMIT 1")))
        return Result<Gateway>::failed(failureText(q));
    // No row counts as not enabled.
    if (q.next()) {
        gateway.url = q.value(0).toString().trimmed();
        gateway.userName = q.value(1).toString();
        gateway.password = q.value(2).toString();
        gateway.sender = q.value(3).toString();
        gateway.enabled = q.value(4).toLongLong() >= 1;
    }
    // Only a gateway that will be used needs its password; a disabled one is refused first.
    if (gateway.enabled) {
        const Result<QString> password =
            SmsGatewayPassword(StoredSecret::dataFolderOf(db)).reveal(gateway.password);
        if (!password)
            return Result<Gateway>::failed(password.message());
        gateway.password = password.value();
    }
    return gateway;
}

SmsDelivery notSent(Result<> outcome)
{
    return SmsDelivery{std::move(outcome), false, false};
}

SmsDelivery sendThrough(const Gateway &gateway, const QString &mobileNumber, const QString &messageText,
                        const SmsTimeouts &timeouts)
{
    if (!gateway.enabled)
        return notSent(Result<>::refused(QStringLiteral("SMS is not enabled,Please check API Setting")));

    const QUrl configured(gateway.url, QUrl::StrictMode);
    const QString scheme = configured.scheme().toLower();
    if (!configured.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        configured.host().isEmpty())
        return notSent(Result<>::failed(
            QStringLiteral("The SMS gateway address in the SMS settings is not an http or https address.")));

    // The parameters join whatever query the address brings. A fragment ("#") would keep
    // them in the program: it is never sent to the gateway.
    QUrl address = configured;
    address.setFragment(QString());
    QUrlQuery query(address);
    query.addQueryItem(QStringLiteral("user"), encoded(gateway.userName));
    query.addQueryItem(QStringLiteral("password"), encoded(gateway.password));
    query.addQueryItem(QStringLiteral("msisdn"), encoded(mobileNumber));
    query.addQueryItem(QStringLiteral("sid"), encoded(gateway.sender));
    query.addQueryItem(QStringLiteral("msg"), encoded(messageText));
    query.addQueryItem(QStringLiteral("fl"), QStringLiteral("0"));
    query.addQueryItem(QStringLiteral("gwid"), QStringLiteral("2"));
    address.setQuery(query);

    http::GetRequest request;
    request.url = address.toEncoded(QUrl::FullyEncoded);
    request.headers.append({QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")});
    request.connectTimeoutMs = timeouts.connectMs;
    request.totalTimeoutMs = timeouts.totalMs;

    const http::GetResponse response = http::get(request);
    // The texts name the gateway by host only: the address with its query is never echoed,
    // so nothing has to be masked out of them.
    if (response.timedOut)
        return SmsDelivery{Result<>::failed(QStringLiteral("The SMS gateway %1 did not answer in time (timed "
                                                           "out); the message was not sent.")
                                                .arg(gatewayName(address))),
                           true, true};
    if (!response.answered)
        return SmsDelivery{
            Result<>::failed(
                QStringLiteral("The SMS gateway %1 could not be reached (%2); the message was not sent.")
                    .arg(gatewayName(address), response.error)),
            true, true};
    if (response.status < 200 || response.status > 299)
        return SmsDelivery{
            Result<>::failed(
                QStringLiteral("The SMS gateway answered with HTTP status %1; the message was not sent.")
                    .arg(response.status)),
            true, false};
    return SmsDelivery{Result<>(), true, false};
}

} // namespace

SmsDelivery DeliverSms(QSqlDatabase db, const QString &mobileNumber, const QString &messageText,
                       const SmsTimeouts &timeouts)
{
    const Result<Gateway> gateway = readGateway(db);
    if (!gateway)
        return notSent(Result<>::failed(gateway.message()));
    return sendThrough(gateway.value(), mobileNumber, messageText, timeouts);
}

Result<> SendSms(QSqlDatabase db, const QString &mobileNumber, const QString &messageText,
                 const SmsTimeouts &timeouts)
{
    return DeliverSms(db, mobileNumber, messageText, timeouts).outcome;
}

Result<> SendSms(const QString &mobileNumber, const QString &messageText, const SmsTimeouts &timeouts)
{
    // Held for the look-up only, not while the gateway is waited for.
    const Result<Gateway> gateway =
        withData([](QSqlDatabase db) { return readGateway(db); }, AfterData::LeaveOpen);
    if (!gateway)
        return Result<>::failed(gateway.message());
    return sendThrough(gateway.value(), mobileNumber, messageText, timeouts).outcome;
}

} // namespace orvane
