// The exports of the upload over the result report printing and the Word report files.
#include "UploadExports.h"

#include "core/Connections.h"
#include "result_printing/WordReportFiles.h"
#include "result_printing/WordReportStore.h"
#include "result_printing/ui/ResultReportPrinting.h"

#include <QFile>
#include <QFileInfo>

namespace orvane {

namespace {

// Supplies the two functions by which an upload run turns listed documents into files. A Word
// report row is copied beside the other exports, any other row is printed to its own PDF, and a
// list of biochemistry documents is printed into one PDF. Both ways of printing share the same
// options, and an unsuccessful step hands its outcome back to the run.
ResultPrintOptions pdfOptions(const QString &path)
{
    ResultPrintOptions o;
    o.lines = ResultLines::All;
    o.output = ResultOutput::Pdf;
    o.counted = false; // an export is no print
    o.pdfFile = path;
    return o;
}

Result<QString> copyWordReport(const UploadRow &row, const QString &stem)
{
    const Result<std::optional<WordReportHeader>> header = withData(
        [&](QSqlDatabase db) { return WordReportStore(db).header(row.documentId); }, AfterData::LeaveOpen);
    if (!header)
        return header.outcome();
    // The header only proves that the patient and test still exist; nothing from it goes into the
    // file.
    if (!header.value())
        return Result<QString>::refused(QStringLiteral("the document's patient or test is missing"));
    const QString source = WordReportFiles::existingReport(row.documentId);
    if (source.isEmpty())
        return Result<QString>::refused(QStringLiteral("its Word report has not been made yet"));
    // The source's own extension is kept in lower case: stem `12` with a source ending in `.DOC`
    // gives `12.doc`.
    const QString target = stem + u'.' + QFileInfo(source).suffix().toLower();
    // QFile::copy() does not overwrite, so a file left by an earlier export has to go first.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return Result<QString>::failed(target + QStringLiteral(" cannot be replaced"));
    QFile file(source);
    if (!file.copy(target))
        return Result<QString>::failed(file.errorString());
    return target;
}

} // namespace

UploadExports uploadExports()
{
    UploadExports e;
    e.document = [](const UploadRow &row, const QString &stem) -> Result<QString> {
        if (row.isWordReport())
            return copyWordReport(row, stem);
        const QString target = stem + QStringLiteral(".pdf");
        const Result<ResultPrinted> printed =
            PrintResultDocument(row.documentId, row.printFormat(), pdfOptions(target));
        if (!printed)
            return printed.outcome();
        return target;
    };
    e.bioChem = [](const QList<qint32> &ids, const QString &path) -> Result<> {
        const Result<ResultPrinted> printed = PrintBioChemReport(ids, pdfOptions(path));
        if (!printed)
            return printed.outcome();
        // Having nothing to print counts as a successful call, so it is turned into a refusal
        // here; otherwise the caller would take the path for a written file.
        if (printed.value() == ResultPrinted::NothingToPrint)
            return Result<>::refused(QStringLiteral("no result lines"));
        return {};
    };
    return e;
}

} // namespace orvane
