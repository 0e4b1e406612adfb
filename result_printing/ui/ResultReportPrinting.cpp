// Result reports through the printing convention: layout, rows, letterhead, page, output, count.
#include "ResultReportPrinting.h"

#include "core/Connections.h"
#include "core/PatientPrinting.h"
#include "core/ReportPrintingRules.h"
#include "core/ui/ReportPrinting.h"
#include "core/ui/Seams.h"
#include "platform/report/ReportLayout.h"
#include "platform/rtf/RtfReader.h"

#include <QFileInfo>
#include <QSet>
#include <QTextDocument>

namespace orvane {

namespace {

const QString BioChemFormat = QStringLiteral("rptBioChem");
const QString HistogramFormat = QStringLiteral("FORMAT15");
// The radiology layout: its narration is handed to the job itself, so two exports at once cannot
// swap narrations through a shared file. The letter case counts, as it always has.
const QString NarrationFormat = QStringLiteral("FORMATXRAY");

// Whether the layout shows the narration as rich text: an item the designer's Rich Text tool made,
// whose formula is the narration, under whatever name the laboratory saved the layout.
bool showsRichNarration(const ReportLayout &layout)
{
    QList<const ReportBand *> bands{&layout.reportHeader, &layout.pageHeader, &layout.detail,
                                    &layout.reportFooter, &layout.pageFooter};
    for (const ReportGroup &g : layout.groups)
        bands << &g.header << &g.footer;
    for (const ReportBand *band : bands)
        for (const ReportItem &item : band->items)
            if (item.kind == ReportItem::Kind::RichText && item.source == ReportItem::Source::Formula &&
                item.name.compare(QLatin1String("Narration"), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// A narration goes as it is stored to a layout that shows it as rich text; a layout that shows it
// as a plain text (a laboratory's own, from before) gets its text without the formatting codes.
QString narrationFor(bool richText, const QString &stored)
{
    if (richText || !rtf::RtfReader::isRtf(stored))
        return stored;
    QTextDocument document;
    rtf::RtfReader::setText(&document, stored);
    return document.toPlainText();
}

// Declared before the job, so the data connection closes after the report is done with it.
struct CloseDataAtEnd
{
    ~CloseDataAtEnd() { CloseDataConnection(); }
};

Result<ResultPrinted> shownFailure(const QString &message)
{
    showMessage(message);
    return Result<ResultPrinted>::failed(message);
}

// The layout's file is looked for before anything is read, so its absence gets the caller's words.
bool layoutExists(const QString &fileName, const ResultPrintOptions &options, Result<ResultPrinted> *refusal)
{
    const QString path = reportFilePath(fileName);
    if (QFileInfo(path).isFile())
        return true;
    const QString message = options.missingFile + path + QStringLiteral(" Does not exists");
    showMessage(message);
    *refusal = Result<ResultPrinted>::refused(message);
    return false;
}

Result<ResultPrinted> jobFailure(const ReportPrinting &job)
{
    // The job has shown its failure already.
    return Result<ResultPrinted>::failed(job.message());
}

bool output(ReportPrinting &job, const ResultPrintOptions &options)
{
    switch (options.output) {
    case ResultOutput::Print:
        return job.print(1);
    case ResultOutput::Preview:
        return job.preview(options.parent);
    case ResultOutput::PreviewWithoutWaiting:
        return job.previewWithoutWaiting(options.parent);
    case ResultOutput::Pdf:
        return job.exportPdf(options.pdfFile);
    }
    return false;
}

} // namespace

Result<ResultPrinted> PrintResultDocument(qint32 documentId, const QString &printFormat,
                                          const ResultPrintOptions &options)
{
    CloseDataAtEnd close;
    const QString fileName = printFormat + QStringLiteral(".rpt");
    Result<ResultPrinted> refusal = ResultPrinted::Done;
    if (!layoutExists(fileName, options, &refusal))
        return refusal;
    ReportPrinting job(fileName, ReportKind::ResultDocument);
    if (!job.ok())
        return jobFailure(job);

    const Result<ReportTable> lines = ResultReportStore::documentLines(documentId, options.lines);
    if (!lines)
        return shownFailure(lines.message());
    // Checked before the histograms are read: an empty document is passed over like any other.
    if (options.lines == ResultLines::Valued && lines.value().rowCount() == 0)
        return ResultPrinted::NothingToPrint;
    if (!job.bindRows(1, lines.value()))
        return jobFailure(job);
    if (printFormat == HistogramFormat && options.histogram) {
        const Result<ReportTable> pictures = ResultReportStore::histograms(documentId);
        if (!pictures)
            return shownFailure(pictures.message());
        if (!job.bindRows(3, pictures.value()))
            return jobFailure(job);
    }
    if (const bool richText = showsRichNarration(job.report().layout());
        richText || printFormat == NarrationFormat) {
        const Result<QString> narration = ResultReportStore::narration(documentId);
        if (!narration)
            return shownFailure(narration.message());
        if (!job.setFormula(QStringLiteral("Narration"), narrationFor(richText, narration.value())))
            return jobFailure(job);
    }

    if (!output(job, options))
        return jobFailure(job);
    // Counted only now: a print that never came about is still pending.
    if (options.counted) {
        if (Result<> o = CountPrint(documentId); !o)
            return shownFailure(o.message());
    }
    return ResultPrinted::Done;
}

Result<> PrintResultDocumentOfItsTest(qint32 documentId, bool preview, QWidget *parent)
{
    const Result<QString> format = ResultReportStore::printFormat(documentId);
    if (!format) {
        CloseDataConnection();
        return shownFailure(format.message()).outcome();
    }
    ResultPrintOptions options;
    options.output = preview ? ResultOutput::Preview : ResultOutput::Print;
    options.parent = parent;
    return PrintResultDocument(documentId, format.value(), options).outcome();
}

Result<ResultPrinted> PrintBioChemReport(const QList<qint32> &documentIds, const ResultPrintOptions &options)
{
    CloseDataAtEnd close;
    const QString fileName = BioChemFormat + QStringLiteral(".rpt");
    Result<ResultPrinted> refusal = ResultPrinted::Done;
    if (!layoutExists(fileName, options, &refusal))
        return refusal;
    ReportPrinting job(fileName, ReportKind::ResultDocument);
    if (!job.ok())
        return jobFailure(job);

    const Result<ReportTable> lines = ResultReportStore::bioChemLines(documentIds, options.lines);
    if (!lines)
        return shownFailure(lines.message());
    const ReportTable &rows = lines.value();
    if (rows.rowCount() == 0)
        return ResultPrinted::NothingToPrint;
    if (!job.bindRows(1, rows) || !output(job, options))
        return jobFailure(job);

    if (options.counted) {
        // The documents that reached the report, each once.
        const int column = rows.columnIndex(QStringLiteral("DOCHDR_lDocumentId"));
        QList<qint32> printed;
        QSet<qint32> seen;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const qint32 id = rows.value(r, column).toInt();
            if (!seen.contains(id)) {
                seen.insert(id);
                printed << id;
            }
        }
        if (Result<> o = raisePrintCounts(printed); !o)
            return shownFailure(o.message());
    }
    return ResultPrinted::Done;
}

Result<ResultPrinted> PrintBioChemReport(const QString &documentIds, const ResultPrintOptions &options)
{
    const std::optional<QList<qint32>> ids = parseDocumentIds(documentIds);
    if (!ids)
        return shownFailure(QStringLiteral("Invalid document id list : ") + documentIds);
    return PrintBioChemReport(*ids, options);
}

} // namespace orvane
