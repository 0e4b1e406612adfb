// The pathology test list.
#include "frmTestList.h"

#include "frmTestMaster.h"
#include "masters/TestStore.h"

#include <QLineEdit>
#include <QTableWidget>

namespace orvane {

// Declares the pathology test list on top of the shared MasterList: declaration() describes
// columns, query, deletion, editor and texts, and the base constructor receives it. The two free
// functions also serve the radiology list. refuseItemInTransactions is handed over as the check on
// deletion, and fillFromSearch backs FillTestList. cmdEdit_Click looks for an open editor of the
// same test before it leaves the work to the base.
Result<std::optional<DeleteRefusal>> refuseItemInTransactions(QSqlDatabase db, qint32 itemId)
{
    using R = Result<std::optional<DeleteRefusal>>;
    const auto used = TestStore(db).isUsed(itemId);
    // A failed lookup stays an error, so it cannot pass for "not used", which is a success holding
    // nullopt.
    if (!used)
        return R::failed(used.message());
    if (!used.value())
        return R(std::nullopt);
    return R(DeleteRefusal{TestStore::usedInTransactionsMessage(), {}, MessageIcon::Information});
}

void fillFromSearch(MasterList *list, const QString &searchText)
{
    // QLineEdit emits no textChanged when the text stays the same. With "Hb" already in the box,
    // setText("Hb") would reload nothing, so load() is called directly.
    if (list->txtQs && list->txtQs->text() != searchText)
        list->txtQs->setText(searchText); // the change reloads
    else
        list->load();
}

frmTestList::frmTestList(QWidget *parent)
    : MasterList(declaration(), parent), grdTestList(grid()), cmdPreview(refreshButton())
{
    grdTestList->setToolTip(QStringLiteral("Display test name."));
}

// The search covers direct children, so editors must be parented to this list. Hidden windows and
// those in Add mode are passed over, since they are not editing the stored test.
void frmTestList::cmdEdit_Click()
{
    // One editor per test: a second one would save over the first one's work.
    if (const int row = activeRow(); row >= 0)
        for (frmTestMaster *editor : findChildren<frmTestMaster *>(Qt::FindDirectChildrenOnly))
            if (editor->isVisible() && editor->AddEditFlag == MasterEdit::EditingMode &&
                editor->recordKey() == keyAt(row)) {
                editor->raise();
                editor->activateWindow();
                return;
            }
    MasterList::cmdEdit_Click();
}

void frmTestList::FillTestList(const QString &searchText)
{
    fillFromSearch(this, searchText);
}

MasterListDeclaration frmTestList::declaration()
{
    // Static because it runs before the base object exists; nothing here may use the instance.
    MasterListDeclaration d;
    d.formName = QStringLiteral("frmTestList");
    d.caption = QStringLiteral("List Of Tests");
    d.title = QStringLiteral("List of Pathology Tests");
    d.gridName = QStringLiteral("grdTestList");
    d.columns = {{QString(), 0}, {QStringLiteral("Test Name"), 37.25}, {QString(), 0}};
    d.rows = prefixRows(TestStore::listSql());
    d.refusal = refuseItemInTransactions;
    d.remove = [](QSqlDatabase db, qint32 id) { return TestStore(db).removeItem(id); };
    d.editor = [](QWidget *parent) -> MasterEdit * { return new frmTestMaster(parent); };
    d.confirmation = QStringLiteral("Do you want to delete this test ?");
    d.search = QuickSearchMode::ReloadByPrefix;
    d.silentWithoutRow = true;
    d.modelessEditor = true;
    d.reload = ListReload::AtOnce;
    d.focusGridOnActivate = true;
    d.helpTopic = 1016;
    d.searchTip = QStringLiteral("Search by test name.");
    d.addTip = QStringLiteral("Click here to Add new pathology test.");
    d.editTip = QStringLiteral("Click here to Edit details of selected pathology test.");
    d.deleteTip = QStringLiteral("Click here to Delete the selected pathology test.");
    d.exitTip = QStringLiteral("Click here to Quit.");
    d.refreshName = QStringLiteral("cmdPreview");
    d.refreshTip = QStringLiteral("Click here to Refresh the data.");
    d.askBeforeClosingEditors = true;
    return d;
}

} // namespace orvane
