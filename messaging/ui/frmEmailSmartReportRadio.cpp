// The radiology twin of the report e-mail screen.
#include "frmEmailSmartReportRadio.h"

namespace orvane {

frmEmailSmartReportRadio::frmEmailSmartReportRadio(QWidget *parent)
    : frmEmailSmartReport(parent, ReportFamily::Radiology)
{
    setObjectName(QStringLiteral("frmEmailSmartReportRadio"));
    setWindowTitle(QStringLiteral("Email Smart Report Expert (Radiology)"));
}

} // namespace orvane
