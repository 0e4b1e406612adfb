// The table of the SMS and e-mail screens.
#include "MessagingScreens.h"

#include "frmEmailSmartReport.h"
#include "frmEmailSmartReportRadio.h"
#include "frmMailServer.h"

namespace orvane {

namespace {

constexpr ScreenEntry screens[] = {
    {"frmEmailSmartReport", ShowMode::Modeless, makeScreen<frmEmailSmartReport>},
    {"frmEmailSmartReportRadio", ShowMode::Modeless, makeScreen<frmEmailSmartReportRadio>},
    {"frmMailServer", ShowMode::Modal, makeScreen<frmMailServer>},
};

} // namespace

const ScreenTable &messagingScreens()
{
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane
