// The price of an orderable item for a collection centre.
#pragma once

#include "PatientRecords.h"

#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>

namespace orvane {

class TestPricing
{
public:
    explicit TestPricing(QSqlDatabase db) : m_db(db) {}

    // The centre's own rate (RATELIST) when it has one for the item, else the catalogue rate
    // (Testmst_Rate); a centre id of 0 or below takes the catalogue rate. A missing item or an
    // empty rate gives 0; a centre row with an empty rate falls back to the catalogue rate.
    Result<double> GetTestRate(qint32 centreId, qint32 testId) const;

    // Every row priced again for a centre (a centre change), typed and stored rates included.
    Result<QList<TestListRow>> reprice(qint32 centreId, QList<TestListRow> rows) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
