// The rule of the patient-wise result entry that needs no window: the text of the report-ready SMS.
#pragma once

#include <QString>

namespace orvane {

class PatientWiseRules
{
public:
    // "Dear <name>,", the balance due with two decimals (nothing due, or paid beyond the bill,
    // reads 0.00), and the signature on the last line.
    static QString readySmsText(const QString &patientName, double due, const QString &signature);
};

} // namespace orvane
