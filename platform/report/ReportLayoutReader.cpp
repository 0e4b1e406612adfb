// The XML layout format: page, tables, formulas, bands and items (see README.md).
#include "platform/report/ReportLayoutReader.h"

#include "platform/report/WindowsPaperSize.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace orvane {

namespace {

class Parser
{
public:
    Parser(QString baseFolder, QString displayName)
        : m_base(std::move(baseFolder)), m_display(std::move(displayName))
    {
    }

    ReportError parse(const QDomElement &root, ReportLayout *layout);

private:
    ReportError fail(const QDomElement &e, const QString &what) const
    {
        return ReportError(ReportError::Kind::InvalidLayout,
                           QStringLiteral("%1, line %2: %3").arg(m_display).arg(e.lineNumber()).arg(what));
    }
    qreal length(const QDomElement &e, const char *attr, qreal fallback = 0) const;
    bool flag(const QDomElement &e, const char *attr, bool fallback = false) const;
    QFont font(const QDomElement &e, const QFont &inherited) const;
    ReportError table(const QDomElement &e, const ReportLayout &layout, int *number) const;
    ReportError band(const QDomElement &e, ReportBand::Kind kind, ReportLayout &layout, ReportBand *band);
    ReportError item(const QDomElement &e, ReportBand::Kind kind, ReportLayout &layout, ReportItem *item);

    QString m_base;
    QString m_display;
    qreal m_unit = 72.0 / 25.4; // points per layout unit
    QFont m_font;
};

qreal Parser::length(const QDomElement &e, const char *attr, qreal fallback) const
{
    const QString text = e.attribute(QString::fromLatin1(attr));
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const qreal v = text.toDouble(&ok);
    return ok ? v * m_unit : fallback;
}

bool Parser::flag(const QDomElement &e, const char *attr, bool fallback) const
{
    const QString text = e.attribute(QString::fromLatin1(attr)).trimmed().toLower();
    if (text.isEmpty())
        return fallback;
    return text == u"true" || text == u"yes" || text == u"1";
}

QFont Parser::font(const QDomElement &e, const QFont &inherited) const
{
    QFont f = inherited;
    // No ligatures: text copied or searched in a PDF must read as it was printed ("fi", not one glyph).
    f.setStyleStrategy(QFont::PreferNoShaping);
    if (e.hasAttribute(QStringLiteral("font")))
        f.setFamily(e.attribute(QStringLiteral("font")));
    if (e.hasAttribute(QStringLiteral("size")))
        f.setPointSizeF(e.attribute(QStringLiteral("size")).toDouble());
    if (e.hasAttribute(QStringLiteral("bold")))
        f.setBold(flag(e, "bold"));
    if (e.hasAttribute(QStringLiteral("italic")))
        f.setItalic(flag(e, "italic"));
    if (e.hasAttribute(QStringLiteral("underline")))
        f.setUnderline(flag(e, "underline"));
    return f;
}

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

ReportError Parser::item(const QDomElement &e, ReportBand::Kind kind, ReportLayout &layout, ReportItem *it)
{
    const QString tag = e.tagName();
    it->rect = QRectF(length(e, "x"), length(e, "y"), length(e, "w"), length(e, "h"));
    it->font = font(e, m_font);
    it->format = e.attribute(QStringLiteral("format"));
    it->prefix = e.attribute(QStringLiteral("prefix"));
    it->suffix = e.attribute(QStringLiteral("suffix"));
    if (e.hasAttribute(QStringLiteral("separator")))
        it->separator = e.attribute(QStringLiteral("separator"));
    it->wrap = flag(e, "wrap");
    if (e.hasAttribute(QStringLiteral("color")))
        it->color = QColor(e.attribute(QStringLiteral("color")));
    if (e.hasAttribute(QStringLiteral("fill")))
        it->fill = QColor(e.attribute(QStringLiteral("fill")));
    if (e.hasAttribute(QStringLiteral("pen")))
        it->penWidth = e.attribute(QStringLiteral("pen")).toDouble();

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
    // Barcodes and pictures take their value from the same attributes as a field.
    auto valueSource = [&]() -> ReportError {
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
        it->text = e.attribute(QStringLiteral("text"), e.text());
        return {};
    };

    if (tag == u"text") {
        it->text = e.text();
    } else if (tag == u"field") {
        if (!e.hasAttribute(QStringLiteral("column")))
            return fail(e, QStringLiteral("a field needs a column"));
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
        if (it->function == ReportItem::Function::Sum && it->column.isEmpty())
            return fail(e, QStringLiteral("a sum needs a column"));
        const QString reset = e.attribute(QStringLiteral("reset"), QStringLiteral("group")).toLower();
        it->resetsWithReport = reset == u"report" || kind == ReportBand::Kind::ReportHeader ||
                               kind == ReportBand::Kind::ReportFooter;
    } else if (tag == u"line") {
        it->kind = ReportItem::Kind::Line;
        it->rect =
            QRectF(QPointF(length(e, "x1"), length(e, "y1")), QPointF(length(e, "x2"), length(e, "y2")));
    } else if (tag == u"box") {
        it->kind = ReportItem::Kind::Box;
    } else if (tag == u"picture") {
        it->kind = ReportItem::Kind::Picture;
        if (e.hasAttribute(QStringLiteral("file"))) {
            const QString file = QDir(m_base).filePath(e.attribute(QStringLiteral("file")));
            QImageReader reader(file);
            if (!reader.read(&it->image))
                return fail(
                    e, QStringLiteral("picture \"%1\" cannot be read: %2").arg(file, reader.errorString()));
            it->text = file;
        } else if (e.hasAttribute(QStringLiteral("column"))) {
            it->source = ReportItem::Source::Column;
            it->column = e.attribute(QStringLiteral("column"));
            return table(e, layout, &it->table);
        } else {
            return fail(e, QStringLiteral("a picture needs a file or a column"));
        }
    } else if (tag == u"barcode") {
        it->kind = ReportItem::Kind::Barcode;
        const QString type = e.attribute(QStringLiteral("type"), QStringLiteral("code128")).toLower();
        if (type == u"code39")
            it->symbology = ReportItem::Symbology::Code39;
        else if (type == u"code128")
            it->symbology = ReportItem::Symbology::Code128;
        else
            return fail(e, QStringLiteral("barcode type \"%1\" is not code39 or code128").arg(type));
        it->showText = flag(e, "showText", true);
        return valueSource();
    } else {
        return fail(e, QStringLiteral("<%1> is not an item of a band").arg(tag));
    }
    return {};
}

ReportError Parser::band(const QDomElement &e, ReportBand::Kind kind, ReportLayout &layout, ReportBand *b)
{
    b->kind = kind;
    b->height = length(e, "height");
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        ReportItem it;
        if (ReportError err = item(c, kind, layout, &it); !err.ok())
            return err;
        b->items << it;
    }
    return {};
}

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

    layout->name = root.attribute(QStringLiteral("name"));
    layout->title = root.attribute(QStringLiteral("title"));
    m_font = QFont(QStringLiteral("DejaVu Sans"));
    m_font.setPointSizeF(9);

    // Tables first: fields name them.
    for (QDomElement c = root.firstChildElement(QStringLiteral("tables")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("tables"))) {
        for (QDomElement t = c.firstChildElement(QStringLiteral("table")); !t.isNull();
             t = t.nextSiblingElement(QStringLiteral("table"))) {
            ReportTableInfo info;
            info.number = t.attribute(QStringLiteral("number")).toInt();
            info.name = t.attribute(QStringLiteral("name"));
            if (info.number < 1 || info.number > 3)
                return fail(t, QStringLiteral("table number is not 1, 2 or 3"));
            layout->tables << info;
        }
    }

    for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        ReportError err;
        if (tag == u"tables") {
            continue;
        } else if (tag == u"font") {
            m_font = font(c, m_font);
        } else if (tag == u"page") {
            const QString paper = c.attribute(QStringLiteral("paper"));
            if (!paper.isEmpty()) {
                const auto size = WindowsPaperSize::pageSize(paper.toInt());
                if (!size)
                    return fail(c, QStringLiteral("paper code \"%1\" is not 1 to 41").arg(paper));
                layout->pageSize = *size;
            } else if (c.hasAttribute(QStringLiteral("width"))) {
                layout->pageSize =
                    QPageSize(QSizeF(length(c, "width"), length(c, "height")), QPageSize::Point,
                              QStringLiteral("Custom"), QPageSize::ExactMatch);
            }
            const QString o = c.attribute(QStringLiteral("orientation")).toLower();
            layout->orientation = o == u"landscape" ? QPageLayout::Landscape : QPageLayout::Portrait;
            layout->topMargin = length(c, "top", layout->topMargin);
            layout->bottomMargin = length(c, "bottom", layout->bottomMargin);
            layout->leftMargin = length(c, "left", layout->leftMargin);
            layout->rightMargin = length(c, "right", layout->rightMargin);
        } else if (tag == u"labels") {
            ReportLabelSheet &l = layout->labels;
            l.across = c.attribute(QStringLiteral("across")).toInt();
            l.down = c.attribute(QStringLiteral("down")).toInt();
            l.width = length(c, "width");
            l.height = length(c, "height");
            l.gapX = length(c, "gapX");
            l.gapY = length(c, "gapY");
            if (!l.active() || l.width <= 0 || l.height <= 0)
                return fail(c, QStringLiteral("labels need across, down, width and height"));
        } else if (tag == u"formulas") {
            for (QDomElement f = c.firstChildElement(QStringLiteral("formula")); !f.isNull();
                 f = f.nextSiblingElement(QStringLiteral("formula"))) {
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
            const QDomElement h = c.firstChildElement(QStringLiteral("header"));
            if (!h.isNull())
                err = band(h, ReportBand::Kind::GroupHeader, *layout, &g.header);
            const QDomElement f = c.firstChildElement(QStringLiteral("footer"));
            if (err.ok() && !f.isNull())
                err = band(f, ReportBand::Kind::GroupFooter, *layout, &g.footer);
            layout->groups << g;
        } else if (tag == u"detail") {
            err = band(c, ReportBand::Kind::Detail, *layout, &layout->detail);
        } else if (tag == u"reportFooter") {
            err = band(c, ReportBand::Kind::ReportFooter, *layout, &layout->reportFooter);
        } else if (tag == u"pageFooter") {
            err = band(c, ReportBand::Kind::PageFooter, *layout, &layout->pageFooter);
        } else {
            return fail(c, QStringLiteral("<%1> is not a part of a report").arg(tag));
        }
        if (!err.ok())
            return err;
    }
    if (layout->labels.active())
        layout->detail.height = layout->labels.height;
    return {};
}

} // namespace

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
    return readText(file.readAll(), QFileInfo(path).absolutePath(), path, layout);
}

ReportError ReportLayoutReader::readText(const QByteArray &xml, const QString &baseFolder,
                                         const QString &displayName, ReportLayout *layout)
{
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
