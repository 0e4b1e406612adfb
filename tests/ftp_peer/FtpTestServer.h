// A loopback FTP server for one test: pyftpdlib under /usr/bin/python3 as a child process, one user,
// a temporary root folder; ended by its pid when the object goes.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace orvane::test {

class FtpTestServer
{
public:
    static constexpr const char *User = "lab";
    static constexpr const char *Password = "s3cret-word";

    // `options`: "--no-active", "--no-mlsd".
    explicit FtpTestServer(const QStringList &options = {});
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer &) = delete;
    FtpTestServer &operator=(const FtpTestServer &) = delete;

    bool ok() const { return m_port > 0; }
    const QString &message() const { return m_error; }
    int port() const { return m_port; }
    // "127.0.0.1:<port>", as the settings screen takes a server.
    QString address() const;
    // The server's root folder on the disk, and a path inside it.
    QString root() const { return m_root.path(); }
    QString pathOf(const QString &remote) const;
    // Ends the server at once (a server that dies in mid-transfer).
    void kill();
    // The successful logins so far: each is a session.
    int logins() const;

private:
    QTemporaryDir m_root;
    QTemporaryDir m_logs;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace orvane::test
