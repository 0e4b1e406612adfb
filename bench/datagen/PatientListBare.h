// The patient list's month stepped bare: the list's own statement with its own values, its rows
// stepped through the engine's own interface (SQLite's, libpq's) and each value looked at where it
// lies, nothing converted or kept. The measure the list's own time is held against.
#pragma once

#include <QSqlDatabase>
#include <QString>

#include <benchmark/benchmark.h>

#include <functional>

namespace datagen {

// October 2026's registrations, newest id first; the rows stepped, or -1 with `failure` told.
qint64 readPatientListMonthBare(const QSqlDatabase &db, QString *failure = nullptr);

// The same statement and values through Qt's driver, each value read as a QVariant, nothing kept:
// the driver's own share, beside the bare figure.
qint64 readPatientListMonthThroughDriver(const QSqlDatabase &db, QString *failure = nullptr);

// The month's list (`list`, giving a failure's text, else empty), its bare read and its read through
// the driver in turn, each timed on its own: on a busy machine all meet the same load, so their
// ratios hold where any figure alone drifts. Counters list_ms, bare_ms, list_to_bare, driver_ms and
// list_to_driver.
void timeListAgainstBare(benchmark::State &state, const QSqlDatabase &db,
                         const std::function<QString()> &list);

} // namespace datagen
