/*
 * Runs a tool through QProcess and hands back its output only after a normal exit; the text
 * version decodes what the byte version returns.
 */
#include "ToolOutput.h"

#include <QProcess>

namespace orvane::test {

QByteArray toolBytes(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess p;
    p.start(program, arguments);
    const bool finished = p.waitForFinished(60000);
    if (!finished) {
        p.kill();
        p.waitForFinished();
    }
    // A non-zero exit code still counts as run, so its output is kept.
    const bool ran = finished && p.exitStatus() == QProcess::NormalExit;
    if (exitCode)
        *exitCode = ran ? p.exitCode() : -1;
    return ran ? p.readAllStandardOutput() : QByteArray();
}

QString toolOutput(const QString &program, const QStringList &arguments, int *exitCode)
{
    return QString::fromUtf8(toolBytes(program, arguments, exitCode));
}

} // namespace orvane::test
