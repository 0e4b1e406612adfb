/*
 * Reads one fixed month of the patient list by two routes, straight through the database engine's
 * C interface and through Qt's SQL driver, and times both beside the list itself. The routes share
 * one statement template and the same period values, so the timings differ by access path and not
 * by query. The bare route picks libpq or SQLite from the connection it is given. Readers return a
 * row count, with -1 kept for failure, so an empty month still counts as a successful read.
 */
#include "PatientListBare.h"

#include "core/BoundQuery.h"
#include "core/FileRows.h"
#include "platform/pgsql/PgDriver.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace datagen {

namespace {

// The list's statement for a month without a search text, as PatientListStore runs it.
const char *const ListStatement =
    "SELECT PATIENT_id, PATIENT_Name, labno, substr(PATIENT_Date, 1, 10) FROM PATIENT "
    "WHERE PATIENT_Date >= %1 AND PATIENT_Date < %2 ORDER BY PATIENT_id DESC, "
    "PATIENT_Date DESC";

// Both bare readers need the bounds as UTF-8 bytes. The pointers they hand to the engine point
// into this list, so it must stay alive while the statement runs.
QList<QByteArray> monthValues()
{
    QList<QByteArray> values;
    for (const QVariant &v : orvane::periodValues(QDate(2026, 10, 1), QDate(2026, 10, 31)))
        values << v.toString().toUtf8();
    return values;
}

// Lets a reader record the reason and return -1 in one expression; a null `failure` drops the
// text.
qint64 fail(QString *failure, const QString &text)
{
    if (failure)
        *failure = text;
    return -1;
}

qint64 stepOnFile(sqlite3 *handle, QString *failure)
{
    // Placeholder syntax differs by interface, so the template's markers are filled in per route:
    // ?1 and ?2 here, $1 and $2 for libpq, plain ? for Qt.
    const QByteArray sql =
        QString::fromLatin1(ListStatement).arg(QStringLiteral("?1"), QStringLiteral("?2")).toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
        return fail(failure, QString::fromUtf8(sqlite3_errmsg(handle)));
    // Finalizes the statement on every return below, after any error text has been copied out of
    // the handle.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);
    const QList<QByteArray> values = monthValues();
    // SQLite numbers parameters from 1. SQLITE_STATIC makes it keep the pointer without copying,
    // so `values` must not change or go away before the last step.
    for (int i = 0; i < int(values.size()); ++i)
        sqlite3_bind_text(raw, i + 1, values.at(i).constData(), int(values.at(i).size()), SQLITE_STATIC);
    qint64 rows = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        // DoNotOptimize keeps the compiler from dropping reads whose results are otherwise unused.
        benchmark::DoNotOptimize(sqlite3_column_int(raw, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(raw, 1));
        benchmark::DoNotOptimize(sqlite3_column_int64(raw, 2));
        benchmark::DoNotOptimize(sqlite3_column_text(raw, 3));
        ++rows;
    }
    // The loop ends on any code but SQLITE_ROW, so only SQLITE_DONE proves the rows were read to
    // the end; otherwise the partial count is discarded.
    if (step != SQLITE_DONE)
        return fail(failure, QString::fromUtf8(sqlite3_errmsg(handle)));
    return rows;
}

qint64 stepOnServer(PGconn *conn, QString *failure)
{
    const QByteArray sql =
        QString::fromLatin1(ListStatement).arg(QStringLiteral("$1"), QStringLiteral("$2")).toUtf8();
    const QList<QByteArray> values = monthValues();
    const char *params[] = {values.at(0).constData(), values.at(1).constData()};
    // PQexecParams returns once the whole result is in client memory, so the loop below walks
    // local rows. The final 0 asks for values as text.
    const std::unique_ptr<PGresult, void (*)(PGresult *)> result(
        PQexecParams(conn, sql.constData(), 2, nullptr, params, nullptr, nullptr, 0), PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        return fail(failure, QString::fromUtf8(PQresultErrorMessage(result.get())));
    const int rows = PQntuples(result.get());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c)
            benchmark::DoNotOptimize(PQgetvalue(result.get(), r, c));
    return rows;
}

} // namespace

qint64 readPatientListMonthThroughDriver(const QSqlDatabase &db, QString *failure)
{
    QSqlQuery q(db);
    // Set before the query runs, so that Qt need not cache rows for moving backwards.
    q.setForwardOnly(true);
    if (!q.prepare(QString::fromLatin1(ListStatement).arg(QStringLiteral("?"), QStringLiteral("?"))))
        return fail(failure, q.lastError().text());
    for (const QVariant &v : orvane::periodValues(QDate(2026, 10, 1), QDate(2026, 10, 31)))
        q.addBindValue(v);
    if (!q.exec())
        return fail(failure, q.lastError().text());
    qint64 rows = 0;
    while (q.next()) {
        for (int c = 0; c < 4; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    // next() returns false both at the end and on an error; lastError() tells them apart.
    if (q.lastError().isValid())
        return fail(failure, q.lastError().text());
    return rows;
}

qint64 readPatientListMonthBare(const QSqlDatabase &db, QString *failure)
{
    // A server connection is tried first; SQLite's handle is asked for only when there is none.
    if (PGconn *conn = orvane::pgsql::connectionOf(db))
        return stepOnServer(conn, failure);
    sqlite3 *handle = orvane::sqliteHandle(db);
    if (!handle)
        return fail(failure, QStringLiteral("the connection is neither SQLite's nor a server's"));
    return stepOnFile(handle, failure);
}

void timeListAgainstBare(benchmark::State &state, const QSqlDatabase &db,
                         const std::function<QString()> &list)
{
    qint64 listNs = 0;
    qint64 bareNs = 0;
    qint64 driverNs = 0;
    QElapsedTimer clock;
    // One iteration runs all three reads, so the benchmark's own time covers their sum; the
    // separate figures come from `clock`, restarted before each read.
    for (auto _ : state) {
        clock.start();
        if (const QString failure = list(); !failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            // SkipWithError does not leave the loop by itself, so the break stops the remaining
            // reads.
            break;
        }
        listNs += clock.nsecsElapsed();
        clock.start();
        QString failure;
        if (readPatientListMonthBare(db, &failure) < 0) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
        bareNs += clock.nsecsElapsed();
        clock.start();
        if (readPatientListMonthThroughDriver(db, &failure) < 0) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
        driverNs += clock.nsecsElapsed();
    }
    // At least 1, so a run that stopped early does not divide by zero. Totals become mean
    // milliseconds: 30,000,000 ns over 10 iterations gives 3 ms.
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["list_ms"] = double(listNs) / n / 1e6;
    state.counters["bare_ms"] = double(bareNs) / n / 1e6;
    // A ratio of the totals, not a mean of per-iteration ratios; 0 means no bare time was
    // recorded.
    state.counters["list_to_bare"] = bareNs > 0 ? double(listNs) / double(bareNs) : 0;
    state.counters["driver_ms"] = double(driverNs) / n / 1e6;
    state.counters["list_to_driver"] = driverNs > 0 ? double(listNs) / double(driverNs) : 0;
}

} // namespace datagen
