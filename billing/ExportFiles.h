// Where exported spreadsheets are kept: the program folder's "Exports", one new file per export.
#pragma once

#include "platform/base/Result.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"

#include <QDateTime>
#include <QString>

namespace orvane {

// Writes the sheet as "<name> <yyyy-MM-dd HHmmss>.xlsx" (the name made a safe file name, a number
// added when that file exists) and returns its path.
Result<QString> saveExport(const SpreadsheetWriter &sheet, const QString &name, const QDateTime &now);

} // namespace orvane
