// Value and SMS rules of the patient-wise result entry.
#include "PatientWiseRules.h"

#include "ResultValueRules.h"

#include <algorithm>

namespace orvane {

QString PatientWiseRules::storedValue(const QString &text, bool carriesFormula)
{
    if (!carriesFormula && text.startsWith(QLatin1Char('0')))
        return text;
    return ResultValueRules::storedValue(text, carriesFormula);
}

QString PatientWiseRules::readySmsText(const QString &patientName, double due, const QString &signature)
{
    // An overpaid patient owes nothing; the text never shows a negative amount.
    return ResultValueRules::readySmsText(patientName, std::max(0.0, due), signature);
}

} // namespace orvane
