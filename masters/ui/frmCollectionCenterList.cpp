// The centre list, declared on the shared list screen.
#include "frmCollectionCenterList.h"

#include "frmCollectionCenter.h"
#include "masters/CenterStore.h"

namespace orvane {

// Describes the centre list to the shared list screen in one declaration: texts, columns, query,
// delete check, removal and editor. The base constructor builds the grid from it, and the public
// pointer is then taken from that grid.
frmCollectionCenterList::frmCollectionCenterList(QWidget *parent)
    : MasterList(declaration(), parent), grdCollectionCenterList(grid())
{
}

// Runs as the argument of the base constructor, before the object exists, so it is static and must
// not need members.
MasterListDeclaration frmCollectionCenterList::declaration()
{
    MasterListDeclaration d;
    d.formName = QStringLiteral("frmCollectionCenterList");
    d.caption = QStringLiteral("Collection Centre");
    d.title = QStringLiteral("List of Collection Centres");
    d.gridName = QStringLiteral("grdCollectionCenterList");
    d.columns = {{QString(), 0}, {QStringLiteral("Collection Centers"), 37.6}};
    d.rows = listRows(CenterStore::listSql());
    d.refusal = [](QSqlDatabase db, qint32 id) -> Result<std::optional<DeleteRefusal>> {
        using R = Result<std::optional<DeleteRefusal>>;
        const auto why = CenterStore(db).deleteRefusal(id);
        if (!why)
            return R::failed(why.message());
        // An empty reason means the delete may go ahead; a failed check was reported above as an
        // error.
        if (!why.value())
            return R(std::nullopt);
        return R(DeleteRefusal{*why.value(), {}, MessageIcon::Information});
    };
    d.remove = [](QSqlDatabase db, qint32 id) { return CenterStore(db).remove(id); };
    d.editor = [](QWidget *parent) -> MasterEdit * { return new frmCollectionCenter(parent); };
    d.helpTopic = 1014;
    return d;
}

} // namespace orvane
