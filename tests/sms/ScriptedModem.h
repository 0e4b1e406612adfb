// A GSM modem played on one end of a pseudo-terminal pair made by socat; the code under test
// opens the other end.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

namespace orvane::test {

class ScriptedModem
{
public:
    enum class Mode {
        Answers,           // OK to every command, "> " to AT+CMGS, "+CMGS: <n>" and OK to the message
        Errors,            // ERROR to everything
        Silent,            // never a word
        SilentAfterPrompt, // as Answers, but nothing after the message
        WithoutUtf8        // as Answers, but ERROR to the UTF-8 character set
    };

    explicit ScriptedModem(Mode mode, int reference = 17);
    ~ScriptedModem();
    ScriptedModem(const ScriptedModem &) = delete;
    ScriptedModem &operator=(const ScriptedModem &) = delete;

    bool isReady() const { return !m_device.isEmpty() && m_fd >= 0; }
    // The end the program opens.
    const QString &device() const { return m_device; }
    // What arrived: each command without its carriage return, a message without its Ctrl-Z.
    QList<QByteArray> received() const;

private:
    void serve();
    QByteArray answer(const QByteArray &command, bool message);

    Mode m_mode;
    int m_reference;
    QProcess m_socat;
    QString m_device;
    int m_fd = -1;
    bool m_prompted = false;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QList<QByteArray> m_received;
    std::thread m_thread;
};

} // namespace orvane::test
