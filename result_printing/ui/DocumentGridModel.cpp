// The document grids' rows.
#include "DocumentGridModel.h"

namespace orvane {

// Serves a document grid from one of two sources: rows of ready texts, or a function asked for a
// cell's text when it is needed. Each setRows drops the other source, and text() picks the
// function whenever one is set. Ticks are kept apart from the texts, one per row, and are changed
// through setTicked, which data() and the views then follow. The row count, source, colours and
// ticks are replaced together inside a model reset, so views never see them out of step.
DocumentGridModel::DocumentGridModel(QStringList headings, int tickColumn, QObject *parent)
    : QAbstractTableModel(parent), m_headings(std::move(headings)), m_tick(tickColumn)
{
}

void DocumentGridModel::setRows(QList<QStringList> rows, QList<QColor> backgrounds)
{
    beginResetModel();
    // The count is taken before the move, since the moved-from list can no longer be relied on for
    // its size.
    m_count = rows.size();
    m_rows = std::move(rows);
    // A function left from an earlier call would win over the new rows in text().
    m_cell = nullptr;
    m_backgrounds = std::move(backgrounds);
    // One tick per row is what lets text() and data() index m_ticks after checking the row against
    // m_count alone.
    m_ticks = QList<bool>(m_count, false);
    endResetModel();
}

void DocumentGridModel::setRows(qsizetype count, CellText cell, QList<QColor> backgrounds)
{
    beginResetModel();
    m_count = count;
    m_rows.clear();
    m_cell = std::move(cell);
    m_backgrounds = std::move(backgrounds);
    m_ticks = QList<bool>(m_count, false);
    endResetModel();
}

QString DocumentGridModel::text(int row, int column) const
{
    if (row < 0 || row >= m_count)
        return {};
    if (column == m_tick)
        return m_ticks.at(row) ? QStringLiteral("1") : QString();
    // The function is asked only for columns that have a heading. For stored rows, value() gives
    // an empty text when a row is shorter than the headings.
    if (m_cell)
        return column >= 0 && column < m_headings.size() ? m_cell(row, column) : QString();
    return m_rows.at(row).value(column);
}

bool DocumentGridModel::isTicked(int row) const
{
    return row >= 0 && row < m_ticks.size() && m_ticks.at(row);
}

void DocumentGridModel::setTicked(int row, bool ticked)
{
    // Setting a tick to the state it already has sends no dataChanged, so listeners hear of real
    // changes only.
    if (m_tick < 0 || row < 0 || row >= m_ticks.size() || m_ticks.at(row) == ticked)
        return;
    m_ticks[row] = ticked;
    const QModelIndex cell = index(row, m_tick);
    emit dataChanged(cell, cell, {Qt::CheckStateRole, Qt::DisplayRole});
}

QColor DocumentGridModel::background(int row) const
{
    return row >= 0 && row < m_backgrounds.size() ? m_backgrounds.at(row) : QColor();
}

int DocumentGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_count);
}

int DocumentGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant DocumentGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    const bool tick = index.column() == m_tick;
    switch (role) {
    case Qt::DisplayRole:
        // The tick column shows no text, or a "1" would stand beside the box; text() still returns
        // it to code that reads the cell.
        return tick ? QVariant() : QVariant(text(index.row(), index.column()));
    case Qt::CheckStateRole:
        return tick ? QVariant(m_ticks.at(index.row()) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::BackgroundRole: {
        const QColor c = background(index.row());
        // A row without a colour of its own gives an empty value, which leaves the background to
        // the view.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

bool DocumentGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != m_tick || role != Qt::CheckStateRole)
        return false;
    // Only the full Checked state ticks the row; any other value, a partial check included, clears
    // it.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags DocumentGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == m_tick)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant DocumentGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headings.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace orvane
