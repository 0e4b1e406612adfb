// Cursor moves of the entry grid.
#include "EntryGrid.h"

namespace orvane {

// Picks the cell the cursor goes to by walking the grid in reading order until it meets a visible,
// editable one. Tab moves run on across row ends, while Left and Right stay within the current
// row. Other cursor actions keep the table widget's own behaviour.
QModelIndex EntryGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const bool forward = cursorAction == MoveNext || cursorAction == MoveRight;
    const bool backward = cursorAction == MovePrevious || cursorAction == MoveLeft;
    if (!forward && !backward)
        return QTableWidget::moveCursor(cursorAction, modifiers);
    const bool inRow = cursorAction == MoveRight || cursorAction == MoveLeft;
    const int rows = rowCount();
    const int columns = columnCount();
    const QModelIndex current = currentIndex();
    // Cells count row by row: with 3 columns, row 1 column 2 is 5, and a step forward gives 6, row
    // 2 column 0. Without a current cell the start lies just outside the grid, so the first step
    // lands on the first or last cell.
    int at = current.isValid() ? current.row() * columns + current.column() : (forward ? -1 : rows * columns);
    for (at += forward ? 1 : -1; at >= 0 && at < rows * columns; at += forward ? 1 : -1) {
        const int row = at / columns;
        const int column = at % columns;
        if (inRow && current.isValid() && row != current.row())
            break;
        if (isRowHidden(row) || isColumnHidden(column))
            continue;
        const QModelIndex index = model()->index(row, column);
        if (index.flags() & Qt::ItemIsEditable)
            return index;
    }
    // Nothing further to fill: the arrows stay, Tab leaves.
    return inRow ? current : QModelIndex();
}

} // namespace orvane
