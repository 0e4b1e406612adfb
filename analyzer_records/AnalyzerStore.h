// Writing one analyzer record into its document in one unit of work, as it arrives or after it waited,
// and telling a failure that may pass (the record then waits) from one that will not.
#pragma once

#include "AnalyzerRecordStatus.h"

#include "platform/base/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

// The document an analyzer record goes into.
struct AnalyzerDocument
{
    qint32 documentId = 0;
    qint32 patientId = 0;
    qint32 testId = 0;
};

class StatementBatch;

// What an analyzer's store gives for one record. The search runs on the query it is handed, so that
// the cause of a failure can be read from it.
struct AnalyzerWriter
{
    // The record's document by the analyzer's own rule; none when it has none.
    std::function<Result<std::optional<AnalyzerDocument>>(QSqlQuery &q)> find;
    // The statements that write the record's results into that document, sent with the commit.
    std::function<void(StatementBatch &writes, const AnalyzerDocument &document)> write;
};

// A record as it arrives is written by its analyzer's rule. One that waited is written only where no
// one can have typed a value since it arrived: into its document as it was then (`documentState`,
// analyzerDocumentState at its arrival), into a document that no save has given results yet, or into
// one whose last save was the write of a record of the same link that arrived before it (among
// themselves the records keep the live rule: the later one wins). When the state could not be read at
// arrival (the data was away), only the last two hold. Whether someone saved is read from the data
// (DOCSAVES), never from a clock. A record with a `recordKey` is written with it and the digest of its
// bytes; one that waited whose key is written already with the same bytes is not written again. Any
// other record under a key written already is a new one: it waits for a key of its own (KeyTaken).
struct AnalyzerWriteRule
{
    bool waited = false;
    QString documentState;
    QString recordKey;
    QString recordDigest; // analyzerRecordDigest of its bytes
};

// A record's key: its link's stream and the place of its first byte in it ("k3x9a.4520").
QString analyzerRecordKey(const QString &stream, qint64 position);
// What tells a record's bytes from another's under the same key.
QString analyzerRecordDigest(const QByteArray &bytes);
// Whether `key` names a record of the same stream as `than` that came before it.
bool analyzerRecordBefore(const QString &key, const QString &than);

enum class AnalyzerWrite {
    Written,
    WrittenBefore, // its key was written already (before its program stopped): nothing written again
    KeyTaken,      // its key names another record written already: nothing written, it needs another key
    NotFound,      // no document for the record: nothing written
    Changed,       // it waited, and its document changed after it arrived: nothing written
    Waits,         // a failure that may pass (a lock, the data server away, a full disk): nothing written
    Failed,        // any other failure: nothing written
};

struct AnalyzerStored
{
    AnalyzerWrite write = AnalyzerWrite::Failed;
    AnalyzerDocument document;
    QString message;                        // why it waits or failed
    AnalyzerWait wait = AnalyzerWait::Disk; // for Waits
};

// Finds the record's document and writes into it, in one unit of work: a failure leaves nothing.
AnalyzerStored storeAnalyzerRecord(QSqlDatabase db, const AnalyzerWriter &writer,
                                   const AnalyzerWriteRule &rule = {});

// Records that arrive together, in one unit of work: one commit for all. The outcomes of the first
// ones, in their order; from a record whose document an earlier one of them writes on, the rest are
// left for storeAnalyzerRecord, one after the other. None when the unit failed at any point (nothing
// is written then): each record is then stored on its own, so that one that fails fails alone.
QList<AnalyzerStored> storeAnalyzerRecords(QSqlDatabase db, const QList<AnalyzerWriter> &writers,
                                           const QList<AnalyzerWriteRule> &rules);

// The state of the record's document now (of its header and every result row; "no document" is a
// state too), as a short text of letters and digits.
Result<QString> analyzerDocumentState(QSqlDatabase db, const AnalyzerWriter &writer);

// A link whose received bytes cannot be kept on disk is marked so in the data while that lasts, so that
// its next start can tell what a stop meanwhile cost. `link` names the link (its computer and folder).
struct AnalyzerJournalMark
{
    QDateTime since;
    QString problem;
};
// In one unit: takes the mark an earlier run of `link` left (when `takeEarlier`; none when it left
// none), then leaves `now` as its mark, or none.
Result<std::optional<AnalyzerJournalMark>> markAnalyzerJournal(QSqlDatabase db, const QString &link,
                                                               bool takeEarlier,
                                                               const std::optional<AnalyzerJournalMark> &now);

// A statement's failure that goes away without the program doing anything different: another
// program's lock, a lost or refused connection, a server shutting down or out of room, a full disk,
// a read or write error of the disk.
bool failureMayPass(const QSqlError &error);

} // namespace orvane
