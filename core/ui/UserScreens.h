// Registers the users, password and rights screens with the main window's menu.
#pragma once

namespace orvane {

// "frmUserList", "frmChangePassword" and "frmUserRights".
void registerUserScreens();

} // namespace orvane
