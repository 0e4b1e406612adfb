// One tick of the cell counter link.
#include "CellCounterLink.h"

#include "core/Clock.h"
#include "platform/serial/RawRecordFile.h"

#include <QSqlDatabase>

namespace orvane {

namespace {

// Each tick first retries the records that found the database busy, then cuts the received bytes
// into records, keeps their raw text, parses them and stores those that pass. store() decides by
// the outcome whether a record is finished or goes back into m_waiting with a copy on disk, from
// which the constructor refills the list at the next start. m_lastSize and m_stillTicks carry over
// between ticks and tell a record still arriving from one that has stopped. The caller must only
// append to the received bytes between calls, because growth is judged by size alone.
PochCharts chartsOf(const PochRecord &r)
{
    return {drawHistogram(r.wbc, 200), drawHistogram(r.rbc, 150), drawHistogram(r.plt, 150)};
}

} // namespace

QString HandledPochRecord::statusText() const
{
    QString text = analyzerRecordStatus(at, parse.labNumberText, kind, message,
                                        QStringLiteral("no document of that date and lab number"));
    // Without a file the waiting record exists only in m_waiting, and a later run cannot pick it
    // up; the next try attempts the copy again.
    if (kind == Kind::Waiting && waitingFile.isEmpty())
        text += QStringLiteral("; it waits only while this window is open: ") + waitingProblem;
    if (!rawProblem.isEmpty())
        text += QStringLiteral("; the raw copy was not kept: ") + rawProblem;
    return text;
}

CellCounterLink::CellCounterLink(QString connectionName, QString logFolder)
    : m_connectionName(std::move(connectionName)), m_logFolder(std::move(logFolder)),
      m_waitingFiles(m_logFolder)
{
    for (const serial::WaitingRecord &kept : m_waitingFiles.kept()) {
        HandledPochRecord record;
        record.at = Clock::now();
        record.bytes = kept.bytes;
        record.parse = parsePochRecord(kept.bytes);
        if (!record.parse.record)
            continue; // not one this link wrote; left alone
        record.charts = chartsOf(*record.parse.record);
        record.waitingFile = kept.file;
        m_waiting.append(record);
    }
}

QList<HandledPochRecord> CellCounterLink::tick(QByteArray &received, QStringList *fragmentFiles)
{
    QList<HandledPochRecord> handled;
    // The list is emptied before the loop because store() appends to m_waiting whenever the
    // database is still busy.
    const QList<HandledPochRecord> waiting = std::exchange(m_waiting, {});
    for (const HandledPochRecord &record : waiting)
        handled.append(store(record));

    const bool settled = received.size() == m_lastSize;
    const PochCut cut = cutPochRecords(received, settled);
    for (const QByteArray &bytes : cut.records) {
        HandledPochRecord record;
        record.at = Clock::now();
        record.bytes = bytes;
        record.parse = parsePochRecord(bytes);
        // Lab number 12 of 5 March 2013 gives 12_130305. Without a valid date or a lab number
        // text, the name is made from the time of receipt.
        const QString stem =
            record.parse.date.isValid() && !record.parse.labNumberText.isEmpty()
                ? record.parse.labNumberText + QLatin1Char('_') +
                      record.parse.date.toString(QStringLiteral("yyMMdd"))
                : QStringLiteral("refused_") + record.at.toString(QStringLiteral("yyMMdd_HHmmss"));
        const Result<QString> raw = serial::keepRawRecord(m_logFolder, stem, QStringLiteral(".txt"), bytes);
        if (raw)
            record.rawFile = raw.value();
        else
            record.rawProblem = raw.message(); // the record is still stored
        if (!record.parse.record) {
            record.kind = HandledPochRecord::Kind::Refused;
            record.message = record.parse.refusal;
            handled.append(record);
            continue;
        }
        record.charts = chartsOf(*record.parse.record);
        handled.append(store(record));
    }
    QStringList fragments;
    for (const QByteArray &bytes : cut.fragments)
        fragments << keepFragment(bytes);

    received = cut.rest;
    // A rest that stands still is a record the counter never finished.
    m_stillTicks = settled && !received.isEmpty() ? m_stillTicks + 1 : 0;
    // With StaleTicks at 3, a rest left by one tick and unchanged since is given up on the third
    // tick after it.
    if (m_stillTicks >= StaleTicks) {
        // A rest of white space alone, or of NUL bytes alone, is dropped without a file.
        if (!received.trimmed().isEmpty() && received.count('\0') != received.size())
            fragments << keepFragment(received);
        received.clear();
        m_stillTicks = 0;
    }
    m_lastSize = received.size();
    if (fragmentFiles)
        *fragmentFiles = fragments;
    return handled;
}

QString CellCounterLink::keepCutOff(QByteArray &received)
{
    m_lastSize = 0;
    m_stillTicks = 0;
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

// Callers pass only records whose parse.record is set, since it is dereferenced here. A busy
// database is the one outcome that leads to another try.
HandledPochRecord CellCounterLink::store(HandledPochRecord record)
{
    const Result<CellCounterOutcome> stored = CellCounterStore::store(
        QSqlDatabase::database(m_connectionName, false), *record.parse.record, record.charts);
    if (stored && stored.value().write == CellCounterWrite::Busy) {
        record.kind = HandledPochRecord::Kind::Waiting;
        // A retried record usually has its file already; only one without a file, either new or
        // not kept at an earlier try, is written.
        if (record.waitingFile.isEmpty()) {
            const Result<QString> kept = m_waitingFiles.keep(record.bytes);
            if (kept)
                record.waitingFile = kept.value();
            else
                record.waitingProblem = kept.message();
        }
        m_waiting.append(record);
        return record;
    }
    if (!stored) {
        record.kind = HandledPochRecord::Kind::Failed;
        record.message = stored.message();
    } else {
        record.kind = stored.value().write == CellCounterWrite::Written ? HandledPochRecord::Kind::Stored
                                                                        : HandledPochRecord::Kind::NotFound;
    }
    // Stored, not found and failed are all final, so the waiting copy goes; otherwise the next
    // start would try the record again.
    serial::WaitingRecords::drop(record.waitingFile);
    record.waitingFile.clear();
    return record;
}

} // namespace orvane
