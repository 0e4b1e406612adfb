// The scripted modem's end is read on its own thread: the modem link blocks while it waits.
#include "ScriptedModem.h"

#include <QRegularExpression>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace orvane::test {

// Starts socat, reads the names of its two pseudo-terminals from its error output, opens the
// second and leaves the first in m_device for the program. If a step fails, the constructor
// returns without starting the thread and isReady() stays false. Otherwise serve() runs on
// m_thread: it cuts the incoming bytes into commands and messages, records each under m_mutex and
// writes back what answer() returns for the mode.
ScriptedModem::ScriptedModem(Mode mode, int reference) : m_mode(mode), m_reference(reference)
{
    m_socat.setProgram(QStringLiteral("socat"));
    m_socat.setArguments({QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("pty,raw,echo=0"),
                          QStringLiteral("pty,raw,echo=0")});
    m_socat.setReadChannel(QProcess::StandardError);
    m_socat.start();
    if (!m_socat.waitForStarted(5000))
        return;
    // socat names both ends on its error output: "N PTY is /dev/pts/7".
    static const QRegularExpression ptyLine(QStringLiteral("PTY is (\\S+)"));
    QStringList ends;
    QByteArray said;
    while (ends.size() < 2 && m_socat.waitForReadyRead(5000)) {
        said += m_socat.readAllStandardError();
        // The whole output so far is searched again after each read, so the earlier finds are
        // dropped; otherwise the first name would count twice and end the loop without the second.
        ends.clear();
        for (auto it = ptyLine.globalMatch(QString::fromLatin1(said)); it.hasNext();)
            ends << it.next().captured(1);
        if (said.contains("starting data transfer loop"))
            break;
    }
    if (ends.size() < 2)
        return;
    m_device = ends.at(0);
    m_fd = ::open(ends.at(1).toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0) {
        m_device.clear();
        return;
    }
    m_thread = std::thread([this] { serve(); });
}

ScriptedModem::~ScriptedModem()
{
    // The thread must have ended before m_fd is closed, as it polls and reads that descriptor
    // until it sees m_stop.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate(); // this socat only, by the pid QProcess started
        if (!m_socat.waitForFinished(3000))
            m_socat.kill();
    }
}

QList<QByteArray> ScriptedModem::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

QByteArray ScriptedModem::answer(const QByteArray &command, bool message)
{
    switch (m_mode) {
    case Mode::Silent:
        return {};
    case Mode::Errors:
        return "\r\nERROR\r\n";
    case Mode::Answers:
    case Mode::SilentAfterPrompt:
    case Mode::WithoutUtf8:
        if (m_mode == Mode::WithoutUtf8 && command == "AT+CSCS=\"UTF-8\"")
            return "\r\nERROR\r\n";
        // This comes before the command checks, so a message text starting with AT+CMGS= is still
        // answered as a message. Reference 17 gives "+CMGS: 17" and then OK.
        if (message)
            return m_mode != Mode::SilentAfterPrompt
                       ? "\r\n+CMGS: " + QByteArray::number(m_reference) + "\r\n\r\nOK\r\n"
                       : QByteArray();
        if (command.startsWith("AT+CMGS=")) {
            // From here serve() cuts at Ctrl-Z instead of CR. Both run on the one thread, so the
            // flag needs no lock.
            m_prompted = true;
            return "\r\n> ";
        }
        if (command.isEmpty())
            return {};
        return "\r\nOK\r\n";
    }
    return {};
}

void ScriptedModem::serve()
{
    QByteArray pending;
    pollfd p{m_fd, POLLIN, 0};
    while (!m_stop) {
        // The 20 ms limit lets the loop look at m_stop while nothing arrives.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        char buffer[512];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        pending.append(buffer, n);
        // One read may bring several items or part of one: "AT\rAT" yields one command and keeps
        // the second "AT" pending.
        while (true) {
            // After the prompt the message runs to Ctrl-Z; otherwise a command to its CR.
            const qsizetype end = m_prompted ? pending.indexOf('\x1a') : pending.indexOf('\r');
            if (end < 0)
                break;
            const QByteArray item = pending.left(end);
            pending.remove(0, end + 1);
            const bool message = m_prompted;
            if (message)
                m_prompted = false;
            {
                std::lock_guard lock(m_mutex);
                m_received << item;
            }
            const QByteArray reply = answer(item, message);
            if (!reply.isEmpty() && ::write(m_fd, reply.constData(), size_t(reply.size())) < 0)
                break; // the program's end has gone; the test sees the missing answer
        }
    }
}

} // namespace orvane::test
