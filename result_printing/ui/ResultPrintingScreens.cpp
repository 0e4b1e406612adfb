// The table of the result printing screens; the lists are filled as the main window opens them.
#include "ResultPrintingScreens.h"

#include "frmMaintainDocuments.h"
#include "frmPatientSelection.h"
#include "frmReportSelection.h"

namespace orvane {

namespace {

QWidget *makeTestWiseList(QWidget *parent, const QVariant &)
{
    auto *screen = new frmMaintainDocuments(parent);
    screen->FillTestNodes();
    return screen;
}

QWidget *makePatientWiseList(QWidget *parent, const QVariant &)
{
    auto *screen = new frmPatientSelection(parent);
    screen->FillTestNode();
    return screen;
}

constexpr ScreenEntry screens[] = {
    {"frmMaintainDocuments", ShowMode::Modeless, makeTestWiseList},
    {"frmPatientSelection", ShowMode::Modeless, makePatientWiseList},
    {"frmReportSelection", ShowMode::Modal, makeScreen<frmReportSelection>},
};

} // namespace

const ScreenTable &resultPrintingScreens()
{
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane
