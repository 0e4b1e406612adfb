// Starts the server script and reads its port.
#include "FtpTestServer.h"

#include <QDir>
#include <QFile>

#include <csignal>

namespace orvane::test {

FtpTestServer::FtpTestServer(const QStringList &options)
{
    if (!m_root.isValid() || !m_logs.isValid()) {
        m_error = QStringLiteral("no temporary folder for the server's root");
        return;
    }
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Debian's modules load under the system's own interpreter, not another python3 on PATH.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(ORVANE_FTP_SERVER_SCRIPT), QStringLiteral("--root"),
                                m_root.path(), QStringLiteral("--user"), QLatin1String(User),
                                QStringLiteral("--password"), QLatin1String(Password),
                                QStringLiteral("--logins"), m_logs.filePath(QStringLiteral("logins"))} +
                        options);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("the FTP server did not start: ") + m_process.errorString();
        return;
    }
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000)) {
            m_error = QStringLiteral("the FTP server said nothing: ") +
                      QString::fromLocal8Bit(m_process.readAllStandardError());
            kill();
            return;
        }
    }
    m_port = m_process.readLine().trimmed().toInt();
    if (m_port <= 0)
        m_error = QStringLiteral("the FTP server gave no port");
}

FtpTestServer::~FtpTestServer()
{
    kill();
}

QString FtpTestServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString FtpTestServer::pathOf(const QString &remote) const
{
    return QDir(m_root.path()).filePath(remote.startsWith(u'/') ? remote.mid(1) : remote);
}

int FtpTestServer::logins() const
{
    QFile log(m_logs.filePath(QStringLiteral("logins")));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(log.readAll().count('\n'));
}

void FtpTestServer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Its own child, by its pid.
    ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
    m_process.waitForFinished(5000);
}

} // namespace orvane::test
