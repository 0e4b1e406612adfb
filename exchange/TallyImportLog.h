// The accounting program's import log (tally.imp in its folder), read as fields for the viewer.
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvane {

inline constexpr const char *TallyImportLogName = "tally.imp";
inline constexpr const char *TallyLogMissingMessage = "File not present or Tally path not selected";

// The fields of the log's text: a field ends at a comma or a line end (CR LF or LF); blanks before
// it and after it are dropped; a field that begins with a double quote runs to the closing quote,
// keeps its commas and loses its quotes (what follows the closing quote up to the comma is dropped).
// An empty line is one empty field; an empty text has none.
QStringList tallyLogFields(const QString &text);

// The log of the accounting program's folder, decoded from the Western Windows code page and split
// into fields. Refused with TallyLogMissingMessage when no folder is set, and with it and the path
// looked at when no log is there; an unreadable log fails with the system's reason.
Result<QStringList> readTallyImportLog(const QString &tallyFolder);

} // namespace orvane
