// Export files beside the installation, so the user finds and keeps them.
#include "ExportFiles.h"

#include "core/LoginState.h"
#include "core/SafeFileName.h"

#include <QDir>

namespace orvane {

Result<QString> saveExport(const SpreadsheetWriter &sheet, const QString &name, const QDateTime &now)
{
    const QString folder = pathIn(programFolder(), QStringLiteral("Exports"));
    if (!QDir().mkpath(folder))
        return Result<QString>::failed(QStringLiteral("Cannot create the folder %1").arg(folder));
    // The name comes from data (a laboratory's name): made safe, it cannot leave the folder.
    const QString stem = safeFileName(name) + u' ' + now.toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    const QString path = uniqueFilePath(folder, stem, QStringLiteral(".xlsx"));
    if (Result<> o = sheet.save(path); !o)
        return o;
    return path;
}

} // namespace orvane
