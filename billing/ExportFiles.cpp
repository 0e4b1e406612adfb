// Export files beside the installation, so the user finds and keeps them.
#include "ExportFiles.h"

#include "core/LoginState.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

Result<QString> saveExport(const SpreadsheetWriter &sheet, const QString &name, const QDateTime &now)
{
    const QString folder = pathIn(programFolder(), QStringLiteral("Exports"));
    if (!QDir().mkpath(folder))
        return Result<QString>::failed(QStringLiteral("Cannot create the folder %1").arg(folder));
    const QString stem = name + u' ' + now.toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    QString path = pathIn(folder, stem + QStringLiteral(".xlsx"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = pathIn(folder, stem + QStringLiteral(" (%1).xlsx").arg(n));
    if (Result<> o = sheet.save(path); !o)
        return o;
    return path;
}

} // namespace orvane
