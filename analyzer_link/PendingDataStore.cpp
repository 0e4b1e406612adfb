// The waiting analyzer results of SETTINGS.mdb.
#include "PendingDataStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/DocumentSaves.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>

namespace orvane::hemalink {

namespace {

// Reads companies and waiting results from the settings database, deletes waiting rows, and writes
// their values into documents of the data database. The rows from pending carry their values in
// the order of pendingValueColumns, and writeIntoDocuments relies on that order when it asks
// fieldOf for the target of each grid column. Writing leaves the waiting rows alone; deleting them
// is a separate call to remove with their row keys. The class keeps no state, so the caller
// supplies the right database each time.
constexpr qint32 FirstPendingTest = 162;
constexpr qint32 SecondPendingTest = 164;

// Only the date part counts: "2024-03-05 10:20:00" gives 5 March 2024. Text that does not begin
// with an ISO date gives an invalid date, which writeIntoDocuments counts as having no document.
QDate storedDate(const QString &text)
{
    return QDate::fromString(text.left(10), Qt::ISODate);
}

} // namespace

const QStringList &pendingValueColumns()
{
    // The order is a contract: entry i is values[i] of a PendingRow and grid column i + 4. Moving
    // a name would send values to the wrong document fields.
    static const QStringList columns{
        QStringLiteral("WBC"),       QStringLiteral("RBC"),       QStringLiteral("HGB"),
        QStringLiteral("HCT"),       QStringLiteral("MCV"),       QStringLiteral("MCH"),
        QStringLiteral("MCHC"),      QStringLiteral("PLT"),       QStringLiteral("LYMPH%"),
        QStringLiteral("MO%"),       QStringLiteral("GR%"),       QStringLiteral("LYMPH#"),
        QStringLiteral("MO#"),       QStringLiteral("GR#"),       QStringLiteral("HGBPER"),
        QStringLiteral("WBC HISTO"), QStringLiteral("RBC HISTO"), QStringLiteral("PLT HISTO"),
        QStringLiteral("RDW")};
    return columns;
}

Result<QList<CompanyEntry>> PendingDataStore::companies(QSqlDatabase settings)
{
    QSqlQuery q(settings);
    if (Result<> o =
            execBound(q, QStringLiteral("SELECT Company_setupid, Company_Name, Company_DataLoc FROM Company "
                                        "ORDER BY Company_setupid"));
        !o)
        return o;
    QList<CompanyEntry> list;
    const Result<> read = forEachRow(q, [&] {
        list.append({columnInt(q, 0), columnText(q, 1), columnText(q, 2)});
    });
    if (!read)
        return read;
    return list;
}

Result<QString> PendingDataStore::dataLocation(QSqlDatabase settings, qint32 setupId)
{
    QSqlQuery q(settings);
    if (Result<> o = execBound(
            q, QStringLiteral("SELECT Company_DataLoc FROM Company WHERE Company_setupid = ?"), {setupId});
        !o)
        return o;
    // An unknown setup id is no error here; it gives an empty text.
    return q.next() ? columnText(q, 0) : QString();
}

Result<QList<PendingRow>> PendingDataStore::pending(QSqlDatabase settings, const QDate &from, const QDate &to)
{
    QStringList quoted;
    // Names such as "LYMPH%", "MO#" and "WBC HISTO" are valid in SQL only as quoted identifiers.
    for (const QString &column : pendingValueColumns())
        quoted << QLatin1Char('"') + column + QLatin1Char('"');
    QSqlQuery q(settings);
    // The upper bound is the day after `to`, exclusive, so results with a time on the last day are
    // included: up to 3 March means before 4 March.
    if (Result<> o =
            execBound(q,
                      QStringLiteral("SELECT rowid, LABNO, LABDATE, %1 FROM UNMATCH WHERE LABDATE >= ? AND "
                                     "LABDATE < ? ORDER BY LABDATE, LABNO, rowid")
                          .arg(quoted.join(QStringLiteral(", "))),
                      {isoDate(from), isoDate(to.addDays(1))});
        !o)
        return o;
    QList<PendingRow> rows;
    const Result<> read = forEachRow(q, [&] {
        PendingRow row;
        // The rowid tells apart rows that share lab number and day, and remove deletes by it.
        row.rowKey = q.value(0).toLongLong();
        row.labNumber = columnInt(q, 1);
        row.labDateText = columnText(q, 2);
        row.labDate = storedDate(row.labDateText);
        // The values start at result column 3, after rowid, LABNO and LABDATE.
        for (int i = 0; i < pendingValueColumns().size(); ++i)
            row.values << columnText(q, 3 + i);
        rows.append(row);
    });
    if (!read)
        return read;
    return rows;
}

Result<int> PendingDataStore::remove(QSqlDatabase settings, const QList<qint64> &rowKeys)
{
    // All deletions share one unit with a single commit at the end, so an error on the way returns
    // before anything is committed.
    UnitOfWork unit(settings);
    if (!unit.ok())
        return unit.status();
    int removed = 0;
    QSqlQuery q(settings);
    for (const qint64 key : rowKeys) {
        if (Result<> o = execBound(q, QStringLiteral("DELETE FROM UNMATCH WHERE rowid = ?"), {key}); !o)
            return o;
        // A key whose row is already gone adds 0 and is no error: keys 5, 5 and 9 with both rows
        // present give 2.
        removed += q.numRowsAffected();
    }
    if (Result<> o = unit.commit(); !o)
        return o;
    return removed;
}

bool PendingDataStore::hasFieldMap(qint32 setupId)
{
    return setupId >= 1 && setupId <= 3;
}

int PendingDataStore::fieldOf(qint32 setupId, qint32 testId, int gridColumn)
{
    // The column limits also keep `at` within 0 to 10, the bounds of the tables below.
    if (!hasFieldMap(setupId) || gridColumn < 4 || gridColumn > 14)
        return 0;
    // Grid columns 4 (WBC) to 14 (GRAN %).
    static constexpr int Test162[11] = {9, 2, 1, 3, 4, 5, 6, 8, 11, 12, 10};
    static constexpr int Test164[11] = {8, 2, 1, 3, 4, 5, 6, 18, 10, 11, 9};
    // Setup 2 differs from 1 and 3 for test 162 only. For PLT, grid column 11, `at` is 7: test 162
    // gives field 7 in setup 2 and 8 otherwise, while test 164 gives 18 in every setup.
    static constexpr int Test162Setup2[11] = {8, 2, 1, 3, 4, 5, 6, 7, 10, 11, 9};
    const int at = gridColumn - 4;
    if (testId == SecondPendingTest)
        return Test164[at];
    if (testId == FirstPendingTest)
        return setupId == 2 ? Test162Setup2[at] : Test162[at];
    return 0;
}

Result<PendingUpdate> PendingDataStore::writeIntoDocuments(QSqlDatabase data, qint32 setupId,
                                                           const QList<PendingRow> &rows)
{
    // Without this check fieldOf would return 0 for every column, and rows would be counted as
    // written with no value stored.
    if (!hasFieldMap(setupId))
        return Result<PendingUpdate>::refused(
            QStringLiteral("The company's setup id %1 has no field layout (1, 2 or 3); nothing was written.")
                .arg(setupId));
    PendingUpdate update;
    for (const PendingRow &row : rows) {
        // Each row commits on its own, so an error at the third row leaves the first two written,
        // though the returned error carries no counts.
        UnitOfWork unit(data);
        if (!unit.ok())
            return unit.status();
        QSqlQuery q(data);
        if (Result<> o =
                execBound(q,
                          QStringLiteral("SELECT DOCHDR_lDocumentId, DOCHDR_TestCatID FROM DOCHDR WHERE "
                                         "DOCHDR_dDate >= ? AND DOCHDR_dDate < ? AND labno = ? AND "
                                         "DOCHDR_TestCatID IN (?, ?) ORDER BY DOCHDR_lDocumentId LIMIT 1"),
                          {isoDate(row.labDate), isoDate(row.labDate.addDays(1)), row.labNumber,
                           FirstPendingTest, SecondPendingTest});
            !o)
            return o;
        // With an invalid date the query result is not read, and the row takes the path for no
        // document.
        const Result<bool> found = row.labDate.isValid() ? firstRow(q) : Result<bool>(false);
        if (!found)
            return found.outcome();
        if (!found.value()) {
            // This row's unit is ended before the next row begins its own on the same connection.
            unit.rollback();
            ++update.noDocument;
            continue;
        }
        // Both ids are copied out before finish(), because the same query object then runs the
        // updates.
        const qint32 documentId = columnInt(q, 0);
        const qint32 testId = columnInt(q, 1);
        q.finish();
        for (int column = 4; column <= 14; ++column) {
            const int field = fieldOf(setupId, testId, column);
            // A value the waiting row lacks leaves the document's own result alone.
            if (field == 0 || row.values.value(column - 4).trimmed().isEmpty())
                continue;
            // Trimming serves only the test for emptiness; the text is written as it was stored,
            // blanks included.
            if (Result<> o = execBound(q,
                                       QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue = ? WHERE "
                                                      "DOCDET_lHeaderId = ? AND DOCDET_lTestCatId = ? AND "
                                                      "DOCDET_lFieldNo = ?"),
                                       {row.values.value(column - 4), documentId, testId, field});
                !o)
                return o;
        }
        // This comes before the commit, so if it fails, the row's values are not committed either.
        if (Result<> o = countDocumentSaves(data, {documentId}); !o)
            return o;
        if (Result<> o = unit.commit(); !o)
            return o;
        // Counted only after the commit; a row whose values were all empty counts as well.
        ++update.written;
    }
    return update;
}

} // namespace orvane::hemalink
