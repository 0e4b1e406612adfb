// The accounting export's three costs: Get Data for one category over one month, writing Bills.xml
// with 10,000 vouchers into place, and reading a 1 MB import log into a multi-line box.
//   bench_tally [--benchmark_...]   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR
// Nothing here writes to the database, so it reads the installation the read-only benchmarks share.
#include "bench/datagen/BenchMain.h"
#include "core/Connections.h"
#include "exchange/TallyBillStore.h"
#include "exchange/TallyFiles.h"
#include "exchange/TallyImportLog.h"

#include "bench/datagen/BenchInstallation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);

// False, with setUpFailure told, when the installation cannot be made or opened.
bool dataOpen()
{
    static const bool opened = datagen::openBenchData(
        QLatin1String(DataConnectionName),
        datagen::benchInstallation(QStringLiteral("orvane-bench"), endDate), datagen::Engine::File);
    return opened;
}

// Arguments: the category's index in the export's options.
void BM_TallyGetData(benchmark::State &state)
{
    if (!datagen::setUpReady(state, dataOpen()))
        return;
    const TallyCategoryInfo &info = tallyCategories()[state.range(0)];
    const TallyBillStore store(QSqlDatabase::database(QLatin1String(DataConnectionName)));
    qint64 bills = 0;
    for (auto _ : state) {
        const auto listed = store.loadBills(info.letter, QDate(2026, 11, 1), endDate);
        if (!listed) {
            state.SkipWithError(qPrintable(listed.message()));
            break;
        }
        bills = listed.value().size();
    }
    state.SetLabel(info.caption);
    state.counters["bills"] = double(bills);
}
BENCHMARK(BM_TallyGetData)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Argument 0: the bytes only; 1: the bytes written into place (temporary file, sync, rename).
void BM_TallyBillsFile(benchmark::State &state)
{
    const bool place = state.range(0) == 1;
    QList<TallyBill> bills;
    for (int i = 0; i < 10000; ++i)
        bills << TallyBill{i + 1, QDate(2026, 11, 1).addDays(i % 30),
                           QStringLiteral("Patient R\u00e9nuka %1").arg(i), 150.0 + (i % 97) * 12.5,
                           QStringLiteral("%1/Patient %1/%2/01-Nov-2026/P").arg(i).arg(i % 400)};
    QTemporaryDir dir;
    qint64 size = 0;
    for (auto _ : state) {
        const Result<QByteArray> bytes = tallyBillsFile(QStringLiteral("PATHALOGY"), bills);
        const Result<QString> placed =
            !bytes  ? Result<QString>(bytes.outcome())
            : place ? placeTallyFile(dir.path(), QLatin1String(TallyBillsFileName), bytes.value())
                    : Result<QString>(QString());
        if (!placed) {
            state.SkipWithError(qPrintable(placed.message()));
            break;
        }
        size = bytes.value().size();
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_TallyBillsFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Argument 0: the log read and split; 1: also shown in the box.
void BM_TallyImportLog(benchmark::State &state)
{
    const bool show = state.range(0) == 1;
    QTemporaryDir dir;
    QFile log(QDir(dir.path()).filePath(QLatin1String(TallyImportLogName)));
    if (!log.open(QIODevice::WriteOnly)) {
        state.SkipWithError(qPrintable(log.errorString()));
        return;
    }
    for (int line = 0; log.size() < 1024 * 1024; ++line)
        log.write(QStringLiteral("%1, Voucher Receipt, \"Ledger 'HISTOPATHALOGY CHARGES', does not exist\", "
                                 "Bill No %1\r\n")
                      .arg(line)
                      .toLatin1());
    log.close();
    qint64 fields = 0;
    for (auto _ : state) {
        // A new box, as each opening of the viewer has, set up as its box is; its making and its
        // going are not counted.
        std::unique_ptr<QPlainTextEdit> box;
        if (show) {
            state.PauseTiming();
            box = std::make_unique<QPlainTextEdit>();
            box->setReadOnly(true);
            box->setLineWrapMode(QPlainTextEdit::NoWrap);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            box->resize(640, 480);
            box->show();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        const Result<QStringList> read = readTallyImportLog(dir.path());
        if (!read) {
            state.SkipWithError(qPrintable(read.message()));
            break;
        }
        if (box) {
            box->setPlainText(read.value().join(QLatin1Char('\n')));
            QCoreApplication::processEvents();
            state.PauseTiming();
            box.reset();
            state.ResumeTiming();
        }
        fields = read.value().size();
    }
    state.counters["fields"] = double(fields);
}
BENCHMARK(BM_TallyImportLog)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv);
}
