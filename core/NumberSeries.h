// New keys (Max+1) and the lab-number and bill-number series that restart with a period.
#pragma once

#include "BoundQuery.h"

#include "platform/base/Result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

// The period a series letter counts in: D a day, M a month, Y a calendar year,
// A a financial year from 1 April to 31 March. Letters compare without case.
struct SeriesWindow
{
    QChar letter; // upper case
    QDate first;  // first day of the period
    QDate last;   // last day of the period
    QString key;  // the period as the series index keys it (see the schema)
};
Result<SeriesWindow> seriesWindow(const QString &seriesLetter, const QDate &date);

// Max(column)+1 of a table, 1 on an empty table, and never a key the table has handed out
// before (a table listed in KEYFLOOR remembers its highest key when its top rows are deleted).
// Column and table are names from the code, never from input. Call it inside the transaction
// that inserts the row.
Result<qint32> NextId(const QString &column, const QString &table, QSqlDatabase db);

// The next lab number of PATIENT within the series period of the date.
Result<qint32> NextLabNo(const QString &seriesLetter, const QDate &labDate, QSqlDatabase db);

// The next bill number of a category within the series period of the date.
Result<qint32> NextBillNo(const QString &seriesLetter, const QDate &billDate, const QString &billCategory,
                          QSqlDatabase db);

// The same numbers as a parenthesised expression for the statement that inserts the row, read when
// it runs. Only inside the unit of work that inserts the row.
Result<SqlPart> nextIdSql(const QString &column, const QString &table, QSqlDatabase db);
Result<SqlPart> nextLabNoSql(const SeriesWindow &window, QSqlDatabase db);
Result<SqlPart> nextBillNoSql(const QString &seriesLetter, const QDate &billDate, const QString &billCategory,
                              QSqlDatabase db);

} // namespace orvane
