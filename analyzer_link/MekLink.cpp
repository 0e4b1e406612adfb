// One tick of the analyzer link program.
#include "MekLink.h"

#include "MekResultStore.h"

#include "core/Clock.h"
#include "platform/serial/RawRecordFile.h"

#include <QSqlDatabase>

namespace orvane::hemalink {

// Takes analyzer records from the received bytes to the database and reports what became of each.
// The constructor reloads records that an earlier run left on disk; tick retries the waiting ones,
// then cuts, copies, parses and stores the new ones. Both paths end in store, which sets the
// record's kind and puts it back into m_waiting while the database is busy. m_waiting is thus the
// state that links one tick to the next, and statusText words the outcome, adding any trouble with
// the copies.
QString HandledMekRecord::statusText() const
{
    QString text = analyzerRecordStatus(at, parse.labNumberText, kind, message,
                                        QStringLiteral("no open document of that date and lab number"));
    if (kind == Kind::Waiting && waitingFile.isEmpty())
        text += QStringLiteral("; it waits only while this window is open: ") + waitingProblem;
    if (!rawProblem.isEmpty())
        text += QStringLiteral("; the raw copy was not kept: ") + rawProblem;
    return text;
}

MekLink::MekLink(QString connectionName, QString dataFolder)
    : m_connectionName(std::move(connectionName)), m_dataFolder(std::move(dataFolder)),
      m_waitingFiles(m_dataFolder)
{
    for (const serial::WaitingRecord &kept : m_waitingFiles.kept()) {
        HandledMekRecord record;
        record.at = Clock::now();
        record.bytes = kept.bytes;
        record.parse = parseMekRecord(kept.bytes);
        // store dereferences parse.record, so only records that parse may enter m_waiting.
        if (!record.parse.record)
            continue; // not one this link wrote; left alone
        record.waitingFile = kept.file;
        m_waiting.append(record);
    }
}

QList<HandledMekRecord> MekLink::tick(QByteArray &received, QStringList *fragmentFiles)
{
    QList<HandledMekRecord> handled;
    // The list is emptied first because store appends the still busy records to m_waiting; looping
    // over the member itself would change it during the loop. Their order is kept.
    const QList<HandledMekRecord> waiting = std::exchange(m_waiting, {});
    for (const HandledMekRecord &record : waiting)
        handled.append(store(record));

    // The cut removes these bytes from `received`, so from here on they exist only in `cut`.
    const MekCut cut = cutMekRecords(received);
    for (const QByteArray &fragment : cut.fragments) {
        const Result<QString> kept = serial::keepRawRecord(
            m_dataFolder,
            QStringLiteral("fragment_") + Clock::now().toString(QStringLiteral("yyMMdd_HHmmss")),
            QStringLiteral(".txt"), fragment);
        // When a fragment could not be kept, its entry in the list is the error message instead of
        // a file name.
        if (fragmentFiles)
            fragmentFiles->append(kept.ok() ? kept.value() : kept.message());
    }
    for (const QByteArray &bytes : cut.records) {
        HandledMekRecord record;
        record.at = Clock::now();
        record.bytes = bytes;
        record.parse = parseMekRecord(bytes);
        // Lab number 1523 of 5 March 2024 gives "1523_240305". A refused record gets such a name
        // too if both parts could be read.
        const QString stem =
            record.parse.date.isValid() && !record.parse.labNumberText.isEmpty()
                ? record.parse.labNumberText + QLatin1Char('_') +
                      record.parse.date.toString(QStringLiteral("yyMMdd"))
                : QStringLiteral("refused_") + record.at.toString(QStringLiteral("yyMMdd_HHmmss"));
        // The raw copy comes first, so a record that fails later still has it.
        const Result<QString> raw = serial::keepRawRecord(m_dataFolder, stem, QStringLiteral(".txt"), bytes);
        // A failed raw copy does not stop the storing; it only shows up in the status text.
        if (raw)
            record.rawFile = raw.value();
        else
            record.rawProblem = raw.message();
        // A refused record has no parse.record and must not reach store.
        if (!record.parse.record) {
            record.kind = HandledMekRecord::Kind::Refused;
            record.message = record.parse.refusal;
            handled.append(record);
            continue;
        }
        handled.append(store(record));
    }
    return handled;
}

HandledMekRecord MekLink::store(HandledMekRecord record)
{
    // The `false` keeps Qt from opening the connection here if it is closed.
    const Result<MekOutcome> stored =
        storeMekRecord(QSqlDatabase::database(m_connectionName, false), *record.parse.record);
    if (stored && stored.value().write == MekWrite::Busy) {
        record.kind = HandledMekRecord::Kind::Waiting;
        // A retried record already has its file, so no second copy is made. If keeping it failed
        // before, it is tried again at each busy attempt.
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
    // A failure is final: the record is not queued again.
    if (!stored) {
        record.kind = HandledMekRecord::Kind::Failed;
        record.message = stored.message();
    } else {
        record.kind = stored.value().write == MekWrite::Written ? HandledMekRecord::Kind::Stored
                                                                : HandledMekRecord::Kind::NotFound;
    }
    // The waiting copy goes only after the attempt has ended, so a program that stops earlier
    // still finds it at the next start.
    serial::WaitingRecords::drop(record.waitingFile);
    record.waitingFile.clear();
    return record;
}

} // namespace orvane::hemalink
