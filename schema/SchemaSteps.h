// The numbered schema steps of each database file and the upgrade that applies them.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace schema {

// Each database file has its own series of steps (folder of schema/).
enum class DatabaseFile {
    System,   // "RerereRuzedor.mdb" in the program folder
    Data,     // "Quelvar.mdb" in the company's data folder
    Session,  // "Session.mdb" in the company's report folder
    Settings, // "SETTINGS.mdb" of the analyzer link program
};

struct Step
{
    int number = 0;   // from the file name "NNNN_what.sql"
    QString fileName; // as it stands in schema/<folder>/
    QString sql;
};

// Steps of one file in ascending order.
QList<Step> steps(DatabaseFile file);
int latestVersion(DatabaseFile file);

// Splits a script into complete SQL statements (comments kept inside, empty ones dropped).
QStringList splitStatements(const QString &script);

// Brings the open database up to the latest step: every missing step, and the new
// PRAGMA user_version, in one transaction. A failure carries the database's message with
// the step that failed and leaves the file as it was.
orvane::Result<> upgrade(QSqlDatabase db, DatabaseFile file);

// The user_version of an open database, -1 when it cannot be read.
int currentVersion(QSqlDatabase db);

} // namespace schema
