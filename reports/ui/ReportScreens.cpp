// The table of the register screens and the dashboard.
#include "ReportScreens.h"

#include "FrmDashBoard.h"
#include "frmCollectionRegister.h"
#include "frmCollectionReport.h"
#include "frmDailyCollection.h"
#include "frmDailyRegister.h"
#include "frmDoctorListReport.h"
#include "frmDoctorWise.h"
#include "frmPatientWise.h"
#include "frmPatientWiseReport.h"
#include "frmReportResultRegister.h"
#include "frmTestCount.h"
#include "frmWorkSheet.h"

namespace orvane {

namespace {

// Pairs each screen's name with how it opens and the function that builds it. Every row opens
// modal except FrmDashBoard, which is modeless. Every row builds through makeScreen except
// frmDoctorWise, whose own make also takes the menu item's argument to choose its mode. A new
// screen needs its header above and a row here.
constexpr ScreenEntry screens[] = {
    {"frmCollectionRegister", ShowMode::Modal, makeScreen<frmCollectionRegister>},
    {"frmCollectionReport", ShowMode::Modal, makeScreen<frmCollectionReport>},
    {"frmDailyCollection", ShowMode::Modal, makeScreen<frmDailyCollection>},
    {"frmDailyRegister", ShowMode::Modal, makeScreen<frmDailyRegister>},
    {"FrmDashBoard", ShowMode::Modeless, makeScreen<FrmDashBoard>},
    {"frmDoctorListReport", ShowMode::Modal, makeScreen<frmDoctorListReport>},
    {"frmDoctorWise", ShowMode::Modal, frmDoctorWise::make},
    {"frmPatientWise", ShowMode::Modal, makeScreen<frmPatientWise>},
    {"frmPatientWiseReport", ShowMode::Modal, makeScreen<frmPatientWiseReport>},
    {"frmReportResultRegister", ShowMode::Modal, makeScreen<frmReportResultRegister>},
    {"frmTestCount", ShowMode::Modal, makeScreen<frmTestCount>},
    {"frmWorkSheet", ShowMode::Modal, makeScreen<frmWorkSheet>},
};

} // namespace

const ScreenTable &reportScreens()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // good for callers that hold it.
    static const ScreenTable table{screens, {}};
    return table;
}

} // namespace orvane
