// The pending register's statement: dates as ISO text compared by day.
#include "PendingTestRegisterRows.h"

#include "core/DateFormat.h"

namespace orvane {

// Supplies the statement, its values and the heading separately; the caller binds the values in
// the order given.
QString PendingTestRegisterRows::sql()
{
    return QStringLiteral("SELECT * FROM QER_Pending_Test WHERE DOCHDR_dDate >= ? AND DOCHDR_dDate < ? "
                          "AND intRecords > intPrintOuts ORDER BY DOCHDR_lPatientId, DOCHDR_lDocumentId");
}

QVariantList PendingTestRegisterRows::values(const QDate &from, const QDate &to)
{
    // For 1 to 31 January the bounds are 1 January and 1 February, so a time on the 31st still
    // counts.
    return {isoDate(from), isoDate(to.addDays(1))};
}

QString PendingTestRegisterRows::heading(const QDate &from, const QDate &to)
{
    return QStringLiteral("Pending Test Report From  ") + formatShortDate(from) + QStringLiteral(" To ") +
           formatShortDate(to);
}

} // namespace orvane
