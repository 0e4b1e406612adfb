// One analyzer's serial line over QSerialPort.
#include "SerialLink.h"

#include "SerialSettings.h"

#include <QSerialPortInfo>

namespace orvane::serial {

// Wraps a QSerialPort that is only read: open() parses the settings and opens the device,
// readWaiting() passes on what arrives, and portError() closes the port when reading fails. m_lost
// tells the owner whether another try makes sense. Nothing here retries by itself: the owner asks
// isLost() and calls reopen(), which repeats the arguments that open() stored.
SerialLink::SerialLink(QObject *parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::readWaiting);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::portError);
}

SerialLink::~SerialLink()
{
    close();
}

Result<> SerialLink::open(const QString &device, const QString &settingsText, bool requestToSend,
                          OpenFault *fault)
{
    // The refusals go through here so that the fault, m_lost and the message agree. Bad settings
    // or a blank device leave m_lost false, as the same values would fail again.
    auto failWith = [this, fault](OpenFault kind, const QString &message) {
        if (fault)
            *fault = kind;
        // A port that is missing or held now may come (back) later: the ticks try it as a lost one.
        m_lost = kind != OpenFault::BadSettings && !m_device.trimmed().isEmpty();
        return Result<>::refused(message);
    };
    if (fault)
        *fault = OpenFault::None;
    // The old port is closed before the new arguments are checked, so a refused open() also ends a
    // link that was working. The arguments are stored before the checks as well, which lets
    // reopen() repeat an open that failed.
    close();
    m_device = device;
    m_settingsText = settingsText;
    m_requestToSend = requestToSend;
    if (device.trimmed().isEmpty())
        return failWith(OpenFault::NotFound, QStringLiteral("No serial port is set."));
    const Result<SerialSettings> settings = parseSerialSettings(settingsText);
    if (!settings)
        return failWith(OpenFault::BadSettings, settings.message());

    // QSerialPort keeps values set while it is closed and applies them when it opens.
    m_port.setPortName(device);
    m_port.setBaudRate(settings.value().baudRate);
    m_port.setParity(settings.value().parity);
    m_port.setDataBits(settings.value().dataBits);
    m_port.setStopBits(settings.value().stopBits);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadOnly)) {
        // Both are read before clearError(), which resets the port's error state.
        const QSerialPort::SerialPortError error = m_port.error();
        const QString text = m_port.errorString();
        m_port.clearError();
        switch (error) {
        case QSerialPort::DeviceNotFoundError:
            return failWith(OpenFault::NotFound,
                            QStringLiteral("The serial port %1 does not exist.").arg(device));
        case QSerialPort::PermissionError:
            return failWith(
                OpenFault::Permission,
                QStringLiteral("The serial port %1 cannot be opened: %2. If no other program holds it, "
                               "the user needs to be in the group dialout (sudo adduser $USER dialout, "
                               "then log in again).")
                    .arg(device, text));
        case QSerialPort::OpenError:
            return failWith(OpenFault::InUse,
                            QStringLiteral("The serial port %1 is in use: %2").arg(device, text));
        default:
            return failWith(OpenFault::Other,
                            QStringLiteral("The serial port %1 cannot be opened: %2").arg(device, text));
        }
    }
    // Pseudo-terminals have no RTS line: the request fails there and the link works without it.
    if (!m_port.setRequestToSend(requestToSend))
        m_port.clearError();
    m_lost = false;
    return {};
}

Result<> SerialLink::reopen()
{
    return open(m_device, m_settingsText, m_requestToSend);
}

void SerialLink::close()
{
    // A port closed on purpose is not lost, so a tick that asks isLost() leaves it closed.
    m_lost = false;
    if (m_port.isOpen())
        m_port.close();
}

bool SerialLink::isOpen() const
{
    return m_port.isOpen();
}

QStringList SerialLink::availablePorts()
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    ports.sort();
    return ports;
}

void SerialLink::readWaiting()
{
    // The bytes come in whatever pieces the port delivers; a record may be split over several
    // signals.
    const QByteArray bytes = m_port.readAll();
    if (!bytes.isEmpty())
        emit bytesArrived(bytes);
}

void SerialLink::portError(QSerialPort::SerialPortError error)
{
    // A vanished peer leaves the port open and reports a read error without end: close at the first.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    // Further errors after the close end here, so one loss emits lost() once.
    if (!m_port.isOpen())
        return;
    const QString reason = m_port.errorString();
    m_port.close();
    m_port.clearError();
    // Set before the signal, so a slot that asks isLost() already gets true.
    m_lost = true;
    emit lost(reason);
}

} // namespace orvane::serial
