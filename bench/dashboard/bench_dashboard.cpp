// The dashboard's whole computation for one day and for one month, and its pending balances, on
// the data database of a big laboratory.
//   bench_dashboard [--benchmark_...]   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR,
//   ORVANE_BENCH_SERVER (each one again on that server database, filled from the file when empty)
// Reads only: the installation is generated once (default /tmp/orvane-bench-dashboard-N) and reused.
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "core/Connections.h"
#include "reports/DashboardStore.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <optional>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);

// Null when the engine is the server and none is set.
std::optional<QSqlDatabase> dataConnection(datagen::Engine engine)
{
    static const QString folder =
        datagen::benchInstallation(QStringLiteral("orvane-bench-dashboard"), endDate);
    const QString name =
        engine == datagen::Engine::File ? QStringLiteral("bench") : QStringLiteral("bench-server");
    if (!datagen::openBenchData(name, folder, engine))
        return std::nullopt;
    return QSqlDatabase::database(name);
}

void compute(benchmark::State &state, datagen::Engine engine, const QDate &start, DashboardMode mode)
{
    const std::optional<QSqlDatabase> db = dataConnection(engine);
    if (!db) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    const DashboardStore store(*db);
    for (auto _ : state) {
        Result<DashboardFigures> r = store.compute(start, endDate, mode);
        if (!r) {
            state.SkipWithError(qPrintable(r.message()));
            break;
        }
        benchmark::DoNotOptimize(r.value().patients);
    }
}

void BM_DashboardDay(benchmark::State &state, datagen::Engine engine)
{
    compute(state, engine, endDate, DashboardMode::Day);
}
BENCHMARK_CAPTURE(BM_DashboardDay, file, datagen::Engine::File)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(BM_DashboardDay, server, datagen::Engine::Server)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

void BM_DashboardMonth(benchmark::State &state, datagen::Engine engine)
{
    compute(state, engine, QDate(2026, 11, 1), DashboardMode::Period);
}
BENCHMARK_CAPTURE(BM_DashboardMonth, file, datagen::Engine::File)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(BM_DashboardMonth, server, datagen::Engine::Server)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

void BM_PendingBalances(benchmark::State &state, datagen::Engine engine)
{
    const std::optional<QSqlDatabase> db = dataConnection(engine);
    if (!db) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    const DashboardStore store(*db);
    for (auto _ : state) {
        Result<QList<PendingDoctor>> r = store.pendingBalances(false);
        if (!r) {
            state.SkipWithError(qPrintable(r.message()));
            return;
        }
        benchmark::DoNotOptimize(r.value().size());
    }
}
BENCHMARK_CAPTURE(BM_PendingBalances, file, datagen::Engine::File)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(BM_PendingBalances, server, datagen::Engine::Server)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QCoreApplication>(argc, argv);
}
