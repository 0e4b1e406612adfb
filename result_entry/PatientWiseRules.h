// The rules of the patient-wise result entry that need no window: how a value is stored and the
// text of the report-ready SMS.
#pragma once

#include <QString>

namespace orvane {

class PatientWiseRules
{
public:
    // A formula's result with two decimals (an empty one stays empty); a value that begins
    // with "0" exactly as typed ("0.0", "007"); a plain decimal number that is whole as that
    // whole number ("12.0" -> "12"); any other text as typed.
    static QString storedValue(const QString &text, bool carriesFormula);

    // "Dear <name>,", the balance due with two decimals (nothing due, or paid beyond the bill,
    // reads 0.00), and the signature on the last line.
    static QString readySmsText(const QString &patientName, double due, const QString &signature);
};

} // namespace orvane
