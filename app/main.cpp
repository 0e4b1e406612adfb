// Orvane: the main program.
#include "ProgramScreens.h"

#include "core/ui/AccessKeys.h"
#include "core/ui/Main.h"
#include "core/ui/ProgramIcon.h"
#include "core/ui/Seams.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setWindowIcon(orvane::programIcon());
    orvane::installAccessKeyRule(&app);
    orvane::setProgramTitle(QStringLiteral("Orvane"));
    // Each subsystem makes its screens known to the main window's menu.
    orvane::registerProgramScreens();
    if (!orvane::Main())
        return orvane::programEndRequested().value_or(0);
    return QApplication::exec();
}
