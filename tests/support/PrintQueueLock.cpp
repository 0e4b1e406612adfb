#include "PrintQueueLock.h"

#include "ToolOutput.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvane::test {

namespace {

// One lock per user, as the jobs' folder is: in /tmp, not the temporary folder of the test run
// (scripts/test gives each run its own), so that two runs side by side keep apart too.
QString lockPath()
{
    return QStringLiteral("/tmp/orvane-print-queues-%1.lock").arg(::getuid());
}

} // namespace

PrintQueueLock::PrintQueueLock()
{
    const QByteArray path = QFile::encodeName(lockPath());
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        qFatal("cannot open the print queues' lock %s: %s", path.constData(), strerror(errno));
    // flock goes with the process: a test that crashes holding it does not hold the others back.
    while (::flock(m_fd, LOCK_EX) != 0)
        if (errno != EINTR)
            qFatal("cannot take the print queues' lock %s: %s", path.constData(), strerror(errno));
}

PrintQueueLock::~PrintQueueLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

QString PrintQueueLock::folder()
{
    return QDir::home().filePath(QStringLiteral("PDF"));
}

bool PrintQueueLock::waitUntilIdle(int timeoutMs)
{
    const auto idle = [] {
        int exitCode = -1;
        // The jobs not yet ended, a line each that starts "<queue>-<number>".
        const QString pending = toolOutput(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &exitCode);
        if (exitCode != 0)
            return false;
        for (const QString &line : pending.split(u'\n'))
            if (line.startsWith(QLatin1String("Bill-")) || line.startsWith(QLatin1String("BARCODE-")))
                return false;
        return true;
    };
    return QTest::qWaitFor(idle, timeoutMs);
}

} // namespace orvane::test
