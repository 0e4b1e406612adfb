// Writing an analyzer record, live or after it waited.
#include "AnalyzerStore.h"

#include "core/BoundQuery.h"
#include "core/Clock.h"
#include "core/DataServer.h"
#include "core/DateFormat.h"
#include "core/DocumentSaves.h"
#include "core/StatementBatch.h"
#include "core/UnitOfWork.h"
#include "platform/pgsql/PgDriver.h"

#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>
#include <iterator>

#include <sqlite3.h>

namespace orvane {

namespace {

// SQLite's primary codes of the failures that pass: busy, locked, read-only (a disk remounted), I/O
// error, full, cannot open (a share away), the WAL's locking protocol.
constexpr int PassingSqliteCodes[] = {SQLITE_BUSY, SQLITE_LOCKED,   SQLITE_READONLY, SQLITE_IOERR,
                                      SQLITE_FULL, SQLITE_CANTOPEN, SQLITE_PROTOCOL};

// A unit's commit reports only a text: the lock, a lost connection, another workstation's
// conflict, or SQLite's own words (English whatever the locale, sqlite3_errstr).
bool messageMayPass(const QString &message)
{
    if (message == QLatin1String(BusyMessage) || message.startsWith(QLatin1String(LostConnectionPrefix)) ||
        message.startsWith(QLatin1String("Another workstation was saving")))
        return true;
    for (const int code : PassingSqliteCodes)
        if (message.contains(QLatin1String(sqlite3_errstr(code))))
            return true;
    return false;
}

// What kind of wait a passing failure is: the lock, the server, or the disk.
AnalyzerWait waitOf(const QString &message, const QSqlError &error = {})
{
    const QString code = error.nativeErrorCode();
    if (message == QLatin1String(BusyMessage) ||
        message.startsWith(QLatin1String("Another workstation was saving")) || isBusyError(error) ||
        code == QLatin1String("40001") || code == QLatin1String("40P01"))
        return AnalyzerWait::Locked;
    if (message.startsWith(QLatin1String(LostConnectionPrefix)) || isLostConnectionError(error) ||
        (code.size() == 5 && (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57")))))
        return AnalyzerWait::Away;
    return AnalyzerWait::Disk;
}

// Another session wrote the same key first (its lookup and this one's crossed on a server).
bool keyTakenMeanwhile(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("23505") || code == QString::number(SQLITE_CONSTRAINT_PRIMARYKEY);
}

AnalyzerStored failure(const QSqlQuery &q, const QString &message, const AnalyzerDocument &document = {})
{
    if (failureMayPass(q.lastError()) || messageMayPass(message))
        return {AnalyzerWrite::Waits, document, message, waitOf(message, q.lastError())};
    return {AnalyzerWrite::Failed, document, message};
}

struct DocumentState
{
    QString state;
    qint32 documentId = 0;
    int saves = 0;      // the document's saves (DOCSAVES), 0 when none since its registration
    QString lastRecord; // the key of the record whose write was the last save
};

// The header's completion mark and save time, its saves, and every result row, as one digest, after
// the document's id: "<id>x<digest>", "0x<digest>" for no document.
Result<DocumentState> documentState(QSqlQuery &q, const std::optional<AnalyzerDocument> &document)
{
    QByteArray text = "none";
    DocumentState state;
    if (document) {
        state.documentId = document->documentId;
        text = "document " + QByteArray::number(document->documentId);
        if (Result<> o =
                readBound(q,
                          QStringLiteral("SELECT H.MarkComplete, H.CurrentDate, S.Saves, S.LastRecord "
                                         "FROM DOCHDR H LEFT JOIN DOCSAVES S "
                                         "ON S.DOCHDR_lDocumentId = H.DOCHDR_lDocumentId "
                                         "WHERE H.DOCHDR_lDocumentId = ?"),
                          {document->documentId});
            !o)
            return o;
        if (q.next()) {
            state.saves = columnInt(q, 2);
            state.lastRecord = columnText(q, 3);
            text += '\x1f' + columnText(q, 0).toUtf8() + '\x1f' + columnText(q, 1).toUtf8() + '\x1f' +
                    QByteArray::number(state.saves) + '\x1f' + state.lastRecord.toUtf8();
        }
        if (q.lastError().isValid())
            return Result<DocumentState>::failed(failureText(q));
        if (Result<> o = readBound(q,
                                   QStringLiteral("SELECT DOCDET_lFieldNo, DOCDET_tFieldValue FROM DOCDET "
                                                  "WHERE DOCDET_lHeaderId = ? ORDER BY 1, 2"),
                                   {document->documentId});
            !o)
            return o;
        const Result<> fields = forEachRow(q, [&] {
            text += '\x1e' + q.value(0).toByteArray() + '=' +
                    (q.isNull(1) ? QByteArray("\x1d") : q.value(1).toString().toUtf8());
        });
        if (!fields)
            return Result<DocumentState>(fields);
    }
    state.state =
        QString::number(state.documentId) + QLatin1Char('x') +
        QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16));
    return state;
}

// The document a state names; 0 for none, or a state of an older version that does not say.
qint32 documentOf(const QString &state)
{
    bool number = false;
    const qint32 id = state.section(QLatin1Char('x'), 0, 0).toInt(&number);
    return number && state.contains(QLatin1Char('x')) ? id : 0;
}

// Whether a record that waited may be written now: no one can have typed into its document since
// it arrived. With no document now, whether "not found" is the live answer (the document of its
// arrival, if any, was completed by an earlier record of this link) rather than a change by hand.
Result<bool> untouchedSinceArrival(QSqlQuery &q, const AnalyzerWriteRule &rule,
                                   const std::optional<AnalyzerDocument> &document, const DocumentState &now)
{
    const bool known = !rule.documentState.isEmpty();
    if (known && now.state == rule.documentState)
        return true;
    if (document)
        return now.saves == 0 || analyzerRecordBefore(now.lastRecord, rule.recordKey);
    if (!known)
        return true;
    const qint32 before = documentOf(rule.documentState);
    if (before == 0)
        return false;
    if (Result<> o = readBound(
            q, QStringLiteral("SELECT LastRecord FROM DOCSAVES WHERE DOCHDR_lDocumentId = ?"), {before});
        !o)
        return o;
    const QString last = q.next() ? columnText(q, 0) : QString();
    if (Result<> o = rowsEnded(q); !o)
        return o;
    return analyzerRecordBefore(last, rule.recordKey);
}

} // namespace

QString analyzerRecordKey(const QString &stream, qint64 position)
{
    return stream + QLatin1Char('.') + QString::number(position);
}

QString analyzerRecordDigest(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool analyzerRecordBefore(const QString &key, const QString &than)
{
    const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || than.isEmpty() || than.left(dot + 1) != key.left(dot + 1))
        return false;
    bool a = false;
    bool b = false;
    const qint64 position = key.mid(dot + 1).toLongLong(&a);
    const qint64 thanPosition = than.mid(dot + 1).toLongLong(&b);
    return a && b && position < thanPosition;
}

bool failureMayPass(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    // SQLite reports every failed step as a connection error: the codes tell.
    if (isBusyError(error) || isLostConnectionError(error))
        return true;
    const QString code = error.nativeErrorCode();
    if (code.size() == 5) {
        // SQLSTATE: connection (08), insufficient resources (53), operator intervention (57), system
        // error (58), a conflict with another session, a read-only server (a standby), idle too long.
        static const QStringList classes{QStringLiteral("08"), QStringLiteral("53"), QStringLiteral("57"),
                                         QStringLiteral("58")};
        static const QStringList codes{QStringLiteral("40001"), QStringLiteral("40P01"),
                                       QStringLiteral("55P03"), QStringLiteral("25006"),
                                       QStringLiteral("25P03")};
        return classes.contains(code.left(2)) || codes.contains(code);
    }
    bool number = false;
    const int primary = code.toInt(&number) & 0xff;
    return number && std::find(std::begin(PassingSqliteCodes), std::end(PassingSqliteCodes), primary) !=
                         std::end(PassingSqliteCodes);
}

Result<QString> analyzerDocumentState(QSqlDatabase db, const AnalyzerWriter &writer)
{
    // A connection the failed write left closed (a server away) cannot be read either.
    if (!db.isOpen())
        return Result<QString>::failed(QStringLiteral("The data is not open."));
    QSqlQuery q(db);
    const Result<std::optional<AnalyzerDocument>> found = writer.find(q);
    if (!found)
        return found.outcome();
    const Result<DocumentState> state = documentState(q, found.value());
    if (!state)
        return state.outcome();
    return state.value().state;
}

namespace {

// What a record's unit does with it: nothing (written before, no document, changed, or a failure), or
// write it into `document` (Written).
AnalyzerStored decide(QSqlQuery &q, const AnalyzerWriter &writer, const AnalyzerWriteRule &rule)
{
    if (!rule.recordKey.isEmpty()) {
        if (Result<> o =
                readBound(q,
                          QStringLiteral("SELECT DOCHDR_lDocumentId, RecordDigest FROM ANALYZERSTORED "
                                         "WHERE RecordKey = ?"),
                          {rule.recordKey});
            !o)
            return failure(q, o.message());
        if (q.next()) {
            const AnalyzerDocument written{columnInt(q, 0), 0, 0};
            const QString digest = columnText(q, 1);
            q.finish();
            // Only a record tried again (it waited, or a stopped run left it) can have been written
            // already, and only with its own bytes. A key written before digests were kept counts as
            // the record's own, as it did then.
            if (rule.waited && (digest.isEmpty() || digest == rule.recordDigest))
                return {AnalyzerWrite::WrittenBefore, written, {}};
            return {AnalyzerWrite::KeyTaken, written,
                    QStringLiteral("its key %1 names another record already stored").arg(rule.recordKey)};
        }
        if (Result<> o = rowsEnded(q); !o)
            return failure(q, o.message());
    }
    const Result<std::optional<AnalyzerDocument>> found = writer.find(q);
    if (!found)
        return failure(q, found.message());
    const std::optional<AnalyzerDocument> document = found.value();
    if (rule.waited) {
        const Result<DocumentState> now = documentState(q, document);
        if (!now)
            return failure(q, now.message());
        const Result<bool> untouched = untouchedSinceArrival(q, rule, document, now.value());
        if (!untouched)
            return failure(q, untouched.message());
        if (!untouched.value())
            return {AnalyzerWrite::Changed, document.value_or(AnalyzerDocument{}), {}};
    }
    q.finish();
    if (!document)
        return {AnalyzerWrite::NotFound, {}, {}};
    return {AnalyzerWrite::Written, *document, {}};
}

// The record's results, its document's save and its key, sent with the commit.
void addWrites(StatementBatch &writes, const AnalyzerWriter &writer, const AnalyzerWriteRule &rule,
               const AnalyzerDocument &document)
{
    writer.write(writes, document);
    const QVariant key = rule.recordKey.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : rule.recordKey;
    writes.add(documentSaveSql(), {document.documentId, key});
    if (!rule.recordKey.isEmpty())
        writes.add(QStringLiteral("INSERT INTO ANALYZERSTORED (RecordKey, DOCHDR_lDocumentId, StoredAt, "
                                  "RecordDigest) VALUES (?, ?, ?, ?)"),
                   {rule.recordKey, document.documentId, isoDateTime(Clock::now()), rule.recordDigest});
}

// A unit that cannot begin meets a lock, a server away or a disk that fails: all pass.
AnalyzerStored notBegun(const QSqlDatabase &db, const UnitOfWork &unit)
{
    const AnalyzerWait wait = waitOf(unit.message());
    return {AnalyzerWrite::Waits,
            {},
            unit.message(),
            wait == AnalyzerWait::Disk && pgsql::isServerConnection(db) ? AnalyzerWait::Away : wait};
}

AnalyzerStored commitFailure(const StatementBatch &writes, const Result<> &outcome,
                             const AnalyzerDocument &document)
{
    if (keyTakenMeanwhile(writes.error()))
        return {AnalyzerWrite::KeyTaken, document, outcome.message()};
    if (failureMayPass(writes.error()) || messageMayPass(outcome.message()))
        return {AnalyzerWrite::Waits, document, outcome.message(), waitOf(outcome.message(), writes.error())};
    return {AnalyzerWrite::Failed, document, outcome.message()};
}

} // namespace

AnalyzerStored storeAnalyzerRecord(QSqlDatabase db, const AnalyzerWriter &writer,
                                   const AnalyzerWriteRule &rule)
{
    UnitOfWork unit(db);
    if (!unit.ok())
        return notBegun(db, unit);
    QSqlQuery q(db);
    const AnalyzerStored decided = decide(q, writer, rule);
    if (decided.write != AnalyzerWrite::Written) {
        unit.rollback();
        return decided;
    }
    // The writes and the commit in one round trip on a server.
    StatementBatch writes(db);
    addWrites(writes, writer, rule, decided.document);
    if (Result<> o = unit.commit(writes); !o)
        return commitFailure(writes, o, decided.document);
    return decided;
}

QList<AnalyzerStored> storeAnalyzerRecords(QSqlDatabase db, const QList<AnalyzerWriter> &writers,
                                           const QList<AnalyzerWriteRule> &rules)
{
    Q_ASSERT(writers.size() == rules.size());
    UnitOfWork unit(db);
    if (!unit.ok())
        return {};
    QSqlQuery q(db);
    StatementBatch writes(db);
    QList<AnalyzerStored> outcomes;
    QList<qint32> written;
    for (qsizetype i = 0; i < writers.size(); ++i) {
        const AnalyzerStored decided = decide(q, writers[i], rules[i]);
        if (decided.write == AnalyzerWrite::Waits || decided.write == AnalyzerWrite::Failed ||
            decided.write == AnalyzerWrite::KeyTaken) {
            unit.rollback();
            return {};
        }
        // A second record for a document this unit writes would read it as it was before the first:
        // it goes after the commit, as it would live.
        if (decided.write == AnalyzerWrite::Written && written.contains(decided.document.documentId))
            break;
        if (decided.write == AnalyzerWrite::Written) {
            addWrites(writes, writers[i], rules[i], decided.document);
            written << decided.document.documentId;
        }
        outcomes << decided;
    }
    q.finish();
    if (writes.isEmpty()) {
        unit.rollback();
        return outcomes;
    }
    if (Result<> o = unit.commit(writes); !o)
        return {};
    return outcomes;
}

Result<std::optional<AnalyzerJournalMark>> markAnalyzerJournal(QSqlDatabase db, const QString &link,
                                                               bool takeEarlier,
                                                               const std::optional<AnalyzerJournalMark> &now)
{
    UnitOfWork unit(db);
    if (!unit.ok())
        return unit.status();
    QSqlQuery q(db);
    std::optional<AnalyzerJournalMark> earlier;
    if (takeEarlier) {
        if (Result<> o = readBound(
                q, QStringLiteral("SELECT Since, Problem FROM ANALYZERJOURNAL WHERE Link = ?"), {link});
            !o)
            return o;
        if (q.next())
            earlier = AnalyzerJournalMark{
                QDateTime::fromString(columnText(q, 0), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                columnText(q, 1)};
        if (Result<> o = rowsEnded(q); !o)
            return o;
    }
    if (Result<> o = execBound(q, QStringLiteral("DELETE FROM ANALYZERJOURNAL WHERE Link = ?"), {link}); !o)
        return o;
    if (now)
        if (Result<> o = execBound(
                q, QStringLiteral("INSERT INTO ANALYZERJOURNAL (Link, Since, Problem) VALUES (?, ?, ?)"),
                {link, isoDateTime(now->since), now->problem});
            !o)
            return o;
    if (Result<> o = unit.commit(); !o)
        return o;
    return earlier;
}

} // namespace orvane
