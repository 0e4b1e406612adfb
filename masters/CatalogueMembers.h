// The member rows of a profile or label group: read them, and bring them to a new selection.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

// A test offered as a member: id and name.
using OfferedTest = QPair<qint32, QString>;

class CatalogueMembers
{
public:
    // `table`, `ownerColumn` and `memberColumn` are names from the code, never from input.
    CatalogueMembers(QSqlDatabase db, QString table, QString ownerColumn, QString memberColumn);

    Result<QList<qint32>> members(qint32 ownerId) const;
    // Deletes the rows of members no longer selected and adds the new ones; members that
    // stay keep their rows. Run it inside the caller's transaction.
    Result<> replace(qint32 ownerId, const QList<qint32> &selected) const;

    // Rows of (id, name) of a query with bound values.
    static Result<QList<OfferedTest>> offered(QSqlDatabase db, const QString &sql,
                                              const QVariantList &values = {});

private:
    QSqlDatabase m_db;
    QString m_table, m_owner, m_member;
};

} // namespace orvane
