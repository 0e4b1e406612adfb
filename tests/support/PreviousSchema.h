// A database as the previous version of the program left it: every step of its kind but the last.
#pragma once

#include "schema/SchemaSteps.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace orvane::test {

// Lays out the database at `location` (a new file's path, or a server location of an empty data
// database) with every step of `file` but the last, the way each engine records its steps; a file in WAL
// mode, as every file the program has opened. `andThen` gets the database once the steps are in (its
// users, say). What went wrong, or empty.
QString writePreviousSchema(const QString &location, schema::DatabaseFile file = schema::DatabaseFile::Data,
                            const std::function<void(QSqlDatabase)> &andThen = {});

} // namespace orvane::test
