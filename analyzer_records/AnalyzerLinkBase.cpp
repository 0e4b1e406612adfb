// The analyzer link's handling of records, waiting records and noise.
#include "AnalyzerLinkBase.h"

#include "core/Clock.h"
#include "core/DateFormat.h"

#include "platform/serial/RawRecordFile.h"

#include <QDir>
#include <QSqlDatabase>

namespace orvane {

namespace {

QString moment(const QDateTime &at, const QDateTime &now)
{
    return at.date() == now.date() ? at.toString(QStringLiteral("HH:mm:ss"))
                                   : formatShortDate(at.date()) + at.toString(QStringLiteral(" HH:mm:ss"));
}

QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

} // namespace

QString AnalyzerHandled::statusText(const QString &notFound) const
{
    QString text = analyzerRecordStatus(at, labNumberText, kind, message, notFound);
    if (storedBefore)
        text += QStringLiteral(" before the program stopped; not stored again");
    if (kind == AnalyzerRecordKind::Waiting && waitingFile.isEmpty())
        text += QStringLiteral("; it waits only while this window is open: ") + waitingProblem;
    if (waited && kind != AnalyzerRecordKind::Waiting && received.isValid())
        text += QStringLiteral(" (it arrived at %1)").arg(moment(received, at));
    if (!rawProblem.isEmpty())
        text += QStringLiteral("; the raw copy was not kept: ") + rawProblem;
    return text;
}

AnalyzerLinkBase::AnalyzerLinkBase(QString connectionName, QString folder)
    : m_connectionName(std::move(connectionName)), m_folder(std::move(folder)), m_journal(m_folder),
      m_replayEnd(m_journal.position()), m_waitingFiles(m_folder), m_noise(m_folder)
{
}

void AnalyzerLinkBase::attach(serial::CaptureLink &capture)
{
    // Bytes are on disk before the screen or a tick sees them.
    QObject::connect(&capture, &serial::CaptureLink::appended, &capture,
                     [this](const QByteArray &bytes) { journal(bytes); });
    m_replayEnd = m_journal.position() + m_journal.kept().size();
    capture.received().prepend(m_journal.kept());
}

void AnalyzerLinkBase::journal(const QByteArray &bytes)
{
    (void)m_journal.append(bytes); // a failure stays in journalProblem(); the bytes still go on
}

void AnalyzerLinkBase::drop(QByteArray &received)
{
    (void)m_journal.handled(received.size(), {});
    received.clear();
}

QStringList AnalyzerLinkBase::keysOf(const QList<QByteArray> &records, const QByteArray &before,
                                     QList<bool> *replayed) const
{
    // The framing takes each record out of the bytes as they stand, in their order.
    QStringList keys;
    qsizetype from = 0;
    for (const QByteArray &record : records) {
        const qsizetype at = before.indexOf(record, from);
        const qint64 place = m_journal.position() + (at < 0 ? from : at);
        keys << (at < 0 ? QString() : analyzerRecordKey(m_journal.stream(), place));
        replayed->append(place < m_replayEnd);
        if (at >= 0)
            from = at + record.size();
    }
    return keys;
}

void AnalyzerLinkBase::ticked(const QByteArray &before, const QByteArray &rest)
{
    if (before.size() != rest.size())
        (void)m_journal.handled(before.size() - rest.size(), rest);
}

void AnalyzerLinkBase::arrived(AnalyzerHandled &record, const QByteArray &bytes, const QString &labNumberText,
                               const QDate &date, bool refused, const QString &key, bool replayed)
{
    record.at = record.received = Clock::now();
    record.key = key;
    if (replayed) {
        // Kept by a run that stopped before its tick: when its document was last seen is not known.
        record.replayed = record.waited = true;
        if (m_journal.keptAt().isValid())
            record.received = m_journal.keptAt();
    }
    record.bytes = bytes;
    record.labNumberText = labNumberText;
    record.date = date;
    const bool named = date.isValid() && !labNumberText.isEmpty();
    const QString stem = named ? labNumberText + QLatin1Char('_') + date.toString(QStringLiteral("yyMMdd"))
                               : serial::NoiseFiles::stem(serial::NoiseFiles::Refused, record.at);
    if (refused) {
        const serial::NoiseFiles::Kept kept = m_noise.keep(stem, bytes, record.at.date());
        record.rawFile = kept.file;
        record.rawProblem =
            !kept.problem.isEmpty() ? kept.problem
            : kept.file.isEmpty()
                ? QStringLiteral("today's bound for what could not be read (%1, %2 files) is reached")
                      .arg(megabytes(m_noise.bytesPerDay()))
                      .arg(m_noise.filesPerDay())
                : QString();
        return;
    }
    // The raw copy comes first, so a record that fails later still has it.
    const Result<QString> raw = serial::keepRawRecord(m_folder, stem, QStringLiteral(".txt"), bytes);
    if (raw)
        record.rawFile = raw.value();
    else
        record.rawProblem = raw.message(); // the record is still written
}

void AnalyzerLinkBase::wait(AnalyzerHandled &record, const AnalyzerWriter &writer, AnalyzerWait why,
                            const QString &text)
{
    record.kind = AnalyzerRecordKind::Waiting;
    record.wait = why;
    record.message = text;
    record.waited = true;
    // What its document holds now is what it may be written over later; unknown when the data is away,
    // and for a record whose arrival no run saw.
    const Result<QString> state =
        record.replayed ? Result<QString>::failed(QString())
                        : analyzerDocumentState(QSqlDatabase::database(m_connectionName, false), writer);
    record.documentState = state ? state.value() : QString();
    const Result<QString> kept =
        m_waitingFiles.keep(record.bytes, record.received, record.documentState, record.key);
    if (kept)
        record.waitingFile = kept.value();
    else
        record.waitingProblem = kept.message();
}

bool AnalyzerLinkBase::store(AnalyzerHandled &record, const AnalyzerWriter &writer)
{
    const AnalyzerWriteRule rule{record.waited, record.documentState, record.key};
    return settle(record, writer,
                  storeAnalyzerRecord(QSqlDatabase::database(m_connectionName, false), writer, rule));
}

qsizetype AnalyzerLinkBase::storeTogether(const QList<AnalyzerHandled *> &records,
                                          const QList<AnalyzerWriter> &writers)
{
    QList<AnalyzerWriteRule> rules;
    for (const AnalyzerHandled *record : records)
        rules.append({record->waited, record->documentState, record->key});
    const QList<AnalyzerStored> outcomes =
        storeAnalyzerRecords(QSqlDatabase::database(m_connectionName, false), writers, rules);
    for (qsizetype i = 0; i < outcomes.size(); ++i)
        settle(*records[i], writers[i], outcomes[i]);
    return outcomes.size();
}

bool AnalyzerLinkBase::settle(AnalyzerHandled &record, const AnalyzerWriter &writer,
                              const AnalyzerStored &stored)
{
    if (stored.write == AnalyzerWrite::Waits) {
        if (record.kind != AnalyzerRecordKind::Waiting) {
            wait(record, writer, stored.wait, analyzerWaitText(stored.wait, stored.message));
        } else if (stored.wait != record.wait || record.message.isEmpty()) {
            // Said again only when the reason changes (the lock went, the server went away), and once
            // by a window that found it waiting.
            record.at = Clock::now();
            record.wait = stored.wait;
            record.message = analyzerWaitText(stored.wait, stored.message);
        }
        return false;
    }
    record.at = Clock::now();
    record.message = stored.message;
    switch (stored.write) {
    case AnalyzerWrite::Written:
        record.kind = AnalyzerRecordKind::Stored;
        break;
    case AnalyzerWrite::WrittenBefore:
        record.kind = AnalyzerRecordKind::Stored;
        record.storedBefore = true;
        break;
    case AnalyzerWrite::NotFound:
        record.kind = AnalyzerRecordKind::NotFound;
        break;
    case AnalyzerWrite::Changed: {
        // Never written over what was typed or measured since: the record stays on disk for a look.
        record.kind = AnalyzerRecordKind::Kept;
        const QString file = record.waitingFile.isEmpty()
                                 ? record.rawFile
                                 : serial::WaitingRecords::setAside(record.waitingFile);
        record.message =
            QStringLiteral("its document was changed after the record arrived (saved on a result screen "
                           "or by another link), so nothing was written over it; the record is kept in %1")
                .arg(file.isEmpty() ? QStringLiteral("no file") : QDir::toNativeSeparators(file));
        record.waitingFile.clear();
        return true;
    }
    default:
        record.kind = AnalyzerRecordKind::Failed;
        break;
    }
    serial::WaitingRecords::drop(record.waitingFile);
    record.waitingFile.clear();
    return true;
}

QList<serial::WaitingRecord> AnalyzerLinkBase::keptWaiting() const
{
    return m_waitingFiles.kept();
}

void AnalyzerLinkBase::resumed(AnalyzerHandled &record, const serial::WaitingRecord &kept,
                               const QString &labNumberText, const QDate &date)
{
    record.kind = AnalyzerRecordKind::Waiting;
    record.bytes = kept.bytes;
    record.labNumberText = labNumberText;
    record.date = date;
    record.at = Clock::now();
    record.received = kept.received;
    record.waited = true;
    record.waitingFile = kept.file;
    record.documentState = kept.state;
    record.key = kept.key;
}

QStringList AnalyzerLinkBase::keepNoise(const QList<QByteArray> &fragments, const QString &noiseText)
{
    QStringList notes;
    if (fragments.isEmpty()) {
        m_noisy = false;
        return notes;
    }
    const QDateTime now = Clock::now();
    QString first;
    QString problem;
    bool full = false;
    for (const QByteArray &fragment : fragments) {
        const serial::NoiseFiles::Kept kept =
            m_noise.keep(serial::NoiseFiles::stem(serial::NoiseFiles::Fragment, now), fragment, now.date());
        if (first.isEmpty())
            first = kept.file;
        if (problem.isEmpty())
            problem = kept.problem;
        full = full || kept.full;
    }
    if (!m_noisy) {
        if (!first.isEmpty())
            notes << noiseText.arg(first);
        else if (!problem.isEmpty())
            notes << noiseText.arg(QStringLiteral("no file: ") + problem);
    }
    if (full && m_fullSaid != now.date()) {
        m_fullSaid = now.date();
        notes << QStringLiteral("%1 of what made no record was kept in %2 today (%3 files); no more is kept "
                                "until tomorrow")
                     .arg(megabytes(m_noise.keptToday()), QDir::toNativeSeparators(m_folder))
                     .arg(m_noise.filesToday());
    }
    m_noisy = true;
    return notes;
}

} // namespace orvane
