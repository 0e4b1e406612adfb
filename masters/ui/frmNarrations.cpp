// The narration list, declared on the shared list screen: no search, no question before a delete.
#include "frmNarrations.h"

#include "frmNarration.h"
#include "masters/NarrationStore.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

frmNarrations::frmNarrations(QWidget *parent)
    : MasterList(declaration(), parent), grdNarrations(grid()), cmdNew(cmdAdd), cmdCancel(cmdExit)
{
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh->setAutoDefault(false);
    cmdRefresh->setToolTip(QStringLiteral("Click here to Refresh data."));
    buttonColumn()->addWidget(cmdRefresh);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmNarrations::cmdRefresh_Click);

    grdNarrations->setToolTip(QStringLiteral("Display all entered narrations."));
    // Each row as tall as its text, however many lines it has.
    grdNarrations->setWordWrap(true);
    grdNarrations->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

MasterListDeclaration frmNarrations::declaration()
{
    MasterListDeclaration d;
    d.formName = QStringLiteral("frmNarrations");
    d.caption = QStringLiteral("Narrations");
    d.title = QStringLiteral("Narrations");
    d.gridName = QStringLiteral("grdNarrations");
    d.columns = {{QString(), 0}, {QStringLiteral("Narration"), 86.87}};
    d.rows = listRows(NarrationStore::listSql());
    d.remove = [](QSqlDatabase db, qint32 id) { return NarrationStore(db).remove(id); };
    d.editor = [](QWidget *parent) -> MasterEdit * { return new frmNarration(parent); };
    // Nothing refers to a narration by its id: result entry copies the text.
    d.confirmation.clear();
    d.search = QuickSearchMode::None;
    d.silentWithoutRow = true;
    d.helpTopic = 1019;
    d.addCaption = QStringLiteral("&New");
    d.addTip = QStringLiteral("Click here to Add new narration.");
    d.editTip = QStringLiteral("Click here to Edit the selected narration.");
    d.deleteTip = QStringLiteral("Click here to Delete the selected narration.");
    d.exitTip = QStringLiteral("Click here to Quit.");
    return d;
}

} // namespace orvane
