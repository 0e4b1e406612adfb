// The dashboard's whole computation for one day and for one month, and its pending balances, on
// the data database of a big laboratory.
//   bench_dashboard [--benchmark_...]   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR
// Reads only: the installation is generated once (default /tmp/orvane-bench-dashboard-N) and reused.
#include "bench/datagen/BenchInstallation.h"
#include "core/Connections.h"
#include "reports/DashboardStore.h"

#include <QCoreApplication>
#include <QDir>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);

QSqlDatabase dataConnection()
{
    static bool opened = false;
    if (!opened) {
        const QString folder = datagen::benchInstallation(QStringLiteral("orvane-bench-dashboard"), endDate);
        const QString data = QDir(folder).filePath(QStringLiteral("Templates/Quelvar.mdb"));
        if (Result<> o = openDatabaseFile(QLatin1String(DataConnectionName), data, DatabaseKind::Data); !o)
            qFatal("%s", qPrintable(o.message()));
        opened = true;
    }
    return gDataConnection();
}

void compute(benchmark::State &state, const QDate &start, DashboardMode mode)
{
    const DashboardStore store(dataConnection());
    for (auto _ : state) {
        Result<DashboardFigures> r = store.compute(start, endDate, mode);
        if (!r)
            qFatal("%s", qPrintable(r.message()));
        benchmark::DoNotOptimize(r.value().patients);
    }
}

void BM_DashboardDay(benchmark::State &state)
{
    compute(state, endDate, DashboardMode::Day);
}
BENCHMARK(BM_DashboardDay)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_DashboardMonth(benchmark::State &state)
{
    compute(state, QDate(2026, 11, 1), DashboardMode::Period);
}
BENCHMARK(BM_DashboardMonth)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_PendingBalances(benchmark::State &state)
{
    const DashboardStore store(dataConnection());
    for (auto _ : state) {
        Result<QList<PendingDoctor>> r = store.pendingBalances(false);
        if (!r)
            qFatal("%s", qPrintable(r.message()));
        benchmark::DoNotOptimize(r.value().size());
    }
}
BENCHMARK(BM_PendingBalances)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
