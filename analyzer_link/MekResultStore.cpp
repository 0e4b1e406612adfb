// Writing an analyzer record into its document.
#include "MekResultStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>

namespace orvane::hemalink {

namespace {

constexpr const char *FindDocumentSql =
    "SELECT DOCHDR_lDocumentId, DOCHDR_TestCatID FROM DOCHDR WHERE DOCHDR_dDate >= ? AND DOCHDR_dDate < ? "
    "AND labno = ? AND DOCHDR_TestCatID IN (?, ?) AND MarkComplete = 'N' ORDER BY DOCHDR_lDocumentId LIMIT 1";
constexpr const char *WriteValueSql = "UPDATE DOCDET SET DOCDET_tFieldValue = ? WHERE DOCDET_lHeaderId = ? "
                                      "AND DOCDET_lTestCatId = ? AND DOCDET_lFieldNo = ?";
constexpr const char *MarkCompleteSql = "UPDATE DOCHDR SET MarkComplete = 'Y' WHERE DOCHDR_lDocumentId = ?";

// The order in which the values are written.
constexpr int WriteOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19};

Result<MekOutcome> failedOrBusy(const QString &message)
{
    if (message == QLatin1String(BusyMessage))
        return MekOutcome{MekWrite::Busy, 0, 0};
    return Result<MekOutcome>::failed(message);
}

} // namespace

int mekFieldOf(qint32 testId, int index)
{
    if (testId == HaemoglobinTestId)
        return index == 2 ? 1 : 0;
    if (testId != BloodCountTestId)
        return 0;
    static constexpr int Fields[MekValueCount] = {8, 2, 1, 3, 4, 5, 6,  14, 10, 11,
                                                  9, 0, 0, 0, 7, 0, 15, 21, 18, 0};
    return index >= 0 && index < MekValueCount ? Fields[index] : 0;
}

Result<MekOutcome> storeMekRecord(QSqlDatabase db, const MekRecord &record)
{
    UnitOfWork unit(db);
    if (!unit.ok())
        return failedOrBusy(unit.message());
    QSqlQuery q(db);
    if (Result<> o = execBound(q, QLatin1String(FindDocumentSql),
                               {isoDate(record.date), isoDate(record.date.addDays(1)), record.labNumber,
                                BloodCountTestId, HaemoglobinTestId});
        !o)
        return failedOrBusy(o.message());
    if (!q.next()) {
        unit.rollback();
        return MekOutcome{MekWrite::NotFound, 0, 0};
    }
    const MekOutcome outcome{MekWrite::Written, columnInt(q, 0), columnInt(q, 1)};
    q.finish();
    for (const int index : WriteOrder) {
        const int field = mekFieldOf(outcome.testId, index);
        const QString &value = record.shown[size_t(index)];
        if (field == 0 || !isMeasured(value))
            continue;
        if (Result<> o = execBound(q, QLatin1String(WriteValueSql),
                                   {value, outcome.documentId, outcome.testId, field});
            !o)
            return failedOrBusy(o.message());
    }
    if (Result<> o = execBound(q, QLatin1String(MarkCompleteSql), {outcome.documentId}); !o)
        return failedOrBusy(o.message());
    if (Result<> o = unit.commit(); !o)
        return failedOrBusy(o.message());
    return outcome;
}

} // namespace orvane::hemalink
