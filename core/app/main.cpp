// Orvane: the main program.
#include "core/ui/Main.h"
#include "core/ui/Seams.h"
#include "core/ui/ShellScreens.h"
#include "masters/ui/MasterScreens.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    orvane::setProgramTitle(QStringLiteral("Orvane"));
    // Each subsystem makes its screens known to the main window's menu.
    orvane::registerScreens(orvane::shellScreens());
    orvane::registerScreens(orvane::masterScreens());
    if (!orvane::Main())
        return orvane::programEndRequested().value_or(0);
    return QApplication::exec();
}
