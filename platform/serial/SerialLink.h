// One analyzer's serial line: opened with a settings text, bytes in as they arrive, never written to.
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

namespace orvane::serial {

enum class OpenFault { None, BadSettings, NotFound, Permission, InUse, Other };

class SerialLink : public QObject
{
    Q_OBJECT
public:
    explicit SerialLink(QObject *parent = nullptr);
    ~SerialLink() override;

    // Opens `device` with the settings text ("9600,N,8,1"), without flow control, with the RTS line
    // on or off. A port open before is closed first. The message of a refusal says what to do (a
    // port refused for rights names the group dialout); `fault` tells which kind it was.
    Result<> open(const QString &device, const QString &settingsText, bool requestToSend,
                  OpenFault *fault = nullptr);
    // Opens again with what the last open was given; for the ticks after the port was lost.
    Result<> reopen();
    void close();
    bool isOpen() const;
    // True from a lost port, or an open that failed on a port that may come later, to the next
    // successful open or close.
    bool isLost() const { return m_lost; }
    const QString &device() const { return m_device; }

    // The serial ports of the machine, by device path; none is opened to find them.
    static QStringList availablePorts();

signals:
    void bytesArrived(const QByteArray &bytes);
    // The device went away (unplugged, peer ended): the port is closed already.
    void lost(const QString &reason);

private:
    void readWaiting();
    void portError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QString m_device;
    QString m_settingsText;
    bool m_requestToSend = false;
    bool m_lost = false;
};

} // namespace orvane::serial
