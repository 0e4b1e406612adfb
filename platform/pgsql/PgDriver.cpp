// The driver: libpq's connection and its transactions.
#include "PgDriver.h"

#include "PgResult.h"
#include "PgSession.h"
#include "PgValues.h"

#include <QLoggingCategory>
#include <QSqlError>

#include <libpq-fe.h>

#include <atomic>
#include <mutex>
#include <vector>

// Gives Qt's SQL classes a PostgreSQL driver on libpq, with a way to send several statements in
// one go. open() takes a session from the SessionKeeper, if one is set and has one for the same
// key, or else connects; close() offers the session back. Single commands and batches go through
// that session, and the StatementObserver, if set, is told of each before it is sent. exchange()
// does the work of both batch calls, runThenCommit adding a COMMIT to the same batch. Keeper and
// observer are shared by all connections of the process.
Q_DECLARE_OPAQUE_POINTER(PGconn *)
Q_DECLARE_METATYPE(PGconn *)

namespace orvane::pgsql {

namespace {

// The threshold is warning and notices are logged as info, so they stay silent until a logging
// rule turns the category on.
Q_LOGGING_CATEGORY(serverNotices, "orvane.pgsql.notice", QtWarningMsg)

// The server's notices ("there is no transaction in progress" ...) are for whoever debugs, not for
// standard error: libpq would print them there.
void takeNotice(void *, const char *message)
{
    // The text goes through "%s" because a notice may hold percent signs, which would otherwise be
    // read as a format. libpq ends its messages with a line break, hence the trimming.
    qCInfo(serverNotices, "%s", QByteArray(message).trimmed().constData());
}

// A static inside a function is made on first use, so setting the keeper works at any point of the
// program's start. The pointer is atomic because connections of several threads read it; the
// keeper is not owned here and must outlive its use.
std::atomic<SessionKeeper *> &sessionKeeper()
{
    static std::atomic<SessionKeeper *> keeper{nullptr};
    return keeper;
}

std::atomic<StatementObserver *> &observer()
{
    static std::atomic<StatementObserver *> told{nullptr};
    return told;
}

} // namespace

// May be called any number of times and from any thread; the driver is registered once. Qt takes
// over the creator object.
void registerDriver()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QSqlDatabase::registerSqlDriver(QLatin1String(DriverName), new QSqlDriverCreator<PgDriver>);
    });
}

bool isServerDriver(const QSqlDriver *driver)
{
    return qobject_cast<const PgDriver *>(driver) != nullptr;
}

bool isServerConnection(const QSqlDatabase &db)
{
    return isServerDriver(db.driver());
}

// Null for another driver's connection and for one that is closed or broken. The connection still
// belongs to the session: a caller must not finish it, nor hold it past close(), after which
// another driver may be using it.
PGconn *connectionOf(const QSqlDatabase &db)
{
    const auto *driver = qobject_cast<const PgDriver *>(db.driver());
    return driver && driver->isOpen() ? driver->connection() : nullptr;
}

// QSqlResult is no QObject, so the check is a dynamic_cast. A query of another driver gives an
// empty view.
QByteArrayView sentText(const QSqlQuery &q, int field)
{
    const auto *result = dynamic_cast<const PgResult *>(q.result());
    return result ? result->sentText(field) : QByteArrayView();
}

// Each open() and close() reads the keeper afresh, so a change also counts for connections already
// open: they hand their session to the new one. Null ends the keeping.
void setSessionKeeper(SessionKeeper *keeper)
{
    sessionKeeper() = keeper;
}

void setStatementObserver(StatementObserver *told)
{
    observer() = told;
}

StatementObserver *statementObserver()
{
    return observer();
}

PgDriver::PgDriver(QObject *parent) : QSqlDriver(parent) {}

// Goes through close(), so a driver that is destroyed while open still offers its session to the
// keeper.
PgDriver::~PgDriver()
{
    close();
}

// Qt asks this before using an ability: with Transactions false, QSqlDatabase::transaction() would
// return false without ever calling beginTransaction(). The switch has no default, so a compiler
// can warn of a feature Qt adds.
bool PgDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Transactions:
    case QuerySize:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LowPrecisionNumbers:
        return true;
    case NamedPlaceholders:
    case LastInsertId:
    case BatchOperations:
    case SimpleLocking:
    case EventNotifications:
    case FinishQuery:
    case MultipleResultSets:
    case CancelQuery:
        return false;
    }
    return false;
}

// Closes what was open, then takes a kept session or makes a new connection. On failure the last
// error is set, the open error flag is raised and no session is held.
bool PgDriver::open(const QString &database, const QString &user, const QString &password,
                    const QString &host, int port, const QString &connectOptions)
{
    close();
    const ConnectionParameters p = connectionParameters(database, user, password, host, port, connectOptions);
    if (!p.error.isEmpty()) {
        setLastError(QSqlError(QStringLiteral("Unable to connect"), p.error, QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    // Remembered for close(), which has to hand the session back under the key it was opened with.
    m_sessionKey = p.key();
    if (SessionKeeper *keeper = sessionKeeper())
        m_session = keeper->take(m_sessionKey);
    if (!m_session) {
        // libpq wants two parallel arrays ended by a null pointer. They point into the byte arrays
        // of the parameters, which live until the function returns.
        std::vector<const char *> keywords, values;
        for (qsizetype i = 0; i < p.keywords.size(); ++i) {
            keywords.push_back(p.keywords.at(i).constData());
            values.push_back(p.values.at(i).constData());
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
        // The 0 switches off the expansion of the database name: a name holding "=" is taken as a
        // name, not as a connection string with settings of its own.
        PGconn *conn = PQconnectdbParams(keywords.data(), values.data(), 0);
        // Null, not just empty, means that nothing was refused, so a failure without a text still
        // counts.
        QString refused;
        if (PQstatus(conn) != CONNECTION_OK) {
            refused = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        } else if (!p.settingsSql.isEmpty()) {
            // Only a new connection gets the settings. The text must end in a command without
            // rows, such as SET: a SELECT would answer PGRES_TUPLES_OK and count as refused.
            PGresult *set = PQexec(conn, p.settingsSql.constData());
            if (PQresultStatus(set) != PGRES_COMMAND_OK)
                refused = QString::fromUtf8(PQresultErrorMessage(set)).trimmed();
            PQclear(set);
        }
        if (!refused.isNull()) {
            setLastError(QSqlError(QStringLiteral("Unable to connect"), refused, QSqlError::ConnectionError));
            // Needed for a failed connection too, as libpq allocates the object in any case. The
            // error text was copied before this.
            PQfinish(conn);
            setOpenError(true);
            return false;
        }
        PQsetNoticeProcessor(conn, takeNotice, nullptr);
        m_session = std::make_unique<Session>(conn, p.settingsSql);
    }
    setOpen(true);
    setOpenError(false);
    return true;
}

void PgDriver::close()
{
    if (m_session) {
        // Comes before the hand-over, because from then on another driver may take the session.
        m_session->releaseReaders();
        if (SessionKeeper *keeper = sessionKeeper())
            keeper->keep(m_sessionKey, std::move(m_session));
    }
    // Without a keeper, the session ends here.
    m_session.reset();
    setOpen(false);
    setOpenError(false);
}

// Asks libpq and not Qt's own flag, so a connection that broke reads as closed. PQstatus does not
// ask the server: a loss shows only after a statement has run into it.
bool PgDriver::isOpen() const
{
    return m_session && PQstatus(m_session->connection()) == CONNECTION_OK;
}

// Unlike connectionOf(), this also returns a broken connection, whose error message
// statementError() still wants.
PGconn *PgDriver::connection() const
{
    return m_session ? m_session->connection() : nullptr;
}

QSqlResult *PgDriver::createResult() const
{
    return new PgResult(this);
}

// Runs one statement that returns no rows and sets the last error when it fails. On a closed
// connection nothing is sent and the observer hears nothing.
bool PgDriver::command(const char *sql, const QString &what, QSqlError::ErrorType type)
{
    if (!isOpen()) {
        setLastError(statementError(what, connection(), nullptr, type));
        return false;
    }
    if (StatementObserver *told = statementObserver())
        told->sent(QString::fromLatin1(sql), {}, false);
    PGresult *r = m_session->exec(sql);
    // A COMMIT of a transaction that had failed answers ROLLBACK: that is no success.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && qstrcmp(PQcmdStatus(r), "ROLLBACK") != 0;
    // The error is built before PQclear, while the result it is read from still exists.
    if (!ok)
        setLastError(statementError(what, connection(), r, type));
    PQclear(r);
    return ok;
}

bool PgDriver::beginTransaction()
{
    // Inside an open transaction the server answers BEGIN with a notice only, so this returns true
    // and no nested transaction starts.
    return command("BEGIN", QStringLiteral("Could not begin the transaction"), QSqlError::TransactionError);
}

bool PgDriver::commitTransaction()
{
    return command("COMMIT", QStringLiteral("Could not commit the transaction"), QSqlError::TransactionError);
}

// Does not use command(), which takes the answer "ROLLBACK" for a failure; here it is the success.
bool PgDriver::rollbackTransaction()
{
    if (StatementObserver *told = isOpen() ? statementObserver() : nullptr)
        told->sent(QStringLiteral("ROLLBACK"), {}, false);
    PGresult *r = isOpen() ? m_session->exec("ROLLBACK") : nullptr;
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        setLastError(statementError(QStringLiteral("Could not roll the transaction back"), connection(), r,
                                    QSqlError::TransactionError));
    PQclear(r);
    return ok;
}

// Checks all statements, sends them as one batch and reads one answer for each, in the same order.
// A `committed` that is not null asks for a COMMIT at the end and receives its result, which the
// caller must clear; it is left untouched when nothing was sent.
QList<StatementAnswer> PgDriver::exchange(const StatementList &statements, PGresult **committed, bool *sent)
{
    QList<StatementAnswer> answers(statements.size());
    *sent = false;
    // Marks every statement but the cause as skipped. The cause alone keeps an error without the
    // mark, and that is how runThenCommit() finds it.
    const auto notRun = [&answers](qsizetype cause, const QString &why) {
        for (qsizetype j = 0; j < answers.size(); ++j)
            if (j != cause) {
                answers[j].skipped = true;
                answers[j].error = QSqlError(QString(), why, QSqlError::StatementError);
            }
    };
    if (!isOpen()) {
        if (!answers.isEmpty())
            answers[0].error = statementError(QString(), connection(), nullptr);
        notRun(0, QStringLiteral("Not run: the connection is closed."));
        return answers;
    }
    // The statements as the server takes them, refused before anything is sent as a single one is.
    std::vector<QByteArray> texts;
    std::vector<ParameterTexts> parameters;
    texts.reserve(size_t(statements.size()));
    parameters.reserve(size_t(statements.size()));
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const auto &[sql, values] = statements.at(i);
        int placeholders = 0;
        texts.push_back(numberedPlaceholders(sql, &placeholders));
        parameters.push_back(parameterTexts(values));
        // "a = ? AND b = ?" with one value has 2 placeholders against 1 and is refused, as is a
        // text with a zero byte, which PostgreSQL cannot store. One bad statement stops them all,
        // also those before it, because nothing has been sent yet.
        if (placeholders != values.size() || parameters.back().nulAt >= 0) {
            answers[i].error =
                QSqlError(QString(),
                          parameters.back().nulAt >= 0 ? nulTextMessage(sql, parameters.back().nulAt)
                                                       : valueCountMessage(sql, placeholders, values.size()),
                          QSqlError::StatementError);
            notRun(i, QStringLiteral("Not run: another statement sent with it was refused."));
            return answers;
        }
    }
    // The entries point into `parameters`, which must not change until runAll() has returned. One
    // place more is reserved for the COMMIT.
    std::vector<Session::Statement> sending;
    sending.reserve(texts.size() + 1);
    StatementObserver *told = statementObserver();
    for (size_t i = 0; i < texts.size(); ++i) {
        // The observer gets the statement as the caller wrote it, not the text with numbered
        // placeholders.
        if (told)
            told->sent(statements.at(qsizetype(i)).first, statements.at(qsizetype(i)).second, true);
        sending.push_back({texts[i], int(parameters[i].pointers.size()), parameters[i].pointers.data()});
    }
    if (committed) {
        if (told)
            told->sent(QStringLiteral("COMMIT"), {}, false);
        sending.push_back({QByteArrayLiteral("COMMIT"), 0, nullptr, true});
    }
    const std::vector<PGresult *> results = m_session->runAll(sending, sent);
    for (qsizetype i = 0; i < answers.size(); ++i) {
        PGresult *r = results[size_t(i)];
        StatementAnswer &a = answers[i];
        // A missing result is treated as a fatal error, so its statement is reported as failed and
        // not as run without rows.
        const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            a.ran = true;
            // PQcmdTuples gives the count as text: "3" after an UPDATE of three rows, and an empty
            // text after a CREATE TABLE, which becomes 0.
            a.rowsAffected = QByteArrayView(PQcmdTuples(r)).toInt();
            const int columns = PQnfields(r);
            a.rows.reserve(PQntuples(r));
            for (int row = 0, n = PQntuples(r); row < n; ++row) {
                QList<QVariant> values;
                values.reserve(columns);
                for (int f = 0; f < columns; ++f) {
                    const Oid type = PQftype(r, f);
                    // A NULL becomes a null QVariant of the column's type, so the caller can still
                    // tell a missing number from a missing text.
                    values << (PQgetisnull(r, row, f)
                                   ? QVariant(columnType(type))
                                   : columnValue(type, PQgetvalue(r, row, f), PQgetlength(r, row, f)));
                }
                a.rows << values;
            }
        } else if (status == PGRES_PIPELINE_ABORTED) {
            // The server passes over what follows a failed statement in the batch; such a
            // statement is not at fault itself.
            a.skipped = true;
            a.error = QSqlError(QString(), QStringLiteral("Not run: a statement sent before it failed."),
                                QSqlError::StatementError);
        } else {
            a.error = statementError(QString(), connection(), r, QSqlError::StatementError, texts[size_t(i)]);
        }
        PQclear(r);
    }
    // The loop stops at the last statement, so the COMMIT's result, one place further, has not
    // been cleared.
    if (committed)
        *committed = results.back();
    return answers;
}

QList<StatementAnswer> PgDriver::runTogether(const StatementList &statements)
{
    bool sent = false;
    return exchange(statements, nullptr, &sent);
}

// Saves a round trip by sending the COMMIT along with the statements. The outcome is either the
// first failed statement or the fate of the COMMIT.
ClosingRun PgDriver::runThenCommit(const StatementList &statements)
{
    ClosingRun run;
    PGresult *committed = nullptr;
    run.answers = exchange(statements, &committed, &run.sent);
    // With three statements of which the second fails, the answers are ran, failed and skipped, so
    // `failed` becomes 1. It stays below 0 when all ran.
    for (qsizetype i = 0; i < run.answers.size() && run.failed < 0; ++i)
        if (!run.answers.at(i).ran && !run.answers.at(i).skipped) {
            run.failed = i;
            run.statement = run.answers.at(i).error;
        }
    if (run.failed < 0) {
        // A COMMIT of a transaction that had failed answers ROLLBACK: that is no success.
        run.committed = committed && PQresultStatus(committed) == PGRES_COMMAND_OK &&
                        qstrcmp(PQcmdStatus(committed), "ROLLBACK") != 0;
        // Also reached with a null result, when the list was empty and the connection closed; the
        // error then comes from the connection.
        if (!run.committed)
            run.commit = statementError(QStringLiteral("Could not commit the transaction"), connection(),
                                        committed, QSqlError::TransactionError);
    }
    PQclear(committed);
    return run;
}

QList<StatementAnswer> runTogether(const QSqlDatabase &db, const StatementList &statements)
{
    auto *driver = qobject_cast<PgDriver *>(db.driver());
    if (!driver) {
        QList<StatementAnswer> answers(statements.size());
        // Every answer carries the error and none is marked as skipped, as no single statement is
        // the cause.
        for (StatementAnswer &a : answers)
            a.error = QSqlError(QString(), QStringLiteral("The connection is not a server's."),
                                QSqlError::ConnectionError);
        return answers;
    }
    return driver->runTogether(statements);
}

ClosingRun runThenCommit(const QSqlDatabase &db, const StatementList &statements)
{
    auto *driver = qobject_cast<PgDriver *>(db.driver());
    if (!driver) {
        ClosingRun run;
        run.answers = QList<StatementAnswer>(statements.size());
        // Set to 0 even for an empty list, so a caller that looks at `failed` alone does not take
        // this for a run without errors.
        run.failed = 0;
        run.statement = QSqlError(QString(), QStringLiteral("The connection is not a server's."),
                                  QSqlError::ConnectionError);
        return run;
    }
    return driver->runThenCommit(statements);
}

QString PgDriver::escapeIdentifier(const QString &identifier, IdentifierType) const
{
    if (identifier.isEmpty() ||
        (identifier.startsWith(QLatin1Char('"')) && identifier.endsWith(QLatin1Char('"'))))
        return identifier;
    QString quoted = identifier;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Holds a PGconn *, which a QVariant can carry thanks to the declarations at the top; the pointer
// inside is null when there is no session.
QVariant PgDriver::handle() const
{
    return QVariant::fromValue(connection());
}

} // namespace orvane::pgsql
