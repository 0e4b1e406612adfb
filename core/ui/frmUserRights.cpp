// The rights screen: the user tree, the menu grid, and the rights written in one transaction.
#include "frmUserRights.h"

#include "FormUtilities.h"
#include "Help.h"
#include "Seams.h"
#include "core/Connections.h"
#include "core/LoginService.h"
#include "core/UserStore.h"
#include "frmMainform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>

namespace orvane {

namespace {
// Picks a user in a tree and edits which menu items that user holds. The constructor fills the
// tree from UserStore and the grid from frmMainform. A click or a search hit goes through
// tvwDocuments_NodeClick, which keeps the id in m_userId and lets RefreshGrid set the ticks;
// cmdOk_Click then gathers the ticked control names and stores them under that id. FillMenus has
// to run before RefreshGrid, which changes existing rows and adds none.
constexpr int TagRole = Qt::UserRole;     // the node's userid
constexpr int KeyRole = Qt::UserRole + 1; // "P" and the userid, unique even when names repeat
// These numbers must match the order of the header labels set in the constructor. The control name
// is hidden from the user, yet both loading and saving find a row's right by it.
constexpr int TickColumn = 0;
constexpr int NameColumn = 1;
constexpr int ControlColumn = 2;
} // namespace

frmUserRights::frmUserRights(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserRights"));
    setWindowTitle(QStringLiteral("User Rights"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    tvwDocuments = new QTreeWidget(this);
    tvwDocuments->setObjectName(QStringLiteral("tvwDocuments"));
    tvwDocuments->setHeaderHidden(true);
    tvwDocuments->setMinimumWidth(200);

    grdMenus = new QTableWidget(0, 3, this);
    grdMenus->setObjectName(QStringLiteral("grdMenus"));
    grdMenus->setHorizontalHeaderLabels({QString(), QStringLiteral("Menu Name"), QString()});
    grdMenus->setColumnHidden(ControlColumn, true);
    grdMenus->verticalHeader()->setVisible(false);
    // Stops typing into the cells only; the ticks can still be changed, as a check box needs no
    // editor.
    grdMenus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMenus->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMenus->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMenus->setColumnWidth(TickColumn, 28);
    grdMenus->horizontalHeader()->setStretchLastSection(true);
    grdMenus->setMinimumWidth(320);

    Label1 = new QLabel(QStringLiteral("Search"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    Label1->setBuddy(txtSearch);
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setAutoDefault(false);
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);

    // The users with their search box on the left, the menus on the right.
    auto *layout = new QGridLayout(this);
    auto *users = new QVBoxLayout;
    auto *search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(txtSearch);
    users->addLayout(search);
    users->addWidget(tvwDocuments);
    layout->addLayout(users, 0, 0);
    layout->addWidget(grdMenus, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons, 1, 0, 1, 2);
    resize(600, 460);

    connect(tvwDocuments, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *node, int) { tvwDocuments_NodeClick(node); });
    connect(txtSearch, &QLineEdit::textChanged, this, &frmUserRights::txtSearch_Change);
    connect(cmdOk, &QPushButton::clicked, this, &frmUserRights::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmUserRights::cmdExit_Click);
    setEnterAndEscapeButtons(this, cmdOk, cmdExit);
    setTabOrderByLayout(this);
    installHelp(this, 1031);

    FillUser();
    FillMenus();
}

void frmUserRights::FillUser()
{
    // Deletes every node, so a node pointer must not be kept across a call of this method.
    tvwDocuments->clear();
    auto *root = new QTreeWidgetItem(tvwDocuments, {QStringLiteral("List Of Users")});
    // The root takes key P0 and id 0; tvwDocuments_NodeClick ignores ids of 0 or less, so the
    // heading cannot be chosen as a user.
    root->setData(0, KeyRole, QStringLiteral("P0"));
    root->setData(0, TagRole, 0);
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    Result<QList<UserEntry>> users = withData([&](QSqlDatabase db) { return UserStore(db).ordinaryUsers(); });
    if (!users) {
        // After a failed read the tree still has its root, just with no users under it.
        showMessage(users.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
    } else {
        // One icon with two pictures: the view changes to the second by itself while the node is
        // selected.
        QIcon icon;
        icon.addPixmap(style()->standardPixmap(QStyle::SP_FileIcon), QIcon::Normal);
        icon.addPixmap(style()->standardPixmap(QStyle::SP_FileDialogContentsView), QIcon::Selected);
        for (const UserEntry &user : users.value()) {
            auto *node = new QTreeWidgetItem(root, {user.UserName});
            // User 12 gets the key "P12" and the plain number 12 as its tag; the tag is what a
            // click reads.
            node->setData(0, KeyRole, QStringLiteral("P%1").arg(user.userid));
            node->setData(0, TagRole, user.userid);
            node->setIcon(0, icon);
        }
    }
    root->setExpanded(true);
}

void frmUserRights::FillMenus()
{
    // Painting is held back while the rows are rebuilt and must be turned on again at the end, or
    // the grid would stay frozen.
    grdMenus->setUpdatesEnabled(false);
    grdMenus->setRowCount(0);
    const auto items = frmMainform::governedMenuItems();
    grdMenus->setRowCount(int(items.size()));
    for (int r = 0; r < items.size(); ++r) {
        auto *tick = new QTableWidgetItem;
        // Given in full because setFlags replaces the defaults; without ItemIsUserCheckable the
        // box would show but not react.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Unchecked);
        grdMenus->setItem(r, TickColumn, tick);
        // remove changes the string in place, so it works on a copy: "&Users" is shown as "Users"
        // and the item's own caption keeps its shortcut mark.
        grdMenus->setItem(r, NameColumn,
                          new QTableWidgetItem(QString(items[r].caption).remove(QLatin1Char('&'))));
        // Stored unchanged, because RefreshGrid compares this text with the granted names.
        grdMenus->setItem(r, ControlColumn, new QTableWidgetItem(items[r].name));
    }
    grdMenus->setUpdatesEnabled(true);
}

void frmUserRights::RefreshGrid(qint32 id)
{
    Result<QSet<QString>> granted = withData([&](QSqlDatabase db) { return grantedMenuNames(id, db); });
    if (!granted) {
        showMessage(granted.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    grdMenus->setUpdatesEnabled(false);
    for (int r = 0; r < grdMenus->rowCount(); ++r) {
        // Each row is set either way, so ticks left from the user shown before are cleared as well
        // as new ones added.
        const bool holds = granted.value().contains(grdMenus->item(r, ControlColumn)->text());
        grdMenus->item(r, TickColumn)->setCheckState(holds ? Qt::Checked : Qt::Unchecked);
    }
    grdMenus->setUpdatesEnabled(true);
}

void frmUserRights::tvwDocuments_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const qint32 id = node->data(0, TagRole).toInt();
    if (id <= 0)
        return;
    m_userId = id;
    RefreshGrid(id);
}

void frmUserRights::txtSearch_Change()
{
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(tvwDocuments); *it; ++it)
        nodes.append(*it);
    // Runs parallel to nodes, so a position found in the texts is also the node's position. With
    // users Anna and Ben the root is 0, Anna 1 and Ben 2.
    QStringList texts;
    for (const QTreeWidgetItem *node : std::as_const(nodes))
        texts.append(node->text(0));
    const int row = quickSearchBox(txtSearch, texts);
    // A negative row means no match; the current user and the ticks stay as they are.
    if (row < 0)
        return;
    QTreeWidgetItem *node = nodes.at(row);
    tvwDocuments->setCurrentItem(node);
    tvwDocuments->scrollToItem(node);
    // Called directly because setCurrentItem does not raise itemClicked; without it the highlight
    // would move but the rights would not follow.
    tvwDocuments_NodeClick(node);
}

void frmUserRights::cmdOk_Click()
{
    // Rights saved under no user would belong to nobody: nothing is written.
    if (m_userId <= 0) {
        showMessage(QStringLiteral("Select a user first"), QMessageBox::Ok, MessageIcon::Information, {},
                    this);
        return;
    }
    // Holds the full set of ticked names, not the changes since loading. With no ticks the list is
    // empty and is still passed on.
    QStringList ticked;
    for (int r = 0; r < grdMenus->rowCount(); ++r)
        if (grdMenus->item(r, TickColumn)->checkState() == Qt::Checked)
            ticked.append(grdMenus->item(r, ControlColumn)->text());
    Result<> saved = withData([&](QSqlDatabase db) { return UserStore(db).setRights(m_userId, ticked); });
    if (!saved) {
        showMessage(saved.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // The window stays open after a save, so the rights of another user can be set next.
    showMessage(QStringLiteral("Saved Sucessfully"), QMessageBox::Ok, MessageIcon::Information, {}, this);
}

void frmUserRights::cmdExit_Click()
{
    // Nothing is written here: ticks changed since the last OK are dropped.
    reject();
}

} // namespace orvane
