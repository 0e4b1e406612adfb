// The installation the benchmarks measure on: a generated laboratory, made once and reused.
#pragma once

#include <QDate>
#include <QString>

namespace datagen {

// The folder of an installation with ORVANE_BENCH_PATIENTS patients (default 1,000,000) over five
// years up to `endDate`: ORVANE_BENCH_DIR when set, else /tmp/<prefix>-N. Generated on first use.
QString benchInstallation(const QString &prefix, const QDate &endDate);

// The installation opened as company 1 of a login: the data connection on its data file, and the
// company and the data folder in the login state. Returns the installation's folder.
QString openBenchCompany(const QString &prefix, const QDate &endDate);

// The engine a benchmark measures on: the installation's data file, or the server database that
// ORVANE_BENCH_SERVER names (a location as a company row gives it), filled from that file with
// orvane-dbcopy's copy when it is still empty. Give the benchmarks one ORVANE_BENCH_DIR when they
// share a server database.
enum class Engine { File, Server };
bool benchServerSet();
// Opens (or reopens, when the engine changes) the connection on the installation's data database.
// Fatal when it cannot open; with Server and no ORVANE_BENCH_SERVER, false and nothing opened.
bool openBenchData(const QString &connectionName, const QString &folder, Engine engine);

} // namespace datagen
