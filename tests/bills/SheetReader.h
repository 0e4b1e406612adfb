// A written workbook read back: its cells as the spreadsheet program shows them (converted to CSV
// by headless LibreOffice with a private profile) and each cell's format from the file's XML.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane::test {

struct CellFormat
{
    bool bold = false;
    bool border = false; // thin lines on all four edges
    QString numberFormat;
};

class SheetReader
{
public:
    explicit SheetReader(const QString &xlsx);
    bool ok() const { return m_error.isEmpty(); }
    const QString &message() const { return m_error; }

    // The text shown in a cell ("A2"); empty beyond the used range.
    QString text(const QString &cell) const;
    int rowCount() const { return int(m_rows.size()); }
    // The format of a cell as written (none for a cell the file does not hold).
    CellFormat format(const QString &cell) const;
    // Column widths in character units by column letter, and whole-column number formats.
    QHash<QString, double> widths;
    QHash<QString, QString> columnFormats;

private:
    void readCsv(const QString &xlsx);
    void readXml(const QString &xlsx);

    QList<QStringList> m_rows;
    QHash<QString, CellFormat> m_formats;
    QString m_error;
};

} // namespace orvane::test
