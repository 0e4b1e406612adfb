// The rows a list screen shows, read with bound values.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace orvane {

// Every row of a query as texts (a null value as an empty text), columns in query order.
Result<QList<QStringList>> readRows(QSqlDatabase db, const QString &sql, const QVariantList &values = {});

// A LIKE pattern for "begins with `text`" (used with ESCAPE '\'), so that % and _ typed by
// the user match themselves.
QString likePrefixPattern(const QString &text);

} // namespace orvane
