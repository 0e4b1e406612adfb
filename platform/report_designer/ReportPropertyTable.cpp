// Property rows: a bold heading per element, then one row per attribute the format has for it.
#include "platform/report_designer/ReportPropertyTable.h"

#include <QHeaderView>

namespace orvane {

namespace {
// Lists the properties of the current targets and writes an edited value back through the editor.
// Rows are rebuilt from the editor after a change or a refusal, so the layout stays the source of
// what is shown. Two flags keep the signals apart: m_filling makes cellEdited ignore cells set by
// fill, and m_editing postpones the rebuild that an edit sets off. Cells hold an index into
// m_targets, so the list and the rows have to be replaced together.
constexpr int TargetRole = Qt::UserRole;
constexpr int SectionRole = Qt::UserRole + 1;
} // namespace

ReportPropertyTable::ReportPropertyTable(ReportLayoutEditor *editor, QWidget *parent)
    : QTableWidget(0, 2, parent), m_editor(editor)
{
    setObjectName(QStringLiteral("PropertyTable"));
    setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    connect(this, &QTableWidget::itemChanged, this, &ReportPropertyTable::cellEdited);
    connect(m_editor, &ReportLayoutEditor::changed, this, [this] {
        // Not while the cell that made the change is still being edited: it is rebuilt just after.
        if (m_editing)
            QMetaObject::invokeMethod(this, &ReportPropertyTable::fill, Qt::QueuedConnection);
        else
            fill();
    });
    setTargets({ReportPropertyTarget{}});
}

void ReportPropertyTable::setTargets(const QList<ReportPropertyTarget> &targets)
{
    m_targets = targets;
    fill();
}

void ReportPropertyTable::fill()
{
    m_filling = true;
    setRowCount(0);
    for (int t = 0; t < m_targets.size(); ++t) {
        QString section;
        for (const ReportProperty &p : m_editor->properties(m_targets[t])) {
            // A heading starts wherever the section changes, so properties must arrive grouped:
            // sections A, A, B give five rows, two of them headings. The name starts empty again
            // for the next target.
            if (p.section != section) {
                section = p.section;
                const int row = rowCount();
                insertRow(row);
                auto *head = new QTableWidgetItem(section);
                QFont bold = font();
                bold.setBold(true);
                head->setFont(bold);
                head->setFlags(Qt::ItemIsEnabled);
                head->setBackground(palette().alternateBase());
                setItem(row, 0, head);
                // The span also marks the row as a heading: rowOf skips rows whose first cell
                // spans two columns.
                setSpan(row, 0, 1, 2);
            }
            const int row = rowCount();
            insertRow(row);
            auto *name = new QTableWidgetItem(p.name);
            name->setFlags(Qt::ItemIsEnabled);
            name->setData(TargetRole, t);
            name->setData(SectionRole, p.section);
            setItem(row, 0, name);
            auto *value = new QTableWidgetItem(p.value);
            value->setData(TargetRole, t);
            value->setData(SectionRole, p.section);
            setItem(row, 1, value);
        }
    }
    m_filling = false;
}

// Returns the first match, so when two targets share a section and name, the earlier target's row
// is found.
int ReportPropertyTable::rowOf(const QString &section, const QString &name) const
{
    for (int r = 0; r < rowCount(); ++r) {
        const QTableWidgetItem *n = item(r, 0);
        if (n && columnSpan(r, 0) == 1 && n->text() == name && n->data(SectionRole).toString() == section)
            return r;
    }
    return -1;
}

// setText runs cellEdited before it returns, so a refusal has already cleared accepted. Setting
// the text a cell already has emits nothing and counts as accepted; a missing row gives false.
bool ReportPropertyTable::edit(const QString &section, const QString &name, const QString &value)
{
    const int row = rowOf(section, name);
    if (row < 0)
        return false;
    bool accepted = true;
    auto once = connect(this, &ReportPropertyTable::refused, this, [&accepted] { accepted = false; });
    item(row, 1)->setText(value);
    // The lambda refers to a local variable, so the connection must not outlive this call.
    disconnect(once);
    return accepted;
}

void ReportPropertyTable::cellEdited(QTableWidgetItem *cell)
{
    if (m_filling || cell->column() != 1)
        return;
    const int t = cell->data(TargetRole).toInt();
    if (t < 0 || t >= m_targets.size())
        return;
    const QString name = item(cell->row(), 0)->text();
    const QString section = cell->data(SectionRole).toString();
    const QString value = cell->text().trimmed();
    // Set around the call because the editor's changed signal can arrive during it, and an
    // immediate fill would delete the cell still in use.
    m_editing = true;
    const ReportError e = m_editor->setProperty(m_targets[t], section, name, value);
    m_editing = false;
    if (!e.ok()) {
        // The cell goes back to what the layout holds.
        QMetaObject::invokeMethod(this, &ReportPropertyTable::fill, Qt::QueuedConnection);
        emit refused(e.message());
    }
}

} // namespace orvane
