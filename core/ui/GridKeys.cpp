// The grids' Tab keys.
#include "GridKeys.h"

#include <QAbstractItemView>
#include <QMdiSubWindow>

namespace orvane {

void setGridTabKeys(QAbstractItemView *grid, GridCells cells)
{
    grid->setTabKeyNavigation(cells == GridCells::Typed);
    grid->setFocusPolicy(Qt::StrongFocus);
}

QAbstractItemView *tabKeepingGridOf(QWidget *focus)
{
    for (QWidget *w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto *grid = qobject_cast<QAbstractItemView *>(w))
            return grid->tabKeyNavigation() ? grid : nullptr;
    return nullptr;
}

QWidget *controlBesideGrid(QAbstractItemView *grid, bool forward)
{
    // Within the grid's own screen: its window, or its frame in the main window.
    QWidget *screen = grid;
    while (!screen->isWindow() && !qobject_cast<QMdiSubWindow *>(screen))
        screen = screen->parentWidget();
    QWidget *w = grid;
    // The chain is a ring; once round at most.
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == grid)
            return nullptr;
        if (grid->isAncestorOf(w) || !screen->isAncestorOf(w) || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(screen) && w->isEnabled())
            return w;
    }
}

} // namespace orvane
