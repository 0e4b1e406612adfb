// What became of one record an analyzer sent, as the link screens show it on their status line.
#pragma once

#include <QDateTime>
#include <QString>

namespace orvane {

enum class AnalyzerRecordKind { Stored, NotFound, Refused, Waiting, Failed };

// "10:30:05  Lab No 12: stored". `notFound` is the link's own words for a record without its
// document; `message` the refusal's reason or the database's message.
QString analyzerRecordStatus(const QDateTime &at, const QString &labNumberText, AnalyzerRecordKind kind,
                             const QString &message, const QString &notFound);

} // namespace orvane
