// What became of one record an analyzer sent, as the link screens show it on their status line.
#pragma once

#include <QDateTime>
#include <QString>

namespace orvane {

// Kept: a record that waited and was not written, since its document changed after it arrived.
enum class AnalyzerRecordKind { Stored, NotFound, Refused, Waiting, Failed, Kept };

// Why a record waits: what the clerk can do about each differs.
enum class AnalyzerWait { Locked, Away, Disk };
// "the data is locked by another program; tried again at the next tick"; the others with `detail`.
QString analyzerWaitText(AnalyzerWait wait, const QString &detail);

// "10:30:05  Lab No 12: stored". `notFound` is the link's own words for a record without its
// document; `message` the refusal's reason, the database's message or
// analyzerWaitText.
QString analyzerRecordStatus(const QDateTime &at, const QString &labNumberText, AnalyzerRecordKind kind,
                             const QString &message, const QString &notFound);

} // namespace orvane
