// Orvane: the main program.
#include "core/ui/Main.h"
#include "core/ui/ProgramIcon.h"
#include "core/ui/ReportWindow.h"
#include "core/ui/Seams.h"
#include "core/ui/ShellServices.h"
#include "core/ui/UserScreens.h"
#include "masters/ui/PartyScreens.h"
#include "masters/ui/TestCatalogueScreens.h"

#include <QApplication>

// Sets the program's name, icon and title, registers the services and screens, and only then runs
// the start-up in orvane::Main; the event loop is entered when that succeeds.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setWindowIcon(orvane::programIcon());
    orvane::setProgramTitle(QStringLiteral("Orvane"));
    // Each subsystem makes its screens known to the main window's menu.
    orvane::registerShellServices();
    orvane::registerTestCatalogueScreens();
    orvane::registerPartyScreens();
    orvane::registerReportWindow();
    orvane::registerUserScreens();
    // A false start-up skips the event loop: the exit code is the one programEndRequested holds,
    // or 0.
    if (!orvane::Main())
        return orvane::programEndRequested().value_or(0);
    return QApplication::exec();
}
