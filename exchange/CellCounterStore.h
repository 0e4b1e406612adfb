// The cell counter link's data: its serial setting (COMSETTING) and the writing of a record's results.
#pragma once

#include "PochHistogram.h"
#include "PochRecord.h"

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

enum class CellCounterWrite {
    Written,
    NotFound, // no document of test 94 for that date and lab number: nothing written
    Busy,     // another program held the data locked: nothing written, try again later
};

struct CellCounterOutcome
{
    CellCounterWrite write = CellCounterWrite::NotFound;
    qint32 documentId = 0;
    qint32 patientId = 0;
};

class CellCounterStore
{
public:
    // The first row of COMSETTING, nothing when the table is empty.
    static Result<std::optional<ComSetting>> comSetting(QSqlDatabase db);
    // Changes the first row, or adds one to an empty table.
    static Result<> saveComSetting(QSqlDatabase db, const ComSetting &setting);

    // Writes one record into the first document of test 94 (lowest id) of its date and lab
    // number, complete or not: the 13 stored values, the completion mark and the three
    // histograms, all in one unit of work, so a failure leaves nothing.
    static Result<CellCounterOutcome> store(QSqlDatabase db, const PochRecord &record,
                                            const PochCharts &charts);
};

} // namespace orvane
