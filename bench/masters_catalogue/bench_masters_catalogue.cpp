// Benchmarks of the test catalogue on a real data file: Fetch, FetchHelp and formula evaluation.
#include "masters/FormulaEvaluator.h"
#include "masters/clsTest.h"

#include "bench/datagen/BenchInstallation.h"
#include "core/Connections.h"
#include "core/Installation.h"
#include "core/UnitOfWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

// Times the catalogue's read paths through clsTest, and formula evaluation on cells held in
// memory. Before the benchmarks start, main lays out an installation in a temporary folder, opens
// its data file on the shared data connection and fills it with generated tests. The two fetch
// benchmarks read that connection and compare the number of fields they get with what was
// generated. g_bigTest links the two stages: it holds the id of the 40-field test once the
// catalogue is committed, and while it is 0 both fetch benchmarks skip.
qint32 g_bigTest = 0;

// 500 tests of 20 fields (every fifth with three predefined values) and one test of 40; false, with
// setUpFailure told, when they cannot be stored.
bool fillCatalogue()
{
    // The inserts for all 501 tests share one unit of work, and g_bigTest is set after its commit,
    // so no benchmark runs on a half-filled catalogue.
    QSqlDatabase db = gDataConnection();
    UnitOfWork tx(db);
    QSqlQuery test(db), field(db), value(db);
    test.prepare(
        QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_Rate, Active) "
                       "VALUES (?, ?, 'P', 100, 'Y')"));
    field.prepare(
        QStringLiteral("INSERT INTO TESTDET (TESTDET_CurrentId, TESTDET_TestMasterID, TESTDET_FieldNo, "
                       "TESTDET_FieldName, TESTDET_FieldType, TESTDET_GroupName, TESTDET_sUnit, "
                       "TESTDET_sFormula) VALUES (?, ?, ?, ?, ?, ?, 'mg/dL', ?)"));
    value.prepare(QStringLiteral("INSERT INTO PREDEFVAL (PREDEFVAL_Id, PREDEFVAL_Fieldid, PREDEFVAL_ValNo, "
                                 "PREDEFVAL_Value) VALUES (?, ?, ?, ?)"));
    // Both ids run on across tests instead of restarting, which keeps them unique in their tables:
    // test 2's first field gets id 21.
    qint32 fieldId = 0, valueId = 0;
    // It returns false every time, so a caller can note the error and leave in one statement.
    const auto failed = [](const QSqlQuery &q) {
        datagen::noteSetUpFailure(QStringLiteral("catalogue: ") + q.lastError().text());
        return false;
    };
    // Values are bound by position, so the addBindValue calls must keep the order of the
    // placeholders in the prepared statements.
    const auto addTest = [&](qint32 id, int fields) {
        test.addBindValue(id);
        test.addBindValue(QStringLiteral("Test %1").arg(id, 4, 10, QLatin1Char('0')));
        if (!test.exec())
            return failed(test);
        for (int n = 1; n <= fields; ++n) {
            const bool predefined = n % 5 == 0;
            const bool formula = n % 4 == 0 && n > 2;
            field.addBindValue(++fieldId);
            field.addBindValue(id);
            field.addBindValue(n);
            field.addBindValue(QStringLiteral("Parameter %1-%2").arg(n).arg(id));
            // A formula wins over predefined values: field 20 divides by both 4 and 5 and gets
            // type 2, yet its three values are still stored below.
            field.addBindValue(formula ? 2 : predefined ? 1 : 0);
            field.addBindValue(QStringLiteral("Group %1").arg(n % 3));
            // Field 4 gets (B3+B2)/2 and field 8 gets (B7+B6)/2; a field without a formula stores
            // a null string.
            field.addBindValue(formula ? QStringLiteral("(B%1+B%2)/2").arg(n - 1).arg(n - 2) : QString());
            if (!field.exec())
                return failed(field);
            if (predefined)
                for (int v = 2; v <= 4; ++v) {
                    value.addBindValue(++valueId);
                    value.addBindValue(fieldId);
                    value.addBindValue(v);
                    value.addBindValue(QStringLiteral("Value %1").arg(v));
                    if (!value.exec())
                        return failed(value);
                }
        }
        return true;
    };
    for (qint32 id = 1; id <= 500; ++id)
        if (!addTest(id, 20))
            return false;
    if (!addTest(501, 40))
        return false;
    if (const Result<> saved = tx.commit(); !saved) {
        datagen::noteSetUpFailure(QStringLiteral("catalogue: ") + saved.message());
        return false;
    }
    g_bigTest = 501;
    return true;
}

// The catalogue on a data file of its own; false, with setUpFailure told, when it cannot be made.
bool makeCatalogue(const QTemporaryDir &dir)
{
    if (!dir.isValid()) {
        datagen::noteSetUpFailure(QStringLiteral("the work folder: ") + dir.errorString());
        return false;
    }
    InstallationRequest r;
    r.folder = dir.path();
    r.adminName = QStringLiteral("admin");
    r.adminPassword = QStringLiteral("bench-only");
    // The data file is opened only if the layout succeeded, and one check below reports whichever
    // step failed.
    Result<> o = layOutInstallation(r);
    if (o)
        o = openDatabaseFile(QLatin1String(DataConnectionName),
                             QDir(dir.path()).filePath(QStringLiteral("Templates/Quelvar.mdb")),
                             DatabaseKind::Data);
    if (!o) {
        datagen::noteSetUpFailure(o.message());
        return false;
    }
    return fillCatalogue();
}

void BM_Fetch40Fields(benchmark::State &state)
{
    if (!g_bigTest) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    for (auto _ : state) {
        clsTest t;
        // The size is checked in each pass so that a fetch that finds too little ends as an error
        // and not as a fast time.
        if (!t.Fetch(g_bigTest) || t.Fields.size() != 40) {
            state.SkipWithError("fetch failed");
            break;
        }
        benchmark::DoNotOptimize(t.Fields.data());
    }
}
BENCHMARK(BM_Fetch40Fields)->Unit(benchmark::kMillisecond);

void BM_FetchHelp500Tests(benchmark::State &state)
{
    if (!g_bigTest) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    for (auto _ : state) {
        clsTest t;
        // 10040 is 500 tests of 20 fields plus one of 40; a change to fillCatalogue's numbers must
        // be carried over here.
        if (!t.FetchHelp() || t.Fields.size() != 10040) {
            state.SkipWithError("field help failed");
            break;
        }
        benchmark::DoNotOptimize(t.Fields.data());
    }
}
BENCHMARK(BM_FetchHelp500Tests)->Unit(benchmark::kMillisecond);

// A 40-field test where every fourth field averages the two before it (chains included).
void BM_EvaluateFormulas40Fields(benchmark::State &state)
{
    QList<FormulaCell> cells;
    for (int n = 1; n <= 40; ++n) {
        // Field 4 gets (B3+B2)/2*1.5-B1, where fields 1 to 3 hold 1.25, 2.5 and 3.75.
        if (n % 4 == 0)
            cells.append({true, QStringLiteral("(B%1+B%2)/2*1.5-B%3").arg(n - 1).arg(n - 2).arg(n - 3)});
        else
            cells.append({false, QString::number(n * 1.25)});
    }
    for (auto _ : state) {
        // Built anew in each pass, so the time covers setting up the evaluator as well as the ten
        // formula texts.
        const FormulaEvaluator e(cells);
        for (int n = 4; n <= 40; n += 4)
            benchmark::DoNotOptimize(e.formulaText(n));
    }
}
BENCHMARK(BM_EvaluateFormulas40Fields)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Without the catalogue the benchmarks that read it skip with the reason.
    makeCatalogue(dir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The connection goes before dir is destroyed at the return, since that removes the folder
    // holding the open data file.
    dropConnection(QLatin1String(DataConnectionName));
    return 0;
}
