// A lock that a running job holds on a file or folder, so that a later job can tell the leftovers
// of a killed run from the work of a live one.
#pragma once

#include <QString>

namespace orvane {

// An advisory lock (flock) held for as long as the object lives. The kernel lets it go when
// the process ends, however it ends, so a lock that can be taken belongs to nobody alive.
class RunLock
{
public:
    enum class State {
        Held,        // this object holds it
        HeldByOther, // a live run holds it
        Unsupported, // the file system gives no locks here: liveness is unknown
        Failed,      // the file could not be made or opened
    };

    RunLock() = default;
    ~RunLock();
    RunLock(RunLock &&other) noexcept;
    RunLock &operator=(RunLock &&other) noexcept;
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;

    // Makes a new lock file at `path` (which must not exist) and holds its lock.
    static RunLock create(const QString &path);
    // Takes the lock of an existing file or folder without waiting.
    static RunLock take(const QString &path);

    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }
    QString error() const { return m_error; }

    // Removes the lock file while the lock is still held (or was made here without one), then
    // lets the lock go.
    void removeAndRelease(const QString &path);
    void release();

private:
    int m_fd = -1;
    State m_state = State::Failed;
    QString m_error;
};

} // namespace orvane
