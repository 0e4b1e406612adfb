// The quick search of the trees.
#include "TreePrefixSearch.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace orvane {

QTreeWidgetItem *findNodeByPrefix(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0).startsWith(text, Qt::CaseInsensitive))
            return *it;
    }
    return nullptr;
}

void attachTreePrefixSearch(QLineEdit *box, QTreeWidget *tree)
{
    QObject::connect(box, &QLineEdit::textChanged, tree, [box, tree](const QString &text) {
        if (QTreeWidgetItem *node = findNodeByPrefix(tree, text)) {
            tree->setCurrentItem(node);
            tree->scrollToItem(node);
            return;
        }
        // The shorter text runs the search again through this same handler.
        if (!text.isEmpty())
            box->setText(text.chopped(1));
    });
}

} // namespace orvane
