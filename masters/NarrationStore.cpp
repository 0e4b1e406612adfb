// NARRATIONS: fetch, save, delete.
#include "NarrationStore.h"

#include "PartyRecords.h"

#include "core/BoundQuery.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

// Lists, reads, writes and deletes narration texts by key, leaving the row read and the
// transactional write to the shared keyed-row functions and running the delete as one statement of
// its own.
QString NarrationStore::listSql()
{
    return QStringLiteral("Select NarrationId, NarrationText from Narrations Order by NarrationId");
}

Result<std::optional<QString>> NarrationStore::fetch(qint32 id) const
{
    using R = Result<std::optional<QString>>;
    const auto row = readKeyedRow(m_db, QStringLiteral("NARRATIONS"), QStringLiteral("NarrationId"), id);
    if (!row)
        return row.outcome();
    // A failed read was returned above; an empty optional here means the query worked but found no
    // row, so the row may be dereferenced only after both tests.
    if (!row.value())
        return R(std::nullopt);
    return R(row.value()->value(QStringLiteral("NarrationText")).toString());
}

Result<qint32> NarrationStore::save(qint32 id, const QString &text) const
{
    return writeKeyedRow(m_db, QStringLiteral("NARRATIONS"), QStringLiteral("NarrationId"), id,
                         {{QStringLiteral("NarrationText"), text}}, QStringLiteral("Saving the narration"));
}

Result<> NarrationStore::remove(qint32 id) const
{
    // A single statement needs no unit of work here. Deleting an id that has no row is not
    // reported, as no row count is read.
    return whileDoing(
        QStringLiteral("Deleting the narration"),
        execStatement(m_db, QStringLiteral("DELETE FROM NARRATIONS WHERE NarrationId = ?"), {id}));
}

} // namespace orvane
