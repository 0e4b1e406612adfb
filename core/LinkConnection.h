// The connection of an analyzer link: its own, beside the program-wide ones, and quick to give up on a lock.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

namespace orvane {

// How long a link waits for another program's lock before it keeps the record for the next tick:
// the link runs on the screens' thread, and the usual wait would freeze them.
inline constexpr int LinkBusyTimeoutMs = 100;

// Opens the data database `location` (a file or a server) under `connectionName` and makes its
// lock waits short.
Result<> openLinkConnection(const QString &connectionName, const QString &location);

} // namespace orvane
