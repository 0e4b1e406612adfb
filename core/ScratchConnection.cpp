// The scratch connection: a uniquely named QtSql connection that lives for one job.
#include "ScratchConnection.h"

#include <QFileInfo>
#include <QUrl>
#include <QUuid>

namespace orvane {

// The fresh UUID keeps jobs apart: addDatabase would replace an existing connection of the same
// name.
ScratchConnection::ScratchConnection(const QString &path, int busyTimeoutMs)
    : m_name(QStringLiteral("scratch:") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // mode=rw makes SQLite refuse a missing file; it counts only because QSQLITE_OPEN_URI is set
    // below.
    url.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    m_open = db.open();
}

ScratchConnection::~ScratchConnection()
{
    {
        // The inner block ends this handle before removeDatabase, which needs the connection to be
        // out of use.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ScratchConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

} // namespace orvane
