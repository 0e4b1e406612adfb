// One sheet of a new workbook, filled cell by cell and formatted by ranges and whole columns, then
// written as an .xlsx file.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>
#include <QVariant>

namespace orvane {

// Rows and columns count from 1 (A = 1), as a spreadsheet names them.
class SpreadsheetWriter
{
public:
    void setText(int row, int column, const QString &text);
    void setNumber(int row, int column, double value);
    // A date value (a serial number the column's number format shows).
    void setDate(int row, int column, const QDate &date);

    // Bold type on every cell of the range, empty ones included.
    void setBold(int firstRow, int firstColumn, int lastRow, int lastColumn);
    // Thin continuous lines on every edge of every cell of the range.
    void setBorders(int firstRow, int firstColumn, int lastRow, int lastColumn);
    // Whole columns: width in character units, number format ("dd-mmm-yy", "#0").
    void setColumnWidth(int column, double width);
    void setColumnFormat(int column, const QString &numberFormat);

    // Writes the workbook (one sheet named "Sheet1"); an existing file is replaced.
    Result<> save(const QString &path) const;

    // The column letters of a column number (1 -> "A", 27 -> "AA").
    static QString columnName(int column);

private:
    struct Cell
    {
        QVariant value; // QString, double or QDate; invalid for a formatted empty cell
        bool bold = false;
        bool border = false;
    };
    struct Column
    {
        double width = -1;
        QString format;
    };
    Cell &cell(int row, int column);

    QMap<QPair<int, int>, Cell> m_cells;
    QMap<int, Column> m_columns;
};

} // namespace orvane
