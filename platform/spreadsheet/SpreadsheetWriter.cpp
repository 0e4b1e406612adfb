// The sheet kept in memory until save, so that range formats given after the values (as the
// exports give them) still reach every cell: in the file a cell's own format replaces its column's.
#include "SpreadsheetWriter.h"

#include <QFile>

#include <xlsxwriter.h>

namespace orvane {

// Collects cell values, bold and border flags, and column widths and formats in two maps, then
// writes them out in one pass with libxlsxwriter. Values and formats may come in any order,
// because nothing reaches the disk before save; a cell or column record comes into being when a
// setter first touches it. save turns the 1-based keys into the library's 0-based indexes and
// joins each cell's flags with the number format of its column.
SpreadsheetWriter::Cell &SpreadsheetWriter::cell(int row, int column)
{
    // The assertion is gone in release builds, so callers must keep to numbers from 1.
    Q_ASSERT(row >= 1 && column >= 1);
    return m_cells[{row, column}];
}

void SpreadsheetWriter::setText(int row, int column, const QString &text)
{
    cell(row, column).value = text;
}

void SpreadsheetWriter::setNumber(int row, int column, double value)
{
    cell(row, column).value = value;
}

void SpreadsheetWriter::setDate(int row, int column, const QDate &date)
{
    cell(row, column).value = date;
}

void SpreadsheetWriter::setBold(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    // Creates a record for cells that have no value yet, which is what makes save write them as
    // formatted blanks. A range whose last row or column lies before its first marks nothing.
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            cell(r, c).bold = true;
}

void SpreadsheetWriter::setBorders(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            cell(r, c).border = true;
}

void SpreadsheetWriter::setColumnWidth(int column, double width)
{
    m_columns[column].width = width;
}

void SpreadsheetWriter::setColumnFormat(int column, const QString &numberFormat)
{
    m_columns[column].format = numberFormat;
}

QString SpreadsheetWriter::columnName(int column)
{
    QString name;
    // The letters have no zero digit, hence the 1 taken off before both the remainder and the
    // division. 28 gives B, then (28 - 1) / 26 = 1 gives A, so "AB"; 52 gives "AZ". Zero or less
    // gives an empty name.
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

Result<> SpreadsheetWriter::save(const QString &path) const
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        return Result<>::failed(QStringLiteral("Cannot create the workbook %1").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);

    // One format per combination of bold, border and number format, shared by the cells.
    QHash<QString, lxw_format *> formats;
    auto formatFor = [&](bool bold, bool border, const QString &number) -> lxw_format * {
        if (!bold && !border && number.isEmpty())
            return nullptr;
        // The flags take one character each, so they cannot run into the number format: bold
        // without border and "#0" give "10#0".
        const QString key = QStringLiteral("%1%2%3").arg(int(bold)).arg(int(border)).arg(number);
        if (lxw_format *f = formats.value(key))
            return f;
        // The workbook owns the format and frees it on closing; the hash only borrows the pointer.
        lxw_format *f = workbook_add_format(book);
        if (bold)
            format_set_bold(f);
        if (border)
            format_set_border(f, LXW_BORDER_THIN);
        if (!number.isEmpty())
            format_set_num_format(f, number.toUtf8().constData());
        formats.insert(key, f);
        return f;
    };

    for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) {
        const lxw_col_t c = lxw_col_t(it.key() - 1);
        // A negative width means none was set, as for a column given only a number format.
        const double width = it->width >= 0 ? it->width : LXW_DEF_COL_WIDTH;
        worksheet_set_column(sheet, c, c, width, formatFor(false, false, it->format));
    }

    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const lxw_row_t r = lxw_row_t(it.key().first - 1);
        const lxw_col_t c = lxw_col_t(it.key().second - 1);
        // value() gives an empty format for a column without a record and adds none to the map.
        const QString number = m_columns.value(it.key().second).format;
        lxw_format *f = formatFor(it->bold, it->border, number);
        const QVariant &v = it->value;
        lxw_error e = LXW_NO_ERROR;
        switch (v.typeId()) {
        case QMetaType::QString:
            e = v.toString().isEmpty()
                    ? worksheet_write_blank(sheet, r, c, f)
                    : worksheet_write_string(sheet, r, c, v.toString().toUtf8().constData(), f);
            break;
        case QMetaType::Double:
            e = worksheet_write_number(sheet, r, c, v.toDouble(), f);
            break;
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
            e = worksheet_write_datetime(sheet, r, c, &when, f);
            break;
        }
        // A cell that was only formatted holds an invalid QVariant and comes here.
        default:
            e = worksheet_write_blank(sheet, r, c, f);
            break;
        }
        if (e != LXW_NO_ERROR) {
            // Closing is what frees the workbook, but it also writes the file, so the incomplete
            // file is removed afterwards.
            workbook_close(book);
            QFile::remove(path);
            return Result<>::failed(QStringLiteral("Cannot write cell %1%2 of %3: %4")
                                        .arg(columnName(it.key().second))
                                        .arg(it.key().first)
                                        .arg(path, QString::fromUtf8(lxw_strerror(e))));
        }
    }
    // The file is put together and written only at this point, so a full disk or an unwritable
    // path shows up here.
    if (const lxw_error e = workbook_close(book); e != LXW_NO_ERROR)
        return Result<>::failed(
            QStringLiteral("Cannot write the workbook %1: %2").arg(path, QString::fromUtf8(lxw_strerror(e))));
    return {};
}

} // namespace orvane
