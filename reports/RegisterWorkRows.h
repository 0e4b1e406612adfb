// The registers whose lines carry a line built per patient or per test: the work sheet, the
// result register, the centre register and the patient labels. The lines are built here, in
// memory, for each print, so two workstations printing at once never see each other's rows.
#pragma once

#include "RegisterPeriod.h"

#include "platform/base/Result.h"
#include "platform/report/ReportTable.h"

#include <QList>
#include <QSqlDatabase>

#include <optional>

namespace orvane {

struct LabNumberRange
{
    double first = 0;
    double last = 0;
};

class RegisterWorkRows
{
public:
    explicit RegisterWorkRows(QSqlDatabase db) : m_db(std::move(db)) {}

    // One row per document of a ticked test dated in the period (and with a lab number in the
    // range), by lab number and test: Patient_id, testmst_name, Patient_Name, Patient_Date,
    // Labno, testmst_currentid, Values (each aliased field of the test, by field number, as
    // "alias : __________", joined by ", "), then DOCHDR_dDate, PATIENT_Age, PATIENT_Gender, DOCTOR_Name.
    Result<ReportTable> workSheet(const QList<qint32> &testIds, const RegisterPeriod &period,
                                  const std::optional<LabNumberRange> &labNumbers) const;
    // One row per ticked patient registered in the period who has register values, in the
    // order of `patientIds`: Patient_id, Patient_Name, Patient_Date, Labno, Values (every value
    // "alias value", joined by ", "), PATIENT_Age, PATIENT_Gender, Doc1.
    Result<ReportTable> resultRegister(const QList<qint32> &patientIds, const RegisterPeriod &period) const;
    // The patients of the ticked centres registered in the period (QER_PATIENT), by centre and
    // date, with Amount and Values of all their items.
    Result<ReportTable> centreRegister(const QList<qint32> &centreIds, const RegisterPeriod &period) const;
    // One label row per ticked patient registered in the period and doctor of the patient's
    // documents, by name, with Values (the aliases of the patient's items).
    Result<ReportTable> patientLabels(const QList<qint32> &patientIds, const RegisterPeriod &period) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
