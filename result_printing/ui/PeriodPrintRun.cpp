// The period run's walk, printing each matched document by its own type.
#include "PeriodPrintRun.h"

#include "WordReportEngine.h"
#include "WordReportSteps.h"
#include "core/Connections.h"
#include "core/ui/Seams.h"
#include "result_printing/BioChemGathering.h"

#include <QCoreApplication>
#include <QDir>

namespace orvane {

PeriodPrintRun::PeriodPrintRun(const QDate &from, const QDate &to, WordReportEngine &word)
    : m_from(from), m_to(to), m_word(word)
{
}

// An empty folder keeps the run on the printer, since options() reads an empty m_pdfFolder as
// print. Call it before run(), because options() is asked anew for each report.
void PeriodPrintRun::writePdfs(const QString &pdfFolder)
{
    m_pdfFolder = pdfFolder;
}

ResultPrintOptions PeriodPrintRun::options(const QString &name, const PeriodRunOutcome &outcome) const
{
    ResultPrintOptions o;
    // A document without a value comes back as NothingToPrint, which the callers take as success
    // but do not list.
    o.lines = ResultLines::Valued;
    o.histogram = true;
    // The print functions raise the count themselves once the output succeeded, so their callers
    // here must not count again.
    o.counted = true;
    if (m_pdfFolder.isEmpty()) {
        o.output = ResultOutput::Print;
    } else {
        o.output = ResultOutput::Pdf;
        // The number is the files so far plus one: after two files, document 512 goes to
        // 3-512.pdf. A report with nothing to print adds no file, so its number is used again.
        o.pdfFile = QDir(m_pdfFolder)
                        .filePath(QStringLiteral("%1-%2.pdf").arg(outcome.pdfFiles.size() + 1).arg(name));
    }
    return o;
}

// False stands for an error alone and ends the run; a document with nothing to print gives true
// and leaves the outcome untouched.
bool PeriodPrintRun::printPathology(const PeriodDocument &document, PeriodRunOutcome &outcome)
{
    const ResultPrintOptions o = options(QString::number(document.documentId), outcome);
    const Result<ResultPrinted> printed = PrintResultDocument(document.documentId, document.printFormat, o);
    if (!printed)
        return false; // shown already
    if (printed.value() == ResultPrinted::Done) {
        outcome.printed << document.documentId;
        if (!o.pdfFile.isEmpty())
            outcome.pdfFiles << o.pdfFile;
    }
    return true;
}

bool PeriodPrintRun::printBioChem(const QList<qint32> &ids, PeriodRunOutcome &outcome)
{
    const ResultPrintOptions o = options(QStringLiteral("rptBioChem"), outcome);
    const Result<ResultPrinted> printed = PrintBioChemReport(ids, o);
    if (!printed)
        return false;
    if (printed.value() == ResultPrinted::Done) {
        // Only the documents with a line on the report were counted.
        const Result<ReportTable> lines = ResultReportStore::bioChemLines(ids);
        if (lines) {
            const int column = lines.value().columnIndex(QStringLiteral("DOCHDR_lDocumentId"));
            // Walking the ids outside and the lines inside keeps the gathered order and lists an
            // id once however many lines it has: ids 41, 42, 43 over lines of 43, 41, 41 give 41,
            // 43.
            for (qint32 id : ids) {
                for (int r = 0; r < lines.value().rowCount(); ++r) {
                    if (lines.value().value(r, column).toInt() == id) {
                        outcome.printed << id;
                        break;
                    }
                }
            }
        }
        // PrintBioChemReport closed the data connection when it returned, so the read above needs
        // a close of its own.
        CloseDataConnection();
        if (!o.pdfFile.isEmpty())
            outcome.pdfFiles << o.pdfFile;
    }
    return true;
}

void PeriodPrintRun::printWord(const PeriodDocument &document, PeriodRunOutcome &outcome)
{
    // Only a report built before prints here; none is built. Word failures are the engine's to
    // show, and the run goes on.
    WordReportSteps steps(m_word);
    if (!steps.showExisting(document.documentId, WordViewer::Print))
        return;
    // This path does not go through the print functions that count, so it counts here. A failed
    // count is shown and leaves the document out of printed, but the run goes on.
    if (const Result<> counted = CountPrint(document.documentId); !counted) {
        showMessage(counted.message());
        return;
    }
    outcome.printed << document.documentId;
}

PeriodRunOutcome PeriodPrintRun::run(const QList<PeriodRow> &rows)
{
    PeriodRunOutcome outcome;
    const int count = int(rows.size());
    int current = 0;
    while (current < count) {
        if (!rows[current].ticked) {
            ++current;
            continue;
        }
        const int first = current;
        // Events are handled during the walk while rows is only a reference, so the caller must
        // keep the list unchanged until run() returns.
        QCoreApplication::processEvents();
        const Result<QList<PeriodDocument>> documents = withReportData([&](QSqlDatabase db) {
            return PeriodDocumentStore(db).patientDocuments(rows[first].patientId, m_from, m_to);
        });
        if (!documents) {
            showMessage(documents.message());
            outcome.stopped = true;
            return outcome;
        }
        BioChemGathering bioChem;
        for (const PeriodDocument &d : documents.value()) {
            // An unticked row, or one missing from the documents, blocks the rest of this pass;
            // the outer loop then skips it or starts a new pass at it.
            if (current >= count || d.documentId != rows[current].documentId || !rows[current].ticked)
                continue;
            // Advanced before the format check, so a document without a format still counts as
            // matched and is not reported as passed over.
            ++current;
            // Nothing to print on: passed over, and not counted.
            if (d.printFormat.isEmpty())
                continue;
            QCoreApplication::processEvents();
            if (bioChem.gather(d.documentId, d.testType))
                continue;
            if (d.isWordReport()) {
                printWord(d, outcome);
            } else if (!printPathology(d, outcome)) {
                outcome.stopped = true;
                return outcome;
            }
        }
        // With ticked rows 1, 2, 3 of one patient and only 1 and 3 still found, the first pass
        // prints 1, the second matches nothing and passes 2 over, and the third prints 3.
        if (current == first) {
            outcome.passedOver << first;
            ++current;
        }
        if (bioChem.any() && !printBioChem(bioChem.documentIds(), outcome)) {
            outcome.stopped = true;
            return outcome;
        }
    }
    return outcome;
}

QString PeriodPrintRun::passedOverMessage(const QList<PeriodRow> &rows, const QList<int> &passedOver)
{
    if (passedOver.isEmpty())
        return {};
    QStringList lines{QStringLiteral("These documents are no longer in the period and were not printed:")};
    // The indexes are positions in the list run() walked, so pass that same list. value() gives an
    // empty description for an index out of range.
    for (int row : passedOver)
        lines << rows.value(row).description;
    return lines.join(QLatin1Char('\n'));
}

} // namespace orvane
