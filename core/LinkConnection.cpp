// The connection of an analyzer link.
#include "LinkConnection.h"

#include "Connections.h"
#include "SqlDialect.h"

#include <QSqlQuery>

namespace orvane {

Result<> openLinkConnection(const QString &connectionName, const QString &location)
{
    if (Result<> o = openDatabaseFile(connectionName, location, DatabaseKind::Data); !o)
        return o;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // A server's writing unit sets its own bound on the writer lock.
    if (!dialectOf(db).isServer())
        QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(LinkBusyTimeoutMs));
    return {};
}

} // namespace orvane
