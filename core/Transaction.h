// One write transaction per user action: commits when told, rolls back otherwise.
#pragma once

#include "Result.h"

#include <QSqlDatabase>

namespace orvane {

class Transaction
{
public:
    // BEGIN IMMEDIATE: the write lock is taken at once, so keys and series numbers read
    // inside the transaction cannot be taken by another writer before the insert.
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool ok() const { return m_begun; }
    const QString &error() const { return m_error; }
    Outcome commit();
    void rollback();

private:
    QSqlDatabase m_db;
    bool m_begun = false;
    QString m_error;
};

} // namespace orvane
