// A grid of fixed texts beside the cells a person fills in: the keys move between the cells to fill.
#pragma once

#include <QTableWidget>

namespace orvane {

// Tab and Shift+Tab in an open cell, and the arrows Left and Right, go to the next cell that takes a
// value in reading order and skip the fixed texts (a row's caption), so that what is typed next lands
// in a cell that keeps it. Past the last such cell Tab leaves the grid.
class EntryGrid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
};

} // namespace orvane
