// Whether the logged-in user may use a menu item's work from a screen that reaches it another way.
#pragma once

#include <QStringList>

class QWidget;

namespace orvane {

// The menu items whose screens enter pathology results (one test, a patient's tests, all tests).
inline const QStringList PathologyResultItems{
    QStringLiteral("mnuTransactionsTest"), QStringLiteral("mnuPatient"), QStringLiteral("mnuAllTestEntries")};
// The menu items whose screens open, print and preview radiology reports.
inline const QStringList RadiologyReportItems{QStringLiteral("mnuTransactionsTest"),
                                              QStringLiteral("mnuPatient")};
// The doctor master, whose screen adds doctors.
inline const QStringList DoctorMasterItems{QStringLiteral("mnuMasterDoctors")};

// True for an administrator, else when USERRIGHTS grants any of the items. A rights read that fails
// is shown over `parent` and grants nothing.
bool mayUseMenuItems(const QStringList &menuNames, QWidget *parent = nullptr);

} // namespace orvane
