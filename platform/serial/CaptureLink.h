// The received bytes of one analyzer line and the tick that hands them on: what both link windows share.
#pragma once

#include "SerialLink.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

namespace orvane::serial {

class CaptureLink : public QObject
{
    Q_OBJECT
public:
    // What may wait for the next tick: a stream faster than any analyzer's gets its tick early, so
    // noise never piles up between two ticks.
    static constexpr qsizetype Limit = 64 * 1024;

    explicit CaptureLink(QObject *parent = nullptr);

    SerialLink &port() { return m_port; }
    // What arrived and is not handled yet; the tick's handler takes what it uses out of it.
    QByteArray &received() { return m_received; }
    void clear();

    // Ticks every `intervalMs` from now on.
    void start(int intervalMs);
    // One tick: a lost port is tried again first, then the handler runs.
    void tickNow();

    // Ticks that came early because more than Limit bytes were waiting.
    int earlyTicks() const { return m_earlyTicks; }

signals:
    void appended(const QByteArray &bytes);
    void tick();
    void portLost(const QString &reason);
    void portBack();

private:
    SerialLink m_port;
    QByteArray m_received;
    QTimer m_timer;
    int m_earlyTicks = 0;
};

} // namespace orvane::serial
