/*
 * Reads a grid cell by cell through one helper, so that rows and columns treat a missing item
 * alike.
 */
#include "GridText.h"

#include <QTableWidget>

namespace orvane::test {

namespace {

QString cellText(const QTableWidget *grid, int row, int column)
{
    // item() returns null for a cell never given an item.
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

QStringList gridRows(const QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        // Empty cells keep their place: a, nothing, c reads as "a||c".
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << cellText(grid, r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList columnTexts(const QTableWidget *grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << cellText(grid, r, column);
    return texts;
}

} // namespace orvane::test
