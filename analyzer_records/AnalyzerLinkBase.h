// The part of an analyzer link that knows no analyzer: the raw copies, the records waiting on disk and
// what makes no record, kept within a bound a day.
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

} // namespace orvane
