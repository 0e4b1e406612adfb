// The register screens on the data of a laboratory with 1,000,000 patients, through the screens as a
// person uses them, up to the report window (its first page drawn):
//   a month's daily entry register (October 2026), every centre's register of that month, one day's
//   work sheet of every pathology test done that day, and a month's patient tick list filled and
//   ticked whole with Select All.
//   bench_registers [--benchmark_...]   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR,
//   ORVANE_BENCH_SERVER (each one again on that server database, filled from the file when empty)
// Reads only: the shared benchmark installation, generated once and reused.
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/Seams.h"
#include "core/ui/frmViewer.h"
#include "platform/report/Report.h"
#include "reports/RegisterRows.h"
#include "reports/ui/frmCollectionRegister.h"
#include "reports/ui/frmDailyRegister.h"
#include "reports/ui/frmPatientWise.h"
#include "reports/ui/frmWorkSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);
const QDate monthStart(2026, 10, 1);
const QDate monthEnd(2026, 10, 31);
const QDate workDay(2026, 10, 15);

QTemporaryDir *workDir = nullptr;
QString benchFolder;
int shownPages = 0;
qint64 shownRows = 0;
// The text of the last message a screen showed; empty while none was.
QByteArray shownMessage;
// Why the layouts could not be laid out; empty when they were.
QByteArray layoutFailure;

// The layouts as this tree ships them, whatever the installation was laid out with; empty, with
// layoutFailure told, when they cannot be copied.
QString copyLayouts()
{
    if (!workDir->isValid()) {
        layoutFailure = QStringLiteral("the work folder: %1").arg(workDir->errorString()).toUtf8();
        return {};
    }
    const QString reports = workDir->filePath(QStringLiteral("Reports"));
    QDir().mkpath(reports);
    for (const char *layout : {"rptDailyRegister.rpt", "rptCollectionRegister.rpt", "rptWorkSheet.rpt"}) {
        QFile shipped(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports/") + QLatin1String(layout));
        if (!shipped.copy(QDir(reports).filePath(QLatin1String(layout)))) {
            layoutFailure = QStringLiteral("%1: %2").arg(shipped.fileName(), shipped.errorString()).toUtf8();
            return {};
        }
    }
    return reports;
}

void setUp()
{
    benchFolder = datagen::benchInstallation(QStringLiteral("orvane-bench"), endDate);
    datagen::openBenchData(QLatin1String(DataConnectionName), benchFolder, datagen::Engine::File);
    const QString reports = copyLayouts();
    LoginState &s = loginState();
    s.gCompanyId = 1;
    s.gReportLocation = reports;
    s.gPaperSize = 9;
    s.gTopMargin = 0.5;
    s.gBottomMargin = 0.5;
    // A message is a failure the benchmark skips with; a question is declined.
    setMessageHandler([](const MessageRequest &m) {
        shownMessage = m.text.toUtf8();
        if (m.buttons & QMessageBox::Cancel)
            return QMessageBox::Cancel;
        return m.buttons & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok;
    });
    // The window has its report with the first page drawn; it closes at once.
    setModalHandler([](QWidget *w) {
        if (auto *viewer = qobject_cast<frmViewer *>(w); viewer && viewer->objRep)
            shownPages = viewer->objRep->pageCount();
        return 0;
    });
}

// The screens read the program's data connection: it is put on the engine the benchmark names.
bool onEngine(benchmark::State &state, datagen::Engine engine)
{
    if (datagen::openBenchData(QLatin1String(DataConnectionName), benchFolder, engine))
        return true;
    state.SkipWithError(datagen::setUpFailure());
    return false;
}

template <typename Screen>
void printThrough(benchmark::State &state, datagen::Engine engine, const QDate &from, const QDate &to)
{
    if (!onEngine(state, engine))
        return;
    if (!layoutFailure.isEmpty()) {
        state.SkipWithError(layoutFailure.constData());
        return;
    }
    shownMessage.clear();
    for (auto _ : state) {
        auto screen = std::make_unique<Screen>();
        screen->startPicker()->setDate(from);
        screen->endPicker()->setDate(to);
        if (screen->fillButton()) {
            screen->fillButton()->click();
            screen->selectAllBox()->click();
            shownRows = screen->tickList()->count();
        }
        shownPages = 0;
        screen->printButton()->click();
        if (!shownMessage.isEmpty()) {
            state.SkipWithError(shownMessage.constData());
            return;
        }
        if (shownPages == 0) {
            state.SkipWithError("nothing shown");
            return;
        }
        // Closing the screen is no part of the print.
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = shownPages;
    if (shownRows > 0)
        state.counters["ticked"] = double(shownRows);
}

void BM_DailyRegisterMonthToWindow(benchmark::State &state, datagen::Engine engine)
{
    printThrough<frmDailyRegister>(state, engine, monthStart, monthEnd);
}
BENCHMARK_CAPTURE(BM_DailyRegisterMonthToWindow, file, datagen::Engine::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DailyRegisterMonthToWindow, server, datagen::Engine::Server)
    ->Unit(benchmark::kMillisecond);

// The month's rows alone, to tell the statement from the pages.
void BM_DailyRegisterMonthRows(benchmark::State &state, datagen::Engine engine)
{
    if (!onEngine(state, engine))
        return;
    qint64 rows = 0;
    for (auto _ : state) {
        ConnectionUse use(DataConnectionName);
        const Result<ReportTable> read = RegisterRows(use.database()).dailyRegister({monthStart, monthEnd});
        if (!read) {
            state.SkipWithError(qPrintable(read.message()));
            return;
        }
        rows = read.value().rowCount();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK_CAPTURE(BM_DailyRegisterMonthRows, file, datagen::Engine::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DailyRegisterMonthRows, server, datagen::Engine::Server)->Unit(benchmark::kMillisecond);

void BM_CentreRegisterMonthToWindow(benchmark::State &state, datagen::Engine engine)
{
    printThrough<frmCollectionRegister>(state, engine, monthStart, monthEnd);
}
BENCHMARK_CAPTURE(BM_CentreRegisterMonthToWindow, file, datagen::Engine::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CentreRegisterMonthToWindow, server, datagen::Engine::Server)
    ->Unit(benchmark::kMillisecond);

void BM_WorkSheetDayToWindow(benchmark::State &state, datagen::Engine engine)
{
    printThrough<frmWorkSheet>(state, engine, workDay, workDay);
}
BENCHMARK_CAPTURE(BM_WorkSheetDayToWindow, file, datagen::Engine::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorkSheetDayToWindow, server, datagen::Engine::Server)->Unit(benchmark::kMillisecond);

void BM_PatientListMonthFillAndSelectAll(benchmark::State &state, datagen::Engine engine)
{
    if (!onEngine(state, engine))
        return;
    qint64 listed = 0;
    shownMessage.clear();
    for (auto _ : state) {
        auto screen = std::make_unique<frmPatientWise>();
        screen->dtpstartdate->setDate(monthStart);
        screen->dtpenddate->setDate(monthEnd);
        screen->cmdGo->click();
        screen->chkSelectAll->click();
        listed = screen->tickedIds().size();
        if (!shownMessage.isEmpty()) {
            state.SkipWithError(shownMessage.constData());
            return;
        }
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["patients"] = double(listed);
}
BENCHMARK_CAPTURE(BM_PatientListMonthFillAndSelectAll, file, datagen::Engine::File)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PatientListMonthFillAndSelectAll, server, datagen::Engine::Server)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv, [] {
        static QTemporaryDir dir;
        workDir = &dir;
        setUp();
    });
}
