// Running a statement with bound values, the way every store does.
#pragma once

#include "platform/base/Result.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace orvane {

// Prepares `sql` on `q`, binds `values` in order and runs it; the driver's text on a failure.
Result<> execBound(QSqlQuery &q, const QString &sql, const QVariantList &values = {});

// A column of the current row with a Null read as "" or 0, as stored rows from older programs have them.
QString columnText(const QSqlQuery &q, int column);
qint32 columnInt(const QSqlQuery &q, int column);

} // namespace orvane
