// The profile list.
#include "frmProfileList.h"

#include "frmProfileMaster.h"
#include "frmTestList.h"
#include "masters/ProfileStore.h"

#include <QTableWidget>

namespace orvane {

// Sets up the shared list screen for profiles. declaration() gives MasterList the query, the
// refusal check, the delete and the editor, and the constructor keeps the base's grid and refresh
// button under this window's own names. FillTestList hands a search text to fillFromSearch to list
// the matching profiles.
frmProfileList::frmProfileList(QWidget *parent)
    : MasterList(declaration(), parent), grdTestList(grid()), cmdPreview(refreshButton())
{
    grdTestList->setToolTip(QStringLiteral("Display profile name."));
}

void frmProfileList::FillTestList(const QString &searchText)
{
    fillFromSearch(this, searchText);
}

// Called while the base is being built, so it is static and uses no members.
MasterListDeclaration frmProfileList::declaration()
{
    MasterListDeclaration d;
    d.formName = QStringLiteral("frmProfileList");
    d.caption = QStringLiteral("List Of Profiles");
    d.title = QStringLiteral("List Of Profiles");
    d.gridName = QStringLiteral("grdTestList");
    d.columns = {{QString(), 0}, {QStringLiteral("Profile Name"), 37.25}, {QString(), 0}};
    // Goes together with ReloadByPrefix below: the search reads the rows again for the typed
    // beginning of a name, where the label-group list only selects the first match.
    d.rows = prefixRows(ProfileStore::listSql());
    d.refusal = refuseItemInTransactions;
    d.remove = [](QSqlDatabase db, qint32 id) { return ProfileStore(db).remove(id); };
    d.editor = [](QWidget *parent) -> MasterEdit * { return new frmProfileMaster(parent); };
    d.confirmation = QStringLiteral("Do you want to delete this profile ?");
    d.search = QuickSearchMode::ReloadByPrefix;
    d.silentWithoutRow = true;
    d.reload = ListReload::AfterEditorCloses;
    d.helpTopic = 1018;
    d.searchTip = QStringLiteral("Search profile name.");
    d.addTip = QStringLiteral("Click here to Add new profile.");
    d.editTip = QStringLiteral("Click here to Edit selected profile.");
    d.deleteTip = QStringLiteral("Click here to Delete selected profile.");
    d.exitTip = QStringLiteral("Click here to Quit.");
    // The base's refresh button gets this name, and the constructor keeps that same button as
    // cmdPreview.
    d.refreshName = QStringLiteral("cmdPreview");
    d.refreshTip = QStringLiteral("Click here to Refresh the data.");
    d.askBeforeClosingEditors = true;
    return d;
}

} // namespace orvane
