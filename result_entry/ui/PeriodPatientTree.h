// The patients of the working period in a tree for the patient-wise entry to choose from: a
// root and one node per patient (and lab number), the patient's id as the node's tag. The
// screen reaches it only through these few calls, so the shared patient tree can take its place.
#pragma once

#include "platform/base/Result.h"

#include <QString>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvane {

class PeriodPatientTree
{
public:
    // Refills the tree by name or by lab number and writes the sort box's caption.
    static Result<> fill(QTreeWidget *tree, QCheckBox *sortBox, bool byLabNo);
    // The first node whose text begins with the typed text (letter case aside) is selected,
    // not clicked. The text that the box keeps is returned: the tail that matched nothing goes.
    static QString search(QTreeWidget *tree, const QString &typed);
    // The patient of a node; 0 for the root.
    static qint32 patientOf(const QTreeWidgetItem *node);
};

} // namespace orvane
