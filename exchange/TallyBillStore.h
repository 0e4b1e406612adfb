// The bills the accounting export lists: one row per bill of a category in a period, its lines summed.
#pragma once

#include "TallyFiles.h"

#include "platform/base/Result.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QSqlDatabase>

namespace orvane {

class TallyBillStore
{
public:
    explicit TallyBillStore(QSqlDatabase db) : m_db(db) {}

    // The bills of the category whose date lies from `from` to `to`, both days whole, ordered by
    // bill number, date, name and key; none when `from` is after `to`.
    Result<QList<TallyBill>> loadBills(QChar category, const QDate &from, const QDate &to) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
