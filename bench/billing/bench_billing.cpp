// The payment list of one month (the store, and the payment screen loading it) and Make Bill for a
// registration of twenty tests, on the data database of a big laboratory.
//   bench_billing [--benchmark_...]   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR
// Bills add rows: the installation is generated once into its own folder (default
// /tmp/orvane-bench-billing-N) and reused, never a folder that other benchmarks read.
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "billing/BillMaker.h"
#include "billing/PaymentStore.h"
#include "billing/ui/PaymentListModel.h"
#include "billing/ui/frmPayments.h"
#include "core/Connections.h"
#include "core/LoginState.h"

#include <QApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);
const QDate monthFrom(2026, 10, 1);
const QDate monthTo(2026, 10, 31);

// False, with setUpFailure told, when the installation cannot be made or opened.
bool dataOpen()
{
    static const bool opened =
        !datagen::openBenchCompany(QStringLiteral("orvane-bench-billing"), endDate).isEmpty();
    return opened;
}

QSqlDatabase dataConnection()
{
    dataOpen();
    return gDataConnection();
}

// False, and the benchmark skipped with the reason, when the data cannot be opened.
bool dataReady(benchmark::State &state)
{
    return datagen::setUpReady(state, dataOpen());
}

// The first column of the first row (null without a row); none, with setUpFailure told, when the
// statement fails.
std::optional<QVariant> scalar(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(dataConnection());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        datagen::noteSetUpFailure(sql + QStringLiteral(": ") + q.lastError().text());
        return std::nullopt;
    }
    return q.next() ? q.value(0) : QVariant();
}

// Stores the registration of twenty tests, all its rows or none; false with setUpFailure told.
bool storeTwentyTests(const QString &name)
{
    QSqlDatabase db = dataConnection();
    if (!db.transaction()) {
        datagen::noteSetUpFailure(db.lastError().text());
        return false;
    }
    const auto failed = [&](const QString &text) {
        db.rollback();
        datagen::noteSetUpFailure(text);
        return false;
    };
    const std::optional<QVariant> id = scalar(QStringLiteral("SELECT MAX(PATIENT_id) + 1 FROM PATIENT"));
    const std::optional<QVariant> nextLabno = scalar(QStringLiteral("SELECT MAX(labno) + 1 FROM PATIENT"));
    const std::optional<QVariant> nextDoc =
        scalar(QStringLiteral("SELECT MAX(DOCHDR_lDocumentId) + 1 FROM DOCHDR"));
    if (!id || !nextLabno || !nextDoc) {
        db.rollback(); // the failure is told
        return false;
    }
    const qint64 labno = nextLabno->toLongLong();
    const QString day = endDate.toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    QSqlQuery q(db);
    auto run = [&](const QString &sql, const QVariantList &values) {
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    };
    if (!run(
            QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, labno, TotalAmount, "
                           "EmergencyCharges, Discount, PATIENT_AmountPaid, PATIENT_SampleCollected, "
                           "PATIENT_Doctorid) VALUES (?, ?, ?, ?, 2000, 0, 0, 2000, 1, 1)"),
            {*id, name, day, labno}))
        return failed(q.lastError().text());
    QVariantList tests;
    QSqlQuery t(db);
    if (!t.exec(QStringLiteral("SELECT TESTMST_CurrentId FROM TESTMST WHERE Type = 'P' ORDER BY "
                               "TESTMST_CurrentId LIMIT 20")))
        return failed(t.lastError().text());
    while (t.next())
        tests << t.value(0);
    if (tests.size() != 20)
        return failed(QStringLiteral("the catalogue has fewer than 20 pathology tests"));
    const qint64 firstDoc = nextDoc->toLongLong();
    for (int i = 0; i < 20; ++i)
        if (!run(QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_dDate, "
                                "DOCHDR_TestCatID, DOCHDR_Rate, labno) VALUES (?, ?, ?, ?, 100, ?)"),
                 {firstDoc + i, *id, day, tests[i], labno}))
            return failed(q.lastError().text());
    if (!run(QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid, userid, CurrentDate) "
                            "VALUES (?, ?, 2000, 'bench', ?)"),
             {*id, day, day}))
        return failed(q.lastError().text());
    if (!db.commit())
        return failed(db.lastError().text());
    return true;
}

// A registration of the last day with twenty single pathology tests, paid in full; made once. No
// patient, with setUpFailure told, when it cannot be made or read.
BillRequest twentyTests()
{
    static BillRequest request;
    if (request.patientId != 0)
        return request;
    const QString name = QStringLiteral("Bench Twenty Tests");
    const QString find = QStringLiteral("SELECT PATIENT_id FROM PATIENT WHERE PATIENT_Name = ?");
    std::optional<QVariant> id = scalar(find, {name});
    if (id && !id->isValid() && storeTwentyTests(name))
        id = scalar(find, {name});
    if (!id || !id->isValid())
        return {};
    QSqlQuery q(dataConnection());
    q.prepare(QStringLiteral("SELECT PATIENT_id, PATIENT_Name, labno FROM PATIENT WHERE PATIENT_id = ?"));
    q.addBindValue(*id);
    if (!q.exec() || !q.next()) {
        datagen::noteSetUpFailure(QStringLiteral("the bench registration is missing: ") +
                                  q.lastError().text());
        return {};
    }
    request.patientId = q.value(0).toInt();
    request.patientName = q.value(1).toString();
    request.labno = q.value(2).toString();
    request.patientDate = endDate;
    request.category = 4; // all-in-one: every line
    request.billDate = endDate;
    return request;
}

void BM_PaymentListMonth(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    const PaymentStore store(dataConnection());
    qint64 rows = 0;
    for (auto _ : state) {
        const auto list = store.LoadPaymentList(monthFrom, monthTo, state.range(0) != 0);
        if (!list) {
            state.SkipWithError(qPrintable(list.message()));
            break;
        }
        rows = list.value().size();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PaymentListMonth)->Arg(0)->Arg(1)->ArgName("showAll")->Unit(benchmark::kMillisecond);

// The month's rows with the columns the list shows, stepped through, nothing kept.
void BM_PaymentListMonthBare(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    QString sql =
        QStringLiteral("SELECT Patient_id, PATIENT_Name, Labno, PATIENT_Date, BillAmount, TotalAmountPaid "
                       "FROM QER_PAYMENTS WHERE PATIENT_Date >= ? AND PATIENT_Date < ?");
    if (state.range(0) == 0)
        sql += QStringLiteral(" AND ROUND(BillAmount - TotalAmountPaid, 2) <> 0");
    sql += QStringLiteral(" ORDER BY PATIENT_Date, Labno");
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q(dataConnection());
        q.setForwardOnly(true);
        q.prepare(sql);
        q.addBindValue(monthFrom.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
        q.addBindValue(monthTo.addDays(1).toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
        q.exec();
        rows = 0;
        while (q.next()) {
            for (int c = 0; c < 6; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PaymentListMonthBare)->Arg(0)->Arg(1)->ArgName("showAll")->Unit(benchmark::kMillisecond);

// The screen's load: the list read and put into the grid's model.
void BM_PaymentScreenMonth(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    LoginState &login = loginState();
    login.gFromDate = monthFrom;
    login.gToDate = monthTo;
    qint64 rows = 0;
    for (auto _ : state) {
        auto screen = std::make_unique<frmPayments>();
        rows = screen->paymentRows->rowCount();
        benchmark::DoNotOptimize(rows);
        // Closing the screen is no part of its load.
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PaymentScreenMonth)->Unit(benchmark::kMillisecond);

// What the Make Bill click asks of the database: the checks, then the bill of twenty lines.
void BM_MakeBillTwentyTests(benchmark::State &state)
{
    if (!dataReady(state))
        return;
    const BillRequest request = twentyTests();
    if (request.patientId == 0) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    const BillMaker maker(dataConnection());
    int lines = 0;
    for (auto _ : state) {
        const auto checked = maker.check(request);
        const auto made = checked ? maker.makeBill(request) : Result<MadeBill>(checked.outcome());
        if (!made) {
            state.SkipWithError(qPrintable(made.message()));
            break;
        }
        lines = made.value().lines;
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_MakeBillTwentyTests)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv, [] {
        // Without the data each benchmark skips with the reason.
        dataOpen();
    });
}
