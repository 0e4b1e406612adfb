// What the document lists share: the tree's quick search, row colours, grid widths, the hourglass.
#pragma once

#include "result_printing/DocumentListStore.h"

#include <QColor>

class QLineEdit;
class QPalette;
class QTableView;
class QTreeWidget;

namespace orvane {

// Selects the first node, in the tree's own order, whose text begins with the box's text (any
// letter case) and scrolls to it, without clicking it; a text that finds none loses its last
// character until one is found.
void searchTree(QTreeWidget *tree, QLineEdit *box);

// Green when complete, the tooltip colour without any value, the window colour otherwise.
QColor documentColour(DocumentState state, const QPalette &palette);

// A column's width in characters of the grid's font; 0 hides it.
void setColumnWidthChars(QTableView *grid, int column, double chars);
// The common set-up of a document grid: whole rows selected, nothing edited in place.
void prepareDocumentGrid(QTableView *grid);
// The grid's active row (0-based); -1 when there is none.
int activeRow(const QTableView *grid);

// X-ray, sonography and histopathology documents have Word reports.
bool isWordDocumentType(const QString &type);

// The Delete key of a document grid: after the question, the document's Word report files go
// (its own names only, so the next print builds the report afresh); the rows stay.
void deleteWordReports(const QString &type, qint64 documentId);

// The hourglass from construction to the end of the scope (or until a chooser took it away).
class HourGlass
{
public:
    HourGlass();
    ~HourGlass();
    HourGlass(const HourGlass &) = delete;
    HourGlass &operator=(const HourGlass &) = delete;
};

} // namespace orvane
