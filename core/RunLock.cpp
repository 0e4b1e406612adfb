// Run locks over flock(2): never over fcntl locks, which SQLite uses and which a close of any
// other descriptor of the same file would drop.
#include "RunLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

QString errnoText(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

bool unsupported(int number)
{
    return number == ENOLCK || number == EOPNOTSUPP || number == ENOSYS || number == EINVAL ||
           number == EBADF;
}

} // namespace

RunLock::~RunLock()
{
    release();
}

RunLock::RunLock(RunLock &&other) noexcept
    : m_fd(other.m_fd), m_state(other.m_state), m_error(std::move(other.m_error))
{
    other.m_fd = -1;
    other.m_state = State::Failed;
}

RunLock &RunLock::operator=(RunLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        m_state = other.m_state;
        m_error = std::move(other.m_error);
        other.m_fd = -1;
        other.m_state = State::Failed;
    }
    return *this;
}

void RunLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_state == State::Held)
        m_state = State::Failed;
}

void RunLock::removeAndRelease(const QString &path)
{
    if (m_fd >= 0)
        ::unlink(QFile::encodeName(path).constData());
    release();
}

RunLock RunLock::create(const QString &path)
{
    RunLock lock;
    const QByteArray native = QFile::encodeName(path);
    lock.m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (lock.m_fd < 0) {
        lock.m_error = errnoText(errno);
        return lock;
    }
    if (::flock(lock.m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int number = errno;
        // Another job took the file for a dead run's in the moment before our lock.
        lock.m_state = unsupported(number) ? State::Unsupported : State::HeldByOther;
        lock.m_error = errnoText(number);
        if (lock.m_state == State::HeldByOther) {
            ::close(lock.m_fd);
            lock.m_fd = -1;
        }
        return lock;
    }
    // Still the file of that name: a job that took it in that moment may have removed it.
    struct stat held
    {
    };
    struct stat named
    {
    };
    if (::fstat(lock.m_fd, &held) != 0 || ::stat(native.constData(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
        ::close(lock.m_fd);
        lock.m_fd = -1;
        lock.m_state = State::HeldByOther;
        lock.m_error = QStringLiteral("the lock file was removed while it was made");
        return lock;
    }
    lock.m_state = State::Held;
    return lock;
}

RunLock RunLock::take(const QString &path)
{
    RunLock lock;
    const QByteArray native = QFile::encodeName(path);
    // Written to where it can be: a network file system's exclusive lock needs it.
    lock.m_fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (lock.m_fd < 0 && (errno == EISDIR || errno == EACCES))
        lock.m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (lock.m_fd < 0) {
        lock.m_error = errnoText(errno);
        return lock;
    }
    if (::flock(lock.m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int number = errno;
        lock.m_state = unsupported(number) ? State::Unsupported : State::HeldByOther;
        lock.m_error = errnoText(number);
        ::close(lock.m_fd);
        lock.m_fd = -1;
        return lock;
    }
    lock.m_state = State::Held;
    return lock;
}

} // namespace orvane
