// The received bytes of one analyzer line and its tick.
#include "CaptureLink.h"

namespace orvane::serial {

// Gathers the bytes of a serial port in one buffer and emits tick(), on a timer or early, for a
// handler to take them out; a tick by itself removes nothing.
CaptureLink::CaptureLink(QObject *parent) : QObject(parent)
{
    connect(&m_port, &SerialLink::bytesArrived, this, [this](const QByteArray &bytes) {
        m_received += bytes;
        emit appended(bytes);
        if (m_received.size() > Limit) {
            ++m_earlyTicks;
            emit tick();
        }
    });
    connect(&m_port, &SerialLink::lost, this, &CaptureLink::portLost);
    connect(&m_timer, &QTimer::timeout, this, &CaptureLink::tickNow);
}

void CaptureLink::clear()
{
    m_received.clear();
}

void CaptureLink::start(int intervalMs)
{
    m_timer.start(intervalMs);
}

void CaptureLink::tickNow()
{
    // portBack() goes out before tick(), and a failed reopen emits nothing.
    if (m_port.isLost() && m_port.reopen().ok())
        emit portBack();
    emit tick();
}

} // namespace orvane::serial
