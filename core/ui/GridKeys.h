// How a grid takes the Tab key, and where Ctrl+Tab goes from a grid that keeps it.
#pragma once

class QAbstractItemView;
class QWidget;

namespace orvane {

enum class GridCells {
    Listed, // nothing is typed into the cells (ticks and Space are not typing)
    Typed,  // values are typed into the cells
};

// A listed grid is one Tab stop: the focus rests once on its current cell (the first cell when
// none is current) and Tab or Shift+Tab goes on to the control after or before it. A typed grid
// keeps Tab and Shift+Tab among its cells; Ctrl+Tab and Ctrl+Shift+Tab leave it (the access key
// rule sends them on, core/ui/AccessKeys.h).
void setGridTabKeys(QAbstractItemView *grid, GridCells cells);

// The grid that keeps Tab among its cells and holds `focus` (the grid itself or an open cell
// editor); null when there is none.
QAbstractItemView *tabKeepingGridOf(QWidget *focus);

// The control that Tab would reach from `grid` if the grid let it go: the next (or previous)
// control of its window's Tab chain outside the grid; null when there is none.
QWidget *controlBesideGrid(QAbstractItemView *grid, bool forward);

} // namespace orvane
