// The bill list of one month (the five category lists and the financial year's totals), as the
// store reads it and as the screen shows it, and the spreadsheet of 1,000 bill lines.
//   bench_bills [--benchmark_...]   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR
// Nothing here writes to the database, so it reads the installation the read-only benchmarks share,
// opened read-only and left at its own schema.
#include "bench/datagen/BenchMain.h"
#include "billing/BillExport.h"
#include "billing/BillListStore.h"
#include "billing/ui/frmPatientBillLIst.h"
#include "core/Clock.h"
#include "core/Connections.h"
#include "core/LoginState.h"

#include "bench/datagen/BenchInstallation.h"

#include <QApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);
const QDate monthStart(2026, 11, 1);
const QDate monthEnd(2026, 11, 30);

// False, with setUpFailure told, when the installation cannot be made or opened.
bool dataOpen()
{
    static const bool opened = [] {
        const QString folder = datagen::benchInstallation(QStringLiteral("orvane-bench"), endDate);
        if (!datagen::openBenchData(QLatin1String(DataConnectionName), folder, datagen::Engine::File))
            return false;
        LoginState &s = loginState();
        s.gFromDate = monthStart;
        s.gToDate = monthEnd;
        s.gUserName = QStringLiteral("admin");
        s.gIsAdmin = true;
        Clock::set(QDateTime(QDate(2026, 11, 15), QTime(10, 0)));
        return true;
    }();
    return opened;
}

QSqlDatabase dataConnection()
{
    dataOpen();
    return QSqlDatabase::database(QLatin1String(DataConnectionName));
}

// False, and the benchmark skipped with the reason, when the data cannot be opened.
bool dataReady(benchmark::State &state)
{
    return datagen::setUpReady(state, dataOpen());
}

void BM_BillListQueries(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    const BillListStore store(dataConnection());
    qint64 bills = 0;
    for (auto _ : state) {
        bills = 0;
        const auto totals = store.yearTotals(Clock::today());
        if (!totals) {
            state.SkipWithError(qPrintable(totals.message()));
            break;
        }
        QString failure;
        for (QChar c : BillCategories) {
            const auto lines = store.loadBills(QString(c), monthStart, monthEnd, 0);
            if (!lines) {
                failure = lines.message();
                break;
            }
            bills += lines.value().size();
        }
        if (!failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
    }
    state.counters["bills"] = double(bills);
}
BENCHMARK(BM_BillListQueries)->Unit(benchmark::kMillisecond);

// The same statements with the columns the lists show, stepped through, nothing kept.
void BM_BillListBare(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    const auto day = [](const QDate &d) { return d.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"); };
    const auto [yearFrom, yearTo] = BillListStore::financialYear(Clock::today());
    qint64 bills = 0;
    for (auto _ : state) {
        bills = 0;
        QSqlQuery q(dataConnection());
        q.setForwardOnly(true);
        for (QChar c : BillCategories) {
            q.prepare(QStringLiteral("SELECT Sum(BillAmt) FROM PATIENT_BILL_DETAILS "
                                     "WHERE Bill_Category = ? AND Bill_Date >= ? AND Bill_Date < ?"));
            q.addBindValue(QString(c));
            q.addBindValue(day(yearFrom));
            q.addBindValue(day(yearTo.addDays(1)));
            q.exec();
            if (q.next())
                benchmark::DoNotOptimize(q.value(0));
            q.finish();
        }
        for (QChar c : BillCategories) {
            const QString extra = c == QLatin1Char('A')
                                      ? QStringLiteral(", Patient_address1, Patient_Collection_Center")
                                      : QString();
            q.prepare(
                QStringLiteral("SELECT PATIENT_id, PATIENT_Name, Bill_no, Bill_Date, Sum(BillAmt), "
                               "PatientBillDetId, patient_Pincode, labno FROM PATIENT_BILL_DETAILS "
                               "WHERE Bill_Date >= ? AND Bill_Date < ? AND Bill_Category = ? "
                               "GROUP BY labno, Patientno, PATIENT_id, patient_Pincode, PATIENT_Name%1, "
                               "Bill_no, Bill_Date, TotalAmtPaid, PatientBillDetId, Bill_Category "
                               "ORDER BY Bill_no, labno DESC, Bill_Date DESC")
                    .arg(extra));
            q.addBindValue(day(monthStart));
            q.addBindValue(day(monthEnd.addDays(1)));
            q.addBindValue(QString(c));
            q.exec();
            while (q.next()) {
                for (int col = 0; col < 8; ++col)
                    benchmark::DoNotOptimize(q.value(col));
                ++bills;
            }
            q.finish();
        }
    }
    state.counters["bills"] = double(bills);
}
BENCHMARK(BM_BillListBare)->Unit(benchmark::kMillisecond);

void BM_BillListScreen(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    qint64 rows = 0;
    for (auto _ : state) {
        auto screen = std::make_unique<frmPatientBillLIst>();
        rows = 0;
        for (int tab = 0; tab < 5; ++tab)
            rows += screen->gridOf(tab)->rowCount();
        benchmark::DoNotOptimize(rows);
        // Closing the screen is no part of its load.
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["bills"] = double(rows);
}
BENCHMARK(BM_BillListScreen)->Unit(benchmark::kMillisecond);

// The bills of the month's first pathology bills, until they hold 1,000 lines; none, with
// setUpFailure told, when they cannot be read.
std::optional<QList<TickedBill>> thousandLines(int *lines)
{
    QSqlQuery q(dataConnection());
    q.prepare(
        QStringLiteral("SELECT PatientBillDetId, Bill_no, Bill_Date, count(*) FROM PATIENT_BILL_DETAILS "
                       "WHERE Bill_Category = 'A' AND Bill_Date >= ? AND Bill_Date < ? "
                       "GROUP BY PatientBillDetId, Bill_no, Bill_Date ORDER BY Bill_no"));
    q.addBindValue(monthStart.toString(Qt::ISODate));
    q.addBindValue(monthEnd.addDays(1).toString(Qt::ISODate));
    if (!q.exec()) {
        datagen::noteSetUpFailure(q.lastError().text());
        return std::nullopt;
    }
    QList<TickedBill> bills;
    *lines = 0;
    while (*lines < 1000 && q.next()) {
        bills << TickedBill{q.value(0).toString(), q.value(1).toInt(), q.value(2).toString()};
        *lines += q.value(3).toInt();
    }
    return bills;
}

void BM_ExportThousandBillLines(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    int lines = 0;
    const std::optional<QList<TickedBill>> ticked = thousandLines(&lines);
    if (!ticked) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    const QList<TickedBill> &bills = *ticked;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bills.xlsx"));
    qint64 sheetLines = 0;
    for (auto _ : state) {
        const auto read =
            BillExport::readLines(dataConnection(), QStringLiteral("A"), monthStart, monthEnd, bills);
        if (!read) {
            state.SkipWithError(qPrintable(read.message()));
            break;
        }
        sheetLines = read.value().size();
        if (Result<> o =
                BillExport::sheet(QStringLiteral("A"), monthStart, monthEnd, read.value()).save(file);
            !o) {
            state.SkipWithError(qPrintable(o.message()));
            break;
        }
    }
    state.counters["bill_lines"] = lines;
    state.counters["sheet_lines"] = double(sheetLines);
}
BENCHMARK(BM_ExportThousandBillLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The installation is generated and the clock set before any benchmark reads either; when that
    // fails each benchmark skips with the reason.
    return datagen::runBenchmarks<QApplication>(argc, argv, [] { dataOpen(); });
}
