// The tree of the patients who have result documents in the working period, with its four
// pictures; every screen that picks a patient this way carries one of its own.
#pragma once

#include "registration/PatientTreeStore.h"

#include <QTreeWidget>

#include <optional>

class QCheckBox;

namespace orvane {

class PatientTree : public QTreeWidget
{
    Q_OBJECT
public:
    // Where a node keeps its patient id and its picture's number.
    static constexpr int TagRole = Qt::UserRole;
    static constexpr int IconRole = Qt::UserRole + 1;

    explicit PatientTree(QWidget *parent = nullptr);

    // Which documents bring a patient in; the pathology trees also spell the lab-number root
    // "LIST OF Lab No" rather than "LIST OF LAB NO".
    void setDocuments(PatientTreeDocuments documents);
    PatientTreeDocuments documents() const { return m_documents; }
    // The screen's sort tick box, whose caption every fill rewrites to name the other order.
    void setSortBox(QCheckBox *box) { m_sortBox = box; }

    // Rebuilds the tree for the working period of the login state. Only the presence of the
    // argument counts: without it the tree is in name order, with any value in lab-number order.
    // Shows nothing; on a failure the tree keeps only its root and the caller says why.
    Result<> FillTestNode(std::optional<bool> SortByLabNo = std::nullopt);
    Result<> fill(PatientTreeOrder order);
    PatientTreeOrder order() const { return m_order; }

    QTreeWidgetItem *root() const { return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr; }
    // The node's tag read as a patient id: 0 for the root and for no node.
    static qint32 patientId(const QTreeWidgetItem *node);
    static int iconNumber(const QTreeWidgetItem *node);
    static QIcon icon(int number);

signals:
    // A node chosen by the user (a click, or Enter on it); the quick search never raises it.
    void NodeClick(QTreeWidgetItem *node);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    PatientTreeDocuments m_documents = PatientTreeDocuments::Any;
    PatientTreeOrder m_order = PatientTreeOrder::ByName;
    QCheckBox *m_sortBox = nullptr;
};

} // namespace orvane
