// Which result values lie outside their field's range: the same marks on every result report.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

namespace orvane {

// Added to every result line for the layouts: "Y" where the value is out of its range, and "H" or
// "L" where that value is a number.
inline constexpr const char *AbnormalMarkColumn = "AbnormalMark";
inline constexpr const char *AbnormalFlagColumn = "AbnormalFlag";

enum class ResultRange { Normal, Low, High };
// The result grid's marking: only where the max is above 0, a value whose leading number (0 when it
// begins with none) lies below the min or above the max; the bounds themselves are normal.
ResultRange resultRange(const QString &value, double minValue, double maxValue);

struct MarkedLines
{
    QStringList columns;
    QList<QVariantList> rows;
};
// The rows of an executed query over QER_TESTS (DOCDET_tFieldValue, TESTDET_MinValue and
// TESTDET_MaxValue among its columns) with the two mark columns after its own.
Result<MarkedLines> markedResultLines(QSqlQuery &query);

} // namespace orvane
