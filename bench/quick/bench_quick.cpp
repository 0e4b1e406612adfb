// The quick window's pathology page and the patient tree.
//   QT_QPA_PLATFORM=offscreen bench_quick [--benchmark_...]
//   The tree reads one month of the shared generated laboratory (ORVANE_BENCH_PATIENTS, default
//   1000000; ORVANE_BENCH_DIR, default /tmp/orvane-bench-N, generated once and only read here). The
//   grid benchmarks write, so they run on an installation of their own: fifteen pathology tests of
//   twenty fields each (two of them formulas) and one patient with a document of each.
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "core/Connections.h"
#include "core/Installation.h"
#include "core/LoginState.h"
#include "masters/ui/ResultGrid.h"
#include "quick_registration/ui/QuickPathologyPage.h"
#include "registration/ui/PatientTree.h"

#include <QApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

// Times three things: filling the patient tree for one month, filling the quick pathology grid for
// one patient, and saving that grid after edits. Each benchmark prepares its data before its timed
// loop, and a preparation that fails skips the benchmark with the reason noted in datagen. The
// grid benchmarks build a temporary installation, open it under the shared data connection name,
// and drop that connection at the end. The tree benchmark opens the big laboratory under its own
// set-up and takes its month from the login state.
const QDate endDate(2026, 11, 30);
constexpr int Documents = 15;
constexpr int Fields = 20;

// False, with setUpFailure told, when the installation cannot be made or opened.
bool openBigLaboratory()
{
    if (datagen::openBenchCompany(QStringLiteral("orvane-bench"), endDate).isEmpty())
        return false;
    // FillTestNode takes no dates, so the month is put in the login state before the tree is
    // filled.
    loginState().gFromDate = QDate(2026, 10, 1);
    loginState().gToDate = QDate(2026, 10, 31);
    return true;
}

// Binds by position and runs a prepared query. The values must follow the order of the
// placeholders; binding again replaces the previous row's values, so one prepared statement serves
// a whole loop. An empty list runs the statement as it stands.
bool exec(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    return q.exec();
}

// The patient of fifteen documents on an installation of its own; returns the patient's id, 0 with
// setUpFailure told when it cannot be made.
qint32 openFifteenDocuments(QTemporaryDir &dir)
{
    if (!dir.isValid()) {
        datagen::noteSetUpFailure(QStringLiteral("the work folder: ") + dir.errorString());
        return 0;
    }
    InstallationRequest r;
    r.folder = dir.filePath(QStringLiteral("install"));
    r.adminName = QStringLiteral("admin");
    r.adminPassword = QStringLiteral("bench");
    Result<> o = layOutInstallation(r);
    const QString data = QDir(r.folder).filePath(QStringLiteral("Templates/Quelvar.mdb"));
    // Opened only when the layout succeeded, so a single check below covers both steps and the
    // message is that of the first one to fail.
    if (o)
        o = openDatabaseFile(QLatin1String(DataConnectionName), data, DatabaseKind::Data);
    if (!o) {
        datagen::noteSetUpFailure(o.message());
        return 0;
    }
    QSqlDatabase db = gDataConnection();
    // Undoes every row inserted so far, notes the query's error and yields the 0 that the caller
    // returns as "no patient".
    const auto failed = [&](const QSqlQuery &q) {
        db.rollback();
        datagen::noteSetUpFailure(q.lastError().text());
        return 0;
    };
    // One transaction holds all the inserts, which spares a commit for each of the several hundred
    // rows and leaves no half-filled patient behind.
    db.transaction();
    QSqlQuery test(db), field(db), doc(db), value(db);
    test.prepare(
        QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_PrintFormat) "
                       "VALUES (?, ?, 'P', 'FORMAT01')"));
    field.prepare(
        QStringLiteral("INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName, "
                       "TESTDET_FieldType, TESTDET_FieldStyle, TESTDET_MinValue, TESTDET_MaxValue, "
                       "TESTDET_NormalValue, TESTDET_sUnit, TESTDET_sFormula) "
                       "VALUES (?, ?, ?, ?, 1, 10, 50, '10 - 50', 'mg/dl', ?)"));
    doc.prepare(QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_dDate, "
                               "DOCHDR_TestCatID, labno) VALUES (?, 1, '2026-10-15 00:00:00', ?, 1)"));
    value.prepare(QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                                 "DOCDET_lTestCatId) VALUES (?, ?, ?, ?)"));
    QSqlQuery patient(db);
    patient.prepare(
        QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, labno) VALUES (1, 'Bench', 1)"));
    if (!exec(patient, {}))
        return failed(patient);
    // The counter t serves as both test id and document id, so document 3 belongs to test 3 and
    // its values carry 3 in both columns.
    for (int t = 1; t <= Documents; ++t) {
        if (!exec(test, {t, QStringLiteral("Test %1").arg(t)}))
            return failed(test);
        for (int n = 1; n <= Fields; ++n) {
            // With 20 fields, numbers 19 and 20 are formulas. Field 19 gets (B1+B2)/2*B9 and field
            // 20 gets (B1+B2)/2*B10, so neither refers to another formula field.
            const bool formula = n > Fields - 2;
            if (!exec(field, {t, n, QStringLiteral("Field %1").arg(n), formula ? 2 : 0,
                              formula ? QStringLiteral("(B1+B2)/2*B%1").arg(n - 10) : QString()}))
                return failed(field);
            // Plain fields hold 21 to 38, inside the 10 to 50 range given above; formula fields
            // are stored without a value.
            if (!exec(value, {t, n, formula ? QString() : QString::number(20 + n), t}))
                return failed(value);
        }
        if (!exec(doc, {t, t}))
            return failed(doc);
    }
    if (!db.commit()) {
        datagen::noteSetUpFailure(db.lastError().text());
        return 0;
    }
    // The id written literally in the PATIENT and DOCHDR inserts.
    return 1;
}

void BM_PatientTreeMonth(benchmark::State &state)
{
    if (!openBigLaboratory()) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    PatientTree tree;
    // Argument 0 fills the tree with any documents, 1 with pathology documents only; the two are
    // reported as separate runs.
    tree.setDocuments(state.range(0) ? PatientTreeDocuments::Pathology : PatientTreeDocuments::Any);
    for (auto _ : state)
        if (Result<> o = tree.FillTestNode(); !o) {
            state.SkipWithError(qPrintable(o.message()));
            break;
        }
    state.counters["patients"] = double(tree.root()->childCount());
}
BENCHMARK(BM_PatientTreeMonth)->Arg(0)->Arg(1)->ArgName("pathology")->Unit(benchmark::kMillisecond);

void BM_FifteenDocumentsOntoQuickTab(benchmark::State &state)
{
    // Declared before the page, so the folder is removed after the page is destroyed. The library
    // may call this function several times while it settles the iteration count, and each call
    // builds a fresh installation outside the timed loop.
    QTemporaryDir dir;
    const qint32 patient = openFifteenDocuments(dir);
    if (!patient) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    QuickPathologyPage page;
    page.show();
    for (auto _ : state)
        if (!page.FillPathologyGrid(patient)) {
            // Leaves the loop rather than the function, so the connection is still dropped below.
            state.SkipWithError("the grid did not fill");
            break;
        }
    state.counters["rows"] = double(page.gridRowCount());
    // Releases the database file before its temporary folder goes, and frees the name for the next
    // installation.
    dropConnection(QLatin1String(DataConnectionName));
}
BENCHMARK(BM_FifteenDocumentsOntoQuickTab)->Unit(benchmark::kMillisecond);

void BM_SaveQuickTab(benchmark::State &state)
{
    QTemporaryDir dir;
    const qint32 patient = openFifteenDocuments(dir);
    if (!patient) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    QuickPathologyPage page;
    page.show();
    // Filled once, outside the timing, since the loop measures saving alone.
    if (!page.FillPathologyGrid(patient)) {
        state.SkipWithError("the grid did not fill");
        dropConnection(QLatin1String(DataConnectionName));
        return;
    }
    ResultGridModel *grid = page.grdFields->resultModel();
    int round = 0;
    // The edits are made with the clock stopped. The new value cycles through 20 to 26, so it
    // differs from the one saved in the round before: round 6 writes 26 and round 7 writes 20.
    // Without a change each time, a save might have nothing new to write.
    for (auto _ : state) {
        state.PauseTiming();
        // A value of every document changed, as after typing.
        for (int b = 0; b < grid->blockCount(); ++b)
            grid->editValue(grid->rowOfField(b, 1), QString::number(20 + (round % 7)));
        ++round;
        state.ResumeTiming();
        if (!page.SavePathologyValues()) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    // The size of the grid's data, 15 * 20 = 300 values, not the number edited per save, which is
    // one per block.
    state.counters["values"] = double(Documents * Fields);
    dropConnection(QLatin1String(DataConnectionName));
}
BENCHMARK(BM_SaveQuickTab)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv, [] {
        // Matches the administrator name given to the temporary installation.
        LoginState &s = loginState();
        s.gIsAdmin = true;
        s.gUserName = QStringLiteral("admin");
    });
}
