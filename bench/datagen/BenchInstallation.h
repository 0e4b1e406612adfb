// The installation the benchmarks measure on: a generated laboratory, made once and reused.
#pragma once

#include <QDate>
#include <QString>

#include <benchmark/benchmark.h>

namespace datagen {

// Why the last of these helpers failed ("ORVANE_BENCH_SERVER is not set" when the server was asked
// for and none is set), as a benchmark skips with it; they fail without ending the run.
const char *setUpFailure();
// Kept as setUpFailure (and told on standard error), for a helper's failure of their kind.
void noteSetUpFailure(const QString &text);
// Whether `ready`; when not, the benchmark is skipped with setUpFailure.
bool setUpReady(benchmark::State &state, bool ready);

// The folder of an installation with ORVANE_BENCH_PATIENTS patients (default 1,000,000) over five
// years up to `endDate`: ORVANE_BENCH_DIR when set, else /tmp/<prefix>-N. Generated on first use;
// a generation that fails leaves no folder behind. Empty when it fails.
QString benchInstallation(const QString &prefix, const QDate &endDate);

// The installation opened as company 1 of a login: the data connection on its data file, and the
// company and the data folder in the login state. Returns the installation's folder, empty when
// it fails.
QString openBenchCompany(const QString &prefix, const QDate &endDate);

// The engine a benchmark measures on: the installation's data file, or the server database that
// ORVANE_BENCH_SERVER names (a location as a company row gives it), filled from that file with
// orvane-dbcopy's copy when it is still empty. Give the benchmarks one ORVANE_BENCH_DIR when they
// share a server database.
enum class Engine { File, Server };
bool benchServerSet();
// Opens (or reopens, when the engine changes) the connection on the installation's data database.
// False when it cannot open, and with Server and no ORVANE_BENCH_SERVER (setUpFailure says which).
bool openBenchData(const QString &connectionName, const QString &folder, Engine engine);

} // namespace datagen
