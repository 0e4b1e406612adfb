// The part of an analyzer link that knows no analyzer: the raw copies, the records waiting on disk and
// what makes no record, kept within a bound a day.
#pragma once

#include "AnalyzerRecordStatus.h"
#include "AnalyzerStore.h"

#include "platform/serial/CaptureJournal.h"
#include "platform/serial/CaptureLink.h"
#include "platform/serial/NoiseFiles.h"
#include "platform/serial/WaitingRecords.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

// What an analyzer's framing takes out of the received bytes at one look.
struct AnalyzerCut
{
    QList<QByteArray> records;
    QList<QByteArray> fragments; // bytes that belong to no record
};

struct AnalyzerHandled
{
    AnalyzerRecordKind kind = AnalyzerRecordKind::Refused;
    QByteArray bytes; // the record as received
    QString labNumberText;
    QDate date;
    QString rawFile;
    QString rawProblem; // why the raw copy could not be kept
    QString message;    // the refusal's reason, the database's message, or why it waits
    QString waitingFile;
    QString waitingProblem;                   // why the waiting copy could not be kept
    QDateTime at;                             // when this happened to it
    QDateTime received;                       // when it arrived
    bool waited = false;                      // it could not be written when it arrived
    AnalyzerWait wait = AnalyzerWait::Locked; // why it waits
    QString documentState;                    // its document when it arrived (AnalyzerWriteRule)
    QString key;                              // its place in the link's stream (analyzerRecordKey)
    bool replayed = false;     // taken up after its program stopped before handling it: its arrival unseen
    bool storedBefore = false; // it had been written before its program stopped: not written again

    // The status line's text: "10:30:05  Lab No 12: stored".
    QString statusText(const QString &notFound) const;
};

// The part of a link that knows no analyzer.
class AnalyzerLinkBase
{
public:
    const QString &folder() const { return m_folder; }

    // The link's bytes come from `capture` from now on: each is on disk as it arrives, before any
    // tick parses it, and what an earlier run kept and did not handle goes in front of them.
    void attach(serial::CaptureLink &capture);
    // Bytes on their way to a tick (attach does this for its port).
    void journal(const QByteArray &bytes);
    // `received` is dropped unhandled (the clerk emptied the box).
    void drop(QByteArray &received);
    // What there is to tell of the received bytes on disk since this was last asked: that they cannot
    // be kept or are kept again, a file that cannot be right, what an earlier run's trouble cost, keys
    // that start afresh.
    QStringList journalNotes();
    // While the received bytes cannot be kept on disk: since when, what it means and why; else empty.
    QString journalStatus() const;

protected:
    AnalyzerLinkBase(QString connectionName, QString folder);

    // The keys of `records`, cut out of `before` (the received bytes as the tick found them), in
    // their order; a record that an earlier run kept unhandled is marked in `replayed`.
    QStringList keysOf(const QList<QByteArray> &records, const QByteArray &before,
                       QList<bool> *replayed) const;
    // The tick is done: `before` was received, `rest` stays.
    void ticked(const QByteArray &before, const QByteArray &rest);
    // A record taken out now: its arrival, and its raw copy named by lab number and date. A refused
    // record's copy counts against the day's bound for noise. A `replayed` one waited unseen.
    void arrived(AnalyzerHandled &record, const QByteArray &bytes, const QString &labNumberText,
                 const QDate &date, bool refused, const QString &key = {}, bool replayed = false);
    // Writes a record by the rule it has earned (live, or waited); false when it waits (again).
    bool store(AnalyzerHandled &record, const AnalyzerWriter &writer);
    // Records that arrived together, with nothing waiting ahead of them: as many as one unit of work
    // takes are written in it (one commit for all), each with its own outcome; how many. The rest, or
    // all when the unit failed, are for store(), one after the other.
    qsizetype storeTogether(const QList<AnalyzerHandled *> &records, const QList<AnalyzerWriter> &writers);
    // The record starts to wait (`why`, said as `text`): its copy is kept with its arrival and what its
    // document holds now. A record that arrives while others wait goes behind them this way, untried.
    void wait(AnalyzerHandled &record, const AnalyzerWriter &writer, AnalyzerWait why, const QString &text);
    // The records an earlier run left waiting, with their arrival and state.
    QList<serial::WaitingRecord> keptWaiting() const;
    static void resumed(AnalyzerHandled &record, const serial::WaitingRecord &kept,
                        const QString &labNumberText, const QDate &date);
    // Keeps the fragments within the day's bound. The notes to show: the first file of a run of
    // noisy ticks (`noiseText` with %1 for it), and once a day that the bound is reached.
    QStringList keepNoise(const QList<QByteArray> &fragments, const QString &noiseText);

private:
    // What became of a record's write, on the record: false when it waits (again).
    bool settle(AnalyzerHandled &record, const AnalyzerWriter &writer, const AnalyzerStored &stored);
    AnalyzerWriteRule ruleOf(AnalyzerHandled &record);
    // The record's key names another record stored already: it takes one of its own, and when the key
    // is of this link's stream, the stream goes on under a new name.
    void newKey(AnalyzerHandled &record);
    // Whether the journal's trouble began or ended since `was`: said, and marked in the data.
    void journalChanged(bool was);
    // The data's mark of this link's trouble brought in line (and an earlier run's taken once).
    void markJournal();

    QString m_connectionName;
    QString m_folder;
    QString m_linkName; // this computer and folder, as the data's mark names the link
    serial::CaptureJournal m_journal;
    QHash<QString, QString> m_renamed; // streams of this run renamed since, and their new names
    QDateTime m_troubleSince;
    QStringList m_journalNotes;
    bool m_earlierTaken = false; // an earlier run's mark was looked for
    bool m_marked = false;       // the data holds this run's mark
    bool m_markTried = false;    // since the last tick
    qint64 m_replayEnd = 0;      // the stream's place up to which an earlier run kept bytes unhandled
    serial::WaitingRecords m_waitingFiles;
    serial::NoiseFiles m_noise;
    bool m_noisy = false; // the last tick had noise: a further one is not said again
    QDate m_fullSaid;     // the day whose bound was said to be reached
};

} // namespace orvane
