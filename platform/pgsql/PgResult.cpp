// A statement's run: the text alone, or the text and its bound values in one message.
#include "PgResult.h"

#include "PgDriver.h"
#include "PgSession.h"
#include "PgValues.h"

#include <QSqlField>
#include <QSqlRecord>

#include <libpq-fe.h>

#include <optional>
#include <vector>

namespace orvane::pgsql {

namespace {

// libpq shows the line of the statement where the server found the fault only for a text it sent with
// the request; for a prepared statement it says " at character N". The line is shown the same way.
QString withStatementLine(QString message, const QByteArray &statement, const PGresult *result)
{
    const char *position = result ? PQresultErrorField(result, PG_DIAG_STATEMENT_POSITION) : nullptr;
    const QString marker =
        position ? QStringLiteral(" at character %1").arg(QLatin1String(position)) : QString();
    const qsizetype firstLineEnd = message.indexOf(QLatin1Char('\n'));
    const qsizetype markerAt = marker.isEmpty() ? -1 : message.indexOf(marker);
    if (markerAt < 0 || (firstLineEnd >= 0 && markerAt > firstLineEnd))
        return message;
    const QString text = QString::fromUtf8(statement);
    const qsizetype at = QByteArrayView(position).toInt() - 1;
    if (at < 0 || at > text.size())
        return message;
    const qsizetype lineStart = at == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
    qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), at);
    if (lineEnd < 0)
        lineEnd = text.size();
    QString line = text.mid(lineStart, lineEnd - lineStart);
    qsizetype column = at - lineStart;
    // A long line is cut around the place, as libpq cuts it.
    constexpr qsizetype Around = 30;
    if (column > Around) {
        line = QStringLiteral("...") + line.mid(column - Around);
        column = Around + 3;
    }
    if (line.size() > column + Around + 3)
        line = line.left(column + Around) + QStringLiteral("...");
    const QString prefix = QStringLiteral("LINE %1: ").arg(text.left(lineStart).count(QLatin1Char('\n')) + 1);
    message.remove(markerAt, marker.size());
    const qsizetype insertAt = firstLineEnd < 0 ? message.size() : firstLineEnd - marker.size();
    message.insert(insertAt, QLatin1Char('\n') + prefix + line + QLatin1Char('\n') +
                                 QString(prefix.size() + column, QLatin1Char(' ')) + QLatin1Char('^'));
    return message;
}

} // namespace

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
    if (message.isEmpty())
        message = what;
    return QSqlError(what == message ? QString() : what, message, type, code);
}

PgResult::PgResult(const PgDriver *driver) : QSqlResult(driver) {}

PgResult::~PgResult()
{
    clearRows();
}

QVariant PgResult::handle() const
{
    return {};
}

PGconn *PgResult::connection()
{
    const auto *d = static_cast<const PgDriver *>(driver());
    return d ? d->connection() : nullptr;
}

void PgResult::clearRows()
{
    PQclear(m_rows);
    m_rows = nullptr;
    m_rowCount = 0;
}

bool PgResult::take(PGresult *answer, const QByteArray &statement)
{
    switch (answer ? PQresultStatus(answer) : PGRES_FATAL_ERROR) {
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

PGconn *PgResult::startRun()
{
    clearRows();
    setAt(QSql::BeforeFirstRow);
    setActive(false);
    PGconn *conn = connection();
    if (!conn)
        setLastError(statementError(QString(), nullptr, nullptr));
    return conn;
}

bool PgResult::reset(const QString &sql)
{
    PGconn *conn = startRun();
    return conn && take(PQexec(conn, sql.toUtf8().constData()));
}

bool PgResult::prepare(const QString &sql)
{
    // Nothing goes to the server until the values are there: the statement and its values then
    // travel together.
    clearRows();
    setAt(QSql::BeforeFirstRow);
    setActive(false);
    m_statement = numberedPlaceholders(sql, &m_placeholders);
    return true;
}

bool PgResult::exec()
{
    PGconn *conn = startRun();
    if (!conn)
        return false;
    const QList<QVariant> &values = boundValues();
    std::vector<std::optional<QByteArray>> texts;
    std::vector<const char *> pointers;
    texts.reserve(size_t(values.size()));
    pointers.reserve(size_t(values.size()));
    for (const QVariant &v : values) {
        texts.push_back(parameterText(v));
        pointers.push_back(texts.back() ? texts.back()->constData() : nullptr);
    }
    return take(static_cast<const PgDriver *>(driver())->session()->run(m_statement, int(pointers.size()),
                                                                        pointers.data()),
                m_statement);
}

QVariant PgResult::data(int field)
{
    if (!m_rows || at() < 0 || at() >= m_rowCount || field < 0 || field >= PQnfields(m_rows))
        return {};
    const Oid type = PQftype(m_rows, field);
    if (PQgetisnull(m_rows, at(), field))
        return QVariant(columnType(type));
    return columnValue(type, PQgetvalue(m_rows, at(), field), PQgetlength(m_rows, at(), field));
}

bool PgResult::isNull(int field)
{
    if (!m_rows || at() < 0 || at() >= m_rowCount || field < 0 || field >= PQnfields(m_rows))
        return true;
    return PQgetisnull(m_rows, at(), field);
}

bool PgResult::fetch(int row)
{
    if (!isActive() || !isSelect() || row < 0 || row >= m_rowCount)
        return false;
    setAt(row);
    return true;
}

bool PgResult::fetchFirst()
{
    return fetch(0);
}

bool PgResult::fetchLast()
{
    return fetch(m_rowCount - 1);
}

int PgResult::size()
{
    return isActive() && isSelect() ? m_rowCount : -1;
}

int PgResult::numRowsAffected()
{
    return m_rows ? QByteArrayView(PQcmdTuples(m_rows)).toInt() : -1;
}

QSqlRecord PgResult::record() const
{
    QSqlRecord fields;
    if (!isActive() || !isSelect() || !m_rows)
        return fields;
    for (int i = 0, n = PQnfields(m_rows); i < n; ++i)
        fields.append(QSqlField(QString::fromUtf8(PQfname(m_rows, i)), columnType(PQftype(m_rows, i))));
    return fields;
}

void PgResult::detachFromResultSet()
{
    clearRows();
}

} // namespace orvane::pgsql
