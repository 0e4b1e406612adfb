// The report e-mail screen over radiology, sonography and histopathology documents: their Word
// reports are attached.
#pragma once

#include "frmEmailSmartReport.h"

namespace orvane {

class frmEmailSmartReportRadio : public frmEmailSmartReport
{
    Q_OBJECT
public:
    explicit frmEmailSmartReportRadio(QWidget *parent = nullptr);
};

} // namespace orvane
