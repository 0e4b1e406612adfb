// The test mail server's process and its saved messages.
#include "SmtpSink.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::test {

SmtpSink::SmtpSink() : SmtpSink(Options{}) {}

SmtpSink::SmtpSink(const Options &options)
{
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("mail"))) {
        m_error = QStringLiteral("no temporary folder for the mail server");
        return;
    }
    QStringList arguments{QStringLiteral(ORVANE_SMTP_SINK), QStringLiteral("--folder"), folder()};
    if (options.startTls || options.tls) {
        const QString cert = certificate();
        const QString key = m_dir.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
            m_error = QStringLiteral("openssl req failed: ") +
                      QString::fromLocal8Bit(openssl.readAllStandardError());
            return;
        }
        arguments << (options.tls ? QStringLiteral("--tls") : QStringLiteral("--starttls")) << cert << key;
    }
    if (!options.login.isEmpty())
        arguments << QStringLiteral("--login") << options.login;
    for (const QString &r : options.refuse)
        arguments << QStringLiteral("--refuse") << r;
    if (options.silent)
        arguments << QStringLiteral("--silent");
    if (!options.drop.isEmpty())
        arguments << QStringLiteral("--drop") << options.drop;
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Debian's modules load under Debian's python, whatever python3 comes first on PATH.
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("the mail server did not start: ") + m_process.errorString();
        return;
    }
    while (!m_process.canReadLine()) {
        // Python and its mail modules load slowly on a loaded machine.
        if (!m_process.waitForReadyRead(60000)) {
            m_error = QStringLiteral("the mail server gave no port: ") +
                      QString::fromLocal8Bit(m_process.readAllStandardError());
            return;
        }
    }
    bool ok = false;
    m_port = QString::fromLatin1(m_process.readLine()).trimmed().toInt(&ok);
    if (!ok || m_port <= 0)
        m_error = QStringLiteral("the mail server printed no port");
}

SmtpSink::~SmtpSink()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString SmtpSink::certificate() const
{
    return m_dir.filePath(QStringLiteral("cert.pem"));
}

QList<ReceivedMail> SmtpSink::mails() const
{
    QList<ReceivedMail> mails;
    const QDir dir(folder());
    for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        ReceivedMail m;
        m.mailFrom = o.value(QStringLiteral("mail_from")).toString();
        for (const QJsonValue &v : o.value(QStringLiteral("rcpt_tos")).toArray())
            m.rcptTos << v.toString();
        m.subject = o.value(QStringLiteral("subject")).toString();
        m.from = o.value(QStringLiteral("from")).toString();
        m.to = o.value(QStringLiteral("to")).toString();
        m.date = o.value(QStringLiteral("date")).toString();
        m.messageId = o.value(QStringLiteral("message_id")).toString();
        m.body = o.value(QStringLiteral("body")).toString();
        for (const QJsonValue &v : o.value(QStringLiteral("attachments")).toArray()) {
            const QJsonObject a = v.toObject();
            m.attachments << ReceivedAttachment{a.value(QStringLiteral("name")).toString(),
                                                a.value(QStringLiteral("type")).toString(),
                                                a.value(QStringLiteral("file")).toString()};
        }
        QFile raw(dir.filePath(name.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".eml")));
        if (raw.open(QIODevice::ReadOnly))
            m.raw = raw.readAll();
        mails << m;
    }
    return mails;
}

RefusedPort::RefusedPort()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &size) == 0)
        m_port = ntohs(a.sin_port);
}

RefusedPort::~RefusedPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace orvane::test
