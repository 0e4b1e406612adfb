// The analyzer link's handling of records, waiting records and noise.
#include "AnalyzerLinkBase.h"

#include "core/Clock.h"
#include "core/DateFormat.h"

#include "platform/serial/RawRecordFile.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSysInfo>

#include <utility>

namespace orvane {

namespace {

// Takes each record an analyzer sends from received bytes to a settled outcome, with enough on
// disk to go on after a stop. Bytes are journalled first; once a tick has cut records out, keysOf
// names them by their place in the stream, arrived keeps a raw copy, store or storeTogether writes
// them, and ticked tells the journal what was used up. Keys are counted from the journal's
// position, so they are taken before ticked. A write that cannot be made now leaves a waiting
// copy, and settle puts each outcome on the record. Trouble with the journal becomes notes for the
// screen and a mark in the database.
QString moment(const QDateTime &at, const QDateTime &now)
{
    return at.date() == now.date() ? at.toString(QStringLiteral("HH:mm:ss"))
                                   : formatShortDate(at.date()) + at.toString(QStringLiteral(" HH:mm:ss"));
}

// A megabyte here is 1024 * 1024 bytes: 1572864 bytes read as "1.5 MB".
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
    // Once a record is settled, `at` is the time of its outcome, so the arrival is added apart,
    // with its date when it came on another day.
    if (waited && kind != AnalyzerRecordKind::Waiting && received.isValid())
        text += QStringLiteral(" (it arrived at %1)").arg(moment(received, at));
    if (!rawProblem.isEmpty())
        text += QStringLiteral("; the raw copy was not kept: ") + rawProblem;
    return text;
}

// Members are initialised in the order the class declares them, not in the order written here:
// m_linkName, m_journal, m_waitingFiles and m_noise read m_folder, and m_replayEnd reads
// m_journal, so those two must stay declared ahead of their readers.
AnalyzerLinkBase::AnalyzerLinkBase(QString connectionName, QString folder)
    : m_connectionName(std::move(connectionName)), m_folder(std::move(folder)),
      m_linkName(QSysInfo::machineHostName() + QLatin1Char(':') + QDir(m_folder).absolutePath()),
      m_journal(m_folder), m_replayEnd(m_journal.position()), m_waitingFiles(m_folder), m_noise(m_folder)
{
    m_journalNotes = m_journal.setAside();
    // With false, a journal already in trouble at the start counts as trouble that has just begun,
    // and is noted and marked; without trouble the call does nothing.
    journalChanged(false);
}

void AnalyzerLinkBase::attach(serial::CaptureLink &capture)
{
    // Bytes are on disk before the screen or a tick sees them.
    QObject::connect(&capture, &serial::CaptureLink::appended, &capture,
                     [this](const QByteArray &bytes) { journal(bytes); });
    // With the journal at 500 and 120 bytes kept, this is 620: keysOf marks a record starting at
    // 619 as replayed, one starting at 620 as new.
    m_replayEnd = m_journal.position() + m_journal.kept().size();
    // The kept bytes must stand in front, because keysOf adds offsets in the received bytes to the
    // journal's position.
    capture.received().prepend(m_journal.kept());
}

void AnalyzerLinkBase::journal(const QByteArray &bytes)
{
    // Read before the journal is touched, so that journalChanged can tell trouble that begins or
    // ends from trouble that lasts.
    const bool was = !m_journal.problem().isEmpty();
    (void)m_journal.append(bytes); // a failure is told; the bytes still go on from memory
    journalChanged(was);
}

void AnalyzerLinkBase::drop(QByteArray &received)
{
    const bool was = !m_journal.problem().isEmpty();
    (void)m_journal.handled(received.size(), {});
    received.clear();
    journalChanged(was);
}

QStringList AnalyzerLinkBase::journalNotes()
{
    // An earlier run's mark is told as soon as the data is open; tried once between two ticks, so a
    // lock costs the port's arrivals no wait each.
    if (!m_markTried)
        markJournal();
    // The list is handed over and left empty, so each note is told once.
    return std::exchange(m_journalNotes, {});
}

QString AnalyzerLinkBase::journalStatus() const
{
    if (m_journal.problem().isEmpty())
        return {};
    return QStringLiteral("Not kept on disk since %1: what arrives is still stored, but a record received "
                          "and not stored yet is lost if the program stops. %2")
        .arg(moment(m_troubleSince, Clock::now()), m_journal.problem());
}

void AnalyzerLinkBase::journalChanged(bool was)
{
    const bool now = !m_journal.problem().isEmpty();
    if (now == was)
        return;
    if (now) {
        // Set before markJournal below, which writes this time into the database.
        m_troubleSince = Clock::now();
        m_journalNotes << QStringLiteral("what arrives cannot be kept on disk (%1): records are still stored "
                                         "as they arrive, but one received and not stored yet is lost if the "
                                         "program stops")
                              .arg(m_journal.problem());
    } else {
        m_journalNotes << QStringLiteral("what arrives is kept on disk again");
    }
    markJournal();
}

void AnalyzerLinkBase::markJournal()
{
    const bool trouble = !m_journal.problem().isEmpty();
    // Nothing to do once the earlier mark was taken and the database already agrees with the
    // journal's state.
    if (m_earlierTaken && trouble == m_marked)
        return;
    // The false keeps Qt from opening the connection here. When it is closed, m_markTried stays
    // unset and the next journalNotes call tries again.
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        return;
    m_markTried = true;
    std::optional<AnalyzerJournalMark> mark;
    if (trouble)
        mark = AnalyzerJournalMark{m_troubleSince, m_journal.problem()};
    // An empty `mark` only removes the link's row. The earlier mark is read in the same unit of
    // work that deletes it, so it can be asked for only until one call succeeds.
    const Result<std::optional<AnalyzerJournalMark>> earlier =
        markAnalyzerJournal(db, m_linkName, !m_earlierTaken, mark);
    if (!earlier)
        return; // tried again at the next tick
    if (!m_earlierTaken && earlier.value())
        m_journalNotes << QStringLiteral(
                              "the last run could not keep what arrived on disk from %1 on (%2): a "
                              "record it received from then on and had not stored when it "
                              "stopped is lost; the analyzer may be able to send it again")
                              .arg(moment(earlier.value()->since, Clock::now()), earlier.value()->problem);
    // Set only after success: had it been set before a failed attempt, the next one would delete
    // the earlier run's mark without reading it.
    m_earlierTaken = true;
    m_marked = trouble;
}

QStringList AnalyzerLinkBase::keysOf(const QList<QByteArray> &records, const QByteArray &before,
                                     QList<bool> *replayed) const
{
    // The framing takes each record out of the bytes as they stand, in their order.
    QStringList keys;
    // The search goes on behind the last record found, so equal records get keys of their own:
    // with the journal at 1000, two equal 50-byte records in a row get the places 1000 and 1050.
    qsizetype from = 0;
    for (const QByteArray &record : records) {
        const qsizetype at = before.indexOf(record, from);
        const qint64 place = m_journal.position() + (at < 0 ? from : at);
        // A record not found in `before` gets an empty key, and storing then does without the
        // check for a record already written. Its place falls back to `from`, which serves only to
        // decide `replayed`.
        keys << (at < 0 ? QString() : analyzerRecordKey(m_journal.stream(), place));
        replayed->append(place < m_replayEnd);
        if (at >= 0)
            from = at + record.size();
    }
    return keys;
}

void AnalyzerLinkBase::ticked(const QByteArray &before, const QByteArray &rest)
{
    const bool was = !m_journal.problem().isEmpty();
    // A disk that refused is tried again at every tick, with all there is.
    if (before.size() != rest.size() || was)
        (void)m_journal.handled(before.size() - rest.size(), rest);
    journalChanged(was);
    // Each tick earns one new attempt; markJournal sets the flag again when it gets as far as the
    // database.
    m_markTried = false;
    markJournal();
}

void AnalyzerLinkBase::arrived(AnalyzerHandled &record, const QByteArray &bytes, const QString &labNumberText,
                               const QDate &date, bool refused, const QString &key, bool replayed)
{
    record.at = record.received = Clock::now();
    record.key = key;
    if (replayed) {
        // Kept by a run that stopped before its tick: when its document was last seen is not known.
        record.replayed = record.waited = true;
        // Without a time from the journal, `received` stays at the present time set above.
        if (m_journal.keptAt().isValid())
            record.received = m_journal.keptAt();
    }
    record.bytes = bytes;
    record.labNumberText = labNumberText;
    record.date = date;
    // Lab number 12 on 5 March 2024 gives the stem "12_240305"; if either part is missing, the
    // stem is made from the arrival time instead.
    const bool named = date.isValid() && !labNumberText.isEmpty();
    const QString stem = named ? labNumberText + QLatin1Char('_') + date.toString(QStringLiteral("yyMMdd"))
                               : serial::NoiseFiles::stem(serial::NoiseFiles::Refused, record.at);
    if (refused) {
        const serial::NoiseFiles::Kept kept = m_noise.keep(stem, bytes, record.at.date());
        record.rawFile = kept.file;
        // The store's own problem goes first; neither a problem nor a file is told as the day's
        // bound being reached.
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
    (void)ruleOf(record); // its key as it stands now, on its waiting copy
    record.kind = AnalyzerRecordKind::Waiting;
    record.wait = why;
    record.message = text;
    record.waited = true;
    // What its document holds now is what it may be written over later; unknown when the data is away,
    // and for a record whose arrival no run saw.
    const Result<QString> state =
        record.replayed ? Result<QString>::failed(QString())
                        : analyzerDocumentState(QSqlDatabase::database(m_connectionName, false), writer);
    // Empty means unknown. A later write then cannot compare states and goes by the document's
    // saves and the order of record keys.
    record.documentState = state ? state.value() : QString();
    const Result<QString> kept =
        m_waitingFiles.keep(record.bytes, record.received, record.documentState, record.key);
    if (kept)
        record.waitingFile = kept.value();
    else
        record.waitingProblem = kept.message();
}

// May change the record's key before building the rule, so it is called anew for each attempt;
// that is how store picks up a key given by newKey.
AnalyzerWriteRule AnalyzerLinkBase::ruleOf(AnalyzerHandled &record)
{
    // A record not tried yet whose stream was renamed in this tick goes under the new name.
    const qsizetype dot = record.key.lastIndexOf(QLatin1Char('.'));
    // After stream "a" was renamed "b", key "a.700" becomes "b.700". The place is kept, so the
    // order within the stream still holds. A record that waited keeps its key, since an earlier
    // attempt may have stored it under that one.
    if (!record.waited && dot > 0 && m_renamed.contains(record.key.left(dot)))
        record.key = m_renamed.value(record.key.left(dot)) + record.key.mid(dot);
    return {record.waited, record.documentState, record.key, analyzerRecordDigest(record.bytes)};
}

void AnalyzerLinkBase::newKey(AnalyzerHandled &record)
{
    const qsizetype dot = record.key.lastIndexOf(QLatin1Char('.'));
    const QString stream = record.key.left(dot);
    const QString taken = record.key;
    if (stream != m_journal.stream()) {
        // A record of an earlier stream: a name of its own, which no other record has.
        record.key = serial::CaptureJournal::newStreamName() + record.key.mid(dot);
        return;
    }
    const bool was = !m_journal.problem().isEmpty();
    (void)m_journal.renew();
    // Earlier renames are led on to the newest name, since ruleOf looks up only once: when "a"
    // became "b" and "b" now becomes "c", both must lead to "c".
    for (QString &renamed : m_renamed)
        if (renamed == stream)
            renamed = m_journal.stream();
    m_renamed.insert(stream, m_journal.stream());
    record.key = m_journal.stream() + record.key.mid(dot);
    m_journalNotes << QStringLiteral("the key %1 names another record already stored (the files of what "
                                     "arrived were put back or copied): this link's records go on under "
                                     "the new name %2")
                          .arg(taken, m_journal.stream());
    journalChanged(was);
}

bool AnalyzerLinkBase::store(AnalyzerHandled &record, const AnalyzerWriter &writer)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // A key taken meanwhile by another session is met once more at most.
    for (int tries = 1;; ++tries) {
        AnalyzerStored stored = storeAnalyzerRecord(db, writer, ruleOf(record));
        // The first two refusals each bring a new key and another attempt; a third is settled as a
        // failure, so the loop ends.
        if (stored.write == AnalyzerWrite::KeyTaken && tries < 3) {
            newKey(record);
            continue;
        }
        if (stored.write == AnalyzerWrite::KeyTaken)
            stored.write = AnalyzerWrite::Failed;
        return settle(record, writer, stored);
    }
}

qsizetype AnalyzerLinkBase::storeTogether(const QList<AnalyzerHandled *> &records,
                                          const QList<AnalyzerWriter> &writers)
{
    QList<AnalyzerWriteRule> rules;
    for (AnalyzerHandled *record : records)
        rules.append(ruleOf(*record));
    const QList<AnalyzerStored> outcomes =
        storeAnalyzerRecords(QSqlDatabase::database(m_connectionName, false), writers, rules);
    // Outcomes belong to the first records, in order, and can be fewer: for documents 5, 6, 5
    // there are two, since the second record for 5 must see the first one committed. A failed unit
    // gives none, and no record is touched.
    for (qsizetype i = 0; i < outcomes.size(); ++i)
        settle(*records[i], writers[i], outcomes[i]);
    return outcomes.size();
}

bool AnalyzerLinkBase::settle(AnalyzerHandled &record, const AnalyzerWriter &writer,
                              const AnalyzerStored &stored)
{
    if (stored.write == AnalyzerWrite::Waits) {
        // wait() takes the document's present state as that of the arrival, so it must run only
        // when waiting starts. Run again, it would take in changes typed since, and a later
        // attempt would write over them.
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
        // A record without a waiting copy points to its raw copy instead, and that may be missing
        // too.
        const QString file = record.waitingFile.isEmpty()
                                 ? record.rawFile
                                 : serial::WaitingRecords::setAside(record.waitingFile);
        record.message =
            QStringLiteral("its document was changed after the record arrived (saved on a result screen "
                           "or by another link), so nothing was written over it; the record is kept in %1")
                .arg(file.isEmpty() ? QStringLiteral("no file") : QDir::toNativeSeparators(file));
        // The copy set aside has to outlast this call, so its path is forgotten and the drop below
        // is not reached.
        record.waitingFile.clear();
        return true;
    }
    default:
        record.kind = AnalyzerRecordKind::Failed;
        break;
    }
    // The outcome is final, also for a failure, so the record must not be taken up again as
    // waiting.
    serial::WaitingRecords::drop(record.waitingFile);
    record.waitingFile.clear();
    return true;
}

QList<serial::WaitingRecord> AnalyzerLinkBase::keptWaiting() const
{
    return m_waitingFiles.kept();
}

// Restores a waiting record from its copy, with the state and key of its arrival. On a new record
// `message` is still empty, which makes settle give the reason at the first attempt that has to
// wait again.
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
        // A tick without fragments ends the run of noise, so the next noise is told again.
        m_noisy = false;
        return notes;
    }
    // Taken once, so that all fragments of this tick count for the same day, even across midnight.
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
    // m_fullSaid starts as an invalid date, which equals no day, so the first full day is told
    // too.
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
