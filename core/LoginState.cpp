// The login state and the program folder.
#include "LoginState.h"

#include <QCoreApplication>
#include <QDir>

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

} // namespace orvane
