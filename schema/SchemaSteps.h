// The numbered schema steps of each database file and the upgrade that applies them.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace schema {

// Each database file has its own series of steps (folder of schema/).
enum class DatabaseFile {
    System,   // "RerereRuzedor.mdb" in the program folder
    Data,     // "Quelvar.mdb" in the company's data folder
    Session,  // "Session.mdb" in the company's report folder
    Settings, // "SETTINGS.mdb" of the analyzer link program
};

// The engine a database runs on; a data database may live on a PostgreSQL server.
enum class Engine { SQLite, PostgreSQL };
Engine engineOf(const QSqlDatabase &db);

struct Step
{
    int number = 0;   // from the file name "NNNN_what.sql"
    QString fileName; // as it stands in schema/<folder>/
    QString sql;
};

// Steps of one file in ascending order, as the engine takes them: a step is written once in
// schema/<folder>/ for both engines; schema/<folder>/postgresql/ holds the server's own text of a
// step, under the same number and name, only where it differs, and the steps only the server takes.
QList<Step> steps(DatabaseFile file, Engine engine = Engine::SQLite);
int latestVersion(DatabaseFile file, Engine engine = Engine::SQLite);

// Splits a script into complete SQL statements (comments kept inside, empty ones dropped).
QStringList splitStatements(const QString &script);

// What an upgrade tells whoever shows it; any member may be empty.
struct UpgradeHooks
{
    // Another program holds the database for writing (its own upgrade, as a rule): this one waits
    // for it, with `pulse` now and then, instead of failing at the busy time-out.
    std::function<void()> waiting;
    // The database held: `done` of `total` steps applied, from 0 before the first.
    std::function<void(int done, int total)> progress;
    // Now and then within a long step of a file, and while waiting.
    std::function<void()> pulse;
};
// How long a program waits for another's upgrade before it gives up.
inline constexpr int UpgradeWaitMs = 15 * 60 * 1000;

// Brings the open database up to the latest step: every missing step, and the new
// PRAGMA user_version, in one transaction. A failure carries the database's message with
// the step that failed and leaves the file as it was. On a server the applied steps are rows
// of SCHEMA_STEP; a database that holds tables but no SCHEMA_STEP belongs to another program
// and is refused with `ForeignDatabaseMessage` in the message.
orvane::Result<> upgrade(QSqlDatabase db, DatabaseFile file, const UpgradeHooks &hooks = {});
// How many steps the open database lacks (read without waiting for anyone); -1 when its version
// cannot be read.
int missingSteps(QSqlDatabase db, DatabaseFile file);
// On a server: the same inside a transaction the caller began and ends (a copy of a data file
// makes the tables and fills them in one transaction).
orvane::Result<> upgradeWithinTransaction(QSqlDatabase db, DatabaseFile file);
inline constexpr const char *ForeignDatabaseMessage = "holds tables of another program";

// The user_version of an open database (the highest applied step on a server), -1 when it
// cannot be read.
int currentVersion(QSqlDatabase db);

} // namespace schema
