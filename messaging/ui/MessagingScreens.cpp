// The table of the SMS and e-mail screens.
#include "MessagingScreens.h"

#include "frmAddApiDetails.h"
#include "frmBulkSMS.h"
#include "frmEmailSmartReport.h"
#include "frmEmailSmartReportRadio.h"
#include "frmMailServer.h"
#include "frmSMSMain.h"
#include "frmSMSSettings.h"

namespace orvane {

namespace {

// Lists the SMS and e-mail screens by name, each with its way of showing and the function that
// opens it, and hands them out as one table through messagingScreens.
constexpr ScreenEntry screens[] = {
    {"frmAddApiDetails", ShowMode::Modal, makeScreen<frmAddApiDetails>},
    {"frmBulkSMS", ShowMode::Modal, makeScreen<frmBulkSMS>},
    {"frmEmailSmartReport", ShowMode::Modeless, makeScreen<frmEmailSmartReport>},
    {"frmEmailSmartReportRadio", ShowMode::Modeless, makeScreen<frmEmailSmartReportRadio>},
    {"frmMailServer", ShowMode::Modal, makeScreen<frmMailServer>},
    {"frmSMSMain", ShowMode::Modal, &frmSMSMain::open},
    {"frmSMSSettings", ShowMode::Modal, makeScreen<frmSMSSettings>},
};

} // namespace

const ScreenTable &messagingScreens()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane
