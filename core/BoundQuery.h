// Running a statement with bound values, the way every store does.
#pragma once

#include "platform/base/Result.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace orvane {

// Prepares `sql` on `q`, binds `values` in order and runs it; the driver's text on a failure.
Result<> execBound(QSqlQuery &q, const QString &sql, const QVariantList &values = {});

} // namespace orvane
