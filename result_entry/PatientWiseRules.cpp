// The SMS rule of the patient-wise result entry.
#include "PatientWiseRules.h"

#include "ResultValueRules.h"

#include <algorithm>

namespace orvane {

QString PatientWiseRules::readySmsText(const QString &patientName, double due, const QString &signature)
{
    // An overpaid patient owes nothing; the text never shows a negative amount.
    return ResultValueRules::readySmsText(patientName, std::max(0.0, due), signature);
}

} // namespace orvane
