// The radiology test list.
#include "frmXTestList.h"

#include "frmTestConfigure.h"
#include "frmTestList.h"
#include "masters/RadiologyTestStore.h"
#include "masters/TestStore.h"

#include "core/Connections.h"
#include "core/ui/ReportPrinting.h"

#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

// Declares the radiology test list on the shared MasterList and adds a Preview button to it. Rows
// come from RadiologyTestStore, while the deletion check, the removal and the search handling are
// the ones the pathology list uses. Edit first looks for a window already open on the same test,
// and Preview prints the active row's test to the report window.
frmXTestList::frmXTestList(QWidget *parent)
    : MasterList(declaration(), parent), grdTestList(grid()), cmdRefresh(refreshButton())
{
    grdTestList->setToolTip(QStringLiteral("Display the list of radiology test."));
    // Created here because the shared list supplies only the refresh button, which is named
    // cmdRefresh in this window. In the pathology list the name cmdPreview belongs to the refresh
    // button.
    cmdPreview = new QPushButton(QStringLiteral("&Preview"), this);
    cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    cmdPreview->setAutoDefault(false);
    // Above Refresh and Exit, after Delete.
    buttonColumn()->insertWidget(buttonColumn()->indexOf(cmdDelete) + 1, cmdPreview);
    connect(cmdPreview, &QPushButton::clicked, this, &frmXTestList::cmdPreview_Click);
}

void frmXTestList::FillTestList(const QString &searchText)
{
    fillFromSearch(this, searchText);
}

// Matches on the stored key, not the row number, so an open editor is still found after a reload
// has moved its test to another row.
void frmXTestList::cmdEdit_Click()
{
    // One editor per test: a second one would save over the first one's work.
    if (const int row = activeRow(); row >= 0)
        for (frmTestConfigure *editor : findChildren<frmTestConfigure *>(Qt::FindDirectChildrenOnly))
            if (editor->isVisible() && editor->AddEditFlag == MasterEdit::EditingMode &&
                editor->recordKey() == keyAt(row)) {
                editor->raise();
                editor->activateWindow();
                return;
            }
    MasterList::cmdEdit_Click();
}

void frmXTestList::cmdPreview_Click()
{
    const int row = activeRow();
    // Leaves quietly when there is no active row or its key is not a positive number, so the query
    // runs for a real key.
    if (row < 0 || keyAt(row) <= 0)
        return;
    // Every test previews with the first format's layout, whatever its own print format.
    ReportPrinting job(QStringLiteral("FORMAT01.rpt"), ReportKind::ResultDocument);
    // The key of the active row is the one value bound to the query, which limits the preview to
    // that test.
    job.bindQuery(1, QLatin1String(DataConnectionName), RadiologyTestStore::previewSql(), {keyAt(row)});
    job.preview(this);
}

MasterListDeclaration frmXTestList::declaration()
{
    // Runs before the base object is constructed, hence static and without access to the instance.
    MasterListDeclaration d;
    d.formName = QStringLiteral("frmXTestList");
    d.caption = QStringLiteral("List of X -Ray / Sonography Tests");
    d.title = QStringLiteral("List of  X-Ray / Sonography Tests");
    d.gridName = QStringLiteral("grdTestList");
    d.columns = {{QString(), 0}, {QStringLiteral("Test Name"), 37.25}};
    d.rows = prefixRows(RadiologyTestStore::listSql());
    d.refusal = refuseItemInTransactions;
    d.remove = [](QSqlDatabase db, qint32 id) { return TestStore(db).removeItem(id); };
    d.editor = [](QWidget *parent) -> MasterEdit * {
        // Add and Edit each get a fresh window: nothing of another test is carried into it.
        auto *editor = new frmTestConfigure(parent);
        // This is called for Edit too, before the list receives the window, so both start from the
        // same prepared state.
        editor->prepareAdd();
        return editor;
    };
    d.confirmation = QStringLiteral("Do you want to delete this test ?");
    d.search = QuickSearchMode::ReloadByPrefix;
    d.silentWithoutRow = true;
    d.modelessEditor = true;
    d.reload = ListReload::AtOnce;
    d.helpTopic = 1017;
    d.searchTip = QStringLiteral("Search by test name.");
    d.addTip = QStringLiteral("Click here to Add new radiology test.");
    d.editTip = QStringLiteral("Click here to Edit details of the selected radiology test.");
    d.deleteTip = QStringLiteral("Click here to Delete the selected radiology test.");
    d.exitTip = QStringLiteral("Click here to Quit.");
    d.refreshName = QStringLiteral("cmdRefresh");
    d.refreshTip = QStringLiteral("Click here to Refresh the data.");
    d.askBeforeClosingEditors = true;
    return d;
}

} // namespace orvane
