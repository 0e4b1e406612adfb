// The upload list and the web list of one month (October 2026) filled into their grids from the data
// of a laboratory with 1,000,000 patients (the upload list's statement alone beside it), and a 5 MB
// upload in 255-byte chunks to pyftpdlib on loopback.
//   bench_exchange_ftp [--benchmark_...]   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR
// Reads only: the shared benchmark installation, generated once and reused.
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "exchange/UploadListStore.h"
#include "exchange/ui/frmUploadFTP.h"
#include "exchange/ui/frmwebtransfer.h"
#include "ftp_peer/FtpTestServer.h"
#include "platform/ftp/FtpClient.h"
#include "result_printing/ui/DocumentGridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);
const QDate monthStart(2026, 10, 1);
const QDate monthEnd(2026, 10, 31);

bool dataOpened = false;

// False, and the benchmark skipped with the reason, when the data did not open: a screen on it
// would stop at its message.
bool dataReady(benchmark::State &state)
{
    return datagen::setUpReady(state, dataOpened);
}

void BM_UploadListMonthIntoGrid(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    frmUploadFTP screen;
    screen.dtpstartdate->setDate(monthStart);
    screen.dtpenddate->setDate(monthEnd);
    screen.Combo1->setEditText(QStringLiteral("ALL"));
    for (auto _ : state)
        screen.Command1_Click();
    state.counters["rows"] = double(screen.model()->rowCount());
}
BENCHMARK(BM_UploadListMonthIntoGrid)->Unit(benchmark::kMillisecond);

// The floor: the upload list's own statement read to the end into plain values, nothing kept.
void BM_UploadListMonthBare(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    // Opened again if a screen closed it, as the screens' own reads do.
    const ConnectionUse use(DataConnectionName);
    if (!use.ok()) {
        state.SkipWithError(qPrintable(use.message()));
        return;
    }
    const QString sql = UploadListStore(use.database()).listStatement(false);
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q(use.database());
        q.setForwardOnly(true);
        q.prepare(sql);
        q.addBindValue(isoDate(monthStart));
        q.addBindValue(isoDate(monthEnd.addDays(1)));
        if (!q.exec()) {
            state.SkipWithError(qPrintable(q.lastError().text()));
            return;
        }
        rows = 0;
        while (q.next()) {
            for (int c = 0; c < 7; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_UploadListMonthBare)->Unit(benchmark::kMillisecond);

void BM_WebListMonthIntoGrid(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    frmwebtransfer screen;
    for (auto _ : state)
        screen.FillTransferGrid(monthStart, monthEnd);
    state.counters["rows"] = double(screen.model()->rowCount());
}
BENCHMARK(BM_WebListMonthIntoGrid)->Unit(benchmark::kMillisecond);

void BM_Upload5MbInChunks(benchmark::State &state)
{
    test::FtpTestServer server;
    if (!server.ok()) {
        state.SkipWithError(qPrintable(server.message()));
        return;
    }
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("report.pdf"));
    QFile file(local);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(5 * 1024 * 1024, 'x')) < 0) {
        state.SkipWithError("no file to upload");
        return;
    }
    file.close();
    ftp::cFTP ftp;
    if (!ftp.OpenConnection(server.address(), QStringLiteral("21"), QLatin1String(test::FtpTestServer::User),
                            QLatin1String(test::FtpTestServer::Password))) {
        state.SkipWithError(qPrintable(ftp.GetLastErrorMessage()));
        return;
    }
    ftp.SetTransferBinary();
    for (auto _ : state) {
        if (!ftp.FTPUploadFile(local, QStringLiteral("report.pdf"))) {
            state.SkipWithError(qPrintable(ftp.GetLastErrorMessage()));
            return;
        }
    }
}
BENCHMARK(BM_Upload5MbInChunks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv, [] {
        // Without the data the lists skip with the reason.
        dataOpened = !datagen::openBenchCompany(QStringLiteral("orvane-bench"), endDate).isEmpty();
    });
}
