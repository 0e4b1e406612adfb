// The login state and the program folder.
#include "LoginState.h"

#include "DataServer.h"
#include <QCoreApplication>

#include <QDir>
#include <QTemporaryDir>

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
    // Removed with the program; for its owner only.
    static QTemporaryDir own(QDir::temp().filePath(QStringLiteral("orvane-session-XXXXXX")));
    return pathIn(own.path(), QLatin1String(SessionDatabaseName));
}

} // namespace orvane
