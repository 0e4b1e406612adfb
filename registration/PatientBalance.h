// A patient's balance due, as the report-ready SMS tells it.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>

namespace orvane {

// The bill less everything paid, from the payments view; without a row of the patient there, the
// same computed from the registration and its payments (0 without either).
Result<double> patientBalanceDue(QSqlDatabase db, qint32 patientId);

} // namespace orvane
