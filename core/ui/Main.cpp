// Main: the company list must exist; then the working period and the login window.
#include "Main.h"

#include "Seams.h"
#include "core/Clock.h"
#include "core/LoginState.h"
#include "frmLogin.h"
#include "frmMainform.h"

#include <QFileInfo>
#include <QLocale>

namespace orvane {

bool Main()
{
    loginState().gLabNoSeries = QStringLiteral("M");
    removeAbandonedSessionFolders();
    const QString systemFile = pathIn(programFolder(), QLatin1String(SystemDatabaseName));
    if (!QFileInfo(systemFile).isFile()) {
        showMessage(QStringLiteral("Incomplete Setup \nFew important files are missing"), QMessageBox::Ok,
                    MessageIcon::Information, QStringLiteral("Contact Vendor"));
        return false;
    }
    frmLogin login;
    if (!FillCompanyList(&login))
        return false;
    // English month names in every date this program shows, spelt as its printouts spell them
    // ("Sep", where British English has "Sept"); the machine's settings stay untouched.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    loginState().gFromDate = Clock::today();
    loginState().gToDate = Clock::today();
    showModal(&login);
    return login.loggedIn() && !programEndRequested() && frmMainform::instance();
}

} // namespace orvane
