// A GSM phone or modem on a serial device, driven by AT commands in SMS text mode. Every wait
// has a time-out; the dialogue is kept as log lines.
#pragma once

#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvane {

// "9600,n,8,1" as the serial port takes it.
struct SerialSettings
{
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    static std::optional<SerialSettings> parse(const QString &text);
};

struct ModemTimeouts
{
    int probeMs = 1000;   // the reply to "AT" when the window opens
    int commandMs = 5000; // each command's answer, and the "> " prompt
    int submitMs = 60000; // the answer after the message and Ctrl-Z
};

class GsmModem
{
public:
    explicit GsmModem(ModemTimeouts timeouts = {});
    ~GsmModem();

    // The opening sequence: opens the device, sends "AT" and waits for the reply. True when the
    // reply holds "OK".
    bool probe(const QString &device, const QString &settings);
    bool isOpen() const { return m_port.isOpen(); }
    void close();

    // Sends one message over the open port. The status is "Mess. inviato" or "Err.non inviato";
    // empty when a check stopped before anything was sent, with `refusal` telling why (empty when
    // the clerk chose not to send).
    struct Sent
    {
        QString status;
        QString refusal;
        QString text; // the message as it went to the modem
    };
    // Asked when the modem's character set cannot hold the whole text: the characters it cannot
    // hold and the text as it would go instead. True sends it so; without a question the message
    // is refused.
    using AgreeToChange = std::function<bool(const QString &unsendable, const QString &changed)>;
    Sent sendsms(const QString &number, const QString &message, const AgreeToChange &agree = {});

    // The dialogue since the last reply wait (the log box keeps only that).
    const QStringList &log() const { return m_log; }
    QString reply() const { return m_reply; }

private:
    // Waits until the answer ends in one of `endings` or the time is up; what arrived, without
    // carriage returns and line feeds.
    QString readUntil(const QStringList &endings, int timeoutMs, bool *complete);
    // "AT...": sent with one carriage return, its answer awaited.
    bool command(const QString &text, int timeoutMs);
    void WaitReply();
    void WriteLog(const QString &line) { m_log << line; }

    ModemTimeouts m_timeouts;
    QSerialPort m_port;
    QString m_device;
    QString m_error; // a failed open, kept for the reply wait
    QString m_reply;
    QStringList m_log;
};

} // namespace orvane
