// The test runs' kept server sessions: a connection that closes leaves its session for the next open
// with the same parameters, made as a new session would be, its prepared statements kept. Every test
// opens and closes its connections, and a new session is a server process started.
#pragma once

#include "platform/pgsql/PgDriver.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace orvane::test {

class KeptSessions final : public pgsql::SessionKeeper
{
public:
    // The one of the process, shared by the connections of every thread.
    static KeptSessions &instance();
    ~KeptSessions() override;
    // Installed into the driver, or taken out (the kept sessions end then).
    void setOn(bool on);
    bool isOn() const;

    // A kept session still alive and outside any transaction, now the caller's; null when none.
    std::unique_ptr<pgsql::Session> take(const QByteArray &key) override;
    // Kept as a new session would be: its transaction rolled back, its settings, locks, cursors,
    // temporary tables and listens dropped, then its start settings run again (its prepared statements
    // stay). One that cannot be made so, or one too many, ends instead.
    void keep(const QByteArray &key, std::unique_ptr<pgsql::Session> session) override;

    // Ends the kept sessions on `database` (before it is dropped or renamed), or every one.
    void close(const QString &database = {});
    // How many are kept, on `database` or on any, and their server processes.
    int count(const QString &database = {});
    QList<int> pids(const QString &database = {});

private:
    KeptSessions() = default;
    struct Kept
    {
        QByteArray key;
        std::unique_ptr<pgsql::Session> session;
    };
    static bool onDatabase(const Kept &k, const QString &database);

    std::mutex m_mutex;
    std::vector<Kept> m_kept; // the oldest first
    std::atomic_bool m_on{false};
};

// Kept sessions on for its scope, or off, as a test wants them; as they were afterwards.
class SessionKeeping
{
public:
    explicit SessionKeeping(bool on) : m_was(KeptSessions::instance().isOn())
    {
        KeptSessions::instance().setOn(on);
    }
    ~SessionKeeping() { KeptSessions::instance().setOn(m_was); }
    SessionKeeping(const SessionKeeping &) = delete;
    SessionKeeping &operator=(const SessionKeeping &) = delete;

private:
    bool m_was;
};

} // namespace orvane::test
