// The employee list, declared on the shared list screen.
#include "frmEmployeeList.h"

#include "frmEmployee.h"
#include "masters/EmployeeStore.h"

namespace orvane {

// Supplies the shared list screen with what is particular to employees: the row query, the delete
// check, the delete, the edit window and the button tips. The static declaration() is evaluated
// for the base constructor, and the grid pointer is taken from the finished base.
frmEmployeeList::frmEmployeeList(QWidget *parent) : MasterList(declaration(), parent), grdEmployeeList(grid())
{
}

MasterListDeclaration frmEmployeeList::declaration()
{
    MasterListDeclaration d;
    d.formName = QStringLiteral("frmEmployeeList");
    d.caption = QStringLiteral("Employee");
    d.title = QStringLiteral("List of Employees");
    d.gridName = QStringLiteral("grdEmployeeList");
    d.columns = {{QString(), 0}, {QStringLiteral("Employee Name"), 37.6}};
    d.rows = listRows(EmployeeStore::listSql());
    d.refusal = [](QSqlDatabase db, qint32 id) -> Result<std::optional<DeleteRefusal>> {
        using R = Result<std::optional<DeleteRefusal>>;
        // The check has three outcomes: an error when the lookup fails, an empty value when
        // nothing stands against the delete, and otherwise a reason that is shown under the
        // store's own title.
        const auto why = EmployeeStore(db).deleteRefusal(id);
        if (!why)
            return R::failed(why.message());
        if (!why.value())
            return R(std::nullopt);
        return R(DeleteRefusal{*why.value(), EmployeeStore::inUseTitle(), MessageIcon::Information});
    };
    // Each callback builds its store on the connection it is handed, so no store outlives the
    // call.
    d.remove = [](QSqlDatabase db, qint32 id) { return EmployeeStore(db).remove(id); };
    d.editor = [](QWidget *parent) -> MasterEdit * { return new frmEmployee(parent); };
    d.helpTopic = 1013;
    d.searchTip = QStringLiteral("Search Employee by name.");
    d.addTip = QStringLiteral("Click here to Add new employee.");
    d.editTip = QStringLiteral("Click here to Edit details of the selected employee");
    d.deleteTip = QStringLiteral("Click here to Delete the selected employee.");
    d.exitTip = QStringLiteral("Click here to Quit.");
    return d;
}

} // namespace orvane
