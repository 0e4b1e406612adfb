// The login state and the program folder.
#include "LoginState.h"

#include "DataServer.h"
#include <QCoreApplication>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>

#include <signal.h>
#include <unistd.h>

namespace orvane {

LoginState &loginState()
{
    static LoginState state;
    return state;
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("ORVANE_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    return QCoreApplication::applicationDirPath();
}

QString pathIn(const QString &folder, const QString &fileName)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + fileName);
}

QString dataDatabaseOf(const LoginState &state)
{
    const QString server = serverLocation(state.gDataServer);
    return server.isEmpty() ? pathIn(state.gDataLocation, QLatin1String(DataDatabaseName)) : server;
}

QString sessionDatabaseOf(const LoginState &state)
{
    if (serverLocation(state.gDataServer).isEmpty())
        return pathIn(state.gReportLocation, QLatin1String(SessionDatabaseName));
    // Removed with the program; for its owner only. The name carries the process id, so that a
    // later start can tell the folder of a program that was killed.
    static QTemporaryDir own(QDir::temp().filePath(
        QStringLiteral("orvane-session-%1-XXXXXX").arg(QCoreApplication::applicationPid())));
    return pathIn(own.path(), QLatin1String(SessionDatabaseName));
}

int removeAbandonedSessionFolders()
{
    static const QRegularExpression name(QStringLiteral("^orvane-session-(\\d+)-[A-Za-z0-9]{6}$"));
    const QDir temp = QDir::temp();
    int removed = 0;
    const QFileInfoList entries =
        temp.entryInfoList({QStringLiteral("orvane-session-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const auto match = name.match(entry.fileName());
        if (!match.hasMatch() || entry.isSymLink() || entry.ownerId() != ::getuid())
            continue;
        bool ok = false;
        const qint64 pid = match.captured(1).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid())
            continue;
        // Only a process that is gone: one that lives (or that we may not signal) keeps its folder.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        if (QDir(entry.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace orvane
