#include "PatientListBare.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>

namespace datagen {

qint64 readPatientListMonthBare(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT PATIENT_id, PATIENT_Name, labno, PATIENT_Date FROM PATIENT "
                             "WHERE PATIENT_Date >= ? AND PATIENT_Date < ? ORDER BY PATIENT_id DESC, "
                             "PATIENT_Date DESC"));
    q.addBindValue(QStringLiteral("2026-10-01 00:00:00"));
    q.addBindValue(QStringLiteral("2026-11-01 00:00:00"));
    q.exec();
    qint64 rows = 0;
    while (q.next()) {
        for (int c = 0; c < 4; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

void timeListAgainstBare(benchmark::State &state, const QSqlDatabase &db,
                         const std::function<QString()> &list)
{
    qint64 listNs = 0;
    qint64 bareNs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        if (const QString failure = list(); !failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
        listNs += clock.nsecsElapsed();
        clock.start();
        benchmark::DoNotOptimize(readPatientListMonthBare(db));
        bareNs += clock.nsecsElapsed();
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["list_ms"] = double(listNs) / n / 1e6;
    state.counters["bare_ms"] = double(bareNs) / n / 1e6;
    state.counters["list_to_bare"] = bareNs > 0 ? double(listNs) / double(bareNs) : 0;
}

} // namespace datagen
