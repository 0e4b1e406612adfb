// A statement's run: the text alone, or the text and its bound values in one message.
#include "PgResult.h"

#include "PgDriver.h"
#include "PgSession.h"
#include "PgValues.h"

#include <QSqlField>
#include <QSqlRecord>

#include <libpq-fe.h>

#include <optional>
#include <utility>
#include <vector>

namespace orvane::pgsql {

namespace {

// libpq shows the line of the statement where the server found the fault only for a text it sent with
// the request; for a prepared statement it says " at character N". The line is shown the same way.
QString withStatementLine(QString message, const QByteArray &statement, const PGresult *result)
{
    // The server counts characters from 1. Without a result or a position the marker stays empty
    // and the message goes back unchanged.
    const char *position = result ? PQresultErrorField(result, PG_DIAG_STATEMENT_POSITION) : nullptr;
    const QString marker =
        position ? QStringLiteral(" at character %1").arg(QLatin1String(position)) : QString();
    const qsizetype firstLineEnd = message.indexOf(QLatin1Char('\n'));
    const qsizetype markerAt = marker.isEmpty() ? -1 : message.indexOf(marker);
    // Only a marker in the first line is replaced; the same words further down belong to the
    // detail or hint.
    if (markerAt < 0 || (firstLineEnd >= 0 && markerAt > firstLineEnd))
        return message;
    const QString text = QString::fromUtf8(statement);
    const qsizetype at = QByteArrayView(position).toInt() - 1;
    if (at < 0 || at > text.size())
        return message;
    // Position 0 is handled apart because lastIndexOf takes a start of -1 as the last character.
    // With no newline before the place, -1 + 1 gives 0, the start of the text.
    const qsizetype lineStart = at == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
    qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), at);
    if (lineEnd < 0)
        lineEnd = text.size();
    QString line = text.mid(lineStart, lineEnd - lineStart);
    qsizetype column = at - lineStart;
    // A long line is cut around the place, as libpq cuts it.
    constexpr qsizetype Around = 30;
    // With column 50 the line is cut from 20 and gets "..." before it, so the place moves to 33,
    // three dots and 30 characters in.
    if (column > Around) {
        line = QStringLiteral("...") + line.mid(column - Around);
        column = Around + 3;
    }
    // The 3 counts the dots: a line is cut only where the result, dots included, comes out shorter
    // than it was.
    if (line.size() > column + Around + 3)
        line = line.left(column + Around) + QStringLiteral("...");
    const QString prefix = QStringLiteral("LINE %1: ").arg(text.left(lineStart).count(QLatin1Char('\n')) + 1);
    // firstLineEnd was found with the marker still in the message, so it moves back by the
    // marker's size: 60 becomes 44 once the 16 characters of " at character 15" are gone.
    message.remove(markerAt, marker.size());
    const qsizetype insertAt = firstLineEnd < 0 ? message.size() : firstLineEnd - marker.size();
    message.insert(insertAt, QLatin1Char('\n') + prefix + line + QLatin1Char('\n') +
                                 QString(prefix.size() + column, QLatin1Char(' ')) + QLatin1Char('^'));
    return message;
}

} // namespace

// The text comes from the result, else from the connection, else is a fixed sentence. The
// statement's line goes in before the SQLSTATE is appended, so the first line still ends where
// withStatementLine expects it.
QSqlError statementError(const QString &what, PGconn *conn, const PGresult *result, QSqlError::ErrorType type,
                         const QByteArray &statement)
{
    QString message =
        QString::fromUtf8(result ? PQresultErrorMessage(result)
                                 : (conn ? PQerrorMessage(conn) : "The connection is not open."))
            .trimmed();
    if (!statement.isEmpty())
        message = withStatementLine(message, statement, result);
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    if (!code.isEmpty())
        message += QStringLiteral(" (%1)").arg(code);
    // `what` then serves as the message, and the driver text is left empty below so that it is not
    // shown twice.
    if (message.isEmpty())
        message = what;
    return QSqlError(what == message ? QString() : what, message, type, code);
}

PgResult::PgResult(const PgDriver *driver) : QSqlResult(driver) {}

PgResult::~PgResult()
{
    clearRows();
}

Session *PgResult::session() const
{
    const auto *d = static_cast<const PgDriver *>(driver());
    return d ? d->session() : nullptr;
}

QVariant PgResult::handle() const
{
    return {};
}

PGconn *PgResult::connection() const
{
    const Session *s = session();
    return s ? s->connection() : nullptr;
}

void PgResult::clearRows()
{
    // The session knows its reader by this object's address. Rows left there could reach a later
    // result created at the same address, so they are dropped before the object goes or runs
    // again.
    if (m_more)
        if (Session *s = session())
            s->stop(this);
    PQclear(m_rows);
    PQclear(m_end);
    m_rows = nullptr;
    m_end = nullptr;
    m_rowCount = 0;
    m_oneByOne = false;
    m_rowInBatch = 0;
    m_more = false;
}

// Guards every read of m_rows. Both of QtSql's positions off the rows are negative, and a
// command's answer has m_rowCount 0, so neither counts as a row.
bool PgResult::onRow() const
{
    if (!m_rows || at() < 0)
        return false;
    return m_oneByOne ? m_rowInBatch < PQntuples(m_rows) : at() < m_rowCount;
}

// Takes ownership of `answer`: it becomes m_rows, or is cleared after its error was read out.
// m_rows must be empty by then, which startRun() sees to; a null answer counts as a failure.
bool PgResult::take(PGresult *answer, const QByteArray &statement)
{
    switch (answer ? PQresultStatus(answer) : PGRES_FATAL_ERROR) {
    case PGRES_SINGLE_TUPLE:
        m_oneByOne = true;
        m_more = true;
        m_rows = answer;
        setSelect(true);
        setActive(true);
        return true;
    // A forward-only query without rows ends up here too: its first answer is already the end, so
    // it is treated as a whole answer of 0 rows.
    case PGRES_TUPLES_OK:
        m_rows = answer;
        m_rowCount = PQntuples(answer);
        setSelect(true);
        setActive(true);
        return true;
    case PGRES_COMMAND_OK:
        m_rows = answer;
        setSelect(false);
        setActive(true);
        return true;
    default:
        setLastError(statementError(QString(), connection(), answer, QSqlError::StatementError, statement));
        PQclear(answer);
        setSelect(false);
        setActive(false);
        return false;
    }
}

Session *PgResult::startRun()
{
    clearRows();
    setAt(QSql::BeforeFirstRow);
    setActive(false);
    Session *s = session();
    if (!s)
        setLastError(statementError(QString(), nullptr, nullptr));
    return s;
}

bool PgResult::reset(const QString &sql)
{
    Session *s = startRun();
    if (!s)
        return false;
    if (StatementObserver *told = statementObserver())
        told->sent(sql, {}, false);
    // The text may hold several statements, and the answer is the last one's. Rows are read whole
    // here even for a forward-only query.
    return take(s->exec(sql.toUtf8().constData()));
}

bool PgResult::prepare(const QString &sql)
{
    // Nothing goes to the server until the values are there: the statement and its values then
    // travel together.
    clearRows();
    setAt(QSql::BeforeFirstRow);
    setActive(false);
    // A faulty statement is not noticed here; its error comes from exec().
    m_statement = numberedPlaceholders(sql, &m_placeholders);
    return true;
}

bool PgResult::exec()
{
    // Comes before the checks, so a refused run leaves no rows of the previous one to be read.
    Session *s = startRun();
    if (!s)
        return false;
    const QList<QVariant> &values = boundValues();
    // The server would take fewer values as a fault of the protocol (08P01), more as too many: both are
    // the statement's fault, told before anything is sent.
    if (values.size() != m_placeholders) {
        setLastError(QSqlError(QString(), valueCountMessage(lastQuery(), m_placeholders, values.size()),
                               QSqlError::StatementError));
        return false;
    }
    const ParameterTexts parameters = parameterTexts(values);
    // libpq takes a text value up to its first NUL byte, so a value with one inside would arrive
    // cut short.
    if (parameters.nulAt >= 0) {
        setLastError(
            QSqlError(QString(), nulTextMessage(lastQuery(), parameters.nulAt), QSqlError::StatementError));
        return false;
    }
    if (StatementObserver *told = statementObserver())
        told->sent(lastQuery(), values, true);
    const int count = int(parameters.pointers.size());
    // The pointers belong to `parameters`, which has to live until the session's call returns.
    const char *const *texts = parameters.pointers.data();
    return take(isForwardOnly() ? s->start(m_statement, count, texts, this)
                                : s->run(m_statement, count, texts),
                m_statement);
}

// Moves m_rows or m_rowInBatch but not at(): the caller follows each success with setAt(), or the
// two drift apart.
bool PgResult::advance()
{
    // Rows read ahead come as one answer. With three in it, m_rowInBatch goes 0, 1, 2 without
    // asking the session, and only then is next() called.
    if (m_oneByOne && m_rows && m_rowInBatch + 1 < PQntuples(m_rows)) {
        ++m_rowInBatch;
        return true;
    }
    if (!m_more)
        return false;
    // Cleared first, so that after the end or a failure the session is not asked again; only a new
    // row sets it back.
    m_more = false;
    Session *s = session();
    PGresult *answer = s ? s->next(this) : nullptr;
    const ExecStatusType status = answer ? PQresultStatus(answer) : PGRES_FATAL_ERROR;
    // A row, or the rows read ahead for this query while another statement ran.
    if (status == PGRES_SINGLE_TUPLE || (status == PGRES_TUPLES_OK && PQntuples(answer) > 0)) {
        m_more = true;
        m_rowInBatch = 0;
        PQclear(std::exchange(m_rows, answer));
        return true;
    }
    // An answer without rows is the end. It is kept for its count, while m_rows still holds the
    // last row.
    if (status == PGRES_TUPLES_OK) {
        m_end = answer;
        return false;
    }
    // A failure half way, or a connection closed under the rows.
    setLastError(answer
                     ? statementError(QString(), connection(), answer, QSqlError::StatementError, m_statement)
                     : QSqlError(QString(),
                                 QStringLiteral("The rest of the rows were lost: the connection was closed "
                                                "before they were read."),
                                 QSqlError::StatementError));
    PQclear(answer);
    return false;
}

QVariant PgResult::data(int field)
{
    if (!onRow() || field < 0 || field >= PQnfields(m_rows))
        return {};
    const Oid type = PQftype(m_rows, field);
    const int row = rowInAnswer();
    // A Null keeps its column's type, so the caller gets a typed null QVariant.
    if (PQgetisnull(m_rows, row, field))
        return QVariant(columnType(type));
    return columnValue(type, PQgetvalue(m_rows, row, field), PQgetlength(m_rows, row, field),
                       numericalPrecisionPolicy());
}

QByteArrayView PgResult::sentText(int field) const
{
    if (!onRow() || field < 0 || field >= PQnfields(m_rows) || PQgetisnull(m_rows, rowInAnswer(), field))
        return {};
    // The view points into m_rows, so it is valid only until that answer is cleared: by a move to
    // a later answer, a new run or the query's end.
    return QByteArrayView(PQgetvalue(m_rows, rowInAnswer(), field),
                          PQgetlength(m_rows, rowInAnswer(), field));
}

bool PgResult::isNull(int field)
{
    if (!onRow() || field < 0 || field >= PQnfields(m_rows))
        return true;
    return PQgetisnull(m_rows, rowInAnswer(), field);
}

bool PgResult::fetch(int row)
{
    if (!isActive() || !isSelect() || row < 0)
        return false;
    if (!m_oneByOne) {
        if (row >= m_rowCount)
            return false;
        setAt(row);
        return true;
    }
    // Rows one by one go forward only, as the query asked: the first came with the answer.
    if (at() == QSql::BeforeFirstRow)
        setAt(0);
    if (row < at())
        return false;
    // From row 0, fetch(2) advances twice. If the rows end on the way, at() stays on the last row
    // reached.
    while (at() < row) {
        if (!advance())
            return false;
        setAt(at() + 1);
    }
    return onRow();
}

bool PgResult::fetchNext()
{
    // Past the last row at() is -2, and the sum of -1 is refused by fetch().
    return fetch(at() == QSql::BeforeFirstRow ? 0 : at() + 1);
}

bool PgResult::fetchFirst()
{
    return fetch(0);
}

bool PgResult::fetchLast()
{
    // An empty answer asks for row -1, which fetch() refuses.
    if (!m_oneByOne)
        return fetch(m_rowCount - 1);
    if (!fetch(at() == QSql::BeforeFirstRow ? 0 : at()))
        return false;
    while (advance())
        setAt(at() + 1);
    // At the end the last row stays the current one; after a failure there is none.
    return !lastError().isValid() && onRow();
}

int PgResult::size()
{
    // Rows that come one by one are not counted before they have all come.
    return isActive() && isSelect() && !m_oneByOne ? m_rowCount : -1;
}

int PgResult::numRowsAffected()
{
    // One by one, the count is known only once the end has come, and is -1 before. A command whose
    // tag carries no count gives 0.
    PGresult *answer = m_oneByOne ? m_end : m_rows; // libpq's PQcmdTuples takes no const
    return answer ? QByteArrayView(PQcmdTuples(answer)).toInt() : -1;
}

QSqlRecord PgResult::record() const
{
    QSqlRecord fields;
    const PGresult *columns = m_rows ? m_rows : m_end;
    if (!isActive() || !isSelect() || !columns)
        return fields;
    // The columns come with the answer even when it has no rows, so an empty result still
    // describes its fields.
    for (int i = 0, n = PQnfields(columns); i < n; ++i)
        fields.append(QSqlField(QString::fromUtf8(PQfname(columns, i)), columnType(PQftype(columns, i))));
    return fields;
}

void PgResult::detachFromResultSet()
{
    // m_statement and m_placeholders stay, so the prepared query can be executed again.
    clearRows();
}

} // namespace orvane::pgsql
