// The rows that result reports print and their print counts, read and written on gDataConnection.
#pragma once

#include "core/ResultMarks.h"
#include "platform/base/Result.h"
#include "platform/report/ReportTable.h"

#include <QList>
#include <QString>

namespace orvane {

// Which result lines of a document a report prints.
enum class ResultLines {
    All,    // every line, with or without a value
    Valued, // only the lines that hold a value
};

class ResultReportStore
{
public:
    // Table 1 of a document's report: its lines of QER_TESTS by field number, with the marks.
    static Result<ReportTable> documentLines(qint32 documentId, ResultLines lines);
    // The lines of several documents in one table, the documents in the order given.
    static Result<ReportTable> bioChemLines(const QList<qint32> &documentIds,
                                            ResultLines lines = ResultLines::Valued);
    // The print format of the document's test (TESTMST_PrintFormat; empty when it has none).
    static Result<QString> printFormat(qint32 documentId);
    // The analyzer's histogram pictures (DOCHISTO) of the document itself.
    static Result<ReportTable> histograms(qint32 documentId);
    // The narration of the document's first line (DOCDET_tFieldValue1), as stored: plain or RTF;
    // empty when it has no line.
    static Result<QString> narration(qint32 documentId);
};

// One more print of the document in DOCHDR.NoOfPrintOuts.
Result<> CountPrint(qint32 documentId);

} // namespace orvane
