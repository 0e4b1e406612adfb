// Runs another program as our own child with a time-out. The child gets a process group of its
// own, so that on a time-out the child and what it started are ended, and nothing else.
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace orvane::word {

struct ProcessOutcome
{
    int exitCode = 0;
    QByteArray output; // standard output
    QByteArray errors; // standard error
};

class BoundedProcess
{
public:
    // Waits for the program to end. Refused when it can not be started; failed when it runs past
    // the time-out (it is then ended). A non-zero exit code is the caller's to judge.
    static Result<ProcessOutcome>
    run(const QString &program, const QStringList &arguments, int timeoutMs,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // The last lines a program wrote to standard error (or output), short enough for a message.
    static QString tail(const ProcessOutcome &outcome);
};

} // namespace orvane::word
