// All SQL of the COMPANY table: list, fetch, add, update, delete and the next key.
#pragma once

#include "CompanyRecord.h"

#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>

#include <optional>

class CompanyStore
{
public:
    explicit CompanyStore(QSqlDatabase db);

    // Every company by name.
    orvane::Result<QList<CompanyListEntry>> list() const;
    // The row of an id; nothing when no row has it.
    orvane::Result<std::optional<CompanyRecord>> fetch(qint32 id) const;
    // Inserts a row under a new key (taken in the same write transaction) and returns the key.
    orvane::Result<qint32> add(const CompanyRecord &record);
    // Rewrites every column of the row of record.COMPANY_Setupid; an error when it is gone.
    orvane::Result<> update(const CompanyRecord &record);
    orvane::Result<> remove(qint32 id);

    // Max+1 of a key column, 1 on an empty table. Call it inside the inserting transaction.
    static orvane::Result<qint32> NextId(QSqlDatabase db, const QString &fieldName, const QString &tableName);

private:
    QSqlDatabase m_db;
};
