// NARRATIONS: fetch, save, delete.
#include "NarrationStore.h"

#include "PartyRecords.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

QString NarrationStore::listSql()
{
    return QStringLiteral("Select NarrationId, NarrationText from Narrations Order by NarrationId");
}

Result<std::optional<QString>> NarrationStore::fetch(qint32 id) const
{
    using R = Result<std::optional<QString>>;
    const auto row = readKeyedRow(m_db, QStringLiteral("NARRATIONS"), QStringLiteral("NarrationId"), id);
    if (!row)
        return R::failed(row.message());
    if (!row.value())
        return R(std::nullopt);
    return R(row.value()->value(QStringLiteral("NarrationText")).toString());
}

Result<qint32> NarrationStore::save(qint32 id, const QString &text) const
{
    return writeKeyedRow(m_db, QStringLiteral("NARRATIONS"), QStringLiteral("NarrationId"), id,
                         {{QStringLiteral("NarrationText"), text}});
}

Result<> NarrationStore::remove(qint32 id) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM NARRATIONS WHERE NarrationId = ?"));
    q.addBindValue(id);
    if (!q.exec())
        return Result<>::failed(q.lastError().text());
    return {};
}

} // namespace orvane
