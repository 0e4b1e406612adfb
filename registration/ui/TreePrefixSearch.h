// The quick search of a tree with a search box: as the user types, the first node whose text
// begins with the typed text is selected and scrolled into view.
#pragma once

#include <QString>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvane {

// The first node, in the tree's own order (each node before its children), whose text begins
// with `text`, letter case ignored; the empty text finds the first node.
QTreeWidgetItem *findNodeByPrefix(QTreeWidget *tree, const QString &text);

// Runs the search on every change of the box's text. A text that no node begins with loses its
// last character, so a letter that would find nothing is taken back at once. Selecting a node
// this way is not a click: the tree's click handling does not run.
void attachTreePrefixSearch(QLineEdit *box, QTreeWidget *tree);

} // namespace orvane
