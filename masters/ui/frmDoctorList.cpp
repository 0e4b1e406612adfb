// The doctor list, declared on the shared list screen.
#include "frmDoctorList.h"

#include "frmDoctor.h"
#include "masters/DoctorStore.h"

namespace orvane {

// Supplies the shared list screen with what is particular to doctors: the row query, the delete
// check, the delete itself and the edit window. declaration() is static because its result goes to
// the base constructor, before this object is built; grid() is read only once that base exists.
frmDoctorList::frmDoctorList(QWidget *parent) : MasterList(declaration(), parent), grdDoctorList(grid()) {}

MasterListDeclaration frmDoctorList::declaration()
{
    MasterListDeclaration d;
    d.formName = QStringLiteral("frmDoctorList");
    d.caption = QStringLiteral("Doctors");
    d.title = QStringLiteral("List of Doctors");
    d.gridName = QStringLiteral("grdDoctorList");
    d.columns = {{QString(), 0}, {QStringLiteral("Doctor Name"), 37.6}};
    d.rows = listRows(DoctorStore::listSql());
    d.refusal = [](QSqlDatabase db, qint32 id) -> Result<std::optional<DeleteRefusal>> {
        using R = Result<std::optional<DeleteRefusal>>;
        // Two levels are kept apart: a failed check returns its error, while an empty value means
        // nothing stands against the delete.
        const auto why = DoctorStore(db).deleteRefusal(id);
        if (!why)
            return R::failed(why.message());
        if (!why.value())
            return R(std::nullopt);
        return R(DeleteRefusal{*why.value(), {}, MessageIcon::Information});
    };
    d.remove = [](QSqlDatabase db, qint32 id) { return DoctorStore(db).remove(id); };
    d.editor = [](QWidget *parent) -> MasterEdit * { return new frmDoctor(parent); };
    d.helpTopic = 1012;
    d.focusGridOnActivate = true;
    return d;
}

} // namespace orvane
