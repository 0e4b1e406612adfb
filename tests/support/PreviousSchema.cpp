#include "PreviousSchema.h"

#include "core/BoundQuery.h"
#include "core/Connections.h"
#include "core/DataServer.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane::test {

QString writePreviousSchema(const QString &location, schema::DatabaseFile file,
                            const std::function<void(QSqlDatabase)> &andThen)
{
    const QString name = QStringLiteral("test:previous");
    const bool server = isServerLocation(location);
    if (server) {
        if (!connectServerDatabase(name, location))
            return QStringLiteral("no server database at ") + location;
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(location);
        if (!db.open())
            return db.lastError().text();
    }
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::database(name);
        const QList<schema::Step> steps =
            schema::steps(file, server ? schema::Engine::PostgreSQL : schema::Engine::SQLite);
        QSqlQuery q(db);
        QStringList statements{QStringLiteral("BEGIN")};
        if (server)
            statements << QStringLiteral(
                "CREATE TABLE SCHEMA_STEP (Step INTEGER PRIMARY KEY, FileName TEXT NOT "
                "NULL, Applied TEXT NOT NULL DEFAULT '2025-07-01 00:00:00')");
        else
            statements.prepend(QStringLiteral("PRAGMA journal_mode=WAL"));
        for (const QString &sql : std::as_const(statements))
            if (failure.isEmpty() && !q.exec(sql))
                failure = q.lastError().text();
        for (const schema::Step &s : steps.mid(0, steps.size() - 1)) {
            const QStringList parts = server ? QStringList{s.sql} : schema::splitStatements(s.sql);
            for (const QString &sql : parts)
                if (failure.isEmpty() && !q.exec(sql))
                    failure = s.fileName + u' ' + q.lastError().text();
            if (failure.isEmpty() &&
                !(server
                      ? execBound(q, QStringLiteral("INSERT INTO SCHEMA_STEP (Step, FileName) VALUES (?, ?)"),
                                  {s.number, s.fileName})
                            .ok()
                      : q.exec(QStringLiteral("PRAGMA user_version = %1").arg(s.number))))
                failure = q.lastError().text();
        }
        if (failure.isEmpty() && !q.exec(QStringLiteral("COMMIT")))
            failure = q.lastError().text();
        if (failure.isEmpty() && andThen)
            andThen(db);
    }
    dropConnection(name);
    return failure;
}

} // namespace orvane::test
