// The tree of pathology tests, the grid of the chosen test's fields and their register ticks.
#include "frmResultRegister.h"

#include "core/Connections.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "result_entry/ResultRegisterStore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace orvane {

namespace {

// A cell the user can select but not edit. The flags replace a new item's defaults, which include
// editing, so any flag left out here is switched off. The table takes ownership of the item when
// it is set into a cell.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// Builds the widgets, connects the signals and fills the tree last, because FillTestNodes needs
// tvwDocuments to exist. The grid starts with no rows and ltestid at 0, so nothing can be saved
// until a test node is chosen.
frmResultRegister::frmResultRegister(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResultRegister"));
    setWindowTitle(QStringLiteral("Result Register [Master]"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Result Register"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setHeadingFont(Label1, 1.4);
    layout->addWidget(Label1);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *searchRow = new QHBoxLayout;
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setToolTip(QStringLiteral("Search by Test"));
    auto *searchLabel = new QLabel(QStringLiteral("&Quick Search"), this);
    searchLabel->setBuddy(txtSearch);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(txtSearch, 1);
    left->addLayout(searchRow);
    tvwDocuments = new QTreeWidget(this);
    tvwDocuments->setObjectName(QStringLiteral("tvwDocuments"));
    tvwDocuments->setToolTip(QStringLiteral("Display list of test."));
    tvwDocuments->setHeaderHidden(true);
    left->addWidget(tvwDocuments, 1);
    body->addLayout(left, 2);

    grdTests = new QTableWidget(0, ColumnCount, this);
    grdTests->setObjectName(QStringLiteral("grdTests"));
    grdTests->setToolTip(QStringLiteral("Display all field name and alias of the selected test."));
    grdTests->setHorizontalHeaderLabels({QString(), QStringLiteral("Testid"), QStringLiteral("Detailid"),
                                         QStringLiteral("Field Name"), QStringLiteral("Alias")});
    // The two id columns are hidden, not left out, because tickedFields reads the field numbers
    // back from the cells.
    grdTests->setColumnHidden(TestIdColumn, true);
    grdTests->setColumnHidden(FieldNoColumn, true);
    grdTests->verticalHeader()->hide();
    grdTests->setAlternatingRowColors(true);
    // Widths follow the grid's font. With an average character of 7 pixels the tick column gets 21
    // + 12 = 33 and the field name 144 + 8 = 152. The alias column is the last one, so it
    // stretches over whatever room is left.
    const int ch = grdTests->fontMetrics().averageCharWidth();
    grdTests->setColumnWidth(TickColumn, int(3.12 * ch) + 12);
    grdTests->setColumnWidth(FieldNameColumn, int(20.62 * ch) + 8);
    grdTests->setColumnWidth(AliasColumn, int(14.5 * ch) + 8);
    grdTests->horizontalHeader()->setStretchLastSection(true);
    body->addWidget(grdTests, 3);
    layout->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Click here to Save the field name of selected test."));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setToolTip(QStringLiteral("Click here to Quit."));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    resize(720, 480);

    setTabOrderByLayout(this);
    installHelp(this, 1020);

    // The chosen test shows the second icon.
    connect(tvwDocuments, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *now, QTreeWidgetItem *before) {
                if (before)
                    before->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
                if (now)
                    now->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
            });
    // Only a click takes this route. The search moves the current item from code, which changes
    // the icons through the connection above but must not start the unconditional save of a click.
    connect(tvwDocuments, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *node) { tvwDocuments_NodeClick(node); });
    // textChanged also fires when code sets the text, which is why txtSearch_Change needs its
    // m_searching guard.
    connect(txtSearch, &QLineEdit::textChanged, this, &frmResultRegister::txtSearch_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmResultRegister::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    FillTestNodes();
}

// Rebuilds the tree as one root with a child for each test. When the tests can not be read, the
// message is shown and the root stays alone.
void frmResultRegister::FillTestNodes()
{
    tvwDocuments->clear();
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto *root = new QTreeWidgetItem(tvwDocuments, {QStringLiteral("List Of Tests")});
    // The root gets no value under Qt::UserRole + 1. Reading it there gives 0, and chooseNode
    // takes that to mean no test.
    root->setData(0, Qt::UserRole, QStringLiteral("P0"));
    root->setIcon(0, closed);
    Result<QList<RegisterTest>> tests =
        withData([&](QSqlDatabase db) { return ResultRegisterStore(db).tests(); });
    if (!tests) {
        showMessage(tests.message());
        return;
    }
    for (const RegisterTest &t : tests.value()) {
        auto *node = new QTreeWidgetItem(root, {t.name});
        node->setData(0, Qt::UserRole, QStringLiteral("P%1").arg(t.testId));
        // The tag: the test id.
        node->setData(0, Qt::UserRole + 1, t.testId);
        node->setIcon(0, closed);
    }
    root->setExpanded(true);
}

// Replaces the grid's rows with the fields of one test and takes the new ticks as the baseline for
// later comparisons. It does not save the old ticks or set ltestid; chooseNode does both before
// calling it.
void frmResultRegister::RefreshGrid(qint32 testId)
{
    Result<QList<RegisterField>> fields =
        withData([&](QSqlDatabase db) { return ResultRegisterStore(db).fields(testId); });
    if (!fields) {
        showMessage(fields.message());
        return;
    }
    grdTests->setUpdatesEnabled(false);
    // Going through zero rows removes the previous test's items before the new ones are made.
    grdTests->setRowCount(0);
    grdTests->setRowCount(int(fields.value().size()));
    for (int r = 0; r < fields.value().size(); ++r) {
        const RegisterField &f = fields.value()[r];
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(f.ticked ? Qt::Checked : Qt::Unchecked);
        grdTests->setItem(r, TickColumn, tick);
        grdTests->setItem(r, TestIdColumn, cell(QString::number(f.testId)));
        grdTests->setItem(r, FieldNoColumn, cell(QString::number(f.fieldNo)));
        grdTests->setItem(r, FieldNameColumn, cell(f.fieldName));
        grdTests->setItem(r, AliasColumn, cell(f.alias));
    }
    grdTests->setUpdatesEnabled(true);
    // The baseline is read back from the filled grid, so it has the same row order and number
    // conversion as the lists compared with it later. It must come after the last row is set.
    m_loadedTicks = tickedFields();
}

// The field numbers of the ticked rows, in row order. With fields 1, 2 and 3 and ticks on 1 and 3
// the list is {1, 3}. Ticking 2 and clearing it again gives {1, 3} once more, so that counts as no
// change.
QList<qint32> frmResultRegister::tickedFields() const
{
    QList<qint32> list;
    for (int r = 0; r < grdTests->rowCount(); ++r) {
        const QTableWidgetItem *tick = grdTests->item(r, TickColumn);
        const QTableWidgetItem *field = grdTests->item(r, FieldNoColumn);
        if (tick && field && tick->checkState() == Qt::Checked)
            list << field->text().toInt();
    }
    return list;
}

// Stores the grid's ticks under ltestid, so ltestid must still name the test shown. The baseline
// moves only after a successful save; after a failure the changed ticks still count as changed and
// the next search tries to save them again.
bool frmResultRegister::SaveRegisterFields()
{
    const QList<qint32> ticked = tickedFields();
    Result<> saved = withData([&](QSqlDatabase db) { return ResultRegisterStore(db).save(ltestid, ticked); });
    if (!saved) {
        showMessage(saved.message());
        return false;
    }
    m_loadedTicks = ticked;
    return true;
}

void frmResultRegister::cmdOK_Click()
{
    // Without a test there is nothing to save; saying "saved" would mislead.
    if (ltestid <= 0) {
        showMessage(QStringLiteral("No Test Selected"), QMessageBox::Ok, MessageIcon::Information);
        return;
    }
    if (SaveRegisterFields())
        showMessage(QStringLiteral("Result Register Saved Successfully"), QMessageBox::Ok,
                    MessageIcon::Information);
}

// The common path of click and search: save the shown test, then show the node's test. With
// onlyChangedTicks the save is skipped while the ticks equal m_loadedTicks; without it the shown
// test is saved each time.
void frmResultRegister::chooseNode(QTreeWidgetItem *node, bool onlyChangedTicks)
{
    if (!node)
        return;
    const qint32 testId = node->data(0, Qt::UserRole + 1).toInt();
    if (testId <= 0)
        return;
    // While ltestid is 0 the grid belongs to no test, so the first choice saves nothing.
    if (ltestid > 0 && (!onlyChangedTicks || tickedFields() != m_loadedTicks)) {
        if (!SaveRegisterFields())
            return; // the shown test keeps its unsaved ticks
    }
    // This must follow the save, which writes under ltestid. Set earlier, the old test's ticks
    // would be stored for the new test.
    ltestid = testId;
    RefreshGrid(testId);
}

void frmResultRegister::tvwDocuments_NodeClick(QTreeWidgetItem *node)
{
    chooseNode(node, false);
}

// Finds the first node, in tree order, whose text starts with the typed letters, ignoring case.
// Without a match it drops the last letter and tries again: if "hbx" fits no node but "hb" does,
// the box ends up showing "hb" and that node is chosen.
void frmResultRegister::txtSearch_Change()
{
    // The setText in the loop calls this slot again before it returns. The guard ends that inner
    // call, so one loop does the whole search.
    if (m_searching)
        return;
    m_searching = true;
    QString text = txtSearch->text();
    while (true) {
        QTreeWidgetItem *found = nullptr;
        for (QTreeWidgetItemIterator it(tvwDocuments); *it; ++it) {
            if ((*it)->text(0).left(int(text.size())).compare(text, Qt::CaseInsensitive) == 0) {
                found = *it;
                break;
            }
        }
        if (found) {
            tvwDocuments->setCurrentItem(found);
            tvwDocuments->scrollToItem(found);
            // Every letter typed reaches a node; only changed ticks are worth a save on the way.
            chooseNode(found, true);
            break;
        }
        // Empty text matches the first node it meets, the root, so this exit is reached only when
        // the tree has no nodes at all.
        if (text.isEmpty())
            break;
        text.chop(1);
        txtSearch->setText(text);
    }
    m_searching = false;
}

} // namespace orvane
