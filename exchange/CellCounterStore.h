// The cell counter link's data: its serial setting (COMSETTING) and the writing of a record's results.
#pragma once

#include "PochHistogram.h"
#include "PochRecord.h"

#include "analyzer_records/AnalyzerStore.h"
#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orvane {

// The blood count's test: its documents receive the counter's results.
inline constexpr qint32 CellCounterTestId = 94;

struct ComSetting
{
    QString port; // a device path, or a port number of an older setting
    QString bitsPerSec;
    QString dataBits;
    QString parity; // "Even", "Odd", "None": the settings text takes its first letter
    QString stopBit;

    // "9600,N,8,1"
    QString settingsText() const;
};

class CellCounterStore
{
public:
    // The first row of COMSETTING, nothing when the table is empty.
    static Result<std::optional<ComSetting>> comSetting(QSqlDatabase db);
    // Changes the first row, or adds one to an empty table.
    static Result<> saveComSetting(QSqlDatabase db, const ComSetting &setting);

    // The record's document is the first of test 94 (lowest id) of its date and lab number,
    // complete or not; it receives the 13 stored values, the completion mark and the three
    // histograms.
    static AnalyzerWriter writer(const PochRecord &record, const PochCharts &charts);
    // The writer's writing in one unit of work, so a failure leaves nothing.
    static AnalyzerStored store(QSqlDatabase db, const PochRecord &record, const PochCharts &charts,
                                const AnalyzerWriteRule &rule = {});
};

} // namespace orvane
