// A child process in a group of its own, waited for with a time-out.
#include "platform/word/BoundedProcess.h"

#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace orvane::word {

Result<ProcessOutcome> BoundedProcess::run(const QString &program, const QStringList &arguments,
                                           int timeoutMs, const QProcessEnvironment &environment)
{
    using R = Result<ProcessOutcome>;
    QProcess child;
    child.setProgram(program);
    child.setArguments(arguments);
    child.setProcessEnvironment(environment);
    child.setChildProcessModifier([] { ::setpgid(0, 0); });
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted(10000))
        return R::refused(QStringLiteral("%1 can not be started: %2")
                              .arg(QFileInfo(program).fileName(), child.errorString()));
    const qint64 group = child.processId();
    if (!child.waitForFinished(timeoutMs)) {
        // Our child's group only: the child and the processes it started.
        if (group > 0)
            ::kill(-pid_t(group), SIGKILL);
        child.waitForFinished(5000);
        return R::failed(QStringLiteral("%1 did not finish within %2 seconds and was ended")
                             .arg(QFileInfo(program).fileName())
                             .arg(timeoutMs / 1000.0, 0, 'g', 3));
    }
    ProcessOutcome outcome;
    outcome.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    outcome.output = child.readAllStandardOutput();
    outcome.errors = child.readAllStandardError();
    // A child that ended before its helpers leaves them to its group; they go with it.
    if (group > 0)
        ::kill(-pid_t(group), SIGKILL);
    return R(outcome);
}

QString BoundedProcess::tail(const ProcessOutcome &outcome)
{
    QString text = QString::fromLocal8Bit(outcome.errors).trimmed();
    if (text.isEmpty())
        text = QString::fromLocal8Bit(outcome.output).trimmed();
    if (text.size() > 400)
        text = QStringLiteral("...") + text.right(400);
    return text;
}

} // namespace orvane::word
