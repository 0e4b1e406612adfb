// Where the company program finds its database, and its one connection to it.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

namespace company {

inline constexpr const char *ConnectionName = "CompanyConnection";
inline constexpr const char *DatabaseFileName = "RerereRuzedor.mdb";

// "RerereRuzedor.mdb" of $ORVANE_HOME when set, else of the program's own folder.
QString databasePath();

// Opens an existing file under `connectionName` (WAL, busy time-out) and brings its schema up
// to date. A missing file is an error: the installation provides it.
orvane::Result<QSqlDatabase> openDatabase(const QString &path,
                                          const QString &connectionName = ConnectionName);
// Creates a new file with the latest schema and opens it (installation, tests).
orvane::Result<QSqlDatabase> createDatabase(const QString &path,
                                            const QString &connectionName = ConnectionName);
void closeDatabase(const QString &connectionName = ConnectionName);

} // namespace company
