// The backup of the generated laboratory's data file (about 2.7 GB at 1,000,000 patients) into a
// zip archive, beside its floor: the same VACUUM INTO copy, then zlib's level 6 over the copy's
// bytes into a file, nothing else. The ratio of the two is the backup's own cost. The day's
// second backup, which replaces the entry, is measured beside the first.
//   bench_backup [--benchmark_...]   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR
// Only reads the installation the read-only benchmarks share; writes under the temporary folder.
#include "bench/datagen/BenchMain.h"
#include "core/DatabaseBackup.h"
#include "core/ScratchConnection.h"

#include "bench/datagen/BenchInstallation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include <time.h>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);

// Empty, with setUpFailure told, when the installation cannot be made.
QString dataFile()
{
    static const QString path = [] {
        const QString folder = datagen::benchInstallation(QStringLiteral("orvane-bench"), endDate);
        return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Templates/Quelvar.mdb"));
    }();
    return path;
}

// The data file, or empty with the benchmark skipped with the reason.
QString dataFileFor(benchmark::State &state)
{
    const QString data = dataFile();
    if (data.isEmpty())
        state.SkipWithError(datagen::setUpFailure());
    return data;
}

void BM_Backup(benchmark::State &state)
{
    const QString data = dataFileFor(state);
    if (data.isEmpty())
        return;
    QTemporaryDir target;
    double lastPercent = 0;
    for (auto _ : state) {
        const Result<QString> made = BackupDatabase(data, target.path(), [&](double percent) {
            lastPercent = percent;
            return true;
        });
        if (!made) {
            state.SkipWithError(qPrintable(made.message()));
            return;
        }
        state.PauseTiming();
        state.counters["archive_MB"] = double(QFileInfo(made.value()).size()) / 1e6;
        QFile::remove(made.value());
        state.ResumeTiming();
    }
    state.counters["data_MB"] = double(QFileInfo(data).size()) / 1e6;
    state.counters["last_percent"] = lastPercent;
}
BENCHMARK(BM_Backup)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The process's CPU seconds: the backup runs on one thread, so this holds on a busy machine too.
double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The day's second backup replaces the entry of the archive the first one wrote; it should cost
// what the first did. Only the second is timed; both are reported, in real and CPU seconds.
void BM_BackupSecondOfTheDay(benchmark::State &state)
{
    const QString data = dataFileFor(state);
    if (data.isEmpty())
        return;
    QTemporaryDir target;
    double firstSeconds = 0;
    double secondSeconds = 0;
    double firstCpu = 0;
    double secondCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer clock;
        clock.start();
        double cpu = cpuSeconds();
        const Result<QString> first = BackupDatabase(data, target.path());
        firstSeconds = double(clock.nsecsElapsed()) / 1e9;
        firstCpu = cpuSeconds() - cpu;
        state.ResumeTiming();
        if (!first) {
            state.SkipWithError(qPrintable(first.message()));
            return;
        }
        clock.restart();
        cpu = cpuSeconds();
        const Result<QString> second = BackupDatabase(data, target.path());
        secondSeconds = double(clock.nsecsElapsed()) / 1e9;
        secondCpu = cpuSeconds() - cpu;
        if (!second) {
            state.SkipWithError(qPrintable(second.message()));
            return;
        }
        state.PauseTiming();
        state.counters["archive_MB"] = double(QFileInfo(second.value()).size()) / 1e6;
        QFile::remove(second.value());
        state.ResumeTiming();
    }
    state.counters["first_s"] = firstSeconds;
    state.counters["second_s"] = secondSeconds;
    state.counters["second_to_first"] = firstSeconds > 0 ? secondSeconds / firstSeconds : 0;
    state.counters["first_cpu_s"] = firstCpu;
    state.counters["second_cpu_s"] = secondCpu;
    state.counters["second_to_first_cpu"] = firstCpu > 0 ? secondCpu / firstCpu : 0;
}
BENCHMARK(BM_BackupSecondOfTheDay)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// zlib at level 6 over a file into another, in 1 MiB blocks; false on a failure.
bool deflateFile(const QString &from, const QString &to, qint64 *written)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    std::vector<unsigned char> input(1 << 20);
    std::vector<unsigned char> output(1 << 20);
    int flush = Z_NO_FLUSH;
    *written = 0;
    do {
        const qint64 got = in.read(reinterpret_cast<char *>(input.data()), qint64(input.size()));
        if (got < 0)
            break;
        flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = input.data();
        z.avail_in = uInt(got);
        do {
            z.next_out = output.data();
            z.avail_out = uInt(output.size());
            deflate(&z, flush);
            const qint64 have = qint64(output.size() - z.avail_out);
            if (out.write(reinterpret_cast<const char *>(output.data()), have) != have) {
                deflateEnd(&z);
                return false;
            }
            *written += have;
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return true;
}

// The floor: the same copy, then level 6 over its bytes; each half timed on its own.
void BM_BackupFloor(benchmark::State &state)
{
    const QString data = dataFileFor(state);
    if (data.isEmpty())
        return;
    QTemporaryDir scratch;
    double snapshotSeconds = 0;
    double deflateSeconds = 0;
    for (auto _ : state) {
        const QString snapshot = scratch.filePath(QStringLiteral("Quelvar.mdb"));
        QElapsedTimer clock;
        clock.start();
        {
            ScratchConnection source(data);
            QSqlQuery q(source.database());
            q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(snapshot);
            if (!q.exec()) {
                state.SkipWithError(qPrintable(q.lastError().text()));
                return;
            }
        }
        snapshotSeconds = double(clock.nsecsElapsed()) / 1e9;
        clock.restart();
        qint64 written = 0;
        if (!deflateFile(snapshot, scratch.filePath(QStringLiteral("Quelvar.deflate")), &written)) {
            state.SkipWithError("deflate failed");
            return;
        }
        deflateSeconds = double(clock.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        state.counters["archive_MB"] = double(written) / 1e6;
        QFile::remove(snapshot);
        QFile::remove(scratch.filePath(QStringLiteral("Quelvar.deflate")));
        state.ResumeTiming();
    }
    state.counters["snapshot_s"] = snapshotSeconds;
    state.counters["deflate_s"] = deflateSeconds;
}
BENCHMARK(BM_BackupFloor)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The installation is generated before any clock runs.
    return datagen::runBenchmarks<QCoreApplication>(argc, argv, [] { dataFile(); });
}
