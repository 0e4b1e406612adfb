// Loading a patient with 15 pathology documents into the patient-wise result grid (every document
// read with its fields and predefined values, the blocks laid out, the formulas computed, the rows
// painted), on the shared generated installation.
//   bench_patient_wise [--benchmark_...]       runs offscreen unless QT_QPA_PLATFORM says otherwise
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"

#include "core/Connections.h"
#include "masters/ui/ResultGrid.h"
#include "result_entry/ui/frmDocument_All.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);
constexpr int Documents = 15;

// A recent patient with exactly that many pathology documents; 0, with setUpFailure told, when
// there is none or the installation cannot be opened.
qint32 patientWithDocuments()
{
    static qint32 patient = 0;
    if (patient)
        return patient;
    if (datagen::openBenchCompany(QStringLiteral("orvane-bench"), endDate).isEmpty())
        return 0;
    QSqlQuery q(gDataConnection());
    if (!q.exec(QStringLiteral("SELECT H.DOCHDR_lPatientId FROM DOCHDR H "
                               "JOIN TESTMST M ON M.TESTMST_CurrentId = H.DOCHDR_TestCatID "
                               "WHERE M.Type = 'P' AND H.DOCHDR_lPatientId > "
                               "(SELECT MAX(PATIENT_id) - 20000 FROM PATIENT) "
                               "GROUP BY H.DOCHDR_lPatientId HAVING COUNT(*) = %1 "
                               "ORDER BY H.DOCHDR_lPatientId DESC LIMIT 1")
                    .arg(Documents))) {
        datagen::noteSetUpFailure(q.lastError().text());
        return 0;
    }
    if (!q.next()) {
        datagen::noteSetUpFailure(QStringLiteral("no patient with %1 pathology documents").arg(Documents));
        return 0;
    }
    patient = q.value(0).toInt();
    return patient;
}

void BM_LoadPatientWithFifteenDocuments(benchmark::State &state)
{
    const qint32 patient = patientWithDocuments();
    if (!patient) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    frmDocument_All screen;
    screen.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (!screen.loadPatient(patient, QStringLiteral("bench"))) {
            state.SkipWithError("the patient did not load");
            break;
        }
        QCoreApplication::processEvents(); // the grid lays its rows out and paints them
    }
    const ResultGridModel *model = screen.grdFields->resultModel();
    state.counters["documents"] = model->blockCount();
    state.counters["rows"] = model->rowCount();
}
BENCHMARK(BM_LoadPatientWithFifteenDocuments)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv);
}
