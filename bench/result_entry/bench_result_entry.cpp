// Loading a document of 40 fields (ranges, formulas, lists, text) into the single-test result
// screen: the test laid out (FetchTest) and the document filled in (FillForm), on a data file.
//   bench_result_entry [--benchmark_...]       runs offscreen unless QT_QPA_PLATFORM says otherwise
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "masters/clsTest.h"
#include "result_entry/ui/frmDocument.h"

#include <QApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

// Used by both loops in makeDocument, so the test's definition and the stored document cover the
// same field numbers, 1 to 40.
constexpr int FieldCount = 40;

// False, with setUpFailure told, when the statement fails.
bool exec(const QString &sql, const QVariantList &values = {})
{
    QSqlDatabase db = gDataConnection();
    if (!db.isOpen())
        db.open(); // the test's save closed it
    QSqlQuery q(db);
    // The values are bound by position, so their order in the list must be that of the question
    // marks in the text.
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    datagen::noteSetUpFailure(sql + QStringLiteral(": ") + q.lastError().text());
    return false;
}

// What makeDocument hands to the benchmark: the numbers FetchTest and FillForm are called with. An
// id of 0 means no document was made, and the benchmark tests for exactly that.
struct Document
{
    qint32 test = 0;
    qint32 id = 0;
};

// A blood chemistry panel: every fifth field a formula over the two before it, every seventh a list.
// No id, with setUpFailure told, when it cannot be stored.
Document makeDocument()
{
    clsTest t;
    t.AddEditFlag = clsTest::AddMode;
    t.TestName = QStringLiteral("Comprehensive Panel");
    t.PrintFormat = QStringLiteral("FORMAT01");
    t.TestRate = 1200;
    t.Active = true;
    for (int n = 1; n <= FieldCount; ++n) {
        clsField f;
        f.FieldName = QStringLiteral("Analyte %1").arg(n);
        // The printed range and the two limits below come from the same numbers: field 4 reads "4
        // - 12 mg/dL" with a minimum of 4 and a maximum of 12.
        f.NormalValues = QStringLiteral("%1 - %2 mg/dL").arg(n).arg(n * 3);
        f.FieldStyle = n % 11 == 0 ? 0 : 1;
        f.MinValue = n;
        f.MaxValue = n * 3;
        f.Compulsory = n % 4 == 0;
        // The formula is tried before the list, so field 35, a multiple of both 5 and 7, becomes a
        // formula and the lists are fields 7, 14, 21 and 28. Field 10 gets "(B8+B9)/2". No formula
        // refers to a field after its own.
        if (n % 5 == 0) {
            f.FieldType = clsField::Formula;
            f.formula = QStringLiteral("(B%1+B%2)/2").arg(n - 2).arg(n - 1);
        } else if (n % 7 == 0) {
            f.FieldType = clsField::Predefined;
            // Overrides the style chosen above, which is 1 for fields 7, 14, 21 and 28.
            f.FieldStyle = 0;
            for (const char *v : {"Nil", "Trace", "+", "++", "+++"})
                f.PredefinedValues.append({0, QLatin1String(v)});
        }
        t.Fields.append(f);
    }
    // The test has to be stored before the rows below, because they carry its Testid. The empty
    // Document returned on failure has id 0, which the caller takes as "not made".
    if (const Result<> o = t.Submit(); !o) {
        datagen::noteSetUpFailure(o.message());
        return {};
    }
    // The document header below names patient 1 and doctor 1, so these rows go in first. The chain
    // stops at the first statement that fails.
    if (!exec(QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (1, 'Dr. Mehta')")) ||
        !exec(
            QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name) VALUES (1, 'Main Lab')")) ||
        !exec(QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Telno) VALUES (1, "
                             "'Asha Rao', '9800000001')")))
        return {};
    if (!exec(
            QStringLiteral(
                "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
                "DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sex, DOCHDR_Age, DOCHDR_Sample, DOCHDR_Rate, labno) "
                "VALUES (1, '04032025-1', 1, 1, '2025-03-04 00:00:00', ?, 'Female', '34', 1, 1200, 17)"),
            {t.Testid}))
        return {};
    // One value for each field, under header 1. A numeric value is 2.5 times the field number,
    // which lies between the limits n and n * 3: field 4 gets 10 in a range of 4 to 12. Multiples
    // of 7 get the text "Trace", one of the list's entries.
    for (int n = 1; n <= FieldCount; ++n)
        if (!exec(QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                                 "DOCDET_lTestCatId, DOCDET_tFieldValue1) VALUES (1, ?, ?, ?, '')"),
                  {n, n % 7 == 0 ? QStringLiteral("Trace") : QString::number(n * 2.5), t.Testid}))
            return {};
    // The 1 is the DOCHDR_lDocumentId inserted above.
    return {t.Testid, 1};
}

void BM_LoadFortyFieldDocument(benchmark::State &state)
{
    // The library may call this function several times while it looks for an iteration count.
    // Static storage keeps the folder and the document between those calls, so the set-up is not
    // repeated once it has succeeded; the folder is removed when the program ends.
    static QTemporaryDir dir;
    static Document document;
    if (!document.id) {
        if (!dir.isValid()) {
            state.SkipWithError(qPrintable(QStringLiteral("the work folder: ") + dir.errorString()));
            return;
        }
        const QString data = QDir(dir.path()).filePath(QLatin1String(DataDatabaseName));
        if (Result<> o = createDatabaseFile(data, DatabaseKind::Data); !o) {
            state.SkipWithError(qPrintable(o.message()));
            return;
        }
        if (Result<> o = openDatabaseFile(QLatin1String(DataConnectionName), data, DatabaseKind::Data); !o) {
            state.SkipWithError(qPrintable(o.message()));
            return;
        }
        loginState().gCompanyId = 1;
        document = makeDocument();
        if (!document.id) {
            state.SkipWithError(datagen::setUpFailure());
            return;
        }
    }
    // The screen is built and shown outside the timed loop, and one screen serves all iterations,
    // so each load after the first replaces a document that is already displayed.
    frmDocument screen;
    screen.show();
    for (auto _ : state) {
        // The order matters: FetchTest lays out the fields that FillForm then fills, and FillForm
        // is not called when FetchTest fails.
        if (!screen.FetchTest(document.test).ok() || !screen.FillForm(document.id).ok()) {
            state.SkipWithError("the document did not load");
            break;
        }
        QCoreApplication::processEvents(); // the grid lays its rows out
    }
}
BENCHMARK(BM_LoadFortyFieldDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv);
}
