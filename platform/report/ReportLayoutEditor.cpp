// Edits of a layout as steps of a history; properties read and set through the file's own form.
#include "platform/report/ReportLayoutEditor.h"

#include "platform/report/ReportLayoutReader.h"
#include "platform/report/ReportLayoutWriter.h"

#include <QFileInfo>
#include <QUndoCommand>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

using Element = ReportLayoutWriter::Element;

// The history keeps the whole layout before and after each step: layouts are small, and a step
// then undoes exactly, whatever it changed.
class LayoutStep : public QUndoCommand
{
public:
    // Holds the editor by plain pointer and never frees it. The history that owns the step is the
    // editor's own member, so a step is not meant to outlive its editor.
    LayoutStep(ReportLayoutEditor *editor, const QString &text, ReportLayout before, ReportLayout after)
        : QUndoCommand(text), m_editor(editor), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { m_editor->restore(m_before); }
    // Pushing a step onto the undo stack calls redo at once, so this also makes the change the
    // first time, not only after an undo.
    void redo() override { m_editor->restore(m_after); }

private:
    ReportLayoutEditor *m_editor;
    ReportLayout m_before;
    ReportLayout m_after;
};

// Shared by the text-like tags. The order here is the order in which appendAttributes lists the
// properties, so moving a name moves its row.
const QStringList textAttributes{"x",    "y",      "w",         "h",      "font",   "size",
                                 "bold", "italic", "underline", "align",  "valign", "wrap",
                                 "grow", "color",  "format",    "prefix", "suffix", "cut"};

// Gives the attribute names to list for an item, chosen by its element tag: those peculiar to the
// tag first, then the shared text ones where they apply.
QStringList itemAttributes(const QString &tag)
{
    if (tag == u"text")
        return QStringList{"text"} + textAttributes;
    if (tag == u"field")
        return QStringList{"column", "table", "separator", "more"} + textAttributes;
    if (tag == u"formula" || tag == u"parameter")
        return QStringList{"name"} + textAttributes;
    if (tag == u"special")
        return QStringList{"kind", "text"} + textAttributes;
    if (tag == u"total")
        return QStringList{"function", "column", "reset"} + textAttributes;
    if (tag == u"line")
        return {"x1", "y1", "x2", "y2", "pen", "color", "stretch"};
    if (tag == u"box")
        return {"x", "y", "w", "h", "pen", "color", "fill", "stretch"};
    if (tag == u"picture")
        return {"x", "y", "w", "h", "file", "column", "table"};
    if (tag == u"richText")
        return {"x",    "y",    "w",    "h",    "column", "table",     "formula", "parameter",
                "text", "font", "size", "bold", "italic", "underline", "grow"};
    // Reached by every tag not tested above, so a new kind of item needs its own branch or it is
    // listed with these barcode attributes.
    return {"x",    "y",        "w",    "h",    "type", "column", "table", "formula", "parameter",
            "text", "showText", "font", "size", "bold", "italic", "color", "align"};
}

// Finds the group by counting only children tagged "group", since other elements sit beside them
// in the root. A negative or too large index gives null. The pointer leads into root.children and
// must be fetched again once that list is changed.
Element *groupElement(Element &root, int index)
{
    int seen = 0;
    for (Element &c : root.children)
        if (c.tag == u"group" && seen++ == index)
            return &c;
    return nullptr;
}

// The XML counterpart of ReportLayoutEditor::band: group headers and footers are looked up inside
// their group's element, the other bands directly under the root. Null when the group is not
// there.
Element *bandElement(Element &root, ReportBandId id)
{
    const QString tag = QString::fromLatin1(ReportLayoutWriter::bandTag(id.kind));
    if (id.kind == ReportBand::Kind::GroupHeader || id.kind == ReportBand::Kind::GroupFooter) {
        Element *g = groupElement(root, id.group);
        return g ? g->child(tag) : nullptr;
    }
    return root.child(tag);
}

// With a null element the names are still listed, with empty values. That is how a blank row for a
// table, formula or look not yet declared comes about.
void appendAttributes(QList<ReportProperty> &out, const QString &section, const Element *e,
                      const QStringList &names)
{
    for (const QString &n : names)
        out << ReportProperty{section, n, e ? e->value(n) : QString()};
}

// The declarations of a layout shown one entry a section: "table 1", "formula 2", "parameter 1".
struct Declaration
{
    // The tag of the enclosing element and the tag of one entry in it. The entry tag also begins
    // the section name, so setProperty can find its way back from "formula 2".
    const char *list;
    const char *entry;
    QStringList attributes;
};
const QList<Declaration> &declarations()
{
    // One static list handed out by reference: setProperty takes begin() and end() from two
    // separate calls, and they must belong to the same container.
    static const QList<Declaration> d{{"tables", "table", {"number", "name"}},
                                      {"formulas", "formula", {"name", "text"}},
                                      {"parameters", "parameter", {"name"}}};
    return d;
}

// Moves a rectangle so that its normalized top left corner lands on the given point. A line from
// (50,10) to (20,40) has that corner at (20,10); moved to (0,0) it shifts by (-20,-10) and runs
// from (30,0) to (0,30).
QRectF translatedTo(const QRectF &r, QPointF topLeft)
{
    // A line keeps its direction: its rectangle may run right to left or bottom to top.
    const QRectF n = r.normalized();
    return r.translated(topLeft - n.topLeft());
}

} // namespace

ReportLayoutEditor::ReportLayoutEditor(QObject *parent) : QObject(parent) {}

// Builds a starting layout in memory; the editor takes it up only when it is passed to reset.
// Whatever is not set here keeps the defaults of ReportLayout, such as the A4 page size.
ReportLayout ReportLayoutEditor::newLayout()
{
    ReportLayout l;
    l.name = QStringLiteral("New Report");
    l.font = QFont(QStringLiteral("DejaVu Sans"));
    l.font.setPointSizeF(9);
    l.font.setStyleStrategy(QFont::PreferNoShaping);
    l.paperCode = 9;
    // The model holds points, so every millimetre figure below is multiplied by this; 10 mm come
    // to about 28.3 points.
    const qreal mm = ReportLayoutWriter::pointsPerUnit(QStringLiteral("mm"));
    l.topMargin = l.bottomMargin = l.leftMargin = l.rightMargin = 10 * mm;
    l.tables << ReportTableInfo{1, QStringLiteral("Table1")};
    l.pageHeader.height = 15 * mm;
    l.detail.height = 6 * mm;
    l.pageFooter.height = 8 * mm;
    return l;
}

// Starts over with another layout, outside the history, so it cannot be undone. The old steps must
// go, because each one holds a whole layout and undoing it would bring the previous report back
// under the new file name.
void ReportLayoutEditor::reset(ReportLayout layout, const QString &fileName)
{
    m_layout = std::move(layout);
    m_fileName = fileName;
    m_undo.clear();
    m_undo.setClean();
    emit changed();
}

// The folder given to both the writer and the reader, so that a layout written to a tree and read
// back is resolved against the same place. m_folder serves only while the layout has no file name.
QString ReportLayoutEditor::folder() const
{
    if (!m_fileName.isEmpty())
        return QFileInfo(m_fileName).absolutePath();
    return m_folder;
}

ReportError ReportLayoutEditor::save(const QString &path)
{
    // A failed write returns before the file name and the clean mark are touched, so the layout
    // still counts as it did before the attempt.
    if (ReportError e = ReportLayoutWriter::writeFile(m_layout, path); !e.ok())
        return e;
    m_fileName = path;
    m_undo.setClean();
    return {};
}

// Lists bands from top to bottom. With two groups the order is report header, page header, group
// header 0, group header 1, detail, group footer 1, group footer 0, report footer, page footer.
QList<ReportBandId> ReportLayoutEditor::printedBands(const ReportLayout &layout)
{
    using K = ReportBand::Kind;
    // A label sheet has neither groups nor report bands in this list, even when the layout holds
    // some.
    if (layout.labels.active())
        return {{K::PageHeader}, {K::Detail}, {K::PageFooter}};
    QList<ReportBandId> out{{K::ReportHeader}, {K::PageHeader}};
    for (int g = 0; g < layout.groups.size(); ++g)
        out << ReportBandId{K::GroupHeader, g};
    out << ReportBandId{K::Detail};
    // Footers run backwards because groups are stored outermost first and the innermost one closes
    // first.
    for (int g = int(layout.groups.size()) - 1; g >= 0; --g)
        out << ReportBandId{K::GroupFooter, g};
    out << ReportBandId{K::ReportFooter} << ReportBandId{K::PageFooter};
    return out;
}

const ReportBand *ReportLayoutEditor::band(const ReportLayout &layout, ReportBandId id)
{
    // The cast selects the overload below, which holds the switch; without it this function would
    // call itself without end. The caller still gets a const pointer.
    return band(const_cast<ReportLayout &>(layout), id);
}

// Null only for a group index out of range or an unknown kind. The pointer leads into the given
// layout, so one taken from m_layout must not be used on the copy that an edit works on, nor kept
// across a change.
ReportBand *ReportLayoutEditor::band(ReportLayout &layout, ReportBandId id)
{
    using K = ReportBand::Kind;
    switch (id.kind) {
    case K::ReportHeader:
        return &layout.reportHeader;
    case K::PageHeader:
        return &layout.pageHeader;
    case K::Detail:
        return &layout.detail;
    case K::ReportFooter:
        return &layout.reportFooter;
    case K::PageFooter:
        return &layout.pageFooter;
    case K::GroupHeader:
    case K::GroupFooter:
        if (id.group < 0 || id.group >= layout.groups.size())
            return nullptr;
        return id.kind == K::GroupHeader ? &layout.groups[id.group].header : &layout.groups[id.group].footer;
    }
    return nullptr;
}

QString ReportLayoutEditor::bandCaption(const ReportLayout &layout, ReportBandId id)
{
    using K = ReportBand::Kind;
    switch (id.kind) {
    case K::ReportHeader:
        return QStringLiteral("Report Header");
    case K::PageHeader:
        return QStringLiteral("Page Header");
    case K::GroupHeader:
        // Groups are numbered from 1 for the reader. value() yields a default group for an index
        // out of range, so the caption then ends in an empty column name.
        return QStringLiteral("Group Header #%1: %2")
            .arg(id.group + 1)
            .arg(layout.groups.value(id.group).column);
    case K::Detail:
        return layout.labels.active() ? QStringLiteral("Details (one label, %1 across, %2 down)")
                                            .arg(layout.labels.across)
                                            .arg(layout.labels.down)
                                      : QStringLiteral("Details");
    case K::GroupFooter:
        return QStringLiteral("Group Footer #%1: %2")
            .arg(id.group + 1)
            .arg(layout.groups.value(id.group).column);
    case K::ReportFooter:
        return QStringLiteral("Report Footer");
    case K::PageFooter:
        return QStringLiteral("Page Footer");
    }
    return {};
}

// Looks an item up in the current layout, with null for a band or index that does not exist. The
// pointer goes stale with the next change, since restore assigns the whole layout.
const ReportItem *ReportLayoutEditor::item(ReportItemId id) const
{
    const ReportBand *b = band(m_layout, id.band);
    if (!b || id.index < 0 || id.index >= b->items.size())
        return nullptr;
    return &b->items[id.index];
}

// Called by the steps for undo and redo alike. It records nothing itself; an edit that should be
// undoable has to go through change or replace.
void ReportLayoutEditor::restore(const ReportLayout &layout)
{
    m_layout = layout;
    emit changed();
}

void ReportLayoutEditor::replace(const QString &text, ReportLayout layout)
{
    // Layouts are compared by the XML they would be saved as. An edit that leaves the text the
    // same, such as a move by nothing, adds no step and sends no signal.
    if (ReportLayoutWriter::toXml(layout, folder()) == ReportLayoutWriter::toXml(m_layout, folder()))
        return;
    // The push runs the step's redo, so by the time it returns m_layout is the new layout and
    // changed() has been emitted.
    m_undo.push(new LayoutStep(this, text, m_layout, std::move(layout)));
}

// The edit receives a copy, never m_layout itself. Callers therefore look bands up again inside
// their function, from the layout passed in, and checks made on m_layout beforehand hold there
// because the copy is equal.
void ReportLayoutEditor::change(const QString &text, const std::function<void(ReportLayout &)> &edit)
{
    ReportLayout after = m_layout;
    edit(after);
    replace(text, std::move(after));
}

ReportItemId ReportLayoutEditor::addItem(ReportBandId id, ReportItem item)
{
    ReportBand *b = band(m_layout, id);
    if (!b)
        return {};
    // Taken before the change: the item is appended, so the old size is its index.
    const int index = int(b->items.size());
    change(QStringLiteral("Add %1").arg(ReportLayoutWriter::elementTag(item)), [&](ReportLayout &l) {
        band(l, id)->items << item;
        // The band's flag has to agree with its items. Adding can only switch it on; removing an
        // item means working it out afresh.
        if (item.grow)
            band(l, id)->grows = true;
    });
    return {id, index};
}

// Moves all the items in one step, so a single undo puts them all back. Ids that match no item are
// passed over.
void ReportLayoutEditor::moveItems(const QList<ReportItemId> &items, QPointF delta)
{
    change(QStringLiteral("Move"), [&](ReportLayout &l) {
        for (const ReportItemId &id : items)
            if (ReportBand *b = band(l, id.band); b && id.index >= 0 && id.index < b->items.size())
                b->items[id.index].rect.translate(delta);
    });
}

// Returns where the item is afterwards. Within its band it keeps its id, as it does when the item
// or the target is not found; in another band it goes to the end and gets a new id, while the
// items behind it in the old band move down one index.
ReportItemId ReportLayoutEditor::moveItemTo(ReportItemId id, ReportBandId to, QPointF topLeft)
{
    const ReportItem *it = item(id);
    if (!it || !band(m_layout, to))
        return id;
    if (id.band == to) {
        const QRectF r = translatedTo(it->rect, topLeft);
        change(QStringLiteral("Move"), [&](ReportLayout &l) { band(l, to)->items[id.index].rect = r; });
        return id;
    }
    // A copy, because the pointer leads into m_layout, which the change replaces.
    ReportItem moved = *it;
    moved.rect = translatedTo(moved.rect, topLeft);
    const int index = int(band(m_layout, to)->items.size());
    change(QStringLiteral("Move"), [&](ReportLayout &l) {
        ReportBand *from = band(l, id.band);
        from->items.removeAt(id.index);
        // The item taken out may have been the only one that grew, so the flag is worked out from
        // those left.
        from->grows =
            std::any_of(from->items.begin(), from->items.end(), [](const ReportItem &i) { return i.grow; });
        band(l, to)->items << moved;
        band(l, to)->grows = band(l, to)->grows || moved.grow;
    });
    return {to, index};
}

void ReportLayoutEditor::setItemRect(ReportItemId id, QRectF rect)
{
    if (!item(id))
        return;
    change(QStringLiteral("Resize"), [&](ReportLayout &l) { band(l, id.band)->items[id.index].rect = rect; });
}

// Takes the list by value to sort its own copy. Bands may mix in the sorted order, as only the
// order within one band matters: of items 1 and 3, removing 1 first would turn 3 into 2.
void ReportLayoutEditor::deleteItems(QList<ReportItemId> items)
{
    // Highest index first, so the indexes still to go stay valid.
    std::sort(items.begin(), items.end(),
              [](const ReportItemId &a, const ReportItemId &b) { return a.index > b.index; });
    change(QStringLiteral("Delete"), [&](ReportLayout &l) {
        for (const ReportItemId &id : items) {
            ReportBand *b = band(l, id.band);
            if (!b || id.index < 0 || id.index >= b->items.size())
                continue;
            b->items.removeAt(id.index);
            b->grows =
                std::any_of(b->items.begin(), b->items.end(), [](const ReportItem &i) { return i.grow; });
        }
    });
}

// Lines the items up with the first one, which stays put, so fewer than two items leave nothing to
// do.
void ReportLayoutEditor::alignItems(const QList<ReportItemId> &items, Qt::Alignment edge)
{
    if (items.size() < 2 || !item(items.first()))
        return;
    // Copied out before the change and normalized, so a line drawn right to left still has its
    // left edge on the left.
    const QRectF ref = item(items.first())->rect.normalized();
    change(QStringLiteral("Align"), [&](ReportLayout &l) {
        for (const ReportItemId &id : items.mid(1)) {
            ReportBand *b = band(l, id.band);
            if (!b || id.index < 0 || id.index >= b->items.size())
                continue;
            QRectF &r = b->items[id.index].rect;
            const QRectF n = r.normalized();
            QPointF to = n.topLeft();
            // One edge is applied per call, tested in this order, and the other coordinate stays
            // as it was. For the right edge the width is taken off: with the reference ending at
            // 200, an item 50 wide starts at 150.
            if (edge & Qt::AlignLeft)
                to.setX(ref.left());
            else if (edge & Qt::AlignRight)
                to.setX(ref.right() - n.width());
            else if (edge & Qt::AlignTop)
                to.setY(ref.top());
            else if (edge & Qt::AlignBottom)
                to.setY(ref.bottom() - n.height());
            r = translatedTo(r, to);
        }
    });
}

void ReportLayoutEditor::setBandHeight(ReportBandId id, qreal points)
{
    // NaN and infinity are turned away here, because clamping would let NaN through.
    if (!band(m_layout, id) || !std::isfinite(points))
        return;
    // 14400 points are 200 inches, the same limit that setProperty names in its message. Out of
    // range values are clamped here but refused there.
    points = std::clamp<qreal>(points, 0, 14400);
    change(QStringLiteral("Band height"), [&](ReportLayout &l) {
        band(l, id)->height = points;
        // A label's height is the sheet's.
        if (id.kind == ReportBand::Kind::Detail && l.labels.active() && points > 0)
            l.labels.height = points;
    });
}

int ReportLayoutEditor::addGroup(const QString &column)
{
    if (column.trimmed().isEmpty())
        return -1;
    // Groups are stored outermost first, so the new one, put at the end, becomes the innermost.
    const int index = int(m_layout.groups.size());
    change(QStringLiteral("Add group"), [&](ReportLayout &l) {
        ReportGroup g;
        g.column = column.trimmed();
        const qreal h = 7 * ReportLayoutWriter::pointsPerUnit(QStringLiteral("mm"));
        g.header = ReportBand{ReportBand::Kind::GroupHeader, h, {}};
        g.footer = ReportBand{ReportBand::Kind::GroupFooter, h, {}};
        l.groups << g;
    });
    return index;
}

// The group's header and footer go with all their items. Groups behind it move down one index, so
// band ids naming them have to be renewed.
void ReportLayoutEditor::removeGroup(int index)
{
    if (index < 0 || index >= m_layout.groups.size())
        return;
    change(QStringLiteral("Remove group"), [&](ReportLayout &l) { l.groups.removeAt(index); });
}

// Reads values from the element tree the writer makes, so they appear as the file spells them,
// lengths in the layout's unit. The section and name of each entry are what setProperty expects
// back.
QList<ReportProperty> ReportLayoutEditor::properties(const ReportPropertyTarget &target) const
{
    Element root = ReportLayoutWriter::toElement(m_layout, folder());
    QList<ReportProperty> out;
    switch (target.kind) {
    case ReportPropertyTarget::Kind::Report:
        appendAttributes(out, QStringLiteral("report"), &root, {"name", "title", "unit"});
        appendAttributes(out, QStringLiteral("font"), root.child(QStringLiteral("font")),
                         {"font", "size", "bold", "italic", "underline"});
        appendAttributes(out, QStringLiteral("page"), root.child(QStringLiteral("page")),
                         {"paper", "width", "height", "orientation", "top", "bottom", "left", "right"});
        appendAttributes(out, QStringLiteral("labels"), root.child(QStringLiteral("labels")),
                         {"across", "down", "width", "height", "gapX", "gapY"});
        // Each declared table, formula and parameter, and an empty one to declare another.
        for (const Declaration &d : declarations()) {
            const Element *list = root.child(QString::fromLatin1(d.list));
            const qsizetype n = list ? list->children.size() : 0;
            // Runs one past the end on purpose: with two formulas it lists "formula 1", "formula
            // 2" and an empty "formula 3" to fill in.
            for (qsizetype k = 0; k <= n; ++k)
                appendAttributes(out, QStringLiteral("%1 %2").arg(QString::fromLatin1(d.entry)).arg(k + 1),
                                 k < n ? &list->children[k] : nullptr, d.attributes);
        }
        break;
    case ReportPropertyTarget::Kind::Band:
        if (const ReportBand *b = band(m_layout, target.band))
            out << ReportProperty{QString::fromLatin1(ReportLayoutWriter::bandTag(target.band.kind)),
                                  QStringLiteral("height"), ReportLayoutWriter::length(m_layout, b->height)};
        break;
    case ReportPropertyTarget::Kind::Group:
        appendAttributes(out, QStringLiteral("group"), groupElement(root, target.group),
                         {"column", "newPage", "repeatHeader", "skipEmpty"});
        break;
    case ReportPropertyTarget::Kind::Item: {
        Element *b = bandElement(root, target.band);
        if (!b || target.index < 0 || target.index >= b->children.size())
            break;
        // The model's item index is used directly as a child index, which relies on the band
        // element having one child per item, in the same order.
        const Element &e = b->children[target.index];
        appendAttributes(out, e.tag, &e, itemAttributes(e.tag));
        // The looks chosen per row, and room for one more on a text.
        const QStringList styleAttributes{"column", "table",  "equals",    "font",  "size",
                                          "bold",   "italic", "underline", "color", "hide"};
        for (qsizetype k = 0; k < e.children.size(); ++k)
            appendAttributes(out, QStringLiteral("when %1").arg(k + 1), &e.children[k], styleAttributes);
        if (e.tag != u"line" && e.tag != u"box" && e.tag != u"picture" && e.tag != u"barcode" &&
            e.tag != u"richText")
            appendAttributes(out, QStringLiteral("when %1").arg(e.children.size() + 1), nullptr,
                             styleAttributes);
        break;
    }
    }
    return out;
}

// Edits the element tree of the current layout, then reads the result back as if it were a file,
// so the reader's rules judge the new value. Only an accepted layout reaches replace and the
// history. Band heights and the unit take shorter ways of their own.
ReportError ReportLayoutEditor::setProperty(const ReportPropertyTarget &target, const QString &section,
                                            const QString &name, const QString &value)
{
    auto refused = [](const QString &what) { return ReportError(ReportError::Kind::InvalidLayout, what); };
    if (target.kind == ReportPropertyTarget::Kind::Band) {
        bool ok = false;
        // The number is in the layout's unit: "1" in a layout measured in inches becomes 72
        // points.
        const qreal v = value.toDouble(&ok) * ReportLayoutWriter::pointsPerUnit(m_layout.unit);
        if (!ok || !std::isfinite(v) || v < 0 || v > 14400)
            return refused(QStringLiteral("height=\"%1\" is not a length from 0 to 200 inches").arg(value));
        setBandHeight(target.band, v);
        return {};
    }
    if (target.kind == ReportPropertyTarget::Kind::Report && section == u"report" && name == u"unit") {
        const QString unit = value.trimmed().toLower();
        if (!QStringList{"mm", "cm", "in", "pt", "twip"}.contains(unit))
            return refused(QStringLiteral("unit \"%1\" is not mm, cm, in, pt or twip").arg(value));
        // Only the spelling of the lengths changes: the model keeps points.
        change(QStringLiteral("Unit"), [&](ReportLayout &l) { l.unit = unit; });
        return {};
    }

    // A scratch copy; returning early from anywhere below leaves the layout as it was.
    Element root = ReportLayoutWriter::toElement(m_layout, folder());
    Element *e = nullptr;
    switch (target.kind) {
    case ReportPropertyTarget::Kind::Report:
        if (section == u"report") {
            e = &root;
        } else if (section == u"labels" && !root.child(QStringLiteral("labels"))) {
            // Clearing a field of a sheet that does not exist must not create one.
            if (value.isEmpty())
                return {};
            // A sheet starts as one label of the width between the margins.
            Element labels;
            labels.tag = QStringLiteral("labels");
            const qreal width =
                m_layout.pageSize.size(QPageSize::Point).width() - m_layout.leftMargin - m_layout.rightMargin;
            labels.set(QStringLiteral("across"), QStringLiteral("1"));
            labels.set(QStringLiteral("down"), QStringLiteral("1"));
            labels.set(QStringLiteral("width"), ReportLayoutWriter::length(m_layout, width));
            // The label takes the height of the detail band, or 72 points, one inch, when that
            // band has none.
            labels.set(QStringLiteral("height"),
                       ReportLayoutWriter::length(m_layout,
                                                  m_layout.detail.height > 0 ? m_layout.detail.height : 72));
            root.children.insert(2, labels);
            // Fetched after the insertion, which may move the children in memory. The value itself
            // is written further down, over the starting one.
            e = &root.children[2];
        } else if (section == u"labels" && name == u"across" && value.isEmpty()) {
            // Emptying "across" removes the whole sheet. No element stays selected, so the write
            // at the end is skipped.
            root.children.removeIf([](const Element &c) { return c.tag == u"labels"; });
        } else if (const auto space = section.indexOf(u' '); space > 0) {
            // "formula 2": the second declared formula; one past the last declares a new one, and an
            // empty name (a table's number) takes the declaration away.
            const QString entry = section.left(space);
            // "formula 2" gives 1. Text that is not a number converts to 0 and gives -1, which is
            // refused below.
            const int k = section.mid(space + 1).toInt() - 1;
            const auto d =
                std::find_if(declarations().begin(), declarations().end(),
                             [&entry](const Declaration &x) { return entry == QLatin1String(x.entry); });
            if (d == declarations().end() || k < 0)
                return refused(QStringLiteral("%1 is not a part of the report").arg(section));
            Element *list = root.child(QString::fromLatin1(d->list));
            if (!list) {
                Element fresh;
                fresh.tag = QString::fromLatin1(d->list);
                root.children.insert(2, fresh);
                list = &root.children[2];
            }
            // Entries can only be added directly behind the last one, so no gaps arise.
            if (k > list->children.size())
                return refused(QStringLiteral("%1 is not a part of the report").arg(section));
            const bool removes = value.isEmpty() && (name == u"name" || name == u"number");
            if (k == list->children.size()) {
                if (value.isEmpty())
                    return {};
                Element fresh;
                fresh.tag = QString::fromLatin1(d->entry);
                if (entry == u"table")
                    fresh.set(QStringLiteral("number"), QString::number(k + 1));
                list->children << fresh;
            } else if (removes) {
                list->children.removeAt(k);
                break;
            }
            e = &list->children[k];
        } else {
            e = root.child(section);
        }
        break;
    case ReportPropertyTarget::Kind::Group:
        e = groupElement(root, target.group);
        break;
    case ReportPropertyTarget::Kind::Item:
        if (Element *b = bandElement(root, target.band);
            b && target.index >= 0 && target.index < b->children.size())
            e = &b->children[target.index];
        // "when N": the Nth look of the item; one past the last adds a look, an empty column removes one.
        if (e && section.startsWith(u"when ")) {
            // "when 3" gives 2; the five characters skipped are "when" and the space.
            const int k = section.mid(5).toInt() - 1;
            if (k < 0 || k > e->children.size())
                return refused(QStringLiteral("%1 is not a look of this item").arg(section));
            if (k == e->children.size()) {
                if (value.isEmpty())
                    return {};
                Element when;
                when.tag = QStringLiteral("when");
                e->children << when;
            } else if (name == u"column" && value.isEmpty()) {
                e->children.removeAt(k);
                // Without this the write at the end would clear the column of the item itself,
                // since e still points to it.
                e = nullptr;
                break;
            }
            e = &e->children[k];
        }
        break;
    case ReportPropertyTarget::Kind::Band:
        break;
    }
    if (e) {
        if (e->tag == u"page" && name == u"paper" && !value.isEmpty()) {
            // A paper code brings its own size, so the written width and height are emptied to
            // leave one source for the page size.
            e->set(QStringLiteral("width"), {});
            e->set(QStringLiteral("height"), {});
        } else if (e->tag == u"page" && (name == u"width" || name == u"height") &&
                   !e->value("paper").isEmpty()) {
            // A size of its own replaces the paper code: both sides are written.
            const QSizeF points = m_layout.pageSize.size(QPageSize::Point);
            e->set(QStringLiteral("paper"), {});
            e->set(QStringLiteral("width"), ReportLayoutWriter::length(m_layout, points.width()));
            e->set(QStringLiteral("height"), ReportLayoutWriter::length(m_layout, points.height()));
        }
        // Comes last so that it overrides what was filled in above: with A4 set by code and a new
        // width given, the height stays that of A4 and only the width changes.
        e->set(name, value);
    }
    ReportLayout changedLayout;
    const QString display = m_fileName.isEmpty() ? QStringLiteral("the new report") : m_fileName;
    // Read into a separate layout, so a refused value leaves both the current layout and the
    // history alone, and the reader's error goes to the caller.
    if (ReportError err =
            ReportLayoutReader::readText(ReportLayoutWriter::toXml(root), folder(), display, &changedLayout);
        !err.ok())
        return err;
    replace(QStringLiteral("Change %1").arg(name), std::move(changedLayout));
    return {};
}

} // namespace orvane
