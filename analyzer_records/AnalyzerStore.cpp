// Writing an analyzer record, live or after it waited.
#include "AnalyzerStore.h"

#include "core/BoundQuery.h"
#include "core/DataServer.h"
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

AnalyzerStored failure(const QSqlQuery &q, const QString &message, const AnalyzerDocument &document = {})
{
    if (failureMayPass(q.lastError()) || messageMayPass(message))
        return {AnalyzerWrite::Waits, document, message, waitOf(message, q.lastError())};
    return {AnalyzerWrite::Failed, document, message};
}

struct DocumentState
{
    QString state;
    QDateTime saved; // CurrentDate: when the document was last saved by hand
};

// The header's completion mark and save time, and every result row, as one digest.
Result<DocumentState> documentState(QSqlQuery &q, const std::optional<AnalyzerDocument> &document)
{
    QByteArray text = "none";
    DocumentState state;
    if (document) {
        text = "document " + QByteArray::number(document->documentId);
        if (Result<> o = readBound(q,
                                   QStringLiteral("SELECT MarkComplete, CurrentDate FROM DOCHDR "
                                                  "WHERE DOCHDR_lDocumentId = ?"),
                                   {document->documentId});
            !o)
            return o;
        if (q.next()) {
            text += '\x1f' + columnText(q, 0).toUtf8() + '\x1f' + columnText(q, 1).toUtf8();
            state.saved =
                QDateTime::fromString(columnText(q, 1).left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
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
        QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16));
    return state;
}

} // namespace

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

AnalyzerStored storeAnalyzerRecord(QSqlDatabase db, const AnalyzerWriter &writer,
                                   const AnalyzerWriteRule &rule)
{
    // A unit that cannot begin meets a lock, a server away or a disk that fails: all pass.
    UnitOfWork unit(db);
    if (!unit.ok()) {
        const AnalyzerWait wait = waitOf(unit.message());
        return {AnalyzerWrite::Waits,
                {},
                unit.message(),
                wait == AnalyzerWait::Disk && pgsql::isServerConnection(db) ? AnalyzerWait::Away : wait};
    }
    QSqlQuery q(db);
    const Result<std::optional<AnalyzerDocument>> found = writer.find(q);
    if (!found)
        return failure(q, found.message());
    const std::optional<AnalyzerDocument> document = found.value();
    if (rule.waited) {
        const Result<DocumentState> now = documentState(q, document);
        if (!now)
            return failure(q, now.message());
        const bool changed = rule.documentState.isEmpty()
                                 ? document && now.value().saved.isValid() && rule.received.isValid() &&
                                       now.value().saved > rule.received
                                 : now.value().state != rule.documentState;
        if (changed) {
            unit.rollback();
            return {AnalyzerWrite::Changed, document.value_or(AnalyzerDocument{}), {}};
        }
    }
    if (!document) {
        unit.rollback();
        return {AnalyzerWrite::NotFound, {}, {}};
    }
    q.finish();
    // The writes and the commit in one round trip on a server.
    StatementBatch writes(db);
    writer.write(writes, *document);
    if (Result<> o = unit.commit(writes); !o) {
        if (failureMayPass(writes.error()) || messageMayPass(o.message()))
            return {AnalyzerWrite::Waits, *document, o.message(), waitOf(o.message(), writes.error())};
        return {AnalyzerWrite::Failed, *document, o.message()};
    }
    return {AnalyzerWrite::Written, *document, {}};
}

} // namespace orvane
