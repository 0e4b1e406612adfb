// One tick of the analyzer link program: every complete record of the received bytes kept, parsed and stored.
#pragma once

#include "MekRecord.h"

#include "core/AnalyzerRecordStatus.h"
#include "platform/serial/WaitingRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane::hemalink {

struct HandledMekRecord
{
    using Kind = AnalyzerRecordKind;
    Kind kind = Kind::Refused;
    QByteArray bytes; // the record as received
    MekParse parse;
    QString rawFile;
    QString rawProblem; // why the raw copy could not be kept
    QString message;
    QString waitingFile;    // the copy kept while the record waits for the data
    QString waitingProblem; // why that copy could not be kept
    QDateTime at;

    QString statusText() const;
};

class MekLink
{
public:
    // Records are stored through the named connection; raw texts go into `dataFolder`. Records that
    // an earlier run left waiting for the data are tried first at the first tick.
    MekLink(QString connectionName, QString dataFolder);

    // Takes every complete record out of `received` (a half one stays), keeps its raw text, takes
    // it apart and stores it if it passes. The bytes before a record are kept as fragment files
    // (`*fragmentFiles`). Records that found the data locked are kept on disk and tried first at the
    // next tick.
    QList<HandledMekRecord> tick(QByteArray &received, QStringList *fragmentFiles = nullptr);

    int waiting() const { return int(m_waiting.size()); }

private:
    HandledMekRecord store(HandledMekRecord record);

    QString m_connectionName;
    QString m_dataFolder;
    serial::WaitingRecords m_waitingFiles;
    QList<HandledMekRecord> m_waiting;
};

} // namespace orvane::hemalink
