// The run folders of e-mail runs, private to the user, and the removal of killed runs' folders.
#include "MailScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// Gives each e-mail run a folder of its own below a per-user base folder, and deletes it when the
// object is destroyed. Making one secures the base, sweeps away dead runs, then creates "run-",
// the process id and a random part, with a lock file inside. The lock tells a live run from a dead
// one; until the lock file exists, the process id in the folder's name does. The sweep can also
// run alone, and then creates nothing.
constexpr const char *RunPrefix = "run-";
constexpr const char *LockName = "run.lock";

Result<> privateBase(const QString &base)
{
    const QByteArray native = QFile::encodeName(base);
    // An entry that already exists is no error here; the checks below decide whether it may be
    // used. The chmod there also brings a folder left with a wider mode back to 0700.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return Result<>::failed(
            QStringLiteral("Could not make the scratch folder %1: %2")
                .arg(QDir::toNativeSeparators(base), QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st
    {
    };
    // Not a link, and ours: a folder someone else made in the shared temporary folder is not used.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        ::chmod(native.constData(), 0700) != 0)
        return Result<>::failed(
            QStringLiteral(
                "The scratch folder %1 is not a private folder of this user; remove it and try again.")
                .arg(QDir::toNativeSeparators(base)));
    return {};
}

bool isPrivateFolder(const QString &path)
{
    struct stat st
    {
    };
    // Unlike privateBase() this neither creates nor changes anything. lstat does not follow a
    // link, so a link fails S_ISDIR; one permission bit for group or others is enough to say no
    // (0750 & 077 leaves 050).
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

void removeDeadRuns(const QString &base)
{
    const QFileInfoList runs = QDir(base).entryInfoList({QLatin1String(RunPrefix) + QLatin1Char('*')},
                                                        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &run : runs) {
        const QString lockPath = QDir(run.absoluteFilePath()).filePath(QLatin1String(LockName));
        if (!QFileInfo::exists(lockPath)) {
            // Killed before its lock was made, or still making it: its process tells.
            const qint64 pid = run.fileName().section(QLatin1Char('-'), 1, 1).toLongLong();
            // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it
            // does, under another user. "run-4711-k3x" asks for 4711, while a part that is no
            // number gives 0 and counts as dead. Our own id is skipped because another make() in
            // this process may be between its mkdir and its lock.
            if (pid == ::getpid() || (pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM)))
                continue;
            QDir(run.absoluteFilePath()).removeRecursively();
            continue;
        }
        RunLock lock = RunLock::take(lockPath);
        if (!lock.held())
            continue;
        lock.release();
        QDir(run.absoluteFilePath()).removeRecursively();
    }
}

} // namespace

QString MailScratchFolder::base()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("orvane-mail-%1").arg(::getuid()));
}

void MailScratchFolder::removeLeftovers()
{
    const QString root = base();
    if (isPrivateFolder(root))
        removeDeadRuns(root);
}

Result<std::unique_ptr<MailScratchFolder>> MailScratchFolder::make()
{
    const QString root = base();
    if (Result<> o = privateBase(root); !o)
        return o;
    removeDeadRuns(root);
    // Only a name already taken is worth another try; any other mkdir error leaves the loop at
    // once and is reported below.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString name = QStringLiteral("%1%2-%3")
                                 .arg(QLatin1String(RunPrefix))
                                 .arg(::getpid())
                                 .arg(QString::number(QRandomGenerator::system()->generate64(), 36));
        const QString path = QDir(root).filePath(name);
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        RunLock lock = RunLock::create(QDir(path).filePath(QLatin1String(LockName)));
        // Without its lock file the folder would look like a run that is still starting, so it is
        // removed before the error is returned.
        if (lock.state() == RunLock::State::Failed) {
            QDir(path).removeRecursively();
            return Result<std::unique_ptr<MailScratchFolder>>::failed(
                QStringLiteral("Could not write in the folder %1: %2")
                    .arg(QDir::toNativeSeparators(path), lock.error()));
        }
        // The constructor is private, which std::make_unique could not reach.
        return std::unique_ptr<MailScratchFolder>(new MailScratchFolder(path, std::move(lock)));
    }
    return Result<std::unique_ptr<MailScratchFolder>>::failed(
        QStringLiteral("Could not make a folder in %1: %2")
            .arg(QDir::toNativeSeparators(root), QString::fromLocal8Bit(std::strerror(errno))));
}

MailScratchFolder::MailScratchFolder(QString path, RunLock lock)
    : m_path(std::move(path)), m_lock(std::move(lock))
{
}

MailScratchFolder::~MailScratchFolder()
{
    // The folder goes while the lock is still held, so a sweep in another process does not take it
    // for a dead run. Once the lock file itself is deleted, the sweep falls back on the process
    // id, which is still alive.
    QDir(m_path).removeRecursively();
    m_lock.release();
}

QString MailScratchFolder::filePath(const QString &fileName) const
{
    return QDir(m_path).filePath(fileName);
}

} // namespace orvane
