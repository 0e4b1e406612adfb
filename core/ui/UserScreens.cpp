// The registrations of the users and rights screens.
#include "UserScreens.h"

#include "ScreenRegistry.h"
#include "frmChangePassword.h"
#include "frmUserList.h"
#include "frmUserRights.h"

namespace orvane {

// Registers three user screens by name, each with a function that builds a new window on the given
// parent and ignores the QVariant argument, so nothing is created until a screen is asked for.
void registerUserScreens()
{
    registerScreen(QStringLiteral("frmUserList"),
                   [](QWidget *parent, const QVariant &) -> QWidget * { return new frmUserList(parent); });
    registerScreen(QStringLiteral("frmChangePassword"), [](QWidget *parent, const QVariant &) -> QWidget * {
        return new frmChangePassword(parent);
    });
    registerScreen(QStringLiteral("frmUserRights"),
                   [](QWidget *parent, const QVariant &) -> QWidget * { return new frmUserRights(parent); });
}

} // namespace orvane
