// Where the Word reports of result documents, their letterheads and their templates are.
#pragma once

#include "core/LoginState.h"

#include <QString>

namespace orvane {

class WordReportFiles
{
public:
    // The report of a document: its id in at least eight digits and ".docx" ("00000042.docx").
    static QString reportFileName(qint64 documentId);
    // The report folder's "WORD REPORTS" (found in any letter case).
    static QString reportsFolder(const LoginState &state = loginState());
    // Where a new report of the document is written.
    static QString newReportPath(qint64 documentId, const LoginState &state = loginState());
    // The report of the document as it stands: the ".docx", else one under the legacy ".doc" name,
    // in any letter case; empty when the document has none.
    static QString existingReport(qint64 documentId, const LoginState &state = loginState());
    // Every report file of the document (".docx" and legacy ".doc"), for deleting them.
    static QStringList reportsOf(qint64 documentId, const LoginState &state = loginState());

    // The letterhead of a print format: "<format>.docx" of the report folder (or its ".doc").
    static QString letterhead(const QString &printFormat, const LoginState &state = loginState());
    // The program folder's "WORD TEMPLATE".
    static QString templateFolder();
    // A template by its stored file name, in any letter case, also under ".docx"/".doc".
    static QString templateFile(const QString &fileName);
    // Where legacy ".doc" letterheads and templates are kept converted.
    static QString conversionCache();
};

} // namespace orvane
