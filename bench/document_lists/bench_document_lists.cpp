// The documents of the busiest pathology test in one month (about 5,400 on the generated
// laboratory) filled into the test-wise list's grid, the same fill with the grid painted on a
// shown screen, and the bare rows only queried; the same pair for the patient-wise list of the
// month's patient with the most documents.
//   QT_QPA_PLATFORM=offscreen bench_document_lists [--benchmark_...]
//   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR (default /tmp/orvane-bench-N, generated once
//   and only read here)
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "core/BoundQuery.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "result_printing/DocumentListStore.h"
#include "result_printing/ui/DocumentGridModel.h"
#include "result_printing/ui/frmMaintainDocuments.h"
#include "result_printing/ui/frmPatientSelection.h"

#include <QApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);
const QDate monthStart(2026, 10, 1);
const QDate monthEnd(2026, 10, 31);

bool dataOpened = false;

// False, with setUpFailure told, when the installation cannot be made or opened.
bool openData()
{
    if (datagen::openBenchCompany(QStringLiteral("orvane-bench"), endDate).isEmpty())
        return false;
    LoginState &s = loginState();
    s.gIsAdmin = true;
    s.gUserName = QStringLiteral("admin");
    s.gFromDate = monthStart;
    s.gToDate = monthEnd;
    return true;
}

// False, and the benchmark skipped with the reason, when the data did not open.
bool dataReady(benchmark::State &state)
{
    return datagen::setUpReady(state, dataOpened);
}

// A list's statement with its values, stepped through to the last row, each value read, nothing kept.
void readToEnd(benchmark::State &state, const QString &sql, const QVariantList &values)
{
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q(gDataConnection());
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            state.SkipWithError(qPrintable(q.lastError().text()));
            return;
        }
        rows = 0;
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}

// The pathology test with the most documents in the month, as the user clicks it in the tree.
bool clickBusiestTest(frmMaintainDocuments &screen)
{
    QSqlQuery q(gDataConnection());
    q.exec(QStringLiteral("SELECT T.TESTMST_Name FROM DOCHDR H JOIN TESTMST T ON T.TESTMST_CurrentId = "
                          "H.DOCHDR_TestCatID WHERE T.Type = 'P' AND T.TESTMST_Name = 'Blood Sugar Fasting' "
                          "AND H.DOCHDR_dDate >= '2026-10-01' AND H.DOCHDR_dDate < '2026-11-01' LIMIT 1"));
    if (!q.next())
        return false;
    const QList<QTreeWidgetItem *> nodes =
        screen.tvwDocuments->findItems(q.value(0).toString(), Qt::MatchExactly | Qt::MatchRecursive);
    if (nodes.isEmpty())
        return false;
    screen.tvwDocuments_NodeClick(nodes.first());
    return true;
}

void BM_TestWiseListMonthIntoGrid(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    if (!clickBusiestTest(screen)) {
        state.SkipWithError("no documents of the test in the month");
        return;
    }
    for (auto _ : state)
        screen.FillGridWithDocuments(screen.currentTestId());
    state.counters["rows"] = double(screen.documents()->rowCount());
}
BENCHMARK(BM_TestWiseListMonthIntoGrid)->Unit(benchmark::kMillisecond);

// The same fill on a shown screen, with the grid painted before the clock stops.
void BM_TestWiseListMonthIntoShownGrid(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    frmMaintainDocuments screen;
    screen.resize(1000, 700);
    screen.FillTestNodes();
    if (!clickBusiestTest(screen)) {
        state.SkipWithError("no documents of the test in the month");
        return;
    }
    screen.show();
    QApplication::processEvents();
    for (auto _ : state) {
        screen.FillGridWithDocuments(screen.currentTestId());
        screen.grdTestList->viewport()->repaint();
    }
    state.counters["rows"] = double(screen.documents()->rowCount());
}
BENCHMARK(BM_TestWiseListMonthIntoShownGrid)->Unit(benchmark::kMillisecond);

// The test-wise list's own statement for the test in the month, read to the end into plain values.
void BM_TestWiseListMonthBare(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    frmMaintainDocuments screen;
    screen.FillTestNodes();
    if (!clickBusiestTest(screen)) {
        state.SkipWithError("no documents of the test in the month");
        return;
    }
    readToEnd(state, DocumentListStore::testDocumentsStatement(screen.currentTypeLetter()),
              QVariantList{screen.currentTestId()} + periodValues(monthStart, monthEnd));
}
BENCHMARK(BM_TestWiseListMonthBare)->Unit(benchmark::kMillisecond);

// The month's patient with the most documents.
qint32 busiestPatient()
{
    QSqlQuery q(gDataConnection());
    q.exec(QStringLiteral("SELECT DOCHDR_lPatientId FROM DOCHDR WHERE DOCHDR_dDate >= '2026-10-01' "
                          "AND DOCHDR_dDate < '2026-11-01' GROUP BY DOCHDR_lPatientId "
                          "ORDER BY COUNT(*) DESC, DOCHDR_lPatientId LIMIT 1"));
    return q.next() ? q.value(0).toInt() : 0;
}

void BM_PatientWiseListMonthIntoGrid(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    const qint32 patient = busiestPatient();
    if (patient == 0) {
        state.SkipWithError("no documents in the month");
        return;
    }
    frmPatientSelection screen;
    for (auto _ : state)
        screen.FillGridWithDocument(patient);
    state.counters["rows"] = double(screen.documents()->rowCount());
}
BENCHMARK(BM_PatientWiseListMonthIntoGrid)->Unit(benchmark::kMicrosecond);

// The patient-wise list's own statement read to the end into plain values.
void BM_PatientWiseListMonthBare(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    const qint32 patient = busiestPatient();
    if (patient == 0) {
        state.SkipWithError("no documents in the month");
        return;
    }
    readToEnd(state, DocumentListStore::patientDocumentsStatement(),
              QVariantList{patient} + periodValues(monthStart, monthEnd));
}
BENCHMARK(BM_PatientWiseListMonthBare)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv, [] {
        // Without the data each benchmark skips with the reason.
        dataOpened = openData();
    });
}
