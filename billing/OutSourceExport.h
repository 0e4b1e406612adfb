// The spreadsheet of one outside laboratory's tests: laboratory, period, one line per test, the
// number of tests and the sum of their rates.
#pragma once

#include "OutSourceStore.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"

namespace orvane {

class OutSourceExport
{
public:
    static SpreadsheetWriter sheet(const QString &labName, const QDate &from, const QDate &to,
                                   const QList<OutSourceExportRow> &rows);
};

} // namespace orvane
