// Statements with bound values.
#include "BoundQuery.h"

#include "DataServer.h"
#include "DateFormat.h"
#include "SqlDialect.h"
#include "StoredDay.h"
#include "UnitOfWork.h"
#include "platform/pgsql/PgDriver.h"
#include "platform/pgsql/PgValues.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>

namespace orvane {

bool isBusyError(const QSqlError &error)
{
    // SQLite's primary code: extended codes (BUSY_SNAPSHOT, LOCKED_SHAREDCACHE ...) say the same.
    // A server's SQLSTATE is five characters: 55P03 is a lock waited for longer than lock_timeout.
    const QString native = error.nativeErrorCode();
    if (error.type() == QSqlError::NoError)
        return false;
    if (native.size() == 5)
        return native == QLatin1String("55P03");
    const int code = native.toInt() & 0xff;
    return code == 5 || code == 6;
}

bool isLostConnectionError(const QSqlError &error)
{
    // SQLSTATE class 08 (connection exception) and the server's shutdown or termination of the
    // session; libpq reports a connection that went away mid-statement without a code.
    // 25P03: the server ended a session left idle inside a transaction (a workstation cut off).
    const QString code = error.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
        code == QLatin1String("57P02") || code == QLatin1String("57P03") || code == QLatin1String("25P03"))
        return true;
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    return text.contains(QLatin1String("server closed the connection unexpectedly")) ||
           text.contains(QLatin1String("no connection to the server")) ||
           text.contains(QLatin1String("terminating connection")) ||
           text.contains(QLatin1String("connection to server was lost"));
}

namespace {

// The first statement that failed in the open transaction of each connection (by its driver): a
// server refuses every later statement of the transaction without saying why.
QHash<const QSqlDriver *, QString> &firstFailures()
{
    static QHash<const QSqlDriver *, QString> byDriver;
    return byDriver;
}

QString failed(const QSqlQuery &q)
{
    return statementFailed(q.driver(), q.lastError(), q.lastQuery());
}

} // namespace

// A statement given more or fewer values than it has placeholders, or a text that holds a NUL, is
// refused before it goes to the database, in the same words on both engines: a server would read the
// missing values as a fault of the protocol (a lost connection, to the clerk) and cut the text at the
// NUL; SQLite would keep a NUL that every other reader of the text stops at.
QString refusedValues(const QString &sql, const QVariantList &values)
{
    return refusedValues(sql, values, pgsql::placeholderCount(sql));
}

QString refusedValues(const QString &sql, const QVariantList &values, int placeholders)
{
    if (placeholders != values.size())
        return pgsql::valueCountMessage(sql, placeholders, values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        if (v.metaType() == QMetaType::fromType<QString>() &&
            static_cast<const QString *>(v.constData())->contains(QChar(0)))
            return pgsql::nulTextMessage(sql, i);
    }
    return {};
}

bool isReadStatement(const QString &sql)
{
    static const QRegularExpression query(QStringLiteral("^\\s*(?:SELECT|WITH)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression write(QStringLiteral("\\b(?:INSERT|UPDATE|DELETE)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return query.match(sql).hasMatch() && !write.match(sql).hasMatch();
}

namespace {

QString busyText(const QSqlDriver *driver, bool read)
{
    return QString::fromUtf8(read && !UnitOfWork::isWriting(driver) ? ReadBusyMessage : BusyMessage);
}

// A lost connection in a save's words, or in a read's for a read outside any unit that writes: such a
// read saved nothing, and nothing of it was lost but the rows.
QString lostText(const QSqlDriver *driver, bool read)
{
    const QString server = serverOfConnection(driver);
    return read && !UnitOfWork::isWriting(driver) ? lostReadMessage(server) : lostConnectionMessage(server);
}

// Kept as the connection's first failure, unless a spoiled transaction refused the statement.
void keepFirstFailure(const QSqlDriver *driver, const QSqlError &error, const QString &text)
{
    if (driver && error.nativeErrorCode() != QLatin1String("25P02") && !firstFailures().contains(driver))
        firstFailures().insert(driver, text);
}

// The driver closes a server connection that it found lost; what follows fails without a word.
bool connectionGone(const QSqlDriver *driver, const QSqlError &error)
{
    return (pgsql::isServerDriver(driver) && !driver->isOpen()) || isLostConnectionError(error);
}

} // namespace

bool isBusyMessage(const QString &message)
{
    return message == QLatin1String(BusyMessage) || message == QLatin1String(ReadBusyMessage);
}

QString failureText(const QSqlError &error, const QSqlDriver *driver)
{
    if (isBusyError(error))
        return busyText(driver, true);
    if (isLostConnectionError(error))
        return lostConnectionMessage(serverOfConnection(driver));
    return error.text();
}

QString failureText(const QSqlQuery &q)
{
    // libpq gave the connection up in words of its own (a silent network, a stream it could not
    // read): the server's session is gone with the action.
    if (connectionGone(q.driver(), q.lastError()))
        return lostText(q.driver(), isReadStatement(q.lastQuery()));
    if (isBusyError(q.lastError()))
        return busyText(q.driver(), isReadStatement(q.lastQuery()));
    return failureText(q.lastError(), q.driver());
}

QString takeFirstFailure(const QSqlDriver *driver)
{
    return firstFailures().take(driver);
}

QString statementFailed(const QSqlDriver *driver, const QSqlError &error, const QString &sql)
{
    return statementFailed(driver, error, sql, !isReadStatement(sql));
}

QString statementFailed(const QSqlDriver *driver, const QSqlError &error, const QString &sql,
                        bool actionWrites)
{
    if (pgsql::isServerDriver(driver) && !driver->isOpen())
        return lostText(driver, !actionWrites);
    QString text;
    if (isBusyError(error))
        text = busyText(driver, !actionWrites);
    else if (isLostConnectionError(error))
        text = lostText(driver, !actionWrites);
    else if (isReadStatement(sql))
        text = QStringLiteral("%1: %2").arg(QLatin1String(ReadFailedPrefix), failureText(error, driver));
    else
        text = failureText(error, driver);
    keepFirstFailure(driver, error, text);
    return text;
}

qsizetype rowsPerInsert(const QSqlDatabase &db, qsizetype columns)
{
    return std::max<qsizetype>(1, dialectOf(db).valuesPerInsert() / std::max<qsizetype>(1, columns));
}

QVariant boundValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QString>() && !value.isNull() &&
        static_cast<const QString *>(value.constData())->isNull())
        return QString(QLatin1String(""));
    return value;
}

Result<> prepareBound(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql))
        return Result<>::failed(failed(q));
    return {};
}

Result<> runBound(QSqlQuery &q, const QVariantList &values)
{
    if (const QString refused = refusedValues(q.lastQuery(), values); !refused.isEmpty()) {
        if (q.driver() && !firstFailures().contains(q.driver()))
            firstFailures().insert(q.driver(), refused);
        return Result<>::failed(refused);
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), boundValue(values.at(i)));
    if (!q.exec())
        return Result<>::failed(failed(q));
    return {};
}

Result<> rowsEnded(QSqlQuery &q)
{
    return rowsEnded(q.driver(), q.lastError());
}

Result<> rowsEnded(const QSqlDriver *driver, const QSqlError &error)
{
    if (!error.isValid())
        return {};
    // Rows had come: whatever the statement, what failed is a read.
    QString text;
    if (connectionGone(driver, error))
        text = lostText(driver, true);
    else if (isBusyError(error))
        text = busyText(driver, true);
    else
        text = QStringLiteral("%1: %2").arg(QLatin1String(ReadFailedPrefix), error.text());
    keepFirstFailure(driver, error, text);
    return Result<>::failed(text);
}

QString bindMarks(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

Result<> insertRows(const QSqlDatabase &db, std::string_view table, std::span<const schema::Column> columns,
                    const QList<QVariantList> &rows)
{
    const qsizetype perStatement = rowsPerInsert(db, qsizetype(columns.size()));
    QSqlQuery q(db);
    qsizetype prepared = 0;
    for (qsizetype start = 0; start < rows.size(); start += perStatement) {
        const qsizetype count = std::min(perStatement, rows.size() - start);
        if (count != prepared) {
            if (Result<> o = prepareBound(q, schema::insertStatement(table, columns, count)); !o)
                return o;
            prepared = count;
        }
        QVariantList values;
        values.reserve(count * qsizetype(columns.size()));
        for (qsizetype r = start; r < start + count; ++r) {
            Q_ASSERT(rows.at(r).size() == qsizetype(columns.size()));
            values += rows.at(r);
        }
        if (Result<> o = runBound(q, values); !o)
            return o;
    }
    return {};
}

Result<> execBound(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (Result<> prepared = prepareBound(q, sql); !prepared)
        return prepared;
    return runBound(q, values);
}

Result<> execStatement(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    return execBound(q, sql, values);
}

Result<> readBound(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    q.setForwardOnly(true);
    return execBound(q, sql, values);
}

Result<> whileDoing(const QString &doing, Result<> outcome)
{
    if (!outcome.isFailed() || isBusyMessage(outcome.message()) ||
        outcome.message().startsWith(QLatin1String(LostConnectionPrefix)))
        return outcome;
    return Result<>::failed(doing + QStringLiteral(": ") + outcome.message());
}

QString columnText(const QSqlQuery &q, int column)
{
    return q.isNull(column) ? QString() : q.value(column).toString();
}

qint32 columnInt(const QSqlQuery &q, int column)
{
    return q.isNull(column) ? 0 : q.value(column).toInt();
}

double columnNumber(const QSqlQuery &q, int column)
{
    return q.isNull(column) ? 0.0 : q.value(column).toDouble();
}

QDate dateOf(const QVariant &stored)
{
    return stored.isNull() ? QDate() : storedDay(stored.toString());
}

QDate columnDate(const QSqlQuery &q, int column)
{
    return dateOf(q.value(column));
}

QString dayStart(const QDate &day)
{
    return isoDateTime(QDateTime(day, QTime(0, 0)));
}

QVariant dateValue(const QDate &day)
{
    return day.isValid() ? QVariant(dayStart(day)) : QVariant(QMetaType::fromType<QString>());
}

QVariantList periodValues(const QDate &first, const QDate &last)
{
    return {dayStart(first), dayStart(last.addDays(1))};
}

} // namespace orvane
