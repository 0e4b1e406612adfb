// One tick of an analyzer link, for any analyzer's records: every record cut out of the received bytes is
// kept as its raw copy, taken apart and written; one that cannot be written yet waits on disk and is tried
// again; what makes no record is kept within a bound a day.
#pragma once

#include "AnalyzerRecordStatus.h"
#include "AnalyzerStore.h"

#include "platform/serial/NoiseFiles.h"
#include "platform/serial/WaitingRecords.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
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

    // The status line's text: "10:30:05  Lab No 12: stored".
    QString statusText(const QString &notFound) const;
};

// The part of a link that knows no analyzer.
class AnalyzerLinkBase
{
public:
    const QString &folder() const { return m_folder; }

protected:
    AnalyzerLinkBase(QString connectionName, QString folder);

    // A record taken out now: its arrival, and its raw copy named by lab number and date. A refused
    // record's copy counts against the day's bound for noise.
    void arrived(AnalyzerHandled &record, const QByteArray &bytes, const QString &labNumberText,
                 const QDate &date, bool refused);
    // Writes a record by the rule it has earned (live, or waited); false when it waits (again).
    bool store(AnalyzerHandled &record, const AnalyzerWriter &writer);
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
    QString m_connectionName;
    QString m_folder;
    serial::WaitingRecords m_waitingFiles;
    serial::NoiseFiles m_noise;
    bool m_noisy = false; // the last tick had noise: a further one is not said again
    QDate m_fullSaid;     // the day whose bound was said to be reached
};

// `Format` is what one analyzer brings: its `Parse` (with `record`, `refusal`, `labNumberText` and
// `date`), `parse(bytes)`, `writer(record)`, `notFound()` (the words for a record without a
// document), `noiseText()` (a note with %1 for a fragment file), `cut(received)` and
// `lineLost(received)` (what the bytes received hold when the line went away).
template <typename Format> class AnalyzerLink : public AnalyzerLinkBase
{
public:
    using Parse = typename Format::Parse;
    struct Handled : AnalyzerHandled
    {
        Parse parse;
        QString statusText() const { return AnalyzerHandled::statusText(Format::notFound()); }
    };

    // Records are written through the named connection; raw copies, waiting records and noise go into
    // `folder`. Records an earlier run left waiting are tried first at the first tick.
    AnalyzerLink(QString connectionName, QString folder, Format format = {})
        : AnalyzerLinkBase(std::move(connectionName), std::move(folder)), m_format(std::move(format))
    {
        for (const serial::WaitingRecord &kept : keptWaiting()) {
            Handled record;
            record.parse = Format::parse(kept.bytes);
            if (!record.parse.record)
                continue; // not one of this link's; left alone
            resumed(record, kept, record.parse.labNumberText, record.parse.date);
            m_waiting.append(record);
        }
    }

    // Takes every whole record out of `received` (one still arriving stays for the next tick) and
    // handles it. Waiting records go first, oldest first; the first that still cannot be written
    // holds the rest and the new ones behind it, so they keep their order and a tick costs one try.
    // A record that waits again for the same reason is not handed back again.
    QList<Handled> tick(QByteArray &received, QStringList *notes = nullptr)
    {
        return handle(m_format.cut(received), notes);
    }
    // The line went away: the records that arrived whole are handled, the rest is noise.
    QList<Handled> lineLost(QByteArray &received, QStringList *notes = nullptr)
    {
        return handle(m_format.lineLost(received), notes);
    }

    int waiting() const { return int(m_waiting.size()); }
    Format &format() { return m_format; }

private:
    QList<Handled> handle(const AnalyzerCut &cut, QStringList *notes)
    {
        QList<Handled> handled;
        bool held = false;
        while (!m_waiting.isEmpty()) {
            Handled &first = m_waiting.first();
            const AnalyzerWait before = first.wait;
            const bool unsaid = first.message.isEmpty();
            if (!store(first, Format::writer(*first.parse.record))) {
                held = true;
                if (first.wait != before || unsaid)
                    handled.append(first);
                break;
            }
            handled.append(m_waiting.takeFirst());
        }
        const QStringList noise = keepNoise(cut.fragments, Format::noiseText());
        if (notes)
            *notes = noise;
        for (const QByteArray &bytes : cut.records) {
            Handled record;
            record.parse = Format::parse(bytes);
            arrived(record, bytes, record.parse.labNumberText, record.parse.date, !record.parse.record);
            if (!record.parse.record) {
                record.kind = AnalyzerRecordKind::Refused;
                record.message = record.parse.refusal;
                handled.append(record);
                continue;
            }
            const AnalyzerWriter writer = Format::writer(*record.parse.record);
            if (held)
                wait(record, writer, m_waiting.first().wait, m_waiting.first().message);
            else if (!store(record, writer))
                held = true;
            if (record.kind == AnalyzerRecordKind::Waiting)
                m_waiting.append(record);
            handled.append(record);
        }
        return handled;
    }

    Format m_format;
    QList<Handled> m_waiting;
};

} // namespace orvane
