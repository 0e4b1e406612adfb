// One tick of the cell counter link: the received text cut into records, each kept, parsed and stored.
#pragma once

#include "CellCounterStore.h"
#include "PochHistogram.h"
#include "PochRecord.h"

#include "core/AnalyzerRecordStatus.h"
#include "platform/serial/WaitingRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

struct HandledPochRecord
{
    using Kind = AnalyzerRecordKind;
    Kind kind = Kind::Refused;
    QByteArray bytes; // the record as received
    PochParse parse;
    PochCharts charts;
    QString rawFile;
    QString rawProblem;     // why the raw copy could not be kept
    QString message;        // the refusal's reason or the database's message
    QString waitingFile;    // the copy kept while the record waits for the data
    QString waitingProblem; // why that copy could not be kept
    QDateTime at;

    // The status line's text: "10:30:05  Lab No 12: stored".
    QString statusText() const;
};

class CellCounterLink
{
public:
    // Ticks without a byte after which a rest that is no record is kept apart.
    static constexpr int StaleTicks = 3;

    // The records are stored through the named connection; raw texts go into `logFolder`. Records
    // that an earlier run left waiting for the data are tried first at the first tick.
    CellCounterLink(QString connectionName, QString logFolder);

    // Takes every whole record out of `received`, keeps its raw text, takes it apart and, if it
    // passes, stores it. A record still arriving stays in `received` for the next tick; a rest that
    // grows no further for StaleTicks ticks, and bytes that belong to no record, are kept as
    // fragment files (`*fragmentFiles`). Records that found the data locked are kept on disk and
    // tried first at the next tick.
    QList<HandledPochRecord> tick(QByteArray &received, QStringList *fragmentFiles = nullptr);

    // The line was lost: what arrived of a record can never be completed, since the counter
    // sends its next record from the first position. It is kept as a fragment file and the
    // received text emptied. Returns the file (or why it could not be written); empty when
    // nothing had arrived.
    QString keepCutOff(QByteArray &received);

    // Records waiting for the data to be free.
    int waiting() const { return int(m_waiting.size()); }

private:
    HandledPochRecord store(HandledPochRecord handled);
    QString keepFragment(const QByteArray &bytes) const;

    QString m_connectionName;
    QString m_logFolder;
    serial::WaitingRecords m_waitingFiles;
    QList<HandledPochRecord> m_waiting;
    qsizetype m_lastSize = 0;
    int m_stillTicks = 0;
};

} // namespace orvane
