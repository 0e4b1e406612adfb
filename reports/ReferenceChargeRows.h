// The reference charges registers: the ticked doctors' documents of a period with each
// document's referral fee and each patient's charge line.
#pragma once

#include "RegisterPeriod.h"

#include "platform/base/Result.h"
#include "platform/report/ReportTable.h"

#include <QList>
#include <QSqlDatabase>

namespace orvane {

// The register's grouping: by doctor, by test, or by doctor and test.
enum class ReferenceMode { Doctors = 1, Tests = 2, All = 3 };

// A menu's mode number; anything but 1 and 2 is the "all" register.
ReferenceMode referenceMode(int lTestType);

struct ReferenceCharges
{
    // Every column of QER_PATIENTREPORT for the documents of the ticked doctors dated in the
    // period, sorted by the mode's groups, with Amount and Values (the patient's charge line over
    // all of the patient's items), Fee (the document's referral fee) and NewPatient (1 on the
    // first row of each patient under its doctor, for the patient counts).
    ReportTable rows;
    // The patients of those documents, each once.
    int patients = 0;
};

class ReferenceChargeRows
{
public:
    explicit ReferenceChargeRows(QSqlDatabase db) : m_db(std::move(db)) {}

    Result<ReferenceCharges> read(const QList<qint32> &doctorIds, const RegisterPeriod &period,
                                  ReferenceMode mode) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
