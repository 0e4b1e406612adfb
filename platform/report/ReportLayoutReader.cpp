// The XML layout format: page, tables, formulas, bands and items (see README.md).
#include "platform/report/ReportLayoutReader.h"

#include "platform/report/WindowsPaperSize.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QXmlStreamReader>

#include <cmath>

namespace orvane {

namespace {

// Bounds no real layout comes near. The DOM parser's time grows with the square of the nesting,
// so depth and size are checked by a streaming pass before it runs.
constexpr qint64 maxFileBytes = 1 << 20;
// The root counts as the first level, so sixteen levels pass and the seventeenth is refused. The
// deepest chain the parser itself accepts, report, group, header, field and when, uses five.
constexpr int maxDepth = 16;
constexpr int maxElements = 10000;
constexpr int maxLabelsAcross = 1000; // also down
constexpr qreal maxLength = 14400;    // points: 200 inches, more than any paper
constexpr qreal maxFontSize = 500;    // points
constexpr qreal maxPenWidth = 72;     // points

// The range a length attribute may take, in points.
struct Bounds
{
    // Both ends belong to the range unless aboveLowest is set, so extent accepts a width of 0
    // while side refuses it.
    qreal lowest;
    qreal highest;
    bool aboveLowest = false; // the lowest value itself is refused
};
constexpr Bounds position{-maxLength, maxLength};
constexpr Bounds extent{0, maxLength};
constexpr Bounds side{0, maxLength, true}; // a page or label side

// Turns one DOM tree into a ReportLayout. parse() fixes the unit and the font first, then hands
// each band element to band(), which calls item() for its children. m_unit, m_font and m_error are
// shared by the methods: the unit scales lengths, the font is what items inherit, and m_error
// holds a refused attribute until a caller collects it with takeError(). Structural errors are
// returned directly instead.
class Parser
{
public:
    Parser(QString baseFolder, QString displayName)
        : m_base(std::move(baseFolder)), m_display(std::move(displayName))
    {
    }

    ReportError parse(const QDomElement &root, ReportLayout *layout);

private:
    // Builds the message without touching m_error, so the caller decides whether the error is
    // returned at once or stored. The line is that of the element passed in, so a bad <when> has
    // to be reported with its own element and not with its item.
    ReportError fail(const QDomElement &e, const QString &what) const
    {
        return ReportError(ReportError::Kind::InvalidLayout,
                           QStringLiteral("%1, line %2: %3").arg(m_display).arg(e.lineNumber()).arg(what));
    }
    // A length in points; a value that is not a number or is out of bounds sets m_error.
    qreal length(const QDomElement &e, const char *attr, qreal fallback = 0, Bounds bounds = position);
    int count(const QDomElement &e, const char *attr, int lowest, int highest);
    qreal number(const QDomElement &e, const char *attr, qreal lowest, qreal highest, const char *what);
    // Hands over the stored refusal and clears it. While m_error is set, later refusals are
    // dropped, so leaving it set would make the next check blame a new element for an old mistake.
    ReportError takeError()
    {
        ReportError e = m_error;
        m_error = {};
        return e;
    }
    bool flag(const QDomElement &e, const char *attr, bool fallback = false) const;
    QFont font(const QDomElement &e, const QFont &inherited);
    ReportError table(const QDomElement &e, const ReportLayout &layout, int *number) const;
    ReportError band(const QDomElement &e, ReportBand::Kind kind, ReportLayout &layout, ReportBand *band);
    ReportError item(const QDomElement &e, ReportBand::Kind kind, ReportLayout &layout, ReportItem *item);

    QString m_base;
    QString m_display;
    // The factor every length is multiplied by. One millimetre is 72 / 25.4, about 2.835 points,
    // so a width of 210 becomes about 595.3. parse() replaces it before the first length is read.
    qreal m_unit = 72.0 / 25.4; // points per layout unit
    QString m_unitName = QStringLiteral("mm");
    QFont m_font;
    ReportError m_error; // the first attribute refused while reading an element
};

// A missing or empty attribute gives the fallback, which is returned as it stands: it is in points
// already and is checked against no bounds. Callers rely on both, passing a current margin or a
// marker such as -1. A refused value also gives the fallback, so m_error is what tells the two
// cases apart.
qreal Parser::length(const QDomElement &e, const char *attr, qreal fallback, Bounds bounds)
{
    const QString text = e.attribute(QString::fromLatin1(attr));
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const qreal v = text.toDouble(&ok) * m_unit;
    // The comparisons are negated so that a NaN, which compares false with everything, counts as
    // out of range. The ok flag is needed as well: text that is no number converts to 0, which
    // would pass for a position or an extent.
    const bool tooLow = bounds.aboveLowest ? !(v > bounds.lowest) : !(v >= bounds.lowest);
    if (!ok || !std::isfinite(v) || tooLow || !(v <= bounds.highest)) {
        // The first refusal is kept, later ones are dropped. The bounds are turned back into the
        // layout's unit for the message: the upper limit of 14400 points reads as 200 in a layout
        // in inches and as 5080 in one in millimetres.
        if (m_error.ok())
            m_error = fail(e, (bounds.aboveLowest
                                   ? QStringLiteral("%1=\"%2\" is not a length above %3, up to %4 %5")
                                   : QStringLiteral("%1=\"%2\" is not a length from %3 to %4 %5"))
                                  .arg(QString::fromLatin1(attr), text)
                                  .arg(bounds.lowest / m_unit, 0, 'g', 6)
                                  .arg(bounds.highest / m_unit, 0, 'g', 6)
                                  .arg(m_unitName));
        return fallback;
    }
    return v;
}

// Unlike length(), this has no fallback: a missing attribute is refused like any other text that
// is not a whole number, and so is "3.0". After a refusal the lowest value is returned so that
// reading can go on until the caller looks at m_error.
int Parser::count(const QDomElement &e, const char *attr, int lowest, int highest)
{
    const QString text = e.attribute(QString::fromLatin1(attr));
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < lowest || v > highest) {
        if (m_error.ok())
            m_error = fail(e, QStringLiteral("%1=\"%2\" is not a whole number from %3 to %4")
                                  .arg(QString::fromLatin1(attr), text)
                                  .arg(lowest)
                                  .arg(highest));
        return lowest;
    }
    return v;
}

// The value is taken in points and is not scaled by m_unit, so size="9" means nine points in a
// layout in millimetres too. An empty attribute is refused, which is why callers test
// hasAttribute() first. A NaN fails the negated range test.
qreal Parser::number(const QDomElement &e, const char *attr, qreal lowest, qreal highest, const char *what)
{
    const QString text = e.attribute(QString::fromLatin1(attr));
    bool ok = false;
    const qreal v = text.toDouble(&ok);
    if (!ok || !(v >= lowest && v <= highest)) {
        if (m_error.ok())
            m_error = fail(e, QStringLiteral("%1=\"%2\" is not %3 from %4 to %5 points")
                                  .arg(QString::fromLatin1(attr), text, QString::fromLatin1(what))
                                  .arg(lowest)
                                  .arg(highest));
        return lowest;
    }
    return v;
}

// Case and surrounding blanks do not matter. Text other than true, yes or 1 reads as false without
// an error, so "on" is false; the fallback serves a missing or blank attribute, not an unknown
// word.
bool Parser::flag(const QDomElement &e, const char *attr, bool fallback) const
{
    const QString text = e.attribute(QString::fromLatin1(attr)).trimmed().toLower();
    if (text.isEmpty())
        return fallback;
    return text == u"true" || text == u"yes" || text == u"1";
}

// Starts from the inherited font and changes just the attributes that are written, so bold="false"
// can undo an inherited bold. The chain runs from the report's font to the item's and on to each
// <when>. A refused size leaves 1 point in the result and sets m_error, which the caller has to
// check before using the font.
QFont Parser::font(const QDomElement &e, const QFont &inherited)
{
    QFont f = inherited;
    // No ligatures: text copied or searched in a PDF must read as it was printed ("fi", not one glyph).
    f.setStyleStrategy(QFont::PreferNoShaping);
    if (e.hasAttribute(QStringLiteral("font")))
        f.setFamily(e.attribute(QStringLiteral("font")));
    if (e.hasAttribute(QStringLiteral("size")))
        f.setPointSizeF(number(e, "size", 1, maxFontSize, "a font size"));
    if (e.hasAttribute(QStringLiteral("bold")))
        f.setBold(flag(e, "bold"));
    if (e.hasAttribute(QStringLiteral("italic")))
        f.setItalic(flag(e, "italic"));
    if (e.hasAttribute(QStringLiteral("underline")))
        f.setUnderline(flag(e, "underline"));
    return f;
}

// Resolves the table attribute to a number from 1 to 3; without the attribute it is table 1.
// Numbers are tried before names, so table="2" means number 2 even if a table bears the name "2",
// and a number need not be declared under <tables>. Names are compared without regard to case.
ReportError Parser::table(const QDomElement &e, const ReportLayout &layout, int *number) const
{
    const QString t = e.attribute(QStringLiteral("table"), QStringLiteral("1")).trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok) {
        if (n < 1 || n > 3)
            return fail(e, QStringLiteral("table number %1 is not 1, 2 or 3").arg(t));
        *number = n;
        return {};
    }
    for (const ReportTableInfo &info : layout.tables) {
        if (info.name.compare(t, Qt::CaseInsensitive) == 0) {
            *number = info.number;
            return {};
        }
    }
    return fail(e, QStringLiteral("table \"%1\" is not declared").arg(t));
}

// Fills one item in three stages: the attributes shared by all tags, then the rules on which of
// them may go together, then what the tag itself needs. Formulas and parameters that an item uses
// are added to the layout on the way, which is why the layout is not const here.
ReportError Parser::item(const QDomElement &e, ReportBand::Kind kind, ReportLayout &layout, ReportItem *it)
{
    const QString tag = e.tagName();
    // x and y may be negative, w and h may not. A <line> replaces this rectangle further down with
    // one made from its two end points.
    it->rect = QRectF(length(e, "x"), length(e, "y"), length(e, "w", 0, extent), length(e, "h", 0, extent));
    it->font = font(e, m_font);
    it->format = e.attribute(QStringLiteral("format"));
    it->prefix = e.attribute(QStringLiteral("prefix"));
    it->suffix = e.attribute(QStringLiteral("suffix"));
    if (e.hasAttribute(QStringLiteral("separator")))
        it->separator = e.attribute(QStringLiteral("separator"));
    it->more = e.attribute(QStringLiteral("more"));
    it->cut = e.attribute(QStringLiteral("cut"));
    it->wrap = flag(e, "wrap");
    it->grow = flag(e, "grow");
    // Growing implies wrapping, whatever the file says about wrap: grow="true" with wrap="false"
    // ends with both set.
    it->wrap = it->wrap || it->grow;
    it->stretch = flag(e, "stretch");
    if (e.hasAttribute(QStringLiteral("color")))
        it->color = QColor(e.attribute(QStringLiteral("color")));
    if (e.hasAttribute(QStringLiteral("fill")))
        it->fill = QColor(e.attribute(QStringLiteral("fill")));
    if (e.hasAttribute(QStringLiteral("pen")))
        it->penWidth = number(e, "pen", 0, maxPenWidth, "a pen width");
    if (!m_error.ok())
        return takeError();

    Qt::Alignment h = Qt::AlignLeft;
    const QString align = e.attribute(QStringLiteral("align")).toLower();
    if (align == u"right")
        h = Qt::AlignRight;
    else if (align == u"center")
        h = Qt::AlignHCenter;
    else if (!align.isEmpty() && align != u"left")
        return fail(e, QStringLiteral("align \"%1\" is not left, center or right").arg(align));
    Qt::Alignment v = Qt::AlignTop;
    const QString valign = e.attribute(QStringLiteral("valign")).toLower();
    if (valign == u"middle")
        v = Qt::AlignVCenter;
    else if (valign == u"bottom")
        v = Qt::AlignBottom;
    it->align = h | v;

    // The tags that print a plain string. They alone may have more, cut and <when>; grow is open
    // to rich texts as well.
    const bool isText = tag == u"text" || tag == u"field" || tag == u"formula" || tag == u"parameter" ||
                        tag == u"special" || tag == u"total";
    if (it->grow && !isText && tag != u"richText")
        return fail(e, QStringLiteral("grow belongs to a text, a field, a formula or a rich text"));
    // The page footer stands at the bottom margin by its fixed height.
    if (it->grow && kind == ReportBand::Kind::PageFooter)
        return fail(e, QStringLiteral("a text of the page footer cannot grow"));
    if (!it->more.isEmpty() && (!isText || it->grow))
        return fail(e, QStringLiteral("more belongs to a text that does not grow"));
    // Together with the two checks on grow and more, this means that a text has at most one of
    // grow, more and cut.
    if (!it->cut.isEmpty() && (!isText || it->grow || !it->more.isEmpty()))
        return fail(e, QStringLiteral("cut belongs to a text that does not grow and is not a list"));
    if (it->stretch && tag != u"line" && tag != u"box")
        return fail(e, QStringLiteral("stretch belongs to a line or a box"));
    // A child other than <when> is refused, and so is a <when> inside a line, box, picture,
    // barcode or rich text. The looks are stored in file order.
    for (QDomElement w = e.firstChildElement(); !w.isNull(); w = w.nextSiblingElement()) {
        if (w.tagName() != u"when" || !isText)
            return fail(w, QStringLiteral("<%1> is not a part of <%2>").arg(w.tagName(), tag));
        ReportItemStyle style;
        style.column = w.attribute(QStringLiteral("column")).trimmed();
        if (style.column.isEmpty())
            return fail(w, QStringLiteral("a <when> needs a column"));
        // The number lands directly in the style. A <when> without a table attribute looks in
        // table 1, even if its item reads from another table.
        if (ReportError err = table(w, layout, &style.table); !err.ok())
            return err;
        style.equals = w.attribute(QStringLiteral("equals"));
        style.hide = flag(w, "hide");
        // The base is the item's finished font, not the report's: in a bold item, a <when> that
        // sets just italic gives bold italic.
        style.font = font(w, it->font);
        if (w.hasAttribute(QStringLiteral("color"))) {
            style.color = QColor(w.attribute(QStringLiteral("color")));
            if (!style.color.isValid())
                return fail(
                    w,
                    QStringLiteral("color \"%1\" is not a colour").arg(w.attribute(QStringLiteral("color"))));
        }
        if (!m_error.ok())
            return takeError();
        it->styles << style;
    }

    // Declares a formula that is used without standing under <formulas>. formulaNames and
    // formulaDefaults are parallel lists, so each name added needs its default, here an empty
    // string, or the indexes drift apart. Names differing just in case count as one: after "Net",
    // a use of "net" adds nothing.
    auto declareFormula = [&layout](const QString &name) {
        if (!layout.formulaNames.contains(name, Qt::CaseInsensitive)) {
            layout.formulaNames << name;
            layout.formulaDefaults << QString();
        }
    };
    auto declareParameter = [&layout](const QString &name) {
        if (!layout.parameterNames.contains(name, Qt::CaseInsensitive))
            layout.parameterNames << name;
    };
    // Barcodes and rich texts take their value from the same attributes as a field.
    auto valueSource = [&]() -> ReportError {
        // The first attribute present decides, in the order column, formula, parameter, and then
        // literal text. A list is split at commas and trimmed: "Street, City" puts Street in
        // column and City in moreColumns. A value without any column, such as "" or ",", leaves
        // the list empty and is refused before takeFirst(), which needs an entry.
        if (e.hasAttribute(QStringLiteral("column"))) {
            it->source = ReportItem::Source::Column;
            QStringList columns = e.attribute(QStringLiteral("column")).split(u',', Qt::SkipEmptyParts);
            for (QString &c : columns)
                c = c.trimmed();
            if (columns.isEmpty())
                return fail(e, QStringLiteral("the column is empty"));
            it->column = columns.takeFirst();
            it->moreColumns = columns;
            return table(e, layout, &it->table);
        }
        if (e.hasAttribute(QStringLiteral("formula"))) {
            it->source = ReportItem::Source::Formula;
            it->name = e.attribute(QStringLiteral("formula"));
            declareFormula(it->name);
            return {};
        }
        if (e.hasAttribute(QStringLiteral("parameter"))) {
            it->source = ReportItem::Source::Parameter;
            it->name = e.attribute(QStringLiteral("parameter"));
            declareParameter(it->name);
            return {};
        }
        it->source = ReportItem::Source::Literal;
        // A text attribute wins over the element's content, even when it is empty; the content
        // serves when the attribute is absent.
        it->text = e.attribute(QStringLiteral("text"), e.text());
        return {};
    };

    if (tag == u"text") {
        it->text = e.text();
    } else if (tag == u"field") {
        if (!e.hasAttribute(QStringLiteral("column")))
            return fail(e, QStringLiteral("a field needs a column"));
        // The column has been checked above, so this takes the column branch of valueSource(),
        // which also resolves the table.
        return valueSource();
    } else if (tag == u"formula") {
        it->source = ReportItem::Source::Formula;
        it->name = e.attribute(QStringLiteral("name"));
        if (it->name.isEmpty())
            return fail(e, QStringLiteral("a formula needs a name"));
        declareFormula(it->name);
    } else if (tag == u"parameter") {
        it->source = ReportItem::Source::Parameter;
        it->name = e.attribute(QStringLiteral("name"));
        if (it->name.isEmpty())
            return fail(e, QStringLiteral("a parameter needs a name"));
        declareParameter(it->name);
    } else if (tag == u"special") {
        it->source = ReportItem::Source::Special;
        it->text = e.text();
        // Lower-cased before comparing, so the names below must be written in lower case:
        // "pageNofM" in the file matches pagenofm.
        const QString k = e.attribute(QStringLiteral("kind")).toLower();
        if (k == u"pagenumber")
            it->special = ReportItem::Special::PageNumber;
        else if (k == u"pagecount")
            it->special = ReportItem::Special::PageCount;
        else if (k == u"pagenofm")
            it->special = ReportItem::Special::PageNofM;
        else if (k == u"printdate")
            it->special = ReportItem::Special::PrintDate;
        else if (k == u"printtime")
            it->special = ReportItem::Special::PrintTime;
        else if (k == u"title")
            it->special = ReportItem::Special::Title;
        else if (k == u"recordnumber")
            it->special = ReportItem::Special::RecordNumber;
        else
            return fail(e, QStringLiteral("special field kind \"%1\" is unknown").arg(k));
    } else if (tag == u"total") {
        if (kind == ReportBand::Kind::PageHeader || kind == ReportBand::Kind::PageFooter)
            return fail(e, QStringLiteral("a total belongs in a group, detail or report band"));
        it->source = ReportItem::Source::Total;
        const QString f = e.attribute(QStringLiteral("function"), QStringLiteral("sum")).toLower();
        if (f == u"sum")
            it->function = ReportItem::Function::Sum;
        else if (f == u"count")
            it->function = ReportItem::Function::Count;
        else
            return fail(e, QStringLiteral("total function \"%1\" is not sum or count").arg(f));
        it->column = e.attribute(QStringLiteral("column"));
        // A count may leave the column out; a sum has nothing to add without one.
        if (it->function == ReportItem::Function::Sum && it->column.isEmpty())
            return fail(e, QStringLiteral("a sum needs a column"));
        const QString reset = e.attribute(QStringLiteral("reset"), QStringLiteral("group")).toLower();
        // In the report header and footer a total runs over the whole report whatever reset says.
        // Elsewhere, text other than "report" means the group, which is also the default.
        it->resetsWithReport = reset == u"report" || kind == ReportBand::Kind::ReportHeader ||
                               kind == ReportBand::Kind::ReportFooter;
    } else if (tag == u"line") {
        it->kind = ReportItem::Kind::Line;
        // Built from two corners, so the direction of the line survives as a sign: from x1=10 to
        // x2=4 the width is -6 units. Code that reads the rectangle of a line must allow for a
        // negative width or height.
        it->rect =
            QRectF(QPointF(length(e, "x1"), length(e, "y1")), QPointF(length(e, "x2"), length(e, "y2")));
        // The earlier check ran before these four coordinates were read, so they need one of their
        // own.
        if (!m_error.ok())
            return takeError();
    } else if (tag == u"box") {
        it->kind = ReportItem::Kind::Box;
    } else if (tag == u"picture") {
        it->kind = ReportItem::Kind::Picture;
        if (e.hasAttribute(QStringLiteral("file"))) {
            // A relative name is taken from the base folder; an absolute one is left as it is. The
            // image is read now, so a picture that cannot be read refuses the whole layout. The
            // text then keeps the resolved path, not the spelling in the file.
            const QString file = QDir(m_base).filePath(e.attribute(QStringLiteral("file")));
            QImageReader reader(file);
            if (!reader.read(&it->image))
                return fail(
                    e, QStringLiteral("picture \"%1\" cannot be read: %2").arg(file, reader.errorString()));
            it->text = file;
        } else if (e.hasAttribute(QStringLiteral("column"))) {
            // A picture has a single column: the name is not split at commas as it is for a field.
            it->source = ReportItem::Source::Column;
            it->column = e.attribute(QStringLiteral("column"));
            return table(e, layout, &it->table);
        } else {
            return fail(e, QStringLiteral("a picture needs a file or a column"));
        }
    } else if (tag == u"richText") {
        it->kind = ReportItem::Kind::RichText;
        return valueSource();
    } else if (tag == u"barcode") {
        it->kind = ReportItem::Kind::Barcode;
        const QString type = e.attribute(QStringLiteral("type"), QStringLiteral("code128")).toLower();
        if (type == u"code39")
            it->symbology = ReportItem::Symbology::Code39;
        else if (type == u"code128")
            it->symbology = ReportItem::Symbology::Code128;
        else
            return fail(e, QStringLiteral("barcode type \"%1\" is not code39 or code128").arg(type));
        // Shown unless the file turns it off; the fallback of true covers a missing attribute.
        it->showText = flag(e, "showText", true);
        return valueSource();
    } else {
        return fail(e, QStringLiteral("<%1> is not an item of a band").arg(tag));
    }
    return {};
}

// Reads the height and then the children in file order, stopping at the first error. The kind is
// passed on because item() refuses some items in page bands and resets totals by it.
ReportError Parser::band(const QDomElement &e, ReportBand::Kind kind, ReportLayout &layout, ReportBand *b)
{
    b->kind = kind;
    b->height = length(e, "height", 0, extent);
    if (!m_error.ok())
        return takeError();
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        ReportItem it;
        if (ReportError err = item(c, kind, layout, &it); !err.ok())
            return err;
        // One growing item is enough to make the band grow.
        b->grows = b->grows || it.grow;
        b->items << it;
    }
    return {};
}

// Fills the layout in an order that matters: the unit first, since lengths depend on it, then the
// default font, then the tables, then the other elements as they come. On an error it returns at
// once and leaves the layout partly filled.
ReportError Parser::parse(const QDomElement &root, ReportLayout *layout)
{
    if (root.tagName() != u"report")
        return ReportError(ReportError::Kind::FileCannotBeOpened,
                           QStringLiteral("The report file %1 is not a report layout").arg(m_display));
    const QString unit = root.attribute(QStringLiteral("unit"), QStringLiteral("mm")).toLower();
    if (unit == u"mm")
        m_unit = 72.0 / 25.4;
    else if (unit == u"cm")
        m_unit = 72.0 / 2.54;
    else if (unit == u"in")
        m_unit = 72.0;
    else if (unit == u"pt")
        m_unit = 1.0;
    else if (unit == u"twip")
        m_unit = 1.0 / 20.0;
    else
        return fail(root, QStringLiteral("unit \"%1\" is not mm, cm, in, pt or twip").arg(unit));
    // Kept for the messages of length(), which give the bounds in the unit the file uses.
    m_unitName = unit;
    layout->unit = unit;

    layout->name = root.attribute(QStringLiteral("name"));
    layout->title = root.attribute(QStringLiteral("title"));
    m_font = QFont(QStringLiteral("DejaVu Sans"));
    m_font.setPointSizeF(9);
    m_font.setStyleStrategy(QFont::PreferNoShaping);
    layout->font = m_font;

    // Tables first: fields name them.
    for (QDomElement c = root.firstChildElement(QStringLiteral("tables")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("tables"))) {
        for (QDomElement t = c.firstChildElement(QStringLiteral("table")); !t.isNull();
             t = t.nextSiblingElement(QStringLiteral("table"))) {
            ReportTableInfo info;
            // A missing number, or one that is not numeric, becomes 0 and is caught by the range
            // check below.
            info.number = t.attribute(QStringLiteral("number")).toInt();
            info.name = t.attribute(QStringLiteral("name"));
            if (info.number < 1 || info.number > 3)
                return fail(t, QStringLiteral("table number is not 1, 2 or 3"));
            layout->tables << info;
        }
    }

    // Elements are taken in file order, and a <font> reaches just the bands that follow it: items
    // read before it have already copied the earlier font.
    for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        ReportError err;
        if (tag == u"tables") {
            continue;
        } else if (tag == u"font") {
            m_font = font(c, m_font);
            layout->font = m_font;
        } else if (tag == u"page") {
            const QString paper = c.attribute(QStringLiteral("paper"));
            // A paper code takes precedence; width and height beside it are not read.
            if (!paper.isEmpty()) {
                const auto size = WindowsPaperSize::pageSize(paper.toInt());
                if (!size)
                    return fail(c, QStringLiteral("paper code \"%1\" is not 1 to 41").arg(paper));
                layout->pageSize = *size;
                layout->paperCode = paper.toInt();
            } else if (c.hasAttribute(QStringLiteral("width")) || c.hasAttribute(QStringLiteral("height"))) {
                // Read in a statement of its own so that the width comes before the height.
                // Function arguments may be evaluated in any order, and m_error keeps the first
                // refusal.
                const qreal width = length(c, "width", -1, side);
                const QSizeF points(width, length(c, "height", -1, side));
                if (!m_error.ok())
                    return takeError();
                // A negative size can come from the fallback of -1 alone, because side refuses
                // written values of 0 or less and those were returned above. So this means that
                // one of the two attributes is missing or empty.
                if (points.width() < 0 || points.height() < 0)
                    return fail(c, QStringLiteral("a page of its own size needs a width and a height"));
                layout->pageSize =
                    QPageSize(points, QPageSize::Point, QStringLiteral("Custom"), QPageSize::ExactMatch);
                layout->paperCode = 0;
                // QPageSize keeps whole points: a page smaller than one is no page.
                if (!layout->pageSize.isValid())
                    return fail(c, QStringLiteral("width=\"%1\" and height=\"%2\" make no page")
                                       .arg(c.attribute(QStringLiteral("width")),
                                            c.attribute(QStringLiteral("height"))));
            }
            const QString o = c.attribute(QStringLiteral("orientation")).toLower();
            // Text other than "landscape" gives portrait, and so does a <page> without an
            // orientation.
            layout->orientation = o == u"landscape" ? QPageLayout::Landscape : QPageLayout::Portrait;
            // The current margins are the fallbacks, so a margin that is not written keeps its
            // value. A refused one is picked up by takeError() at the end of the loop.
            layout->topMargin = length(c, "top", layout->topMargin, extent);
            layout->bottomMargin = length(c, "bottom", layout->bottomMargin, extent);
            layout->leftMargin = length(c, "left", layout->leftMargin, extent);
            layout->rightMargin = length(c, "right", layout->rightMargin, extent);
        } else if (tag == u"labels") {
            ReportLabelSheet &l = layout->labels;
            // length() takes an empty attribute for its fallback without an error, so a missing
            // width would pass as 0. This check is what makes the four sizes mandatory; the gaps
            // may be left out and are then 0.
            for (const char *needed : {"across", "down", "width", "height"})
                if (c.attribute(QString::fromLatin1(needed)).trimmed().isEmpty())
                    return fail(c, QStringLiteral("labels need across, down, width and height"));
            l.across = count(c, "across", 1, maxLabelsAcross);
            l.down = count(c, "down", 1, maxLabelsAcross);
            l.width = length(c, "width", 0, side);
            l.height = length(c, "height", 0, side);
            l.gapX = length(c, "gapX", 0, extent);
            l.gapY = length(c, "gapY", 0, extent);
        } else if (tag == u"formulas") {
            for (QDomElement f = c.firstChildElement(QStringLiteral("formula")); !f.isNull();
                 f = f.nextSiblingElement(QStringLiteral("formula"))) {
                // Name and default are added together to keep the two lists in step. A formula
                // without content gets an empty default.
                layout->formulaNames << f.attribute(QStringLiteral("name"));
                layout->formulaDefaults << f.text();
            }
        } else if (tag == u"parameters") {
            for (QDomElement p = c.firstChildElement(QStringLiteral("parameter")); !p.isNull();
                 p = p.nextSiblingElement(QStringLiteral("parameter")))
                layout->parameterNames << p.attribute(QStringLiteral("name"));
        } else if (tag == u"reportHeader") {
            err = band(c, ReportBand::Kind::ReportHeader, *layout, &layout->reportHeader);
        } else if (tag == u"pageHeader") {
            err = band(c, ReportBand::Kind::PageHeader, *layout, &layout->pageHeader);
        } else if (tag == u"group") {
            ReportGroup g;
            g.column = c.attribute(QStringLiteral("column"));
            if (g.column.isEmpty())
                return fail(c, QStringLiteral("a group needs a column of table 1"));
            g.newPage = flag(c, "newPage");
            g.repeatHeader = flag(c, "repeatHeader");
            g.skipEmpty = flag(c, "skipEmpty");
            g.resetPageNumber = flag(c, "resetPageNumber");
            const QDomElement h = c.firstChildElement(QStringLiteral("header"));
            if (!h.isNull())
                err = band(h, ReportBand::Kind::GroupHeader, *layout, &g.header);
            const QDomElement f = c.firstChildElement(QStringLiteral("footer"));
            // The footer is read only if the header was accepted; otherwise its result would
            // overwrite the header's error.
            if (err.ok() && !f.isNull())
                err = band(f, ReportBand::Kind::GroupFooter, *layout, &g.footer);
            layout->groups << g;
        } else if (tag == u"detail") {
            err = band(c, ReportBand::Kind::Detail, *layout, &layout->detail);
        } else if (tag == u"reportFooter") {
            err = band(c, ReportBand::Kind::ReportFooter, *layout, &layout->reportFooter);
            layout->reportFooter.keepWithRows = flag(c, "keepWithRows");
        } else if (tag == u"pageFooter") {
            err = band(c, ReportBand::Kind::PageFooter, *layout, &layout->pageFooter);
        } else {
            return fail(c, QStringLiteral("<%1> is not a part of a report").arg(tag));
        }
        // Collects refusals that the branches above leave in m_error, such as a font size, a
        // margin or a label count. An error already returned by a band goes first.
        if (err.ok())
            err = takeError();
        if (!err.ok())
            return err;
    }
    // On a label sheet the detail band is the label, so the label's height replaces the one
    // written for the band. This waits for the end of the loop because <labels> and <detail> may
    // come in either order.
    if (layout->labels.active())
        layout->detail.height = layout->labels.height;
    return {};
}

// The streaming pass: no DOM is built for a layout nested deeper or holding more elements than any
// real one. A file that is not XML is left to the DOM parser, which says where it breaks.
ReportError checkShape(const QByteArray &xml, const QString &displayName)
{
    auto refused = [&displayName](qint64 line, const QString &what) {
        return ReportError(ReportError::Kind::InvalidLayout,
                           QStringLiteral("%1, line %2: %3").arg(displayName).arg(line).arg(what));
    };
    QXmlStreamReader reader(xml);
    int depth = 0;
    int elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth)
                return refused(reader.lineNumber(),
                               QStringLiteral("elements are nested more than %1 deep").arg(maxDepth));
            if (++elements > maxElements)
                return refused(reader.lineNumber(),
                               QStringLiteral("the layout has more than %1 elements").arg(maxElements));
            break;
        case QXmlStreamReader::EndElement:
            // Depth falls when an element closes while the element count does not: siblings cost
            // nothing in depth but still add to the total.
            --depth;
            break;
        default:
            break;
        }
    }
    return {};
}

ReportError tooLarge(const QString &displayName)
{
    return ReportError(ReportError::Kind::InvalidLayout,
                       QStringLiteral("The report file %1 is larger than %2 KB, more than any layout")
                           .arg(displayName)
                           .arg(maxFileBytes / 1024));
}

} // namespace

// The file's own folder becomes the base for relative picture names, and the path as given is the
// name shown in messages.
ReportError ReportLayoutReader::readFile(const QString &path, ReportLayout *layout)
{
    QFile file(path);
    if (!file.exists())
        return ReportError(ReportError::Kind::FileCannotBeOpened,
                           QStringLiteral("The report file %1 does not exist").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return ReportError(
            ReportError::Kind::FileCannotBeOpened,
            QStringLiteral("The report file %1 cannot be read: %2").arg(path, file.errorString()));
    // Tested before readAll(), so an oversized file is not loaded into memory. readText() tests
    // again because it can be called with bytes that came from elsewhere.
    if (file.size() > maxFileBytes)
        return tooLarge(path);
    return readText(file.readAll(), QFileInfo(path).absolutePath(), path, layout);
}

// The checks run from cheap to costly: size, shape, DOM, then the layout itself. The caller's
// layout is replaced only once the XML has parsed, so an earlier error leaves it untouched, while
// an error from the parser leaves it partly filled. The result should be used only when the
// returned error is ok.
ReportError ReportLayoutReader::readText(const QByteArray &xml, const QString &baseFolder,
                                         const QString &displayName, ReportLayout *layout)
{
    if (xml.size() > maxFileBytes)
        return tooLarge(displayName);
    // Has to come before setContent(), whose cost it bounds.
    if (ReportError e = checkShape(xml, displayName); !e.ok())
        return e;
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(xml, &message, &line, &column))
        return ReportError(ReportError::Kind::FileCannotBeOpened,
                           QStringLiteral("The report file %1 is not a report layout (line %2: %3)")
                               .arg(displayName)
                               .arg(line)
                               .arg(message));
    *layout = ReportLayout();
    Parser parser(baseFolder, displayName);
    return parser.parse(doc.documentElement(), layout);
}

} // namespace orvane
