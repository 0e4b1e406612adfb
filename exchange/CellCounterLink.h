// One tick of the cell counter link: the received text cut into records, each kept, parsed and stored.
#pragma once

#include "CellCounterStore.h"
#include "PochHistogram.h"
#include "PochRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace orvane {

struct HandledPochRecord
{
    enum class Kind { Stored, NotFound, Refused, Waiting, Failed };
    Kind kind = Kind::Refused;
    PochParse parse;
    PochCharts charts;
    QString rawFile;
    QString message; // the refusal's reason or the database's message
    QDateTime at;

    // The status line's text: "10:30:05  Lab No 12: stored".
    QString statusText() const;
};

class CellCounterLink
{
public:
    // The records are stored through the named connection; raw texts go into `logFolder`.
    CellCounterLink(QString connectionName, QString logFolder);

    // Below 450 characters nothing happens. From there the text is cut into records, and the
    // received text is emptied: each record's raw text is kept, it is taken apart, and if it
    // passes, stored. A rest that is no record is kept as a fragment file (`*fragmentFile`).
    // Records that found the data locked are tried first at the next tick.
    QList<HandledPochRecord> tick(QByteArray &received, QString *fragmentFile = nullptr);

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
    QList<HandledPochRecord> m_waiting;
};

} // namespace orvane
