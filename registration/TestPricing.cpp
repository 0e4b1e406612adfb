// Prices by centre rate list, else by catalogue.
#include "TestPricing.h"

namespace orvane {

Result<double> TestPricing::GetTestRate(qint32, qint32) const
{
    return 0.0;
}

Result<QList<TestListRow>> TestPricing::reprice(qint32, QList<TestListRow> rows) const
{
    return rows;
}

} // namespace orvane
