// COLLECTIONCENTER: list, fetch, save, and delete with its rate list.
#include "CenterStore.h"

#include "PartyRecords.h"

#include "core/BoundQuery.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

// Reads and writes the centre rows, leaving the keyed row work to shared helpers. textColumns()
// drives both fetch and save, so a text column added there is loaded and stored without a further
// line. deleteRefusal and remove test the same reference list: the first lets a caller refuse
// early, the second decides again inside the transaction that deletes. Failures travel up as
// Result outcomes, while a missing row is a success holding nothing.
QString CenterStore::listSql()
{
    return QStringLiteral(
        "SELECT CENTER_id,CENTER_Name FROM COLLECTIONCENTER Order By CENTER_Name, CENTER_id");
}

namespace {

const References &centerReferences()
{
    // RATELIST is not listed, because remove deletes those rows itself; listed here, it would make
    // a centre with rates undeletable.
    static const References refs{{QStringLiteral("TSTOUTSIDE"), QStringLiteral("Center_Id")},
                                 {QStringLiteral("DOCHDR"), QStringLiteral("DOCHDR_Sample")},
                                 {QStringLiteral("PATIENT"), QStringLiteral("PATIENT_SampleCollected")}};
    return refs;
}

} // namespace

const QStringList &CenterStore::textColumns()
{
    static const QStringList columns{
        QStringLiteral("CENTER_Name"),  QStringLiteral("CENTER_Address1"), QStringLiteral("CENTER_Address2"),
        QStringLiteral("CENTER_City"),  QStringLiteral("CENTER_Country"),  QStringLiteral("CENTER_Region"),
        QStringLiteral("CENTER_State"), QStringLiteral("CENTER_Pincode"),  QStringLiteral("CENTER_Telno")};
    return columns;
}

QString CenterStore::inUseMessage()
{
    return QStringLiteral("You can not delete this Collection Center ,This Collection Center had referred "
                          "one or more patient !!!");
}

Result<QList<CenterEntry>> CenterStore::list(qint32 except) const
{
    QSqlQuery q(m_db);
    if (Result<> o = readBound(q,
                               QStringLiteral("SELECT CENTER_id, CENTER_Name FROM COLLECTIONCENTER "
                                              "WHERE CENTER_id <> ? ORDER BY CENTER_Name, CENTER_id"),
                               {except});
        !o)
        return o;
    QList<CenterEntry> centers;
    // The lambda appends row by row, so a read that breaks off may leave a partial list; the check
    // below returns the failure instead of it.
    const Result<> read = forEachRow(q, [&] { centers.append({columnInt(q, 0), columnText(q, 1)}); });
    if (!read)
        return read;
    return centers;
}

Result<std::optional<CenterRecord>> CenterStore::fetch(qint32 id) const
{
    using R = Result<std::optional<CenterRecord>>;
    const auto row = readKeyedRow(m_db, QStringLiteral("COLLECTIONCENTER"), QStringLiteral("CENTER_id"), id);
    if (!row)
        return row.outcome();
    if (!row.value())
        return R(std::nullopt);
    const QSqlRecord &r = *row.value();
    CenterRecord center;
    center.CENTER_id = r.value(QStringLiteral("CENTER_id")).toInt();
    for (const QString &column : textColumns())
        center.texts.insert(column, r.value(column).toString());
    center.Percentage = optionalNumber(r.value(QStringLiteral("Percentage")));
    // Only 1 counts as an outside laboratory; a Null or a 2 reads as false, and a later save
    // writes 0 for it.
    center.outsideLaboratory = r.value(QStringLiteral("CENTER_Status")).toInt() == 1;
    return R(center);
}

Result<qint32> CenterStore::save(const CenterRecord &center, qint32 companyId) const
{
    ColumnValues values;
    // A name missing from center.texts still goes into the list, as a null QString, so the record
    // passed in must hold every text column, not just the edited ones.
    for (const QString &column : textColumns())
        values.append({column, center.texts.value(column)});
    values.append({QStringLiteral("CENTER_Companyid"), companyId});
    values.append({QStringLiteral("Percentage"), center.Percentage.value_or(0)});
    values.append({QStringLiteral("CENTER_Status"), center.outsideLaboratory ? 1 : 0});
    return writeKeyedRow(m_db, QStringLiteral("COLLECTIONCENTER"), QStringLiteral("CENTER_id"),
                         center.CENTER_id, values, QStringLiteral("Saving the collection center"));
}

Result<std::optional<QString>> CenterStore::deleteRefusal(qint32 id) const
{
    using R = Result<std::optional<QString>>;
    const Result<bool> used = isReferenced(m_db, id, centerReferences());
    if (!used)
        return used.outcome();
    return used.value() ? R(inUseMessage()) : R(std::nullopt);
}

Result<> CenterStore::remove(qint32 id) const
{
    const QString doing = QStringLiteral("Deleting the collection center");
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    const Result<bool> used = isReferenced(m_db, id, centerReferences());
    if (!used)
        return whileDoing(doing, used.outcome());
    // The refusal goes back without the whileDoing wrapper, so its text equals the one
    // deleteRefusal gives.
    if (used.value())
        return Result<>::failed(inUseMessage());
    // Rates go first, then the centre they belong to; both statements bind the same id, and a
    // failure in either returns before the commit.
    for (const char *sql :
         {"DELETE FROM RATELIST WHERE Centerid = ?", "DELETE FROM COLLECTIONCENTER WHERE CENTER_id = ?"}) {
        if (Result<> o = execStatement(m_db, QLatin1String(sql), {id}); !o)
            return whileDoing(doing, o);
    }
    return whileDoing(doing, tx.commit());
}

} // namespace orvane
