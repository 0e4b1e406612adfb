// File names of the Word reports, found as an installation of any age names them.
#include "WordReportFiles.h"

#include "platform/word/WordFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvane {

// Works out the paths of a result document's Word reports, of letterheads and of templates. Every
// report path starts from the name that reportFileName builds from the id, so writing, finding and
// deleting agree on it. newReportPath only joins folder and name, while existingReport and
// reportsOf look for what is already on disk. Reports and letterheads hang on the report location
// of the login state, templates on the program folder.
QString WordReportFiles::reportFileName(qint64 documentId)
{
    return QStringLiteral("%1.docx").arg(documentId, 8, 10, QLatin1Char('0'));
}

QString WordReportFiles::reportsFolder(const LoginState &state)
{
    return word::WordFiles::folder(state.gReportLocation, QStringLiteral("WORD REPORTS"));
}

QString WordReportFiles::newReportPath(qint64 documentId, const LoginState &state)
{
    return QDir(reportsFolder(state)).filePath(reportFileName(documentId));
}

QString WordReportFiles::existingReport(qint64 documentId, const LoginState &state)
{
    return word::WordFiles::find(reportsFolder(state), reportFileName(documentId));
}

QStringList WordReportFiles::reportsOf(qint64 documentId, const LoginState &state)
{
    const QString docx = reportFileName(documentId);
    // Dropping the last letter turns "00000042.docx" into the legacy "00000042.doc".
    const QString doc = docx.chopped(1);
    QStringList files;
    const QDir folder(reportsFolder(state));
    // Whole names are compared, so "00000042 copy.docx" is not taken for a report of document 42.
    for (const QString &entry : folder.entryList(QDir::Files))
        if (entry.compare(docx, Qt::CaseInsensitive) == 0 || entry.compare(doc, Qt::CaseInsensitive) == 0)
            files << folder.filePath(entry);
    return files;
}

QString WordReportFiles::letterhead(const QString &printFormat, const LoginState &state)
{
    // Without this, an empty format would search for a file named just ".docx".
    if (printFormat.isEmpty())
        return {};
    return word::WordFiles::find(state.gReportLocation, printFormat + QStringLiteral(".docx"));
}

QString WordReportFiles::templateFolder()
{
    return word::WordFiles::folder(programFolder(), QStringLiteral("WORD TEMPLATE"));
}

QString WordReportFiles::templateFile(const QString &fileName)
{
    // A stored name is a plain file name; one that leads elsewhere names no template.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName == QLatin1String("..") || fileName == QLatin1String("."))
        return {};
    return word::WordFiles::find(templateFolder(), fileName);
}

QString WordReportFiles::conversionCache()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("orvane/converted-documents"));
}

} // namespace orvane
