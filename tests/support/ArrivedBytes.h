// What a link's port has delivered since this was made, counted as it arrives: a tick of the link
// takes bytes out of what waits, so what waits cannot tell a test that its bytes are in.
#pragma once

#include "platform/serial/CaptureLink.h"

#include <QTest>

namespace orvane::test {

class ArrivedBytes
{
public:
    explicit ArrivedBytes(serial::CaptureLink &link)
        : m_connection(QObject::connect(&link, &serial::CaptureLink::appended,
                                        [this](const QByteArray &bytes) { m_count += bytes.size(); }))
    {
    }
    ~ArrivedBytes() { QObject::disconnect(m_connection); }
    ArrivedBytes(const ArrivedBytes &) = delete;
    ArrivedBytes &operator=(const ArrivedBytes &) = delete;

    qint64 count() const { return m_count; }
    // Until `total` bytes have arrived; a loaded machine's pseudo-terminal may take seconds.
    bool waitFor(qint64 total, int timeoutMs = 60000)
    {
        return QTest::qWaitFor([&] { return m_count >= total; }, timeoutMs) && m_count == total;
    }

private:
    qint64 m_count = 0;
    QMetaObject::Connection m_connection;
};

} // namespace orvane::test
