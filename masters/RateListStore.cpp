// RATELIST: the grid's rows, save, delete, copy and the report's query.
#include "RateListStore.h"

#include "PartyRecords.h"

#include "core/BoundQuery.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

// Holds a collection centre's prices as RATELIST rows laid over the TESTMST catalogue. The method
// rows merges both for display, and save writes chosen entries back as an upsert on the pair of
// centre and item. Both save and copy run their statements in a UnitOfWork and commit last, while
// remove needs a single statement. The report side, reportQuery, touches no database: it returns
// SQL, bound values and a heading for the caller to run.
QString RateListStore::typeCaption(const QString &type)
{
    if (type == QLatin1String("P"))
        return QStringLiteral("Pathalogy");
    if (type == QLatin1String("X"))
        return QStringLiteral("X Ray");
    if (type == QLatin1String("S"))
        return QStringLiteral("Sonography");
    if (type == QLatin1String("H"))
        return QStringLiteral("HistoPathology");
    if (type == QLatin1String("R"))
        return QStringLiteral("Profile");
    return {};
}

Result<int> RateListStore::count(qint32 centerId) const
{
    QSqlQuery q(m_db);
    if (Result<> o =
            readBound(q, QStringLiteral("SELECT count(*) FROM RATELIST WHERE Centerid = ?"), {centerId});
        !o)
        return o;
    // A count without GROUP BY gives one row even for a centre with no list, so a missing row can
    // only mean a failed read.
    if (!q.next())
        return Result<int>::failed(failureText(q));
    return columnInt(q, 0);
}

Result<QList<RateListRow>> RateListStore::rows(qint32 centerId) const
{
    QSqlQuery q(m_db);
    // The centre is tested in the ON clause, not in a WHERE. In a WHERE it would drop the items
    // the centre has no row for, and the grid would no longer show the whole catalogue.
    if (Result<> o = readBound(
            q,
            QStringLiteral(
                "SELECT T.TESTMST_CurrentId, T.Type, T.TESTMST_Name, T.TESTMST_Rate, R.Testid, R.TestRate, "
                "R.Discount "
                "FROM TESTMST T LEFT JOIN RATELIST R ON R.Testid = T.TESTMST_CurrentId AND R.Centerid = ? "
                "ORDER BY T.Type, T.TESTMST_Name, T.TESTMST_CurrentId"),
            {centerId});
        !o)
        return o;
    QList<RateListRow> rows;
    const Result<> read = forEachRow(q, [&] {
        RateListRow row;
        row.testId = columnInt(q, 0);
        row.type = columnText(q, 1);
        row.name = columnText(q, 2);
        // R.Testid is Null just when the join found no row, as the join itself compares it.
        // TestRate could not tell this, since a saved row may hold a Null rate.
        row.saved = !q.value(4).isNull();
        if (row.saved) {
            // A Null rate in a saved row is not replaced by the catalogue rate.
            row.rate = optionalNumber(q.value(5));
            row.discount = optionalNumber(q.value(6));
        } else {
            row.rate = optionalNumber(q.value(3));
            row.discount = 0.0;
        }
        rows.append(row);
    });
    if (!read)
        return read;
    return rows;
}

Result<> RateListStore::save(qint32 centerId, const QList<RateEntry> &entries) const
{
    const QString doing = QStringLiteral("Saving the rate list");
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    // One prepared statement serves all entries. If an item occurs twice in the list, the later
    // entry overwrites the earlier one.
    QSqlQuery q(m_db);
    // The pair (Centerid, Testid) is the key: at most one row per centre and item.
    if (Result<> o = prepareBound(
            q,
            QStringLiteral("INSERT INTO RATELIST (Centerid, Testid, TestRate, Discount) VALUES (?, ?, ?, ?) "
                           "ON CONFLICT (Centerid, Testid) DO UPDATE SET TestRate = excluded.TestRate, "
                           "Discount = excluded.Discount"));
        !o)
        return whileDoing(doing, o);
    // A failing row returns before the commit, so the entries already run are not kept. An empty
    // list commits without writing.
    for (const RateEntry &entry : entries) {
        if (Result<> o = runBound(q, {centerId, entry.testId, entry.rate, entry.discount}); !o)
            return whileDoing(doing, o);
    }
    return whileDoing(doing, tx.commit());
}

Result<> RateListStore::remove(qint32 centerId) const
{
    return whileDoing(
        QStringLiteral("Deleting the rate list"),
        execStatement(m_db, QStringLiteral("DELETE FROM RATELIST WHERE Centerid = ?"), {centerId}));
}

// The target's old rows go first, so items missing from the source do not survive in the target.
// Both steps share one transaction, because a failed insert would otherwise leave the target
// without a list.
Result<> RateListStore::copy(qint32 sourceCenterId, qint32 targetCenterId) const
{
    // Copying a list onto itself would delete it first and copy nothing.
    if (sourceCenterId == targetCenterId)
        return Result<>::failed(
            QStringLiteral("A rate list can not be copied to its own collection center."));
    const QString doing = QStringLiteral("Copying the rate list");
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    if (Result<> o =
            execStatement(m_db, QStringLiteral("DELETE FROM RATELIST WHERE Centerid = ?"), {targetCenterId});
        !o)
        return whileDoing(doing, o);
    // The values are bound in the order of the text: the target in the select list, the source in
    // the WHERE. The cast gives the placeholder a type, which it has no column to take from there.
    if (Result<> o = execStatement(
            m_db,
            QStringLiteral(
                "INSERT INTO RATELIST (Centerid, Testid, TestRate, Discount) "
                "SELECT CAST(? AS INTEGER), Testid, TestRate, Discount FROM RATELIST WHERE Centerid = ?"),
            {targetCenterId, sourceCenterId});
        !o)
        return whileDoing(doing, o);
    return whileDoing(doing, tx.commit());
}

// The values must follow the order of the question marks, so the kinds come before the centre.
// Kinds {"P", "X"} with centre 7 give "Type IN (?,?) AND Centerid = ?" and the values P, X, 7.
RateListReportQuery RateListStore::reportQuery(const QStringList &kinds, std::optional<qint32> centerId,
                                               const QString &centerName)
{
    RateListReportQuery query;
    QStringList marks;
    for (const QString &kind : kinds) {
        marks << QStringLiteral("?");
        query.values << kind;
    }
    const QString typeFilter = QStringLiteral("Type IN (%1)").arg(marks.join(QLatin1Char(',')));
    if (!centerId) {
        query.sql = QStringLiteral("SELECT TESTMST_Name, TESTMST_Rate AS TestRate, Type FROM TESTMST");
        // With no kinds the filter text would be "Type IN ()", so it is left out.
        if (!kinds.isEmpty())
            query.sql += QStringLiteral(" WHERE ") + typeFilter;
        query.heading = QStringLiteral(" Testwise Rate list");
    } else {
        query.sql = QStringLiteral("SELECT TESTMST_Name, TestRate, Type FROM qer_ratelist WHERE ");
        if (!kinds.isEmpty())
            query.sql += typeFilter + QStringLiteral(" AND ");
        query.sql += QStringLiteral("Centerid = ?");
        query.values << *centerId;
        query.heading = QStringLiteral(" Testwise Rate list for :- ") + centerName;
    }
    query.sql += QStringLiteral(" ORDER BY TESTMST_Name");
    return query;
}

} // namespace orvane
