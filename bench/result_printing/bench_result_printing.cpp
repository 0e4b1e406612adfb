// Times PrintResultDocument to a PDF for a one-page blood count (14 fields, three histograms) and a
// standard report of 25 fields, from real database files and the shipped layouts.
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "result_printing/ui/ResultReportPrinting.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

// Points at the folder owned by main's set-up function and is null until that has run. setUp and
// printToPdf both read it.
QTemporaryDir *workDir = nullptr;
// True only after setUp has finished every step. Until then printToPdf skips its benchmark with
// the noted reason.
bool ready = false;

// False, with setUpFailure told, when the statement fails.
bool exec(const QString &connection, const QString &sql, const QVariantList &values = {})
{
    // Declared before the query, so the query is destroyed first and does not outlive the use of
    // its connection.
    ConnectionUse use(connection);
    QSqlQuery q(use.database());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    datagen::noteSetUpFailure(sql + QStringLiteral(": ") + q.lastError().text());
    return false;
}

// Draws a grey bar on a white 256 by 128 picture and returns it as the bytes of a BMP file, ready
// to be bound to one of the DOCHISTO columns.
QByteArray histogram()
{
    QImage image(256, 128, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(60, 40, 80, 84, Qt::darkGray);
    // Ends the painting, so the picture is complete before it is saved.
    p.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore holds the whole file once save
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The two documents and what prints them; false, with setUpFailure told, when they cannot be made.
bool setUp()
{
    if (!workDir->isValid()) {
        datagen::noteSetUpFailure(QStringLiteral("the work folder: ") + workDir->errorString());
        return false;
    }
    // The shipped layouts are copied into the work folder and gReportLocation is pointed at the
    // copies, so printing works on those and not on the source tree.
    const QString reports = workDir->filePath("Reports");
    QDir().mkpath(reports);
    const QDir shipped(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports"));
    for (const QString &name : shipped.entryList({QStringLiteral("*.rpt")}, QDir::Files))
        QFile::copy(shipped.filePath(name), QDir(reports).filePath(name));
    const QString system = workDir->filePath(QLatin1String(SystemDatabaseName));
    const QString data = workDir->filePath(QLatin1String(DataDatabaseName));
    // Both databases are made in the same way. A file is opened only if it was created, and o then
    // holds the error of whichever step failed, so one check covers both.
    for (auto [name, path, kind] : {std::tuple{SystemConnectionName, system, DatabaseKind::System},
                                    std::tuple{DataConnectionName, data, DatabaseKind::Data}}) {
        Result<> o = createDatabaseFile(path, kind);
        if (o)
            o = openDatabaseFile(QLatin1String(name), path, kind);
        if (!o) {
            datagen::noteSetUpFailure(o.message());
            return false;
        }
    }
    // The session values a login would otherwise have left in place. They are set here because no
    // login takes place in this program.
    LoginState &s = loginState();
    s.gCompanyId = 1;
    s.gReportLocation = reports;
    s.gPaperSize = 9;
    s.gTopMargin = 0.5;
    s.gBottomMargin = 0.5;
    // The laboratory's own row goes into the system database, under the same number as gCompanyId
    // above. All the rows after it go into the data database.
    if (!exec(SystemConnectionName, "INSERT INTO COMPANY (COMPANY_Setupid, COMPANY_Name, COMPANY_Address1, "
                                    "COMPANY_City, COMPANY_PhoneNumber, "
                                    "COMPANY_Pathologist, COMPANY_PathoDegree) VALUES (1, 'Sunrise Pathology "
                                    "Laboratory', '12 Station Road', "
                                    "'Pune', '020 2556 1100', 'Dr. A. Kulkarni', 'MD (Pathology)')"))
        return false;
    if (!exec(DataConnectionName, "INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (1, 'Dr. R. Joshi')"))
        return false;
    if (!exec(DataConnectionName, "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Age, "
                                  "PATIENT_Gender, PATIENT_Date, labno) "
                                  "VALUES (1, 'Mrs. Sunita Deshpande', '46 Y', 'F', '2024-05-17', 240517)"))
        return false;
    // The test number doubles as the document number: document 1 is the 14-field test with
    // FORMAT15 and document 2 the 25-field test with FORMAT01. The benchmarks below pass these
    // same pairs, so a change here must be made there too.
    for (auto [test, format, fields] : {std::tuple{1, "FORMAT15", 14}, std::tuple{2, "FORMAT01", 25}}) {
        if (!exec(DataConnectionName,
                  "INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, TESTMST_PrintFormat, "
                  "TESTMST_ReportHeading) "
                  "VALUES (?, ?, ?, 'HAEMATOLOGY')",
                  {test, QStringLiteral("Test %1").arg(test), QLatin1String(format)}))
            return false;
        if (!exec(DataConnectionName,
                  "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
                  "DOCHDR_TestCatID, "
                  "labno) VALUES (?, 1, 1, ?, 240517)",
                  {test, test}))
            return false;
        // Each pass writes a field's definition and its value under the same field number, which
        // is what ties the two rows together.
        for (int f = 1; f <= fields; ++f) {
            // Fields 1 to 6 have no group name and the rest belong to "SECTION": 8 fields of the
            // first test and 19 of the second.
            if (!exec(DataConnectionName,
                      "INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName, "
                      "TESTDET_sUnit, "
                      "TESTDET_NormalValue, TESTDET_MinValue, TESTDET_MaxValue, TESTDET_GroupName) "
                      "VALUES (?, ?, ?, 'g/dL', '4.0 - 11.0', 4, 11, ?)",
                      {test, f, QStringLiteral("Parameter number %1").arg(f),
                       f > 6 ? QStringLiteral("SECTION") : ""}))
                return false;
            // The values climb by 0.4 from 3.9, against limits of 4 and 11. Field 1 is below the
            // range, field 2 (4.3) to field 18 (10.7) are inside it, and field 19 (11.1) onwards
            // are above. The 14-field test thus has one value out of range and the 25-field test
            // has eight.
            if (!exec(DataConnectionName,
                      "INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                      "DOCDET_lTestCatId) "
                      "VALUES (?, ?, ?, ?)",
                      {test, f, QString::number(3.5 + f * 0.4, 'f', 1), test}))
                return false;
        }
    }
    // Histograms are stored for document 1 only, so the standard report has none to print.
    if (!exec(DataConnectionName,
              "INSERT INTO DOCHISTO (DOCHDR_lDocumentId, DOCHDR_lPatientId, WBC_HISTO, RBC_HISTO, PLT_HISTO) "
              "VALUES (1, 1, ?, ?, ?)",
              {histogram(), histogram(), histogram()}))
        return false;
    return true;
}

// The common body of both benchmarks. The options are prepared once outside the timed loop, and
// each iteration prints to the same file name, taken from the format, so the folder does not fill
// up with copies.
void printToPdf(benchmark::State &state, qint32 document, const QString &format)
{
    if (!ready) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    ResultPrintOptions o;
    o.output = ResultOutput::Pdf;
    o.pdfFile = workDir->filePath(format + QStringLiteral(".pdf"));
    for (auto _ : state) {
        const Result<ResultPrinted> r = PrintResultDocument(document, format, o);
        if (!r) {
            // SkipWithError does not leave the loop by itself, so the break has to follow.
            state.SkipWithError(qPrintable(r.message()));
            break;
        }
    }
}

void BM_BloodCountToPdf(benchmark::State &state)
{
    // Document 1 was stored by setUp with this format.
    printToPdf(state, 1, QStringLiteral("FORMAT15"));
}

void BM_StandardReportToPdf(benchmark::State &state)
{
    // Document 2, the one with 25 fields and no histograms.
    printToPdf(state, 2, QStringLiteral("FORMAT01"));
}

} // namespace

BENCHMARK(BM_BloodCountToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardReportToPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv, [] {
        // Static, because the benchmarks use the folder through workDir after this function has
        // returned. A local folder would be deleted at the end of the function and leave the
        // pointer dangling.
        static QTemporaryDir dir;
        workDir = &dir;
        // Without the documents each benchmark skips with the reason.
        ready = setUp();
    });
}
