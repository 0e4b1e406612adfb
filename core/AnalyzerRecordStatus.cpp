// The status line of an analyzer record.
#include "AnalyzerRecordStatus.h"

#include "BoundQuery.h"

namespace orvane {

// Turns one record's outcome into a line of time, lab number and result, where the kind decides
// whether the fixed words, the caller's notFound or the message supply the result.
QString analyzerRecordStatus(const QDateTime &at, const QString &labNumberText, AnalyzerRecordKind kind,
                             const QString &message, const QString &notFound)
{
    const QString lab = labNumberText.isEmpty() ? QStringLiteral("?") : labNumberText;
    QString what;
    switch (kind) {
    case AnalyzerRecordKind::Stored:
        what = QStringLiteral("stored");
        break;
    case AnalyzerRecordKind::NotFound:
        what = notFound;
        break;
    case AnalyzerRecordKind::Refused:
        what = QStringLiteral("refused, nothing written: ") + message;
        break;
    case AnalyzerRecordKind::Waiting:
        // Without a message, or with exactly the busy one, the wait is put down to a lock; other
        // messages are shown in full.
        what = message.isEmpty() || message == QLatin1String(BusyMessage)
                   ? QStringLiteral("the data is locked by another program; tried again at the next tick")
                   : QStringLiteral("not written yet, tried again at every tick: ") + message;
        break;
    case AnalyzerRecordKind::Failed:
    case AnalyzerRecordKind::Kept:
        what = QStringLiteral("not written: ") + message;
        break;
    }
    // One arg call fills all three places, so a "%1" inside a message stays as text.
    return QStringLiteral("%1  Lab No %2: %3").arg(at.toString(QStringLiteral("HH:mm:ss")), lab, what);
}

} // namespace orvane
