// The user list, declared on the shared list screen.
#include "frmUserList.h"

#include "core/LoginState.h"
#include "core/UserStore.h"
#include "frmUser.h"

namespace orvane {

frmUserList::frmUserList(QWidget *parent) : MasterList(declaration(), parent), grdUsers(grid()) {}

MasterListDeclaration frmUserList::declaration()
{
    MasterListDeclaration d;
    d.formName = QStringLiteral("frmUserList");
    d.caption = QStringLiteral("Users");
    d.title = QStringLiteral("List of Users");
    d.gridName = QStringLiteral("grdUsers");
    d.columns = {{QString(), 0}, {QStringLiteral("List Of Users"), 37.6}};
    d.rows = listRows(UserStore::listSql());
    // Nobody may lock the laboratory out: not the user at the keyboard, not the last administrator.
    d.refusal = [](QSqlDatabase db, qint32 id) -> Result<std::optional<DeleteRefusal>> {
        const auto why = UserStore(db).deletionRefusal(id, loginState().gUserId);
        if (!why)
            return Result<std::optional<DeleteRefusal>>::failed(why.message());
        if (!why.value())
            return Result<std::optional<DeleteRefusal>>(std::nullopt);
        return Result<std::optional<DeleteRefusal>>(
            DeleteRefusal{*why.value(), {}, MessageIcon::Information});
    };
    d.remove = [](QSqlDatabase db, qint32 id) { return UserStore(db).remove(id, loginState().gUserId); };
    d.editor = [](QWidget *parent) -> MasterEdit * { return new frmUser(parent); };
    d.helpTopic = 1029;
    return d;
}

} // namespace orvane
