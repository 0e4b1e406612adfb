// The status line of an analyzer record.
#include "AnalyzerRecordStatus.h"

namespace orvane {

// Turns a record's outcome into the words of its status line. analyzerRecordStatus chooses them by
// kind and puts the time and lab number in front; a waiting record without a message borrows the
// words for a lock from analyzerWaitText.
QString analyzerWaitText(AnalyzerWait wait, const QString &detail)
{
    switch (wait) {
    case AnalyzerWait::Locked:
        // The lock's text stands after the switch, so the function returns a text for a value
        // outside the enum as well.
        break;
    case AnalyzerWait::Away:
        return QStringLiteral("the laboratory's data cannot be reached; tried again at every tick (%1)")
            .arg(detail);
    case AnalyzerWait::Disk:
        return QStringLiteral("the data cannot be written now; tried again at every tick (%1)").arg(detail);
    }
    return QStringLiteral("the data is locked by another program; tried again at the next tick");
}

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
        what = message.isEmpty() ? analyzerWaitText(AnalyzerWait::Locked, {}) : message;
        break;
    case AnalyzerRecordKind::Failed:
    case AnalyzerRecordKind::Kept:
        what = QStringLiteral("not written: ") + message;
        break;
    }
    // One arg call with all three strings fills the places in a single pass, so a "%1" inside a
    // database message stays as it is.
    return QStringLiteral("%1  Lab No %2: %3").arg(at.toString(QStringLiteral("HH:mm:ss")), lab, what);
}

} // namespace orvane
