// The SQL of label groups (LABELGROUP) and their member tests (GROUPDET).
#pragma once

#include "CatalogueMembers.h"
#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orvane {

struct LabelGroupRecord
{
    QString grpName;
    bool Active = true;
    QString Prefix;
};

class LabelGroupStore
{
public:
    explicit LabelGroupStore(QSqlDatabase db) : m_db(db) {}

    static QString listSql();
    static QString vanishedMessage() { return QStringLiteral("This Group does not exists"); }

    Result<std::optional<LabelGroupRecord>> fetch(qint32 groupId);
    Result<QList<qint32>> members(qint32 groupId);
    // The tests a group may hold: no profile, and no test of another group (0: a new group).
    Result<QList<OfferedTest>> offeredTests(qint32 groupId);
    // Adds (id 0) or rewrites the group and brings its members to `memberIds` in one
    // transaction; refused when a test is in another group already. Returns the group's id.
    Result<qint32> save(qint32 groupId, const LabelGroupRecord &record, const QList<qint32> &memberIds,
                        qint32 companyId);
    Result<> remove(qint32 groupId);

private:
    QSqlDatabase m_db;
};

} // namespace orvane
