// The pending test register of one month (October 2026, about 4,000 pending documents of 90,000)
// written to PDF from the data of a laboratory with 1,000,000 patients, and its query alone.
//   bench_print_runs [--benchmark_...]   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR
// Reads only: the shared benchmark installation, generated once and reused.
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "result_printing/PendingTestRegisterRows.h"
#include "result_printing/ui/PendingTestRegister.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);
const QDate monthStart(2026, 10, 1);
const QDate monthEnd(2026, 10, 31);

QTemporaryDir *workDir = nullptr;
// Why the data or the layout is not there; empty when it is.
QByteArray dataFailure;
QByteArray layoutFailure;

// The layout as this tree ships it, whatever the installation was laid out with; empty, with
// layoutFailure told, when it cannot be copied.
QString copyLayout()
{
    if (!workDir->isValid()) {
        layoutFailure = QStringLiteral("the work folder: %1").arg(workDir->errorString()).toUtf8();
        return {};
    }
    const QString reports = workDir->filePath(QStringLiteral("Reports"));
    QDir().mkpath(reports);
    QFile shipped(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports/rptPendingTestRegister.rpt"));
    if (!shipped.copy(QDir(reports).filePath(QStringLiteral("rptPendingTestRegister.rpt")))) {
        layoutFailure = QStringLiteral("%1: %2").arg(shipped.fileName(), shipped.errorString()).toUtf8();
        return {};
    }
    return reports;
}

void setUp()
{
    const QString folder = datagen::benchInstallation(QStringLiteral("orvane-bench"), endDate);
    if (folder.isEmpty()) {
        dataFailure = datagen::setUpFailure();
    } else {
        const QString data = QDir(folder).filePath(QStringLiteral("Templates/Quelvar.mdb"));
        if (Result<> o = openDatabaseFile(QLatin1String(DataConnectionName), data, DatabaseKind::Data); !o) {
            datagen::noteSetUpFailure(o.message());
            dataFailure = datagen::setUpFailure();
        }
    }
    const QString reports = copyLayout();
    LoginState &s = loginState();
    s.gCompanyId = 1;
    s.gReportLocation = reports;
    s.gPaperSize = 9;
    s.gTopMargin = 0.5;
    s.gBottomMargin = 0.5;
}

// False, and the benchmark skipped with `failure`, when that part of the set-up failed.
bool skipOn(benchmark::State &state, const QByteArray &failure)
{
    if (failure.isEmpty())
        return true;
    state.SkipWithError(failure.constData());
    return false;
}

void BM_PendingRegisterQuery(benchmark::State &state)
{
    if (!skipOn(state, dataFailure))
        return;
    qint64 rows = 0;
    for (auto _ : state) {
        ConnectionUse use(DataConnectionName);
        QSqlQuery q(use.database());
        q.setForwardOnly(true);
        q.prepare(PendingTestRegisterRows::sql());
        for (const QVariant &v : PendingTestRegisterRows::values(monthStart, monthEnd))
            q.addBindValue(v);
        if (!q.exec()) {
            state.SkipWithError(qPrintable(q.lastError().text()));
            return;
        }
        rows = 0;
        while (q.next())
            ++rows;
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PendingRegisterQuery)->Unit(benchmark::kMillisecond);

void BM_PendingRegisterMonthToPdf(benchmark::State &state)
{
    if (!skipOn(state, dataFailure) || !skipOn(state, layoutFailure))
        return;
    const QString pdf = workDir->filePath(QStringLiteral("pending.pdf"));
    for (auto _ : state) {
        if (!WritePendingTestRegister(monthStart, monthEnd, pdf)) {
            state.SkipWithError("the register was not written");
            return;
        }
    }
    state.counters["kB"] = double(QFileInfo(pdf).size()) / 1024.0;
    if (const QString keep = qEnvironmentVariable("ORVANE_KEEP_PDF"); !keep.isEmpty()) {
        QFile::remove(QDir(keep).filePath(QStringLiteral("pending-register-month.pdf")));
        QFile::copy(pdf, QDir(keep).filePath(QStringLiteral("pending-register-month.pdf")));
    }
}
BENCHMARK(BM_PendingRegisterMonthToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv, [] {
        static QTemporaryDir dir;
        workDir = &dir;
        // A part that fails is told; the benchmarks that need it skip with the reason.
        setUp();
    });
}
