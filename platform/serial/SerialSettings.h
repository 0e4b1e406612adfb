// The line settings text of the analyzer links ("9600,N,8,1") and the stored port names.
#pragma once

#include "platform/base/Result.h"

#include <QSerialPort>
#include <QString>

namespace orvane::serial {

struct SerialSettings
{
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Rate, parity letter (N, E, O, M, S in either case), data bits (5 to 8) and stop bits (1 or 2),
// separated by commas. "1.5" stop bits are refused: the serial driver accepts the setting and then
// sends one stop bit, which the analyzer would read as framing errors.
Result<SerialSettings> parseSerialSettings(const QString &text);

// The device of a stored port: a path ("/dev/ttyUSB0") as it stands, a port number n of an older
// setting as /dev/ttyS(n-1); an empty text for anything else.
QString portDevice(const QString &stored);

} // namespace orvane::serial
