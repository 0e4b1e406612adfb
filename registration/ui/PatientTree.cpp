// The patient tree: its fill and its pictures.
#include "PatientTree.h"

#include "core/Connections.h"
#include "core/LoginState.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace orvane {

namespace {

// A head and shoulders in the colour of the person; a child's figure is smaller.
QPixmap personPicture(const QColor &colour, bool small)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(150));
    p.setBrush(colour);
    // The figure is 12 wide and 15 high before scaling, centred across and standing on the bottom
    // edge. At full size left is 2 and top is 1; at 0.75 left is 3.5 and top is 4.75.
    const qreal scale = small ? 0.75 : 1.0;
    const qreal left = (16 - 12 * scale) / 2;
    const qreal top = 16 - 15 * scale;
    p.drawEllipse(QRectF(left + 3 * scale, top, 6 * scale, 6 * scale));
    QPainterPath body;
    // The body starts 7 units below the top, one unit under the head of 6, and its height of 8
    // brings it to the bottom at 15.
    body.addRoundedRect(QRectF(left, top + 7 * scale, 12 * scale, 8 * scale), 3 * scale, 3 * scale);
    p.drawPath(body);
    return pixmap;
}

// A sheet with a plus sign.
QPixmap documentPicture()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(2, 1, 11, 14);
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(5, 8, 11, 8);
    p.drawLine(8, 5, 8, 11);
    return pixmap;
}

} // namespace

PatientTree::PatientTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvwDocument"));
    setColumnCount(1);
    setHeaderHidden(true);
    // Lets the view measure one row for all, which holds only while every node has the same
    // height.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on the root is passed on too; patientId gives 0 for it, so a receiver can tell it
    // from a patient.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { emit NodeClick(node); });
}

void PatientTree::keyPressEvent(QKeyEvent *event)
{
    // Enter chooses the selected node, so a patient can be picked without the mouse.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        // The key ends here and does not go on to the window, so choosing a node does not also
        // press a default button.
        emit NodeClick(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// Only remembered: the tree changes at the next fill, so this is called before it.
void PatientTree::setDocuments(PatientTreeDocuments documents)
{
    m_documents = documents;
}

QIcon PatientTree::icon(int number)
{
    // The four icons are drawn at the first call and then shared by every tree. They are pixmaps,
    // so that call needs the GUI application to exist.
    static const QIcon man(personPicture(QColor(40, 90, 200), false));
    static const QIcon root(documentPicture());
    static const QIcon woman(personPicture(QColor(215, 60, 140), false));
    static const QIcon child(personPicture(QColor(40, 160, 70), true));
    switch (number) {
    case ManIcon:
        return man;
    case RootIcon:
        return root;
    case WomanIcon:
        return woman;
    // ChildIcon's place, and the answer for a number that is none of the others.
    default:
        return child;
    }
}

qint32 PatientTree::patientId(const QTreeWidgetItem *node)
{
    return node ? node->data(0, TagRole).toInt() : 0;
}

int PatientTree::iconNumber(const QTreeWidgetItem *node)
{
    return node ? node->data(0, IconRole).toInt() : 0;
}

Result<> PatientTree::FillTestNode(std::optional<bool> SortByLabNo)
{
    // Tests for presence, not the value: FillTestNode(false) also gives lab-number order.
    return fill(SortByLabNo.has_value() ? PatientTreeOrder::ByLabNo : PatientTreeOrder::ByName);
}

Result<> PatientTree::fill(PatientTreeOrder order)
{
    m_order = order;
    // Deletes every node before the query runs, so a node pointer kept from before a fill is no
    // longer valid, even when the fill fails.
    clear();
    const bool byName = order == PatientTreeOrder::ByName;
    QString rootText = QStringLiteral("LIST OF PATIENTS");
    if (!byName) {
        rootText = m_documents == PatientTreeDocuments::Pathology ? QStringLiteral("LIST OF Lab No")
                                                                  : QStringLiteral("LIST OF LAB NO");
    }
    auto *top = new QTreeWidgetItem(QStringList{rootText});
    top->setIcon(0, icon(RootIcon));
    // No TagRole is set on the root; the missing value reads as 0 in patientId.
    top->setData(0, IconRole, int(RootIcon));
    // The root goes in before the query, so it is there on a failure as well. setExpanded also
    // needs it, as it has no effect on an item outside a tree.
    addTopLevelItem(top);
    if (m_sortBox)
        m_sortBox->setText(byName ? QStringLiteral(" Sort by Lab No")
                                  : QStringLiteral(" Sort by Patient Name"));

    // The period is read at each fill; a change of it in the login state shows only after the next
    // one.
    const LoginState &login = loginState();
    const Result<QList<PatientTreeRow>> rows = withData(
        [&](QSqlDatabase db) {
            return PatientTreeStore(db).patients(login.gFromDate, login.gToDate, order, m_documents);
        },
        AfterData::LeaveOpen);
    if (!rows) {
        top->setExpanded(true);
        return rows.outcome();
    }
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(rows.value().size());
    for (const PatientTreeRow &row : rows.value()) {
        const PatientTreeIcon picture = PatientTreeStore::iconFor(row.age, row.gender);
        auto *node = new QTreeWidgetItem(QStringList{byName ? row.name : row.labNo});
        node->setIcon(0, icon(picture));
        node->setData(0, TagRole, row.patientId);
        // The number is kept beside the icon because a QIcon cannot be turned back into it.
        node->setData(0, IconRole, int(picture));
        nodes << node;
    }
    // The nodes are made without a parent and added in one go, so the view handles one insertion
    // instead of one for each patient. From here the root owns them.
    top->addChildren(nodes);
    top->setExpanded(true);
    return {};
}

} // namespace orvane
