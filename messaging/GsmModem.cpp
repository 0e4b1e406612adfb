// The modem dialogue of 3GPP TS 27.005 text mode over QSerialPort, read with blocking waits that
// never run past their time-outs.
#include "GsmModem.h"

#include "SmsText.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace orvane {

namespace {

// Replies are matched as one line after this: "\r\n+CMGS: 12\r\n\r\nOK\r\n" becomes "+CMGS: 12OK".
// The pattern in sendsms() relies on it, since "." does not match a line feed.
QString withoutLineEnds(QString text)
{
    return text.remove(u'\r').remove(u'\n');
}

// Ctrl-Z ends a message and ESC cancels it, so neither may come from the text, or what follows
// would reach the modem as commands.
QString withoutMessageEnds(QString text)
{
    return text.remove(QChar(0x1a)).remove(QChar(0x1b));
}

// A letter with marks as its plain letters ("\u00e9" as "e"); empty when it is more than that.
QString withoutMarks(const QString &character)
{
    QString plain;
    for (const QChar c : character.normalized(QString::NormalizationForm_KD)) {
        if (c.unicode() < 0x80)
            plain += c;
        else if (c.category() != QChar::Mark_NonSpacing)
            return {};
    }
    return plain;
}

// The text in plain ASCII for a modem without UTF-8: letters lose their marks, anything else
// becomes "?"; `unsendable` gets each character that does not go as it stands, once.
QString asciiText(const QString &text, QStringList *unsendable)
{
    QString ascii;
    ascii.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString one(text.at(i));
        // A surrogate pair is taken as one character, so an emoji becomes one "?" and is named
        // whole in `unsendable`, not as two broken halves.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            one += text.at(++i);
        if (one.size() == 1 && one.at(0).unicode() < 0x80) {
            ascii += one;
            continue;
        }
        if (!unsendable->contains(one))
            *unsendable << one;
        const QString plain = withoutMarks(one);
        ascii += plain.isEmpty() ? QStringLiteral("?") : plain;
    }
    return ascii;
}

} // namespace

// Reads text such as "9600,n,8,1": baud rate, parity, data bits and stop bits. Spaces around a
// part and the case of the parity letter do not matter; a missing, extra or unknown part refuses
// the whole text, and no default is put in its place.
std::optional<SerialSettings> SerialSettings::parse(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    SerialSettings s;
    bool ok = false;
    s.baudRate = parts.at(0).trimmed().toInt(&ok);
    if (!ok || s.baudRate <= 0)
        return std::nullopt;
    const QString parity = parts.at(1).trimmed().toLower();
    if (parity == u"n")
        s.parity = QSerialPort::NoParity;
    else if (parity == u"e")
        s.parity = QSerialPort::EvenParity;
    else if (parity == u"o")
        s.parity = QSerialPort::OddParity;
    else
        return std::nullopt;
    const int bits = parts.at(2).trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return std::nullopt;
    // The enum's values are the bit counts themselves, so a number already checked to be 5 to 8
    // can be cast.
    s.dataBits = QSerialPort::DataBits(bits);
    const QString stop = parts.at(3).trimmed();
    if (stop == u"1")
        s.stopBits = QSerialPort::OneStop;
    else if (stop == u"2")
        s.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return s;
}

GsmModem::GsmModem(ModemTimeouts timeouts) : m_timeouts(timeouts) {}

GsmModem::~GsmModem()
{
    close();
}

void GsmModem::close()
{
    // Closing a port that is not open would set an error on it, so this may be called at any time.
    if (m_port.isOpen())
        m_port.close();
}

// The endings are looked for before the line ends are removed, which is why they may contain
// "\r\n", but the returned text has none. `complete` tells an ending found from a time-out.
QString GsmModem::readUntil(const QStringList &endings, int timeoutMs, bool *complete)
{
    QByteArray received;
    // One deadline covers the whole reply, so a modem that sends a byte now and then cannot
    // stretch the wait.
    const QDeadlineTimer deadline(timeoutMs);
    *complete = false;
    while (true) {
        // Reading comes before waiting: bytes already in the buffer might not raise a new signal,
        // and the wait would then run to its end.
        received += m_port.readAll();
        // Latin-1 maps each byte to one character, so a reply cut at any byte still converts.
        const QString text = QString::fromLatin1(received);
        for (const QString &ending : endings) {
            if (text.contains(ending)) {
                *complete = true;
                return withoutLineEnds(text);
            }
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !m_port.waitForReadyRead(int(left)))
            break;
    }
    // Whatever arrived by the time-out is still returned, so callers can log a partial reply and
    // tell it from silence.
    received += m_port.readAll();
    return withoutLineEnds(QString::fromLatin1(received));
}

// Reports on what probe() has just done, and so relies on m_device, m_error and m_reply as probe()
// set them.
void GsmModem::WaitReply()
{
    m_log.clear();
    if (!m_error.isEmpty()) {
        WriteLog(m_error);
        WriteLog(QStringLiteral("Port: ") + m_device + QStringLiteral(" Not Valid!"));
        return;
    }
    bool complete = false;
    const QString received =
        readUntil({QStringLiteral("OK\r\n"), QStringLiteral("ERROR")}, m_timeouts.probeMs, &complete);
    // The port opened but nothing answered. m_reply stays empty, so probe() returns false in spite
    // of this log line.
    if (received.isEmpty()) {
        WriteLog(QStringLiteral("Port ") + m_device + QStringLiteral(" Connected!"));
        return;
    }
    m_reply = received;
    WriteLog(m_reply);
    if (m_reply.contains(QLatin1String("OK"))) {
        WriteLog(QStringLiteral("Device Connected!"));
    } else {
        WriteLog(QStringLiteral("Device DisConnected!"));
        WriteLog(m_reply);
    }
}

// Drops the port held before, opens the new one and asks "AT". After a success the port stays
// open, and sendsms() works on it.
bool GsmModem::probe(const QString &device, const QString &settings)
{
    close();
    m_device = device;
    // Both texts are cleared first because the verdict below rests on them; an "OK" left from an
    // earlier device would otherwise count for this one.
    m_error.clear();
    m_reply.clear();
    const std::optional<SerialSettings> s = SerialSettings::parse(settings);
    m_port.setPortName(device);
    if (!s) {
        m_error = QStringLiteral("The serial settings \"%1\" are not valid.").arg(settings);
    } else {
        m_port.setBaudRate(s->baudRate);
        m_port.setParity(s->parity);
        m_port.setDataBits(s->dataBits);
        m_port.setStopBits(s->stopBits);
        m_port.setFlowControl(QSerialPort::NoFlowControl);
        if (!m_port.open(QIODevice::ReadWrite))
            m_error = QStringLiteral(" %1  %2").arg(int(m_port.error())).arg(m_port.errorString());
    }
    if (m_error.isEmpty()) {
        // Bytes left in the buffers from before could be taken for the answer to "AT".
        m_port.clear();
        m_port.write("AT\r");
        m_port.waitForBytesWritten(m_timeouts.probeMs);
    }
    WaitReply();
    const bool ok = m_error.isEmpty() && m_reply.contains(QLatin1String("OK"));
    // On success the dialogue in the log gives way to a short summary; on failure it is kept and
    // the port and settings are added.
    if (ok) {
        m_log.clear();
        WriteLog(QStringLiteral("--->>>"));
        WriteLog(QStringLiteral("Port No: ") + device);
        WriteLog(QStringLiteral("Settings: ") + settings);
    } else {
        WriteLog(QStringLiteral("Port: ") + device + QStringLiteral("  Settings: ") + settings);
    }
    return ok;
}

// True only when an ending arrived in time and the reply holds no "ERROR". The reply stays in
// m_reply, where sendsms() looks to tell a refusal from silence.
bool GsmModem::command(const QString &text, int timeoutMs)
{
    WriteLog(text);
    m_port.write(text.toLatin1() + '\r');
    m_port.waitForBytesWritten(timeoutMs);
    bool complete = false;
    m_reply = readUntil({QStringLiteral("OK\r\n"), QStringLiteral("ERROR")}, timeoutMs, &complete);
    WriteLog(m_reply);
    return complete && !m_reply.contains(QLatin1String("ERROR"));
}

// Faults in the number or the text leave the first value empty and put the reason in the second; a
// failed dialogue puts `failed` in the first. Number and text are checked before the message is
// submitted, so nothing goes out for a bad one.
GsmModem::Sent GsmModem::sendsms(const QString &number, const QString &typed, const AgreeToChange &agree)
{
    const QString message = withoutMessageEnds(typed);
    const QString failed = QStringLiteral("Err.non inviato");
    m_log.clear();
    WriteLog(QStringLiteral("Inizializza Cellulare"));
    // This does not open the port itself: a probe() that opened it must come first.
    if (!m_port.isOpen())
        return {failed, QStringLiteral("Port: ") + m_device + QStringLiteral(" Not Valid!"), {}};
    const int wait = m_timeouts.commandMs;
    // Complete silence ends the attempt here; a modem that answers with an error is there and may
    // go on.
    if (!command(QStringLiteral("ATs0=0"), wait) && m_reply.isEmpty())
        return {failed, {}, {}};
    // Turns the echo off. With it on, the message's own text would come back in the reply, and a
    // text containing "ERROR" would read as a refusal.
    command(QStringLiteral("ATe0"), wait);
    if (number.trimmed().isEmpty())
        return {{}, QStringLiteral("Manca il numero del destinatario"), {}};
    const Result<QString> cleaned = cleanSmsNumber(number);
    if (!cleaned)
        return {{}, QStringLiteral("Il numero del destinatario non \u00e8 corretto"), {}};
    // The length is counted in UTF-16 units after the control characters are removed, so an emoji
    // counts as two.
    if (message.size() > SmsLength)
        return {{}, QStringLiteral("Il messaggio \u00e8 troppo lungo (max 160 caratteri)"), {}};
    // A text made up of nothing but the removed control characters also ends here.
    if (message.isEmpty())
        return {{}, QStringLiteral("Manca il Messaggio...."), {}};
    // The modem's answers to the queries and settings are logged; only text mode is a must.
    command(QStringLiteral("AT+CGSMS?"), wait);
    command(QStringLiteral("AT+CSCA?"), wait);
    // Without text mode, AT+CMGS expects a length instead of a phone number, so going on would
    // make no sense.
    if (!command(QStringLiteral("AT+CMGF=1"), wait)) {
        WriteLog(QStringLiteral("Errori nell'invio del messaggio"));
        return {failed, {}, {}};
    }
    // The text goes in the character set the modem took; a modem without UTF-8 gets plain ASCII,
    // and a text that does not fit it goes changed only once the clerk agreed.
    const bool utf8 = command(QStringLiteral("AT+CSCS=\"UTF-8\""), wait);
    if (!utf8)
        command(QStringLiteral("AT+CSCS=\"IRA\""), wait);
    command(QStringLiteral("AT+CSCS?"), wait);
    command(QStringLiteral("AT+CSMP=17,167,0,0"), wait);
    QString text = message;
    if (!utf8) {
        QStringList unsendable;
        text = asciiText(message, &unsendable);
        if (!unsendable.isEmpty()) {
            const QString named = unsendable.join(QLatin1Char(' '));
            WriteLog(QStringLiteral("The modem cannot send: ") + named);
            // With nobody to ask, a text that would have to change is refused rather than sent
            // changed.
            if (!agree)
                return {
                    {}, QStringLiteral("The message was not sent: the modem cannot send %1.").arg(named), {}};
            // The callback sees the characters concerned and the text as it would go. A refusal
            // returns three empty values, which sets the clerk's own choice apart from a failure.
            if (!agree(named, text))
                return {{}, {}, {}};
        }
    }

    // 145: an international number with "+"; 129 any other.
    const QString type = cleaned.value().startsWith(u'+') ? QStringLiteral("145") : QStringLiteral("129");
    const QString submit = QStringLiteral("AT+CMGS=\"%1\",%2").arg(cleaned.value(), type);
    WriteLog(submit);
    m_port.write(submit.toLatin1() + '\r');
    m_port.waitForBytesWritten(wait);
    bool complete = false;
    // The ">" is the modem's sign that it is ready for the text; the reply here has no OK to wait
    // for.
    m_reply = readUntil({QStringLiteral(">"), QStringLiteral("ERROR")}, wait, &complete);
    WriteLog(QStringLiteral("..1..   ") + QString::number(m_reply.size()) + QStringLiteral("  -") + m_reply);
    WriteLog(QString());
    // Without the prompt the text is held back, as the modem would read it as commands.
    if (!complete || m_reply.contains(QLatin1String("ERROR"))) {
        WriteLog(QStringLiteral("Errori nell'invio del messaggio"));
        WriteLog(QStringLiteral("Spegnere e accendere il cellulare"));
        return {failed, {}, {}};
    }
    WriteLog(QStringLiteral("Invio messaggio :\r\n") + text);
    // Ctrl-Z takes the place of the carriage return that ends a command. In the other branch the
    // text is already plain ASCII, so toLatin1() loses nothing.
    m_port.write((utf8 ? text.toUtf8() : text.toLatin1()) + '\x1a');
    m_port.waitForBytesWritten(wait);
    // "+CMGS: <reference>" then OK is success whatever the reference.
    m_reply = readUntil({QStringLiteral("OK\r\n"), QStringLiteral("ERROR")}, m_timeouts.submitMs, &complete);
    WriteLog(QStringLiteral("..2..   ") + QString::number(m_reply.size()) + QStringLiteral("  -") + m_reply);
    // A bare OK is not enough: "+CMGS: 12OK" matches, "OK" alone does not.
    static const QRegularExpression accepted(QStringLiteral("\\+CMGS:\\s*\\d+.*OK"));
    const bool sent = complete && accepted.match(m_reply).hasMatch();
    if (sent)
        WriteLog(QStringLiteral("Messaggio inviato correttamente"));
    else
        WriteLog(QStringLiteral("Errore nell'invio del messaggio"));
    // The third value is the text as it went to the modem, with any replaced characters, and is
    // returned after a failure as well.
    return {sent ? QStringLiteral("Mess. inviato") : failed, {}, text};
}

} // namespace orvane
