// Registers the screens of doctors, employees, centres, rate lists and narrations with the main window.
#pragma once

namespace orvane {

// "frmDoctorList", "frmEmployeeList", "frmCollectionCenterList", "frmCollectionCenterRateList",
// "frmNarrations" and "frmRateList".
void registerPartyScreens();

} // namespace orvane
