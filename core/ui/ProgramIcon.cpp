// The programs' icon from the resources of the shell's screens.
#include "ProgramIcon.h"

namespace orvane {

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/orvane/orvane.svg"));
}

} // namespace orvane
