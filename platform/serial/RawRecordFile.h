// The raw text of every record an analyzer sent, kept as a file beside its program.
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QString>

namespace orvane::serial {

// Writes `bytes` as `folder`/`stem``suffix`, making the folder when missing. A name that exists
// already gets "-2", "-3" ... after the stem, so an earlier record is never overwritten. Characters
// that cannot stand in a file name (separators, control characters, leading dots) become "_".
// Returns the path written. `number`, when given, is the first number to try (1: no number) and
// is set to the one used, so that many files of one stem need not try every name before theirs.
Result<QString> keepRawRecord(const QString &folder, const QString &stem, const QString &suffix,
                              const QByteArray &bytes, int *number = nullptr);

// The stem made safe for a file name; an empty one gives "record".
QString rawRecordStem(const QString &stem);

} // namespace orvane::serial
