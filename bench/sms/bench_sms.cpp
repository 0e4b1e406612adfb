// Bulk SMS at laboratory size: the list of one sample day, one month's list into the screen's grid,
// and 1,000 ticked rows sent to a gateway on loopback that answers at once.
//   bench_sms [--benchmark_...]       runs offscreen unless QT_QPA_PLATFORM says otherwise
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "support/LoopbackHttpServer.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "messaging/BulkSmsRun.h"
#include "messaging/BulkSmsStore.h"
#include "messaging/ui/BulkSmsListModel.h"
#include "messaging/ui/frmBulkSMS.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);

// False, and the benchmark skipped with the reason, when the laboratory did not open: the screen
// on it would stop at its message.
bool openLaboratory(benchmark::State &state)
{
    static const bool opened = [] {
        loginState().gSmsSignature = QStringLiteral("Riverside Lab");
        return !datagen::openBenchCompany(QStringLiteral("orvane-bench"), endDate).isEmpty();
    }();
    return datagen::setUpReady(state, opened);
}

void BM_BulkListOfOneSampleDay(benchmark::State &state)
{
    if (!openLaboratory(state))
        return;
    const QDate day = endDate.addDays(-3);
    qsizetype rows = 0;
    for (auto _ : state) {
        const Result<QList<BulkSmsRow>> list =
            BulkSmsStore(gDataConnection()).LoadSmsList(day, day, loginState().gSmsSignature);
        if (!list) {
            state.SkipWithError(qPrintable(list.message()));
            break;
        }
        rows = list.value().size();
    }
    state.counters["patients"] = double(rows);
}
BENCHMARK(BM_BulkListOfOneSampleDay)->Unit(benchmark::kMillisecond);

void BM_BulkListOfOneMonthIntoTheGrid(benchmark::State &state)
{
    if (!openLaboratory(state))
        return;
    frmBulkSMS screen;
    screen.show();
    QCoreApplication::processEvents();
    const QDate start(endDate.year(), endDate.month(), 1);
    for (auto _ : state) {
        screen.LoadSmsList(start, endDate);
        QCoreApplication::processEvents(); // the grid lays its rows out and paints them
    }
    state.counters["patients"] = screen.model()->rowCount();
}
BENCHMARK(BM_BulkListOfOneMonthIntoTheGrid)->Unit(benchmark::kMillisecond);

// A data database of its own: the run writes nothing, but the gateway row must point at loopback.
void BM_ThousandMessagesToALoopbackGateway(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Quelvar.mdb"));
    if (Result<> o = createDatabaseFile(data, DatabaseKind::Data); !o) {
        state.SkipWithError(qPrintable(o.message()));
        return;
    }
    if (Result<> o = openDatabaseFile(QStringLiteral("sms-bench"), data, DatabaseKind::Data); !o) {
        state.SkipWithError(qPrintable(o.message()));
        return;
    }
    LoopbackHttpServer gateway(200);
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("sms-bench")));
        q.prepare(
            QStringLiteral("UPDATE SMSAPI SET URL = ?, UserName = 'lab', password = 'pw', sender = 'LAB', "
                           "EnableSMS = 1"));
        q.addBindValue(QStringLiteral("http://127.0.0.1:%1/send?").arg(gateway.port()));
        q.exec();
    }
    QList<BulkSmsTarget> targets;
    for (int i = 0; i < 1000; ++i)
        targets.append(
            {i, QStringLiteral("Patient %1").arg(i), QStringLiteral("98450 %1").arg(10000 + i),
             BulkSmsStore::message(QStringLiteral("Patient %1").arg(i), false, QStringLiteral("Lab"))});
    int sent = 0;
    for (auto _ : state) {
        const BulkSmsOutcome outcome =
            SendBulkSms(QSqlDatabase::database(QStringLiteral("sms-bench")), targets);
        sent = outcome.sent();
        if (sent != targets.size()) {
            state.SkipWithError("not every message was sent");
            break;
        }
    }
    state.counters["sent"] = sent;
    dropConnection(QStringLiteral("sms-bench"));
}
BENCHMARK(BM_ThousandMessagesToALoopbackGateway)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv);
}
