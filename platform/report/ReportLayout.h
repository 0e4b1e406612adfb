// The parsed layout of a report file: page, tables, formulas, bands and their items.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace orvane {

// A look that a row's value of a column switches on for a text (the abnormal mark of a result).
struct ReportItemStyle
{
    int table = 1; // the column's table; table 1 follows the rows, tables 2 and 3 give their first row
    QString column;
    QString equals;    // empty: any value but an empty one, "0", "N", "No" and "False" (any case)
    QFont font;        // the item's font with this style's weight, slant and underline
    QColor color;      // invalid: the item's colour stays
    bool hide = false; // the item prints nothing for such a row
};

// All lengths of the model are in points (1/72 inch), measured from the band's top left corner.
struct ReportItem
{
    // RichText draws a document (RTF, or plain text) with its own fonts, lists and tables.
    enum class Kind { Text, Line, Box, Picture, Barcode, RichText };
    // Where a text, barcode or picture takes its value from.
    enum class Source { Literal, Column, Formula, Parameter, Special, Total };
    enum class Special { PageNumber, PageCount, PageNofM, PrintDate, PrintTime, Title, RecordNumber };
    enum class Function { Sum, Count };
    enum class Symbology { Code39, Code128 };

    Kind kind = Kind::Text;
    Source source = Source::Literal;
    QRectF rect;
    QString text;            // literal text, picture file, or the prefix of a special field
    int table = 1;           // Column source: the table number 1..3
    QString column;          // Column and Total sources
    QStringList moreColumns; // a field of several columns: the non-empty values joined
    QString separator = QStringLiteral(", ");
    // A list (items joined by ", ") in a box that does not grow: the items that fit, then this
    // mark with "{n}" made the number left out.
    QString more;
    // A text in a box that does not grow: what does not fit is cut after the last whole word
    // that does, and this mark follows.
    QString cut;
    QString prefix; // printed around a value that is not empty
    QString suffix;
    QString name; // Formula and Parameter sources
    Special special = Special::PageNumber;
    Function function = Function::Sum;
    bool resetsWithReport = false; // Total: the whole report instead of the enclosing group
    QString format;                // number or date picture
    QFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;
    bool grow = false;             // a text taller than its box makes its band taller (wraps)
    bool stretch = false;          // a line or box whose bottom follows the band when the band grows
    QList<ReportItemStyle> styles; // the last one that matches the row wins
    QColor color = Qt::black;
    QColor fill; // invalid: no fill
    qreal penWidth = 0.5;
    Symbology symbology = Symbology::Code128;
    bool showText = true; // barcode: the value printed under the bars
    QImage image;         // a picture from a file, loaded with the layout
};

struct ReportBand
{
    enum class Kind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, ReportFooter, PageFooter };
    Kind kind = Kind::Detail;
    qreal height = 0;
    QList<ReportItem> items;
    bool grows = false; // an item of it grows with its text
    // Report footer only: it never begins a page of its own; when it does not fit under the last
    // row, that row goes over with it (the signatures stay with the last results).
    bool keepWithRows = false;
    bool present() const { return height > 0 || !items.isEmpty(); }
};

struct ReportGroup
{
    QString column; // of table 1; rows arrive sorted by it
    bool newPage = false;
    bool repeatHeader = false;    // header again at the top of a page that continues the group
    bool skipEmpty = false;       // no header or footer where the group's value is empty
    bool resetPageNumber = false; // with newPage: each group numbers its own pages ("Page 1 of 2")
    ReportBand header;
    ReportBand footer;
};

struct ReportLabelSheet
{
    int across = 0; // 0: not a label sheet
    int down = 0;
    qreal width = 0;
    qreal height = 0;
    qreal gapX = 0;
    qreal gapY = 0;
    bool active() const { return across > 0 && down > 0; }
};

struct ReportTableInfo
{
    int number = 1;
    QString name;
};

struct ReportLayout
{
    QString name;
    // Kept from the file, so a saved layout reads as it was written: the unit of its lengths, the
    // default font of its items and its Windows paper code (0: a width and height of its own).
    QString unit = QStringLiteral("mm");
    QFont font;
    int paperCode = 0;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    qreal topMargin = 36;
    qreal bottomMargin = 36;
    qreal leftMargin = 36;
    qreal rightMargin = 36;
    QString title;
    QList<ReportTableInfo> tables;
    QStringList formulaNames;
    QStringList formulaDefaults;
    QStringList parameterNames;
    ReportBand reportHeader{ReportBand::Kind::ReportHeader, 0, {}};
    ReportBand pageHeader{ReportBand::Kind::PageHeader, 0, {}};
    QList<ReportGroup> groups; // outermost first
    ReportBand detail{ReportBand::Kind::Detail, 0, {}};
    ReportBand reportFooter{ReportBand::Kind::ReportFooter, 0, {}};
    ReportBand pageFooter{ReportBand::Kind::PageFooter, 0, {}};
    ReportLabelSheet labels;
};

} // namespace orvane
