// The cell counter link's data.
#include "CellCounterStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/SqlDialect.h"
#include "core/StatementBatch.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>

namespace orvane {

namespace {

// Record value index and the field of the blood count's document that receives it.
struct FieldOfValue
{
    int index;
    int fieldNo;
};
// The pairs are not in field order: WBC, index 0, goes to field 8 and PDW, index 16, to field 7.
// Indexes 8 to 13, LYMPH% to NEUT#, have no pair, so their values are not written to the document.
constexpr FieldOfValue StoredFields[] = {{0, 8},  {1, 2},   {2, 1},   {3, 3},  {4, 4},   {5, 5},  {6, 6},
                                         {7, 20}, {14, 21}, {15, 22}, {16, 7}, {17, 23}, {18, 24}};

// The date is a half-open range, so a document whose date carries a time of day is found too: 5
// March matches from its start up to, but not including, 6 March.
constexpr const char *FindDocumentSql =
    "SELECT DOCHDR_lDocumentId, DOCHDR_lPatientId FROM DOCHDR WHERE DOCHDR_dDate >= ? AND DOCHDR_dDate < ? "
    "AND labno = ? AND DOCHDR_TestCatID = ? ORDER BY DOCHDR_lDocumentId LIMIT 1";
constexpr const char *WriteValueSql = "UPDATE DOCDET SET DOCDET_tFieldValue = ? WHERE DOCDET_lHeaderId = ? "
                                      "AND DOCDET_lTestCatId = ? AND DOCDET_lFieldNo = ?";
constexpr const char *MarkCompleteSql =
    "UPDATE DOCHDR SET MarkComplete = 'Y' WHERE DOCHDR_lDocumentId = ? AND DOCHDR_TestCatID = ?";
// The conflict clause needs a unique DOCHDR_lDocumentId. A second record for the same document
// replaces its three pictures instead of adding a row.
constexpr const char *WriteHistogramsSql =
    "INSERT INTO DOCHISTO (DOCHDR_lDocumentId, DOCHDR_lPatientId, WBC_HISTO, RBC_HISTO, PLT_HISTO) "
    "VALUES (?, ?, ?, ?, ?) ON CONFLICT (DOCHDR_lDocumentId) DO UPDATE SET "
    "DOCHDR_lPatientId = excluded.DOCHDR_lPatientId, WBC_HISTO = excluded.WBC_HISTO, "
    "RBC_HISTO = excluded.RBC_HISTO, PLT_HISTO = excluded.PLT_HISTO";

} // namespace

// All four parts go in by one arg() call, so a percent sign inside a value is not taken for a
// placeholder.
QString ComSetting::settingsText() const
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(bitsPerSec.trimmed(), parity.trimmed().left(1), dataBits.trimmed(), stopBit.trimmed());
}

// Takes the first row by insertion order, the same order saveComSetting() uses; if the two
// differed, a save would replace another row than the one read here.
Result<std::optional<ComSetting>> CellCounterStore::comSetting(QSqlDatabase db)
{
    QSqlQuery q(db);
    const QString sql =
        QStringLiteral("SELECT C.Port, C.BitsPerSec, C.DataBits, C.Parity, C.StopBit FROM COMSETTING C "
                       "ORDER BY %1 LIMIT 1")
            .arg(dialectOf(db).insertionOrder(QStringLiteral("C")));
    if (Result<> o = execBound(q, sql); !o)
        return o;
    if (!q.next())
        return std::optional<ComSetting>();
    return std::optional<ComSetting>(
        ComSetting{columnText(q, 0), columnText(q, 1), columnText(q, 2), columnText(q, 3), columnText(q, 4)});
}

// Rewrites the whole table in one unit of work. With rows A, B and C, saving X leaves X, B and C;
// an empty table gets X alone. An error on the way returns before commit().
Result<> CellCounterStore::saveComSetting(QSqlDatabase db, const ComSetting &setting)
{
    // The first row is the setting; the rows after it are kept in their order behind the new one.
    UnitOfWork unit(db);
    if (!unit.ok())
        return unit.status();
    QSqlQuery q(db);
    const QString sql =
        QStringLiteral("SELECT C.Port, C.BitsPerSec, C.DataBits, C.Parity, C.StopBit FROM COMSETTING C "
                       "ORDER BY %1")
            .arg(dialectOf(db).insertionOrder(QStringLiteral("C")));
    if (Result<> o = execBound(q, sql); !o)
        return o;
    QList<QVariantList> rows{
        {setting.port, setting.bitsPerSec, setting.dataBits, setting.parity, setting.stopBit}};
    bool first = true;
    const Result<> read = forEachRow(q, [&] {
        if (!first)
            rows.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
        first = false;
    });
    if (!read)
        return read;
    // All rows must be in memory by now: the table is emptied and the same query object is used
    // again.
    if (Result<> o = execBound(q, QStringLiteral("DELETE FROM COMSETTING")); !o)
        return o;
    for (const QVariantList &row : rows)
        if (Result<> o =
                execBound(q,
                          QStringLiteral("INSERT INTO COMSETTING (Port, BitsPerSec, DataBits, Parity, "
                                         "StopBit) VALUES (?, ?, ?, ?, ?)"),
                          row);
            !o)
            return o;
    return unit.commit();
}

// Nothing touches the database here: the writer returned holds two functions, one to find the
// document and one to queue its updates. Both capture copies, so they stay usable after the
// arguments are gone.
AnalyzerWriter CellCounterStore::writer(const PochRecord &record, const PochCharts &charts)
{
    AnalyzerWriter writer;
    writer.find = [record](QSqlQuery &q) -> Result<std::optional<AnalyzerDocument>> {
        if (Result<> o = execBound(
                q, QLatin1String(FindDocumentSql),
                {isoDate(record.date), isoDate(record.date.addDays(1)), record.labNumber, CellCounterTestId});
            !o)
            return o;
        if (!q.next()) {
            // next() is false both for no row and for an error; only the first may be reported as
            // a missing document.
            if (q.lastError().isValid())
                return Result<std::optional<AnalyzerDocument>>::failed(failureText(q));
            return std::optional<AnalyzerDocument>();
        }
        const AnalyzerDocument document{columnInt(q, 0), columnInt(q, 1), CellCounterTestId};
        // Ends the select once both ids are copied out, so that it is not left open while the
        // updates run.
        q.finish();
        return std::optional<AnalyzerDocument>(document);
    };
    // The pictures are made once, for every try of the record.
    const QByteArray wbc = histogramBytes(charts.wbc), rbc = histogramBytes(charts.rbc),
                     plt = histogramBytes(charts.plt);
    writer.write = [record, wbc, rbc, plt](StatementBatch &writes, const AnalyzerDocument &document) {
        for (const FieldOfValue &field : StoredFields) {
            // For WBC and PLT the shown number is shifted by three decimal places, so 5.2 is
            // stored as 5200.
            const QString value = pochStoredValue(field.index, record.shown[size_t(field.index)]);
            if (value.isEmpty())
                continue; // not measured: the field keeps what it had
            writes.add(QLatin1String(WriteValueSql),
                       {value, document.documentId, CellCounterTestId, field.fieldNo});
        }
        // Completion and histograms are written even if every value was left out above.
        writes.add(QLatin1String(MarkCompleteSql), {document.documentId, CellCounterTestId});
        writes.add(QLatin1String(WriteHistogramsSql),
                   {document.documentId, document.patientId, wbc, rbc, plt});
    };
    return writer;
}

AnalyzerStored CellCounterStore::store(QSqlDatabase db, const PochRecord &record, const PochCharts &charts,
                                       const AnalyzerWriteRule &rule)
{
    return storeAnalyzerRecord(db, writer(record, charts), rule);
}

} // namespace orvane
