// A laboratory for the SMS tests: a data database with gDataConnection open, the SMS screens
// registered, and a gateway on loopback.
#pragma once

#include "installation/TestInstallation.h"
#include "support/LoopbackHttpServer.h"

#include <QDate>
#include <QSqlDatabase>
#include <QVariant>

namespace orvane::test {

class SmsFixture
{
public:
    SmsFixture();
    QSqlDatabase db() const;
    TestInstallation &installation() { return m_installation; }

    void exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // A change of the tables, run unprepared (a server prepares no DDL).
    void alter(const QString &sql);

    // SMSAPI row 1 pointing at the gateway on `port` (the password as given, plain).
    void setGateway(quint16 port, int enable = 1, const QString &password = QStringLiteral("pw 1"));
    // A patient with the sample date at midnight (invalid: Null).
    // Its lab number is 1000 + its id.
    qint32 addPatient(const QVariant &name, const QVariant &telno, const QDate &sampleDate);

    static QString gatewayUrl(quint16 port);
    // A port that nothing listens on.
    static quint16 closedPort();

private:
    TestInstallation m_installation;
    qint32 m_nextPatient = 1;
};

// The msg= value of a recorded request, decoded.
QString sentMessage(const QByteArray &requestHead);
QString sentNumber(const QByteArray &requestHead);

} // namespace orvane::test
