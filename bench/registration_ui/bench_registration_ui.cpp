// The patient list of one month filled into its grid, the same rows only queried, and a registration
// loaded into the registration screen, on the data database of a big laboratory.
//   QT_QPA_PLATFORM=offscreen bench_registration_ui [--benchmark_...]
//   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR (default /tmp/orvane-bench-N, generated once
//   and only read here, as the shell benchmark does)
#include "bench/datagen/BenchMain.h"
#include "bench/datagen/DataGenerator.h"
#include "core/Connections.h"
#include "core/Installation.h"
#include "core/LoginState.h"
#include "registration/ui/frmPatient.h"
#include "registration/ui/frmPatientLIst.h"

#include "registration/ui/PatientListModel.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/PatientListBare.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);

bool dataOpened = false;

// False, with setUpFailure told, when the installation cannot be made or opened.
bool openData()
{
    if (datagen::openBenchCompany(QStringLiteral("orvane-bench"), endDate).isEmpty())
        return false;
    LoginState &s = loginState();
    s.gIsAdmin = true;
    s.gUserName = QStringLiteral("admin");
    s.gFromDate = QDate(2026, 10, 1);
    s.gToDate = QDate(2026, 10, 31);
    return true;
}

// False, and the benchmark skipped with the reason, when the data did not open.
bool dataReady(benchmark::State &state)
{
    return datagen::setUpReady(state, dataOpened);
}

void BM_PatientListMonthIntoGrid(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    frmPatientLIst list;
    for (auto _ : state)
        list.LoadPatientlist(QString(), QStringLiteral("Patient"));
    state.counters["rows"] = double(list.patientRows->rowCount());
}
BENCHMARK(BM_PatientListMonthIntoGrid)->Unit(benchmark::kMillisecond);

// The list's statement stepped bare, through the engine's own interface.
void BM_PatientListMonthBare(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    QSqlDatabase db = gDataConnection();
    qint64 rows = 0;
    for (auto _ : state) {
        QString failure;
        rows = datagen::readPatientListMonthBare(db, &failure);
        if (rows < 0) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PatientListMonthBare)->Unit(benchmark::kMillisecond);

// The month into its grid and the bare read in turn.
void BM_PatientListMonthIntoGridToBare(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    frmPatientLIst list;
    datagen::timeListAgainstBare(state, gDataConnection(), [&] {
        list.LoadPatientlist(QString(), QStringLiteral("Patient"));
        return QString();
    });
}
BENCHMARK(BM_PatientListMonthIntoGridToBare)->Unit(benchmark::kMillisecond);

// A stored registration loaded into a registration screen whose lists are filled, as Edit does.
void BM_FetchPatientIntoScreen(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    QList<qint32> ids;
    {
        // Opened for this read alone: the screens close the connection after their own.
        ConnectionUse use(DataConnectionName);
        QSqlQuery q(use.database());
        if (!q.exec(QStringLiteral(
                "SELECT PATIENT_id FROM PATIENT WHERE PATIENT_Date >= '2026-11-01' LIMIT 2000"))) {
            state.SkipWithError(qPrintable(q.lastError().text()));
            return;
        }
        while (q.next())
            ids << q.value(0).toInt();
    }
    if (ids.isEmpty()) {
        state.SkipWithError("no registrations");
        return;
    }
    frmPatient screen;
    screen.load();
    qsizetype i = 0;
    for (auto _ : state)
        if (!screen.FetchPatient(ids.at(i++ % ids.size()))) {
            state.SkipWithError("the registration did not load");
            break;
        }
}
BENCHMARK(BM_FetchPatientIntoScreen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv, [] {
        // Without the data each benchmark skips with the reason.
        dataOpened = openData();
    });
}
