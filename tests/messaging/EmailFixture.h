// A laboratory day for the report e-mails: patients with and without addresses, two doctors of one
// name, a collection centre and an outside laboratory, pathology, biochemistry and radiology
// documents, the shipped layouts, and a mail server on loopback set as the laboratory's.
#pragma once

#include "installation/TestInstallation.h"
#include "support/SmtpSink.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace orvane::test {

class EmailFixture
{
public:
    explicit EmailFixture(const SmtpSink::Options &sink = {});
    bool ok() const { return m_installation.ok() && (!m_sink || m_sink->ok()); }
    QString message() const { return m_installation.ok() ? m_sink->message() : m_installation.message(); }

    TestInstallation &installation() { return m_installation; }
    SmtpSink &sink() { return *m_sink; }
    // The mail server row: the sink's, with a login when given.
    void setMailServer(const QString &host, int port, const QString &security = QStringLiteral("None"),
                       const QString &user = {}, const QString &password = {});
    QStringList log() const; // "DOCID|TYPE" by id and type

    static constexpr qint32 Asha = 1;
    static constexpr qint32 Ravi = 2;
    static constexpr qint32 NoMail = 3;
    // Documents of the day (2025-07-01).
    static constexpr qint32 AshaThyroid = 101;
    static constexpr qint32 AshaSugar = 102;      // biochemistry
    static constexpr qint32 AshaCreatinine = 103; // biochemistry
    static constexpr qint32 RaviThyroid = 104;    // doctor 2, the outside laboratory
    static constexpr qint32 RaviOpen = 105;       // not marked complete
    static constexpr qint32 AshaXray = 106;       // radiology, not marked complete
    static constexpr qint32 NoMailThyroid = 107;  // doctor 3, who has no address
    static constexpr qint32 AshaProfile = 108;    // a profile's header row (type R)
    static constexpr qint32 RaviSugar = 109;      // biochemistry
    static constexpr qint32 AshaEarlier = 110;    // before the day

private:
    void addDay();
    TestInstallation m_installation;
    std::unique_ptr<SmtpSink> m_sink;
};

} // namespace orvane::test
