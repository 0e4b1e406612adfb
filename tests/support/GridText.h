// What a screen's grid shows, read as text for a QCOMPARE.
#pragma once

#include <QStringList>

class QTableWidget;

namespace orvane::test {

// Each row's cells joined with '|'; a cell without an item reads as an empty text.
QStringList gridRows(const QTableWidget *grid);
// The texts of one column from the top; a cell without an item reads as an empty text.
QStringList columnTexts(const QTableWidget *grid, int column);

} // namespace orvane::test
