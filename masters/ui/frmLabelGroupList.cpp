// The label-group list.
#include "frmLabelGroupList.h"

#include "frmGroupMaster.h"
#include "masters/LabelGroupStore.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

// Sets up the shared list screen for label groups. declaration() tells MasterList which query
// fills the grid, how a row is deleted and which editor opens; the constructor then adds a Refresh
// button that runs load() again. The base is built from the declaration first, so grid() can then
// be kept as grdTestList.
frmLabelGroupList::frmLabelGroupList(QWidget *parent) : MasterList(declaration(), parent), grdTestList(grid())
{
    cmdRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh->setAutoDefault(false);
    buttonColumn()->addWidget(cmdRefresh);
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { load(); });
}

// Static because it runs as an argument of the base constructor, before this object's own members
// exist. The remove lambda captures nothing and builds its store on the connection it is given.
MasterListDeclaration frmLabelGroupList::declaration()
{
    MasterListDeclaration d;
    d.formName = QStringLiteral("frmLabelGroupList");
    d.caption = QStringLiteral("List of Label Groups");
    d.title = QStringLiteral("List of Label Groups");
    d.gridName = QStringLiteral("grdTestList");
    d.columns = {{QString(), 0}, {QStringLiteral("Profile Name"), 37.6}};
    d.rows = listRows(LabelGroupStore::listSql());
    d.remove = [](QSqlDatabase db, qint32 id) { return LabelGroupStore(db).remove(id); };
    d.editor = [](QWidget *parent) -> MasterEdit * { return new frmGroupMaster(parent); };
    d.confirmation = QStringLiteral("Do you want to delete this Group ?");
    d.search = QuickSearchMode::SelectFirstMatch;
    d.silentWithoutRow = true;
    d.reload = ListReload::AfterEditorCloses;
    return d;
}

} // namespace orvane
