// Writing an analyzer record into its document.
#include "MekResultStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/StatementBatch.h"

#include <QSqlQuery>

namespace orvane::hemalink {

namespace {

// Finds the open document for an analyzer record and queues the updates that fill and complete it.
// mekWriter packs both steps as callbacks, and storeMekRecord hands them to storeAnalyzerRecord
// with the database and the rule. The document from find decides, through its test id, which field
// mekFieldOf gives each value in write.
constexpr const char *FindDocumentSql =
    "SELECT DOCHDR_lDocumentId, DOCHDR_TestCatID, DOCHDR_lPatientId FROM DOCHDR WHERE DOCHDR_dDate >= ? "
    "AND DOCHDR_dDate < ? AND labno = ? AND DOCHDR_TestCatID IN (?, ?) AND MarkComplete = 'N' "
    "ORDER BY DOCHDR_lDocumentId LIMIT 1";
// An UPDATE fills existing DOCDET rows only; it creates no row for a missing field.
constexpr const char *WriteValueSql = "UPDATE DOCDET SET DOCDET_tFieldValue = ? WHERE DOCDET_lHeaderId = ? "
                                      "AND DOCDET_lTestCatId = ? AND DOCDET_lFieldNo = ?";
constexpr const char *MarkCompleteSql = "UPDATE DOCHDR SET MarkComplete = 'Y' WHERE DOCHDR_lDocumentId = ?";

// The order in which the values are written.
constexpr int WriteOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19};

} // namespace

int mekFieldOf(qint32 testId, int index)
{
    if (testId == HaemoglobinTestId)
        return index == 2 ? 1 : 0;
    if (testId != BloodCountTestId)
        return 0;
    // Position is the label index: index 0 goes to field 8 and index 2 (HGB) to field 1. A 0 marks
    // a label this test does not store, such as 19, the computed percentage.
    static constexpr int Fields[MekValueCount] = {8, 2, 1, 3, 4, 5, 6,  14, 10, 11,
                                                  9, 0, 0, 0, 7, 0, 15, 21, 18, 0};
    return index >= 0 && index < MekValueCount ? Fields[index] : 0;
}

AnalyzerWriter mekWriter(const MekRecord &record)
{
    AnalyzerWriter writer;
    // Both callbacks hold their own copy of the record, so the writer does not depend on the
    // caller's reference.
    writer.find = [record](QSqlQuery &q) -> Result<std::optional<AnalyzerDocument>> {
        if (Result<> o = execBound(q, QLatin1String(FindDocumentSql),
                                   {isoDate(record.date), isoDate(record.date.addDays(1)), record.labNumber,
                                    BloodCountTestId, HaemoglobinTestId});
            !o)
            return o;
        if (!q.next()) {
            // next() is false for an error as well as for no row; only the latter may be reported
            // as no document.
            if (q.lastError().isValid())
                return Result<std::optional<AnalyzerDocument>>::failed(failureText(q));
            return std::optional<AnalyzerDocument>();
        }
        // The query returns test before patient, hence columns 0, 2, 1. Changing one order without
        // the other would swap the ids, and write picks its fields by testId.
        const AnalyzerDocument document{columnInt(q, 0), columnInt(q, 2), columnInt(q, 1)};
        q.finish();
        return std::optional<AnalyzerDocument>(document);
    };
    writer.write = [record](StatementBatch &writes, const AnalyzerDocument &document) {
        for (const int index : WriteOrder) {
            const int field = mekFieldOf(document.testId, index);
            const QString &value = record.shown[size_t(index)];
            if (field == 0 || !isMeasured(value))
                continue;
            writes.add(QLatin1String(WriteValueSql), {value, document.documentId, document.testId, field});
        }
        // Once marked, the document no longer matches FindDocumentSql, so a repeated record cannot
        // overwrite it.
        writes.add(QLatin1String(MarkCompleteSql), {document.documentId});
    };
    return writer;
}

AnalyzerStored storeMekRecord(QSqlDatabase db, const MekRecord &record, const AnalyzerWriteRule &rule)
{
    return storeAnalyzerRecord(db, mekWriter(record), rule);
}

} // namespace orvane::hemalink
