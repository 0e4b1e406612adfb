// Targets: a report built in under 50 ms; a conversion to PDF on a warm runner in under 3 s.
#include "bench/datagen/BenchMain.h"
#include "platform/word/LetterheadMerge.h"
#include "platform/word/LibreOfficeRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPageSize>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Times the two steps behind a finished patient report: merging a letterhead and a template into a
// .docx, and turning that .docx into a PDF through LibreOffice. Both benchmarks get their input
// from request(), so they work on the same document and differ only in the step timed. Each writes
// to its own temporary directory, removed when the function returns. The conversion needs the
// merge's output on disk, so it builds the report once before timing starts.
const QString Install = QStringLiteral(ORVANE_SOURCE_DIR "/install");

orvane::word::LetterheadMergeRequest request(const QString &output)
{
    static const QHash<QString, QString> values{{"PATIENTNAME", "Asha Kulkarni"},
                                                {"LABNO", "1207"},
                                                {"AGE", "34 Y"},
                                                {"SEX", "Female"},
                                                {"LABDATE", "15-Dec-2026"},
                                                {"REFBYDR", "Dr. R. Patil"},
                                                {"SAMPLECOLLAT", "Main Lab"},
                                                {"REPORTHEADING", "USG Abdomen"},
                                                {"RADIOLOGY", "Dr. S. Deshmukh"}};
    orvane::word::LetterheadMergeRequest r;
    r.letterhead = QDir(Install).filePath(QStringLiteral("Reports/FORMATXRAY.docx"));
    r.templateFile = QDir(Install).filePath(QStringLiteral("WORD TEMPLATE/USG ABDOMEN.docx"));
    r.output = output;
    r.page.paper = QPageSize(QPageSize::A4);
    r.page.windowsPaperCode = 9;
    r.page.headerDistanceInch = 0.3;
    r.page.footerDistanceInch = 0.3;
    // The table is static, so the lambda captures nothing and stays usable after this function
    // returns. A name missing from the table gives an empty string.
    r.variableValue = [](const QString &name) { return values.value(name); };
    return r;
}

void BM_BuildReport(benchmark::State &state)
{
    QTemporaryDir dir;
    const auto r = request(dir.filePath(QStringLiteral("00000042.docx")));
    for (auto _ : state)
        if (!orvane::word::LetterheadMerge::build(r).ok()) {
            state.SkipWithError("build failed");
            break;
        }
}
BENCHMARK(BM_BuildReport)->Unit(benchmark::kMillisecond);

void BM_ConvertToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const auto r = request(dir.filePath(QStringLiteral("00000042.docx")));
    auto &runner = orvane::word::LibreOfficeRunner::shared();
    // One build and one conversion run before the loop, which keeps the cost of a first conversion
    // out of the figures. If either fails, nothing is timed.
    if (!orvane::word::LetterheadMerge::build(r).ok() ||
        !runner.convert(r.output, QStringLiteral("pdf"), dir.filePath(QStringLiteral("warm.pdf"))).ok()) {
        state.SkipWithError("LibreOffice is not available");
        return;
    }
    for (auto _ : state)
        if (!runner.convert(r.output, QStringLiteral("pdf"), dir.filePath(QStringLiteral("00000042.pdf")))
                 .ok()) {
            state.SkipWithError("conversion failed");
            break;
        }
}
// The count is fixed at three because a conversion can take seconds; otherwise the library would
// choose the number of iterations itself.
BENCHMARK(BM_ConvertToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QCoreApplication>(argc, argv);
}
