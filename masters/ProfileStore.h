// The SQL of profiles: a TESTMST row of Type 'R' and its member tests in PROFDET.
#pragma once

#include "CatalogueMembers.h"
#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orvane {

struct ProfileRecord
{
    QString TestName;
    QString PrintFormat = QStringLiteral("FORMAT01");
    double Rate = 0;
    QString ReportHeading;
    QString Alias;
    double TestCost = 0;
    double Percentage = 0;
    double Lumsum = 0;
    QString Comments;
    bool Active = false;
};

class ProfileStore
{
public:
    explicit ProfileStore(QSqlDatabase db) : m_db(db) {}

    // The profile list's rows (id, name, print format) for one bound LIKE pattern, by name.
    static QString listSql();
    static QString vanishedMessage() { return QStringLiteral("This profile does not exists"); }

    Result<std::optional<ProfileRecord>> fetch(qint32 profileId);
    Result<QList<qint32>> members(qint32 profileId);
    // Every item that may be a member (any Type but a profile), by name.
    Result<QList<OfferedTest>> offeredTests();
    // Adds (id 0) or rewrites the profile and brings its members to `memberIds`, all in one
    // transaction. Returns the profile's id.
    Result<qint32> save(qint32 profileId, const ProfileRecord &record, const QList<qint32> &memberIds,
                        qint32 companyId);
    // Refused while a result document names the profile; see TestStore::removeItem.
    Result<> remove(qint32 profileId);

private:
    QSqlDatabase m_db;
};

} // namespace orvane
