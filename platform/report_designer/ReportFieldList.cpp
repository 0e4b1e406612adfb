// The field list: what the layout names, read from its bands, plus columns the user has added.
#include "platform/report_designer/ReportFieldList.h"

#include "platform/report/ReportSampleData.h"
#include "platform/report_designer/ReportDesignView.h"

#include <QMimeData>

namespace orvane {

namespace {
// Builds a tree from the layout whenever the editor reports a change, and gives its entries out in
// two ways: current answers for the chosen entry, mimeData packs a dragged one. Both depend on the
// kind and table number that fill stores in the item's data roles; an entry without a kind is a
// heading. Columns added by the user live in m_extra, outside the layout, and columns merges them
// in, so they survive a rebuild of the tree.
constexpr int KindRole = Qt::UserRole; // "field", "formula", "parameter"; empty for headings
// 1 to 3 for a column; 0 for a formula or parameter, which belongs to no table.
constexpr int TableRole = Qt::UserRole + 1;
} // namespace

ReportFieldList::ReportFieldList(ReportLayoutEditor *editor, QWidget *parent)
    : QTreeWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("FieldList"));
    setHeaderLabel(QStringLiteral("Fields"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setToolTip(QStringLiteral("Drag a column, formula or parameter onto a band"));
    connect(m_editor, &ReportLayoutEditor::changed, this, &ReportFieldList::fill);
    // The signal covers later changes only, so the tree is filled once here.
    fill();
}

// The layout's own columns come first, then the added ones it does not already have, compared
// without case: with "Name" in the layout, an added "name" is left out. A table outside 1..3 gives
// an empty list.
QStringList ReportFieldList::columns(int table) const
{
    QStringList out;
    if (table < 1 || table > 3)
        return out;
    const auto samples = ReportSampleData::tables(m_editor->layout());
    out = samples[std::size_t(table - 1)].columns();
    for (const QString &c : m_extra[std::size_t(table - 1)])
        if (!out.contains(c, Qt::CaseInsensitive))
            out << c;
    return out;
}

// A table out of range or a blank name is ignored silently. Duplicates are checked against the
// added columns only, since columns filters out those the layout has. The layout itself is not
// changed.
void ReportFieldList::addColumn(int table, const QString &column)
{
    if (table < 1 || table > 3 || column.trimmed().isEmpty())
        return;
    QStringList &extra = m_extra[std::size_t(table - 1)];
    if (!extra.contains(column.trimmed(), Qt::CaseInsensitive))
        extra << column.trimmed();
    fill();
}

void ReportFieldList::fill()
{
    // Copied before clear, which deletes the items.
    const QString keepText = currentItem() ? currentItem()->text(0) : QString();
    clear();
    const ReportLayout &l = m_editor->layout();
    auto *tables = new QTreeWidgetItem(this, {QStringLiteral("Tables")});
    tables->setFlags(Qt::ItemIsEnabled);
    for (int t = 1; t <= 3; ++t) {
        QString name;
        bool declared = false;
        for (const ReportTableInfo &info : l.tables)
            if (info.number == t) {
                name = info.name;
                declared = true;
            }
        const QStringList cols = columns(t);
        // A declared table keeps its heading even without columns; an undeclared one appears only
        // when it has some, for instance added by the user.
        if (!declared && cols.isEmpty())
            continue;
        auto *table =
            new QTreeWidgetItem(tables, {name.isEmpty() ? QStringLiteral("Table %1").arg(t)
                                                        : QStringLiteral("%1 (table %2)").arg(name).arg(t)});
        table->setFlags(Qt::ItemIsEnabled);
        for (const QString &c : cols) {
            auto *item = new QTreeWidgetItem(table, {c});
            item->setData(0, KindRole, QStringLiteral("field"));
            item->setData(0, TableRole, t);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    }
    auto list = [this](const QString &heading, const QString &kind, const QStringList &names) {
        auto *top = new QTreeWidgetItem(this, {heading});
        top->setFlags(Qt::ItemIsEnabled);
        for (const QString &n : names) {
            auto *item = new QTreeWidgetItem(top, {n});
            item->setData(0, KindRole, kind);
            item->setData(0, TableRole, 0);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    };
    list(QStringLiteral("Formulas"), QStringLiteral("formula"), l.formulaNames);
    list(QStringLiteral("Parameters"), QStringLiteral("parameter"), l.parameterNames);
    expandAll();
    // The old items are gone, so the entry is looked up by its text. If that text has left the
    // tree, nothing is restored.
    if (!keepText.isEmpty()) {
        const auto found = findItems(keepText, Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty())
            setCurrentItem(found.first());
    }
}

std::pair<int, QString> ReportFieldList::current(const QString &kind) const
{
    const QTreeWidgetItem *item = currentItem();
    if (!item)
        return {1, {}};
    const QString itemKind = item->data(0, KindRole).toString();
    // A field, total or barcode takes a column; a formula or parameter item its own kind of name; a
    // rich text either a column or a formula.
    if (kind == u"richText" && itemKind == u"formula")
        return {0, item->text(0)};
    const bool wantsColumn =
        kind == u"field" || kind == u"total" || kind == u"barcode" || kind == u"richText";
    // The entry must suit the kind asked for: "total" with a formula current falls through to the
    // empty result, while "formula" returns {0, name}.
    if ((wantsColumn && itemKind == u"field") || (!wantsColumn && itemKind == kind))
        return {item->data(0, TableRole).toInt(), item->text(0)};
    return {1, {}};
}

QStringList ReportFieldList::mimeTypes() const
{
    return {QString::fromLatin1(ReportDesignView::ColumnMime)};
}

QMimeData *ReportFieldList::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // A heading has no kind, and returning null keeps the drag from starting.
    if (items.isEmpty() || items.first()->data(0, KindRole).toString().isEmpty())
        return nullptr;
    const QTreeWidgetItem *item = items.first();
    auto *data = new QMimeData;
    // Kind, table and name parted by tabs, such as field, 2, Name. The name is filled in last, so
    // a percent sign in it is not taken for a place marker.
    data->setData(QString::fromLatin1(ReportDesignView::ColumnMime),
                  QStringLiteral("%1\t%2\t%3")
                      .arg(item->data(0, KindRole).toString())
                      .arg(item->data(0, TableRole).toInt())
                      .arg(item->text(0))
                      .toUtf8());
    return data;
}

} // namespace orvane
