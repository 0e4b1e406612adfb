// Writing an analyzer record into the open blood-count or haemoglobin document of its date and lab number.
#pragma once

#include "MekRecord.h"

#include "platform/base/Result.h"

#include <QSqlDatabase>

namespace orvane::hemalink {

inline constexpr qint32 BloodCountTestId = 94;
inline constexpr qint32 HaemoglobinTestId = 67;

enum class MekWrite {
    Written,
    NotFound, // no open document of test 94 or 67: nothing written
    Busy,     // another program held the data locked: nothing written, try again later
};

struct MekOutcome
{
    MekWrite write = MekWrite::NotFound;
    qint32 documentId = 0;
    qint32 testId = 0;
};

// The document field that receives a label's value for a test; 0 when it is not stored.
int mekFieldOf(qint32 testId, int index);

// Finds the first open document (MarkComplete 'N', lowest id) of test 94 or 67 of the record's
// date and lab number, writes the measured values its test takes and marks it complete, all in
// one unit of work: a failure leaves nothing.
Result<MekOutcome> storeMekRecord(QSqlDatabase db, const MekRecord &record);

} // namespace orvane::hemalink
