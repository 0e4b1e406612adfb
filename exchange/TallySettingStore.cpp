// Reading and writing the settings row.
#include "TallySettingStore.h"

#include "core/BoundQuery.h"
#include "core/Connections.h"
#include "core/SqlDialect.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>

namespace orvane {

// One object serves the whole process, built with empty texts on the first call; callers get a
// writable reference, so an assignment through it reaches them all.
TallyState &tallyState()
{
    static TallyState state;
    return state;
}

Result<std::optional<TallySettings>> TallySettingStore::load() const
{
    using R = Result<std::optional<TallySettings>>;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o =
            execBound(q, QStringLiteral("SELECT TallyPath, XMLPath, TallyVersion FROM TALLYSETTING T "
                                        "ORDER BY %1 LIMIT 1")
                             .arg(dialectOf(m_db).insertionOrder(QStringLiteral("T"))));
        !o)
        return o;
    // A false next() means an empty table or a failed fetch; only the query's last error tells
    // them apart.
    if (!q.next())
        return q.lastError().isValid() ? R::failed(failureText(q)) : R(std::nullopt);
    return R(TallySettings{columnText(q, 0), columnText(q, 1), columnText(q, 2)});
}

Result<> TallySettingStore::save(const TallySettings &settings) const
{
    UnitOfWork work(m_db);
    if (!work.ok())
        return work.status();
    QSqlQuery q(m_db);
    const QVariantList values{settings.tallyPath, settings.xmlPath, settings.tallyVersion};
    // Without a WHERE clause the update reaches every row, so load() finds these values whichever
    // row sorts first.
    if (Result<> o = execBound(
            q, QStringLiteral("UPDATE TALLYSETTING SET TallyPath = ?, XMLPath = ?, TallyVersion = ?"),
            values);
        !o)
        return o;
    // On an empty table the update touches 0 rows and the insert adds one; the next save touches 1
    // and skips the insert.
    if (q.numRowsAffected() == 0)
        if (Result<> o =
                execBound(q,
                          QStringLiteral("INSERT INTO TALLYSETTING (TallyPath, XMLPath, TallyVersion) "
                                         "VALUES (?, ?, ?)"),
                          values);
            !o)
            return o;
    return work.commit();
}

Result<std::optional<TallySettings>> LoadTallySetting()
{
    Result<std::optional<TallySettings>> row =
        withData([](QSqlDatabase db) { return TallySettingStore(db).load(); }, AfterData::LeaveOpen);
    // Success alone does not prove a row: the optional must hold one before it is dereferenced.
    if (row.ok() && row.value()) {
        const TallySettings &s = *row.value();
        // Filled by position, so the order must match TallyState's fields.
        tallyState() = TallyState{s.tallyPath, s.xmlPath, s.tallyVersion};
    }
    return row;
}

} // namespace orvane
