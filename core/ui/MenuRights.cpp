// The rights look-up of screens that reach a menu item's work.
#include "MenuRights.h"

#include "Seams.h"

#include "core/Connections.h"
#include "core/LoginService.h"
#include "core/LoginState.h"

namespace orvane {

// Decides for an administrator from the login state alone, before any database read; for others it
// reads the user's granted menu names and accepts the first match, so an empty list of items gives
// them false.
bool mayUseMenuItems(const QStringList &menuNames, QWidget *parent)
{
    const LoginState &login = loginState();
    if (login.gIsAdmin)
        return true;
    const Result<QSet<QString>> granted =
        withData([&](QSqlDatabase db) { return grantedMenuNames(login.gUserId, db); }, AfterData::LeaveOpen);
    if (!granted) {
        showMessage(granted.message(), QMessageBox::Ok, MessageIcon::Critical, {}, parent);
        return false;
    }
    for (const QString &name : menuNames)
        if (granted.value().contains(name))
            return true;
    return false;
}

} // namespace orvane
