// The spreadsheet of ticked bills: one line per bill with its patient, tests and amounts, and a
// totals line.
#pragma once

#include "BillListStore.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

struct BillSheetLine
{
    qint32 labNo = 0;
    qint32 patientId = 0;
    QString patientName;
    QString address;
    QString centre;
    QString tests; // the aliases of the bill's own lines, in line order, joined by ","
    qint32 billNo = 0;
    QDate billDate;
    double amount = 0; // the sum of the bill's lines
    // As the printed bill states them: paid now and due now.
    double paid = 0;
    double balance = 0;
};

class BillExport
{
public:
    // The title of cell A2 for a category ("Pathalogy Patient Bill Details" ...).
    static QString sheetTitle(const QString &category);

    // The ticked bills of the category dated in the working period, one line per bill, ordered by
    // bill number, then lab number and bill date descending.
    static Result<QList<BillSheetLine>> readLines(QSqlDatabase db, const QString &category, const QDate &from,
                                                  const QDate &to, const QList<TickedBill> &bills);

    // The sheet: title, period, headings in row 6, the bills from row 7, the totals below them.
    static SpreadsheetWriter sheet(const QString &category, const QDate &from, const QDate &to,
                                   const QList<BillSheetLine> &lines);
};

} // namespace orvane
