// Writing an analyzer record into the open blood-count or haemoglobin document of its date and lab number.
#pragma once

#include "MekRecord.h"

#include "analyzer_records/AnalyzerStore.h"

#include <QSqlDatabase>

namespace orvane::hemalink {

inline constexpr qint32 BloodCountTestId = 94;
inline constexpr qint32 HaemoglobinTestId = 67;

// The document field that receives a label's value for a test; 0 when it is not stored.
int mekFieldOf(qint32 testId, int index);

// The record's document is the first open one (MarkComplete 'N', lowest id) of test 94 or 67 of its
// date and lab number; the measured values its test takes are written and the document is marked
// complete.
AnalyzerWriter mekWriter(const MekRecord &record);

// mekWriter's writing in one unit of work: a failure leaves nothing.
AnalyzerStored storeMekRecord(QSqlDatabase db, const MekRecord &record, const AnalyzerWriteRule &rule = {});

} // namespace orvane::hemalink
