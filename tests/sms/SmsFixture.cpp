// The SMS fixture.
#include "SmsFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/ScreenRegistry.h"
#include "messaging/ui/MessagingScreens.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrlQuery>

namespace orvane::test {

namespace {

// Sets up the installation, login state and screens that an SMS test needs, and reads back what
// the gateway was sent. The constructor lays out a bare installation without logging in, so it
// fills in the login state itself before registering the messaging screens. Tests then add
// patients and point the SMSAPI row at a port through exec(), which reports a database error as a
// test failure. sentMessage() and sentNumber() take their values from a recorded request by way of
// queryItem().
InstallationOptions options()
{
    InstallationOptions o;
    o.layout = InstallationOptions::Layout::Bare;
    o.connections = DataConnection | ReportConnection | SystemConnection;
    o.copyReportLayouts = true;
    o.logIn = false;
    return o;
}

QString queryItem(const QByteArray &head, const QString &key)
{
    const QByteArray line = head.split('\n').first().trimmed();
    // The target is the second word of the request line: "GET /send?msg=Hi HTTP/1.1" gives
    // "/send?msg=Hi", and the query is what follows the question mark. A line without a second
    // word gives an empty value.
    const QByteArray target = line.split(' ').value(1);
    const QUrlQuery query(QString::fromLatin1(target.mid(target.indexOf('?') + 1)));
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

SmsFixture::SmsFixture() : m_installation(options())
{
    if (!m_installation.ok())
        qFatal("cannot lay out the installation: %s", qPrintable(m_installation.message()));
    LoginState &s = loginState();
    s.gCompanyId = 1;
    s.gCompanyName = QStringLiteral("Riverside Pathology");
    s.gUserName = QStringLiteral("admin");
    s.gIsAdmin = true;
    s.gDataLocation = m_installation.dataFolder();
    s.gReportLocation = m_installation.reportFolder();
    s.gSmsSignature = QStringLiteral("Riverside Lab");
    s.gFromDate = s.gToDate = m_installation.today();
    registerScreens(messagingScreens());
}

QSqlDatabase SmsFixture::db() const
{
    return gDataConnection();
}

void SmsFixture::exec(const QString &sql, const QVariantList &values)
{
    m_installation.exec(sql, values);
    // qFail marks the running test as failed but does not leave it; the caller carries on with its
    // next statement.
    if (!m_installation.ok())
        QTest::qFail(qPrintable(m_installation.message()), __FILE__, __LINE__);
}

void SmsFixture::alter(const QString &sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql))
        QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
}

QVariant SmsFixture::scalar(const QString &sql, const QVariantList &values)
{
    return m_installation.scalar(sql, values);
}

QString SmsFixture::gatewayUrl(quint16 port)
{
    return QStringLiteral("http://127.0.0.1:%1/send?").arg(port);
}

quint16 SmsFixture::closedPort()
{
    // The port number is read while the server still exists; the server is destroyed on return.
    LoopbackHttpServer gone;
    return gone.port();
}

void SmsFixture::setGateway(quint16 port, int enable, const QString &password)
{
    // An UPDATE changes nothing unless row 1 is already there. The values follow the order of the
    // question marks.
    exec(QStringLiteral("UPDATE SMSAPI SET URL = ?, UserName = ?, password = ?, sender = ?, EnableSMS = ? "
                        "WHERE ID = 1"),
         {gatewayUrl(port), QStringLiteral("lab"), password, QStringLiteral("LAB"), enable});
}

qint32 SmsFixture::addPatient(const QVariant &name, const QVariant &telno, const QDate &sampleDate)
{
    const qint32 id = m_nextPatient++;
    // 10 June 2025 becomes "2025-06-10 00:00:00"; an invalid date becomes a Null of string type.
    // The same value goes into Sample_Date and PATIENT_Date.
    const QVariant sample = sampleDate.isValid()
                                ? QVariant(sampleDate.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"))
                                : QVariant(QMetaType::fromType<QString>());
    exec(QStringLiteral(
             "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Telno, Sample_Date, PATIENT_Date, "
             "labno) VALUES (?, ?, ?, ?, ?, ?)"),
         {id, name, telno, sample, sample, 1000 + id});
    return id;
}

QString sentMessage(const QByteArray &requestHead)
{
    return queryItem(requestHead, QStringLiteral("msg"));
}

QString sentNumber(const QByteArray &requestHead)
{
    return queryItem(requestHead, QStringLiteral("msisdn"));
}

} // namespace orvane::test
