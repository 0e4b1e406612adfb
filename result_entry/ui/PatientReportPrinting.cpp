// The registered routines that print the patient-wise entry's reports.
#include "PatientReportPrinting.h"

namespace orvane {

namespace {
PatientReportRoutines &routines()
{
    static PatientReportRoutines r;
    return r;
}
} // namespace

void registerPatientReportRoutines(PatientReportRoutines r)
{
    routines() = std::move(r);
}

const PatientReportRoutines &patientReportRoutines()
{
    return routines();
}

} // namespace orvane
