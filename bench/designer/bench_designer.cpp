// Opening the largest shipped layout in the designer window: read, drawn on the design page, and its
// first preview page rendered with sample rows, as the Preview tab shows it.
#include "bench/datagen/BenchMain.h"
#include "core/ui/frmDesigner.h"
#include "platform/report/ReportLayoutReader.h"
#include "platform/report/ReportSampleData.h"
#include "platform/report/ui/ReportPreview.h"
#include "platform/report_designer/ReportDesignView.h"
#include "platform/report_designer/ReportDesigner.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>

namespace {

QString largestLayout()
{
    const QDir reports(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports"));
    const QFileInfoList files = reports.entryInfoList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Size);
    return files.isEmpty() ? QString() : files.first().absoluteFilePath();
}

// What Open does after the dialog: read the file, give it to the designer, lay out and paint the preview.
void BM_OpenIntoDesignAndPreview(benchmark::State &state)
{
    const QString path = largestLayout();
    orvane::frmDesigner window;
    window.resize(1200, 760);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        orvane::ReportLayout layout;
        if (!orvane::ReportLayoutReader::readFile(path, &layout).ok()) {
            state.SkipWithError("the layout does not open");
            return;
        }
        window.designer()->editor()->reset(std::move(layout), path);
        window.DisplayReport();
        // Both pages painted as the screen shows them.
        QPixmap design = window.designer()->view()->grab();
        QPixmap preview = window.CRViewer1->grab();
        benchmark::DoNotOptimize(design);
        benchmark::DoNotOptimize(preview);
    }
    state.SetLabel(QFileInfo(path).fileName().toStdString());
}

// The preview page alone: the engine's layout and painting of the first page with sample rows.
void BM_PreviewPageOnly(benchmark::State &state)
{
    const QString path = largestLayout();
    orvane::ReportLayout layout;
    if (!orvane::ReportLayoutReader::readFile(path, &layout).ok()) {
        state.SkipWithError("the layout does not open");
        return;
    }
    for (auto _ : state) {
        orvane::Report report;
        report.setLayout(layout, path);
        (void)orvane::ReportSampleData::bind(report);
        QImage page = report.pageImage(0, 96);
        benchmark::DoNotOptimize(page);
    }
}

} // namespace

BENCHMARK(BM_OpenIntoDesignAndPreview)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PreviewPageOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv);
}
