// The line settings text of the analyzer links and the stored port names.
#include "SerialSettings.h"

#include <QStringList>

namespace orvane::serial {

namespace {

// Turns stored texts into values for a serial port. parseSerialSettings() checks the four fields
// from left to right and returns at the first bad one through refuse(), which puts the whole text
// and the reason into one message. portDevice() stands apart and maps a stored port to a device
// path.
Result<SerialSettings> refuse(const QString &text, const QString &why)
{
    return Result<SerialSettings>::refused(
        QStringLiteral("The serial setting \"%1\" cannot be used: %2.").arg(text, why));
}

} // namespace

Result<SerialSettings> parseSerialSettings(const QString &text)
{
    // split() keeps empty parts, so "9600,N,8," has four and fails later at the stop bits, while
    // "9600,N,8,1," has five and is refused here.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return refuse(text,
                      QStringLiteral("it needs rate, parity, data bits and stop bits, as in 9600,N,8,1"));
    SerialSettings settings;
    bool ok = false;
    // toInt() clears ok for text such as "9600x" and for a number too large for an int; zero and
    // negative rates need the second test.
    settings.baudRate = parts[0].trimmed().toInt(&ok);
    if (!ok || settings.baudRate <= 0)
        return refuse(text, QStringLiteral("the rate is not a number"));

    const QString parity = parts[1].trimmed().toUpper();
    if (parity == QLatin1String("N"))
        settings.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("E"))
        settings.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("O"))
        settings.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("M"))
        settings.parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("S"))
        settings.parity = QSerialPort::SpaceParity;
    else
        return refuse(text, QStringLiteral("the parity must be N, E, O, M or S"));

    // The values of QSerialPort::DataBits are the bit counts themselves, so this range check makes
    // the cast below valid.
    const int dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8)
        return refuse(text, QStringLiteral("the data bits must be 5, 6, 7 or 8"));
    settings.dataBits = static_cast<QSerialPort::DataBits>(dataBits);

    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        settings.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("2"))
        settings.stopBits = QSerialPort::TwoStop;
    else if (stop == QLatin1String("1.5"))
        return refuse(text, QStringLiteral("1.5 stop bits are not available on this system; use 1 or 2"));
    else
        return refuse(text, QStringLiteral("the stop bits must be 1 or 2"));
    return settings;
}

QString portDevice(const QString &stored)
{
    const QString port = stored.trimmed();
    if (port.startsWith(QLatin1Char('/')))
        return port;
    bool ok = false;
    const int number = port.toInt(&ok);
    // Port 1 gives /dev/ttyS0 and 256 gives /dev/ttyS255; 0, 257 or a name without a leading slash
    // gives an empty text.
    if (ok && number >= 1 && number <= 256)
        return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    return {};
}

} // namespace orvane::serial
