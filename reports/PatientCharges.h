// A patient's charge line: the total of the rates of the items ordered and their aliases.
#pragma once

#include "platform/base/Result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace orvane {

struct PatientCharge
{
    double amount = 0; // the rates of every ordered item of the patient, rounded to the paisa
    QString values;    // the aliases in alias order joined by ", "; an item without an alias adds none
};

// The charge of every patient that `patients` (a statement of one column of patient ids, with
// its `values`) selects, over all of the patient's items (QER_Collection), not only those of a
// period. A patient without items has no entry: amount 0 and an empty line.
Result<QHash<qint32, PatientCharge>> patientCharges(const QSqlDatabase &db, const QString &patients,
                                                    const QVariantList &values);

} // namespace orvane
