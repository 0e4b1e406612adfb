// The XML layout format written from the model; ReportLayoutReader reads it back.
#include "platform/report/ReportLayoutWriter.h"

#include "platform/report/WindowsPaperSize.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <cmath>

namespace orvane {

namespace {

using Element = ReportLayoutWriter::Element;

// Rounds to four places before printing and then trims, so 12.5 comes out as "12.5" and 10 as
// "10". QString::number uses the C locale, so the decimal point is a dot whatever the user's
// settings are.
QString decimal(qreal v)
{
    // Four places: a tenth of a micrometre in mm, well below what a printer shows.
    QString s = QString::number(std::round(v * 10000.0) / 10000.0, 'f', 4);
    // The fixed four decimals guarantee a point in the string, and the point stops this loop:
    // 100.0000 shrinks to "100." and keeps the zeros of the number itself.
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    // A tiny negative such as -0.00001 rounds to negative zero, prints as "-0.0000" and is trimmed
    // to "-0".
    if (s == u"-0")
        s = QStringLiteral("0");
    return s;
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Appends without looking for an existing attribute of that name and keeps empty values, unlike
// Element::set. Callers add each name at most once per element.
void add(Element &e, const char *name, const QString &value)
{
    e.attributes.append({QString::fromLatin1(name), value});
}

// The attributes of a font that differ from the one it inherits.
void fontAttributes(Element &e, const QFont &font, const QFont &inherited)
{
    // Differences are written in both directions: a plain text inside a bold parent gets
    // bold="false". Leaving that out would make it inherit the bold.
    if (font.family() != inherited.family())
        add(e, "font", font.family());
    if (!qFuzzyCompare(font.pointSizeF(), inherited.pointSizeF()))
        add(e, "size", decimal(font.pointSizeF()));
    if (font.bold() != inherited.bold())
        add(e, "bold", boolText(font.bold()));
    if (font.italic() != inherited.italic())
        add(e, "italic", boolText(font.italic()));
    if (font.underline() != inherited.underline())
        add(e, "underline", boolText(font.underline()));
}

QString colorText(const QColor &c)
{
    // An opaque colour is written as #rrggbb; any transparency needs the longer #aarrggbb, with
    // the alpha first.
    return c.alpha() == 255 ? c.name() : c.name(QColor::HexArgb);
}

QString specialKind(ReportItem::Special s)
{
    switch (s) {
    case ReportItem::Special::PageNumber:
        return QStringLiteral("pageNumber");
    case ReportItem::Special::PageCount:
        return QStringLiteral("pageCount");
    case ReportItem::Special::PageNofM:
        return QStringLiteral("pageNofM");
    case ReportItem::Special::PrintDate:
        return QStringLiteral("printDate");
    case ReportItem::Special::PrintTime:
        return QStringLiteral("printTime");
    case ReportItem::Special::Title:
        return QStringLiteral("title");
    case ReportItem::Special::RecordNumber:
        return QStringLiteral("recordNumber");
    }
    return {};
}

// The height is passed in, not read from the band, because the detail of a label sheet is written
// with the height of the label instead of its own.
Element bandElement(const ReportLayout &layout, const ReportBand &band, qreal height, const QString &folder)
{
    Element e;
    e.tag = QString::fromLatin1(ReportLayoutWriter::bandTag(band.kind));
    add(e, "height", ReportLayoutWriter::length(layout, height));
    if (band.keepWithRows)
        add(e, "keepWithRows", QStringLiteral("true"));
    // The kind of the band goes along because a total spells its reset differently in the report
    // header and footer.
    for (const ReportItem &item : band.items)
        e.children << ReportLayoutWriter::itemElement(layout, item, band.kind, folder);
    return e;
}

// Writes the element and everything below it, depth first. Attributes must come straight after the
// start tag, since QXmlStreamWriter accepts none once text or a child has been written. The writer
// also escapes characters such as < and & in values.
void writeElement(QXmlStreamWriter &w, const Element &e)
{
    w.writeStartElement(e.tag);
    for (const auto &[name, value] : e.attributes)
        w.writeAttribute(name, value);
    if (!e.text.isEmpty())
        w.writeCharacters(e.text);
    for (const Element &c : e.children)
        writeElement(w, c);
    w.writeEndElement();
}

} // namespace

QString Element::value(const QString &name) const
{
    // For these three tags "text" means the element's content, so the attributes are not searched.
    // Other tags, such as a barcode, hold their text in an ordinary attribute.
    if (name == u"text" && (tag == u"text" || tag == u"special" || tag == u"formula"))
        return text;
    for (const auto &[n, v] : attributes)
        if (n == name)
            return v;
    // A missing attribute gives a null string, so a caller that tests isEmpty() can't tell it from
    // one written with an empty value.
    return {};
}

void Element::set(const QString &name, const QString &v)
{
    if (name == u"text" && (tag == u"text" || tag == u"special" || tag == u"formula")) {
        text = v;
        return;
    }
    // An existing attribute is changed in place and keeps its position in the file. Removing one
    // shifts the later indexes, which does no harm because the loop is left at once.
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        if (attributes[i].first == name) {
            if (v.isEmpty())
                attributes.removeAt(i);
            else
                attributes[i].second = v;
            return;
        }
    }
    // A new name goes to the end; setting a missing attribute to an empty value does nothing.
    if (!v.isEmpty())
        attributes.append({name, v});
}

// Looks at direct children only and gives the first with this tag, or null. The pointer leads into
// the children list, so adding or removing children can invalidate it.
Element *Element::child(const QString &childTag)
{
    for (Element &c : children)
        if (c.tag == childTag)
            return &c;
    return nullptr;
}

qreal ReportLayoutWriter::pointsPerUnit(const QString &unit)
{
    if (unit == u"cm")
        return 72.0 / 2.54;
    if (unit == u"in")
        return 72.0;
    if (unit == u"pt")
        return 1.0;
    if (unit == u"twip")
        return 1.0 / 20.0;
    // Any other unit string, the empty one included, counts as millimetres: about 2.835 points
    // each.
    return 72.0 / 25.4;
}

QString ReportLayoutWriter::length(const ReportLayout &layout, qreal points)
{
    // The model holds points whatever the unit: 72 points come out as "25.4" in mm, "1" in inches
    // and "1440" in twips.
    return decimal(points / pointsPerUnit(layout.unit));
}

int ReportLayoutWriter::paperCode(const ReportLayout &layout)
{
    // A code stored in the layout wins over its page size; the search below runs only when there
    // is none.
    if (layout.paperCode > 0)
        return layout.paperCode;
    for (int code = WindowsPaperSize::firstCode; code <= WindowsPaperSize::lastCode; ++code) {
        const auto size = WindowsPaperSize::pageSize(code);
        // Custom sizes all share one id, so matching on it would pair unrelated papers. They are
        // passed over, and a custom page ends with 0, which makes toElement write its width and
        // height.
        if (size && size->id() != QPageSize::Custom && size->id() == layout.pageSize.id())
            return code;
    }
    return 0;
}

// The kind decides first, and only a Text item is told apart by its source. A barcode fed by a
// column is therefore still "barcode", and its source shows in the attributes.
QString ReportLayoutWriter::elementTag(const ReportItem &item)
{
    switch (item.kind) {
    case ReportItem::Kind::Line:
        return QStringLiteral("line");
    case ReportItem::Kind::Box:
        return QStringLiteral("box");
    case ReportItem::Kind::Picture:
        return QStringLiteral("picture");
    case ReportItem::Kind::Barcode:
        return QStringLiteral("barcode");
    case ReportItem::Kind::RichText:
        return QStringLiteral("richText");
    case ReportItem::Kind::Text:
        break;
    }
    switch (item.source) {
    case ReportItem::Source::Column:
        return QStringLiteral("field");
    case ReportItem::Source::Formula:
        return QStringLiteral("formula");
    case ReportItem::Source::Parameter:
        return QStringLiteral("parameter");
    case ReportItem::Source::Special:
        return QStringLiteral("special");
    case ReportItem::Source::Total:
        return QStringLiteral("total");
    case ReportItem::Source::Literal:
        break;
    }
    return QStringLiteral("text");
}

// Builds the element in the order position, source, look, conditional styles. Most look attributes
// are written only where they differ from a default, so the defaults tested here must agree with
// what the reader assumes for a missing attribute.
Element ReportLayoutWriter::itemElement(const ReportLayout &layout, const ReportItem &it,
                                        ReportBand::Kind band, const QString &folder)
{
    Element e;
    e.tag = elementTag(it);
    auto len = [&layout](qreal v) { return length(layout, v); };
    // A line is stored by its two ends, which keeps its direction: x 10 with width -4 gives x1 10
    // and x2 6.
    if (it.kind == ReportItem::Kind::Line) {
        add(e, "x1", len(it.rect.left()));
        add(e, "y1", len(it.rect.top()));
        add(e, "x2", len(it.rect.right()));
        add(e, "y2", len(it.rect.bottom()));
    } else {
        add(e, "x", len(it.rect.x()));
        add(e, "y", len(it.rect.y()));
        add(e, "w", len(it.rect.width()));
        add(e, "h", len(it.rect.height()));
    }

    auto columnSource = [&] {
        // The first column and the further ones share one attribute, as in "a,b,c", and a single
        // table number stands for all of them.
        QStringList columns{it.column};
        columns << it.moreColumns;
        add(e, "column", columns.join(u','));
        add(e, "table", QString::number(it.table));
    };
    // A barcode's or a rich text's value comes by attributes, as a field's does.
    auto valueSource = [&] {
        switch (it.source) {
        case ReportItem::Source::Column:
            columnSource();
            break;
        case ReportItem::Source::Formula:
            add(e, "formula", it.name);
            break;
        case ReportItem::Source::Parameter:
            add(e, "parameter", it.name);
            break;
        default:
            // Literal, special and total sources all end here and keep just their text.
            add(e, "text", it.text);
            break;
        }
    };
    switch (it.kind) {
    case ReportItem::Kind::Text:
        switch (it.source) {
        case ReportItem::Source::Literal:
            // A literal's text becomes the content of the element, which is where Element::value
            // and set look for it.
            e.text = it.text;
            break;
        case ReportItem::Source::Column:
            columnSource();
            break;
        case ReportItem::Source::Formula:
        case ReportItem::Source::Parameter:
            add(e, "name", it.name);
            break;
        case ReportItem::Source::Special:
            add(e, "kind", specialKind(it.special));
            e.text = it.text;
            break;
        case ReportItem::Source::Total:
            add(e, "function",
                it.function == ReportItem::Function::Sum ? QStringLiteral("sum") : QStringLiteral("count"));
            // A total without a column leaves the attribute out instead of writing an empty one.
            if (!it.column.isEmpty())
                add(e, "column", it.column);
            // In the report header and footer the flag is not written, even when it is set; in the
            // other bands it marks a total that runs over the whole report.
            if (it.resetsWithReport && band != ReportBand::Kind::ReportHeader &&
                band != ReportBand::Kind::ReportFooter)
                add(e, "reset", QStringLiteral("report"));
            break;
        }
        break;
    case ReportItem::Kind::Picture:
        if (it.source == ReportItem::Source::Column) {
            add(e, "column", it.column);
            add(e, "table", QString::number(it.table));
        } else {
            // With the folder C:/r, the picture C:/r/img/a.png is written as "img/a.png", so
            // report and pictures can move together. Without a folder the path is written as it
            // stands.
            add(e, "file", folder.isEmpty() ? it.text : QDir(folder).relativeFilePath(it.text));
        }
        break;
    case ReportItem::Kind::Barcode:
        add(e, "type",
            it.symbology == ReportItem::Symbology::Code39 ? QStringLiteral("code39")
                                                          : QStringLiteral("code128"));
        valueSource();
        if (!it.showText)
            add(e, "showText", QStringLiteral("false"));
        break;
    case ReportItem::Kind::RichText:
        valueSource();
        break;
    case ReportItem::Kind::Line:
    case ReportItem::Kind::Box:
        break;
    }

    // The item inherits from the layout's font, which toElement writes in full, so an item in the
    // standard font adds nothing here.
    fontAttributes(e, it.font, layout.font);
    // The mask separates the horizontal flags from the vertical ones, which share the same value.
    // Left and top are the defaults and are not written.
    const Qt::Alignment h = it.align & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignRight)
        add(e, "align", QStringLiteral("right"));
    else if (h & Qt::AlignHCenter)
        add(e, "align", QStringLiteral("center"));
    const Qt::Alignment v = it.align & Qt::AlignVertical_Mask;
    if (v & Qt::AlignVCenter)
        add(e, "valign", QStringLiteral("middle"));
    else if (v & Qt::AlignBottom)
        add(e, "valign", QStringLiteral("bottom"));
    // Grow takes precedence: an item with both flags gets only grow="true", and wrap is written
    // just for an item that does not grow.
    if (it.grow)
        add(e, "grow", QStringLiteral("true"));
    else if (it.wrap)
        add(e, "wrap", QStringLiteral("true"));
    if (it.stretch)
        add(e, "stretch", QStringLiteral("true"));
    if (it.color != QColor(Qt::black))
        add(e, "color", colorText(it.color));
    // An invalid colour stands for no fill, so no attribute is written.
    if (it.fill.isValid())
        add(e, "fill", colorText(it.fill));
    if (!qFuzzyCompare(it.penWidth, 0.5))
        add(e, "pen", decimal(it.penWidth));
    if (!it.format.isEmpty())
        add(e, "format", it.format);
    if (!it.prefix.isEmpty())
        add(e, "prefix", it.prefix);
    if (!it.suffix.isEmpty())
        add(e, "suffix", it.suffix);
    // The separator is compared with its default, not with empty: an empty separator is a real
    // choice and is written as separator="".
    if (it.separator != QStringLiteral(", "))
        add(e, "separator", it.separator);
    if (!it.more.isEmpty())
        add(e, "more", it.more);
    if (!it.cut.isEmpty())
        add(e, "cut", it.cut);

    for (const ReportItemStyle &s : it.styles) {
        Element w;
        w.tag = QStringLiteral("when");
        add(w, "column", s.column);
        add(w, "table", QString::number(s.table));
        // An empty comparison value is left out, so a missing "equals" reads the same as an empty
        // one.
        if (!s.equals.isEmpty())
            add(w, "equals", s.equals);
        if (s.hide)
            add(w, "hide", QStringLiteral("true"));
        // A style inherits from its item, not from the layout. With a layout of 10 pt and an item
        // of 12 pt, a style of 10 pt must write size="10", though it equals the layout's size.
        fontAttributes(w, s.font, it.font);
        if (s.color.isValid())
            add(w, "color", colorText(s.color));
        e.children << w;
    }
    return e;
}

Element ReportLayoutWriter::toElement(const ReportLayout &layout, const QString &folder)
{
    Element root;
    root.tag = QStringLiteral("report");
    add(root, "name", layout.name);
    add(root, "unit", layout.unit);
    if (!layout.title.isEmpty())
        add(root, "title", layout.title);

    // There is nothing above this font to inherit from, so family and size are written
    // unconditionally, and the flags only when they are on.
    Element font;
    font.tag = QStringLiteral("font");
    add(font, "font", layout.font.family());
    add(font, "size", decimal(layout.font.pointSizeF()));
    if (layout.font.bold())
        add(font, "bold", QStringLiteral("true"));
    if (layout.font.italic())
        add(font, "italic", QStringLiteral("true"));
    if (layout.font.underline())
        add(font, "underline", QStringLiteral("true"));
    root.children << font;

    Element page;
    page.tag = QStringLiteral("page");
    // The page is given either by a paper code or by its width and height, never by both.
    // Orientation is a separate attribute, and a missing one means portrait.
    if (const int code = paperCode(layout); code > 0) {
        add(page, "paper", QString::number(code));
    } else {
        const QSizeF points = layout.pageSize.size(QPageSize::Point);
        add(page, "width", length(layout, points.width()));
        add(page, "height", length(layout, points.height()));
    }
    if (layout.orientation == QPageLayout::Landscape)
        add(page, "orientation", QStringLiteral("landscape"));
    add(page, "top", length(layout, layout.topMargin));
    add(page, "bottom", length(layout, layout.bottomMargin));
    add(page, "left", length(layout, layout.leftMargin));
    add(page, "right", length(layout, layout.rightMargin));
    root.children << page;

    if (layout.labels.active()) {
        const ReportLabelSheet &l = layout.labels;
        Element labels;
        labels.tag = QStringLiteral("labels");
        add(labels, "across", QString::number(l.across));
        add(labels, "down", QString::number(l.down));
        add(labels, "width", length(layout, l.width));
        add(labels, "height", length(layout, l.height));
        add(labels, "gapX", length(layout, l.gapX));
        add(labels, "gapY", length(layout, l.gapY));
        root.children << labels;
    }

    if (!layout.tables.isEmpty()) {
        Element tables;
        tables.tag = QStringLiteral("tables");
        for (const ReportTableInfo &t : layout.tables) {
            Element e;
            e.tag = QStringLiteral("table");
            add(e, "number", QString::number(t.number));
            add(e, "name", t.name);
            tables.children << e;
        }
        root.children << tables;
    }
    // Every name the items use is declared here, ahead of the bands, so the order stays as it was.
    if (!layout.formulaNames.isEmpty()) {
        Element formulas;
        formulas.tag = QStringLiteral("formulas");
        for (qsizetype i = 0; i < layout.formulaNames.size(); ++i) {
            Element e;
            e.tag = QStringLiteral("formula");
            add(e, "name", layout.formulaNames[i]);
            // Names and defaults are matched by index; a formula without a default at its index
            // gets empty content.
            e.text = layout.formulaDefaults.value(i);
            formulas.children << e;
        }
        root.children << formulas;
    }
    if (!layout.parameterNames.isEmpty()) {
        Element parameters;
        parameters.tag = QStringLiteral("parameters");
        for (const QString &name : layout.parameterNames) {
            Element e;
            e.tag = QStringLiteral("parameter");
            add(e, "name", name);
            parameters.children << e;
        }
        root.children << parameters;
    }

    // A band that is not present leaves no element at all.
    auto band = [&](const ReportBand &b) {
        if (b.present())
            root.children << bandElement(layout, b, b.height, folder);
    };
    band(layout.reportHeader);
    band(layout.pageHeader);
    // Groups keep the order of the list, and their header and footer are nested inside the group
    // element, so the bands need no group name of their own.
    for (const ReportGroup &g : layout.groups) {
        Element e;
        e.tag = QStringLiteral("group");
        add(e, "column", g.column);
        if (g.newPage)
            add(e, "newPage", QStringLiteral("true"));
        if (g.repeatHeader)
            add(e, "repeatHeader", QStringLiteral("true"));
        if (g.skipEmpty)
            add(e, "skipEmpty", QStringLiteral("true"));
        if (g.resetPageNumber)
            add(e, "resetPageNumber", QStringLiteral("true"));
        if (g.header.present())
            e.children << bandElement(layout, g.header, g.header.height, folder);
        if (g.footer.present())
            e.children << bandElement(layout, g.footer, g.footer.height, folder);
        root.children << e;
    }
    // A label sheet's detail is one label: the reader takes its height from the sheet.
    const qreal detailHeight = layout.labels.active() ? layout.labels.height : layout.detail.height;
    // With labels the detail is written even if it is not present itself.
    if (layout.detail.present() || layout.labels.active())
        root.children << bandElement(layout, layout.detail, detailHeight, folder);
    band(layout.reportFooter);
    band(layout.pageFooter);
    return root;
}

// Writing into a QByteArray gives UTF-8. The indentation is added by the writer between elements
// and is not part of the Element tree.
QByteArray ReportLayoutWriter::toXml(const Element &root)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    writeElement(w, root);
    w.writeEndDocument();
    return out;
}

QByteArray ReportLayoutWriter::toXml(const ReportLayout &layout, const QString &folder)
{
    return toXml(toElement(layout, folder));
}

ReportError ReportLayoutWriter::writeFile(const ReportLayout &layout, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ReportError(
            ReportError::Kind::OutputFailed,
            QStringLiteral("The report file %1 cannot be written: %2").arg(path, file.errorString()));
    // The target's own folder becomes the base for the pictures, so saving the same layout
    // elsewhere changes their relative paths.
    const QByteArray xml = toXml(layout, QFileInfo(path).absolutePath());
    // The commit is tried only after every byte was accepted. Returning without it makes QSaveFile
    // drop the temporary file when it is destroyed.
    if (file.write(xml) != xml.size() || !file.commit())
        return ReportError(
            ReportError::Kind::OutputFailed,
            QStringLiteral("The report file %1 cannot be written: %2").arg(path, file.errorString()));
    return {};
}

const char *ReportLayoutWriter::bandTag(ReportBand::Kind kind)
{
    // Group bands have the short names "header" and "footer" because they stand inside a group
    // element. The strings are literals, so the caller neither copies nor frees them.
    switch (kind) {
    case ReportBand::Kind::ReportHeader:
        return "reportHeader";
    case ReportBand::Kind::PageHeader:
        return "pageHeader";
    case ReportBand::Kind::GroupHeader:
        return "header";
    case ReportBand::Kind::Detail:
        return "detail";
    case ReportBand::Kind::GroupFooter:
        return "footer";
    case ReportBand::Kind::ReportFooter:
        return "reportFooter";
    case ReportBand::Kind::PageFooter:
        return "pageFooter";
    }
    return "detail";
}

} // namespace orvane
