// How the patient-wise result entry prints its reports: the result report printing registers
// its two routines once at start-up (it comes after result entry), and the print runs call them.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace orvane {

struct PatientReportRequest
{
    bool preview = false;  // a report window of its own, shown without waiting; else printed
    bool counted = true;   // one more print of each document once its report was produced
    bool histogram = true; // FORMAT15 with its histogram pictures
    QWidget *parent = nullptr;
};

// Only the lines that hold a value are printed. True when a report was produced, false when
// there was nothing to print. A refusal or failure has been shown to the user by the routine.
using PatientDocumentReport =
    std::function<Result<bool>(qint32 documentId, const QString &printFormat, const PatientReportRequest &)>;
using PatientBioChemReport =
    std::function<Result<bool>(const QList<qint32> &documentIds, const PatientReportRequest &)>;

struct PatientReportRoutines
{
    PatientDocumentReport document;
    PatientBioChemReport bioChemistry;
};

// Registering again replaces them; empty ones take them away (tests).
void registerPatientReportRoutines(PatientReportRoutines routines);
const PatientReportRoutines &patientReportRoutines();

} // namespace orvane
