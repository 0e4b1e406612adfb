// Filling and searching the tree of the working period's patients.
#include "PeriodPatientTree.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/QuickSearch.h"
#include "masters/CatalogueNumbers.h"
#include "result_entry/PatientWiseStore.h"

#include <QCheckBox>
#include <QTreeWidget>

#include <cmath>

namespace orvane {

// Rebuilds the tree from the patients of the login's working period: one root, with a child per
// patient that carries the patient's id as item data. The list is read in full before the tree is
// touched, so a failed read leaves the old nodes in place. Searching and finding a node's patient
// then work on what the last fill left.
Result<> PeriodPatientTree::fill(QTreeWidget *tree, QCheckBox *sortBox, bool byLabNo)
{
    Result<QList<PeriodPatient>> patients = Result<QList<PeriodPatient>>::failed({});
    {
        ConnectionUse use{DataConnectionName};
        if (!use.ok())
            return Result<>::failed(use.message());
        patients = PatientWiseStore(use.database())
                       .patientsOfPeriod(loginState().gFromDate, loginState().gToDate, byLabNo);
    }
    // The inner block has already ended its use of the connection, so nothing here still holds it
    // when it is closed.
    CloseDataConnection();
    if (!patients)
        return patients.outcome();
    tree->clear();
    auto *root = new QTreeWidgetItem(tree);
    root->setText(0, byLabNo ? QStringLiteral("LIST OF LAB NO") : QStringLiteral("LIST OF PATIENTS"));
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(patients.value().size());
    for (const PeriodPatient &p : patients.value()) {
        auto *node = new QTreeWidgetItem;
        node->setText(0, byLabNo ? p.labNo : p.name);
        node->setData(0, Qt::UserRole, p.patientId);
        nodes.append(node);
    }
    root->addChildren(nodes);
    root->setExpanded(true);
    sortBox->setText(byLabNo ? QStringLiteral(" Sort by Lab No") : QStringLiteral(" Sort by Patient Name"));
    return {};
}

QString PeriodPatientTree::search(QTreeWidget *tree, const QString &typed)
{
    // Both lists grow in step, so the row found among the names is also the position of its node;
    // position 0 is the root.
    QList<QTreeWidgetItem *> nodes;
    QStringList names;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        nodes.append(*it);
        names.append((*it)->text(0));
    }
    const QuickSearchOutcome found = quickSearch(names, typed);
    if (found.row >= 0) {
        tree->setCurrentItem(nodes.at(found.row));
        tree->scrollToItem(nodes.at(found.row));
    }
    return found.text;
}

qint32 PeriodPatientTree::patientOf(const QTreeWidgetItem *node)
{
    if (!node)
        return 0;
    return qint32(std::lround(CatalogueNumbers::numericValue(node->data(0, Qt::UserRole).toString())));
}

} // namespace orvane
