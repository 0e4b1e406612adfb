// A real mail server for a test: smtp_sink.py under /usr/bin/python3 on 127.0.0.1, started on a
// free port and stopped by its pid at the end; the messages it accepted, read back decoded.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace orvane::test {

struct ReceivedAttachment
{
    QString name;
    QString type;
    QString file; // the decoded content
};

struct ReceivedMail
{
    QString mailFrom;
    QStringList rcptTos;
    QString subject; // decoded
    QString from;
    QString to;
    QString date;
    QString messageId;
    QString body; // decoded text of the first text part
    QByteArray raw;
    QList<ReceivedAttachment> attachments;
};

class SmtpSink
{
public:
    struct Options
    {
        QString login; // "user:password" the server requires
        bool startTls = false;
        bool tls = false; // TLS from the first byte
        QStringList refuse;
        bool silent = false; // takes connections and never answers
        // "mid-data": closes the connection after the data's first line; "after-dot": takes the
        // whole mail and never answers its final dot.
        QString drop;
    };

    SmtpSink();
    explicit SmtpSink(const Options &options);
    ~SmtpSink();
    SmtpSink(const SmtpSink &) = delete;
    SmtpSink &operator=(const SmtpSink &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString &message() const { return m_error; }
    int port() const { return m_port; }
    // The server's certificate, to trust as a certificate authority (STARTTLS and TLS sinks).
    QString certificate() const;
    QString folder() const { return m_dir.filePath(QStringLiteral("mail")); }

    QList<ReceivedMail> mails() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// A port of 127.0.0.1 that refuses every connection while this lives: bound and never listening, so
// no other program can take it meanwhile.
class RefusedPort
{
public:
    RefusedPort();
    ~RefusedPort();
    RefusedPort(const RefusedPort &) = delete;
    RefusedPort &operator=(const RefusedPort &) = delete;

    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

} // namespace orvane::test
