// Result documents printed on the layout of their print format: one document at a time, or a
// patient's biochemistry documents together on one report.
#pragma once

#include "platform/base/Result.h"
#include "result_printing/ResultReportStore.h"

#include <QList>
#include <QString>

class QWidget;

namespace orvane {

enum class ResultOutput {
    Print,                 // on the default printer, without a dialog
    Preview,               // the report window, modal; returns when it is closed
    PreviewWithoutWaiting, // a report window of its own, shown without waiting
    Pdf,                   // written to pdfFile
};

struct ResultPrintOptions
{
    ResultLines lines = ResultLines::All;
    ResultOutput output = ResultOutput::Print;
    // FORMAT15 takes the document's histogram pictures as table 3.
    bool histogram = true;
    // One more print in DOCHDR.NoOfPrintOuts, once the report was printed, shown or written.
    bool counted = false;
    // The caller's start of the message on a missing layout: "The File " or "The File".
    QString missingFile = QStringLiteral("The File ");
    QString pdfFile;
    QWidget *parent = nullptr;
};

enum class ResultPrinted {
    Done,           // printed, shown or written (and counted when asked)
    NothingToPrint, // only valued lines were asked for and none holds a value: nothing shown or said
};

// Every refusal and failure has been shown through the message seam when these return, and the
// hourglass is back. Refused: the layout file does not exist ("The File <path> Does not exists").
// Failed: reading the rows, the layout, the printer, the PDF or the count.

// "<print format>.rpt" of the report folder over the document's lines (table 1), the company's
// letterhead (table 2) and, for FORMAT15, its histograms (table 3). FORMATXRAY, and any layout with
// a rich-text item whose formula is "Narration", gets the narration of the document's first line as
// that formula.
Result<ResultPrinted> PrintResultDocument(qint32 documentId, const QString &printFormat,
                                          const ResultPrintOptions &options);

// The single-test result screen's print: every line on the layout of the document's test, printed
// on the default printer or previewed modally over `parent`; never counted.
Result<> PrintResultDocumentOfItsTest(qint32 documentId, bool preview, QWidget *parent);

// "rptBioChem.rpt" over the lines of the documents that `lines` asks for, in the order given;
// `histogram` is not read. Counted: every document with a line on the report, once. The text form
// takes decimal ids, each followed by "," (the last one may be left out).
Result<ResultPrinted> PrintBioChemReport(const QList<qint32> &documentIds, const ResultPrintOptions &options);
Result<ResultPrinted> PrintBioChemReport(const QString &documentIds, const ResultPrintOptions &options);

} // namespace orvane
