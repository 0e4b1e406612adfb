// A private SQLite connection to one file for one maintenance job, removed when done.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace orvane {

class ScratchConnection
{
public:
    // Opens an existing file only (a missing one is an error, never created). The busy
    // time-out says how long to wait for another connection's lock.
    explicit ScratchConnection(const QString &path, int busyTimeoutMs = 10000);
    ~ScratchConnection();
    ScratchConnection(const ScratchConnection &) = delete;
    ScratchConnection &operator=(const ScratchConnection &) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase database() const;

private:
    QString m_name;
    bool m_open = false;
};

} // namespace orvane
