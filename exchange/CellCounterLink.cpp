// One tick of the cell counter link.
#include "CellCounterLink.h"

#include "core/Clock.h"
#include "platform/serial/RawRecordFile.h"

#include <QSqlDatabase>

namespace orvane {

QString HandledPochRecord::statusText() const
{
    const QString lab = parse.labNumberText.isEmpty() ? QStringLiteral("?") : parse.labNumberText;
    QString what;
    switch (kind) {
    case Kind::Stored:
        what = QStringLiteral("stored");
        break;
    case Kind::NotFound:
        what = QStringLiteral("no document of that date and lab number");
        break;
    case Kind::Refused:
        what = QStringLiteral("refused, nothing written: ") + message;
        break;
    case Kind::Waiting:
        what = QStringLiteral("the data is locked by another program; tried again at the next tick");
        break;
    case Kind::Failed:
        what = QStringLiteral("not written: ") + message;
        break;
    }
    return QStringLiteral("%1  Lab No %2: %3").arg(at.toString(QStringLiteral("HH:mm:ss")), lab, what);
}

CellCounterLink::CellCounterLink(QString connectionName, QString logFolder)
    : m_connectionName(std::move(connectionName)), m_logFolder(std::move(logFolder))
{
}

QList<HandledPochRecord> CellCounterLink::tick(QByteArray &received, QString *fragmentFile)
{
    QList<HandledPochRecord> handled;
    const QList<HandledPochRecord> waiting = std::exchange(m_waiting, {});
    for (const HandledPochRecord &record : waiting)
        handled.append(store(record));
    if (received.size() < PochRecordMinimum)
        return handled;

    const PochCut cut = cutPochRecords(received);
    received.clear();
    for (const QByteArray &bytes : cut.records) {
        HandledPochRecord record;
        record.at = Clock::now();
        record.parse = parsePochRecord(bytes);
        const QString stem =
            record.parse.date.isValid() && !record.parse.labNumberText.isEmpty()
                ? record.parse.labNumberText + QLatin1Char('_') +
                      record.parse.date.toString(QStringLiteral("yyMMdd"))
                : QStringLiteral("refused_") + record.at.toString(QStringLiteral("yyMMdd_HHmmss"));
        const Result<QString> raw = serial::keepRawRecord(m_logFolder, stem, QStringLiteral(".txt"), bytes);
        record.rawFile = raw.ok() ? raw.value() : QString();
        if (!record.parse.record) {
            record.kind = HandledPochRecord::Kind::Refused;
            record.message = record.parse.refusal;
            handled.append(record);
            continue;
        }
        const PochRecord &r = *record.parse.record;
        record.charts = {drawHistogram(r.wbc, 200), drawHistogram(r.rbc, 150), drawHistogram(r.plt, 150)};
        if (!raw) {
            // The record is still stored; only its raw copy is missing.
            record.message = raw.message();
        }
        handled.append(store(record));
    }
    if (!cut.fragment.isEmpty()) {
        const QString kept = keepFragment(cut.fragment);
        if (fragmentFile)
            *fragmentFile = kept;
    }
    return handled;
}

QString CellCounterLink::keepCutOff(QByteArray &received)
{
    if (received.isEmpty())
        return {};
    const QString kept = keepFragment(received);
    received.clear();
    return kept;
}

QString CellCounterLink::keepFragment(const QByteArray &bytes) const
{
    const Result<QString> kept = serial::keepRawRecord(
        m_logFolder, QStringLiteral("fragment_") + Clock::now().toString(QStringLiteral("yyMMdd_HHmmss")),
        QStringLiteral(".txt"), bytes);
    return kept.ok() ? kept.value() : kept.message();
}

HandledPochRecord CellCounterLink::store(HandledPochRecord record)
{
    const Result<CellCounterOutcome> stored = CellCounterStore::store(
        QSqlDatabase::database(m_connectionName, false), *record.parse.record, record.charts);
    if (!stored) {
        record.kind = HandledPochRecord::Kind::Failed;
        record.message = stored.message();
    } else if (stored.value().write == CellCounterWrite::Busy) {
        record.kind = HandledPochRecord::Kind::Waiting;
        m_waiting.append(record);
    } else {
        record.kind = stored.value().write == CellCounterWrite::Written ? HandledPochRecord::Kind::Stored
                                                                        : HandledPochRecord::Kind::NotFound;
    }
    return record;
}

} // namespace orvane
