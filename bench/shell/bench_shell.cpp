// Lab and bill numbers and a whole login on a data database of a big laboratory.
//   bench_shell [--benchmark_...]     ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR,
//   ORVANE_BENCH_SERVER (the numbers again on that server database, filled from the file when empty)
// The installation is generated once into ORVANE_BENCH_DIR (default /tmp/orvane-bench-N) and reused.
#include "bench/datagen/BenchMain.h"
#include "bench/datagen/DataGenerator.h"
#include "core/Connections.h"
#include "core/Installation.h"
#include "core/LoginState.h"
#include "core/NumberSeries.h"
#include "core/Passwords.h"
#include "core/ui/Seams.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMainform.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>

#include "bench/datagen/BenchInstallation.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <optional>

#include <cstdio>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);

QString benchFolder()
{
    return datagen::benchInstallation(QStringLiteral("orvane-bench"), endDate);
}

// Null when the engine is the server and none is set.
std::optional<QSqlDatabase> dataConnection(datagen::Engine engine = datagen::Engine::File)
{
    const QString name =
        engine == datagen::Engine::File ? QStringLiteral("bench") : QStringLiteral("bench-server");
    if (!datagen::openBenchData(name, benchFolder(), engine))
        return std::nullopt;
    return QSqlDatabase::database(name);
}

void BM_NextLabNo(benchmark::State &state, const char *series, datagen::Engine engine)
{
    const std::optional<QSqlDatabase> db = dataConnection(engine);
    if (!db) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    const QString letter = QString::fromLatin1(series);
    int day = 0;
    for (auto _ : state) {
        const auto n = NextLabNo(letter, endDate.addDays(-(day++ % 1500)), *db);
        if (!n) {
            state.SkipWithError(qPrintable(n.message()));
            break;
        }
        benchmark::DoNotOptimize(n.value());
    }
}
BENCHMARK_CAPTURE(BM_NextLabNo, day, "D", datagen::Engine::File)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NextLabNo, month, "M", datagen::Engine::File)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NextLabNo, year, "Y", datagen::Engine::File)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NextLabNo, financial_year, "A", datagen::Engine::File)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NextLabNo, day_server, "D", datagen::Engine::Server)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NextLabNo, month_server, "M", datagen::Engine::Server)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NextLabNo, year_server, "Y", datagen::Engine::Server)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NextLabNo, financial_year_server, "A", datagen::Engine::Server)
    ->Unit(benchmark::kMicrosecond);

// One day asked again and again, as a clerk's registrations of the day ask it: the last day of the
// laboratory, and the first day of the next year, which has no patient yet.
void BM_NextLabNoOn(benchmark::State &state, const char *series, QDate date, datagen::Engine engine)
{
    const std::optional<QSqlDatabase> db = dataConnection(engine);
    if (!db) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    const QString letter = QString::fromLatin1(series);
    qint32 next = 0;
    for (auto _ : state) {
        const auto n = NextLabNo(letter, date, *db);
        if (!n) {
            state.SkipWithError(qPrintable(n.message()));
            break;
        }
        next = n.value();
    }
    state.counters["next"] = next;
}
#define ORVANE_NEXT_LAB_NO_ON(name, letter)                                                                  \
    BENCHMARK_CAPTURE(BM_NextLabNoOn, name##_30_november, letter, endDate, datagen::Engine::File)            \
        ->Unit(benchmark::kMicrosecond);                                                                     \
    BENCHMARK_CAPTURE(BM_NextLabNoOn, name##_1_january, letter, QDate(2027, 1, 1), datagen::Engine::File)    \
        ->Unit(benchmark::kMicrosecond);                                                                     \
    BENCHMARK_CAPTURE(BM_NextLabNoOn, name##_30_november_server, letter, endDate, datagen::Engine::Server)   \
        ->Unit(benchmark::kMicrosecond);                                                                     \
    BENCHMARK_CAPTURE(BM_NextLabNoOn, name##_1_january_server, letter, QDate(2027, 1, 1),                    \
                      datagen::Engine::Server)                                                               \
        ->Unit(benchmark::kMicrosecond)
ORVANE_NEXT_LAB_NO_ON(day, "D");
ORVANE_NEXT_LAB_NO_ON(month, "M");
ORVANE_NEXT_LAB_NO_ON(year, "Y");
ORVANE_NEXT_LAB_NO_ON(financial_year, "A");
#undef ORVANE_NEXT_LAB_NO_ON

void BM_NextBillNo(benchmark::State &state, datagen::Engine engine)
{
    const std::optional<QSqlDatabase> db = dataConnection(engine);
    if (!db) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    static const char *categories[] = {"P", "X", "S", "H", "A"};
    int i = 0;
    for (auto _ : state) {
        const auto n = NextBillNo(QStringLiteral("A"), endDate.addDays(-(i % 1500)),
                                  QString::fromLatin1(categories[i % 5]), *db);
        ++i;
        if (!n) {
            state.SkipWithError(qPrintable(n.message()));
            break;
        }
        benchmark::DoNotOptimize(n.value());
    }
}
BENCHMARK_CAPTURE(BM_NextBillNo, file, datagen::Engine::File)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_NextBillNo, server, datagen::Engine::Server)->Unit(benchmark::kMicrosecond);

// From the Login button to the main window shown with its rights; the splash closes at once. A
// message shown is the failure told once the timer stands: the library aborts a pause or a resume
// after an error, and every benchmark after this one with it.
void BM_Login(benchmark::State &state)
{
    const QString folder = benchFolder();
    if (!datagen::setUpReady(state, !folder.isEmpty()))
        return;
    qputenv("ORVANE_HOME", folder.toLocal8Bit());
    setModalHandler([](QWidget *) { return 0; });
    QString shown;
    setMessageHandler([&](const MessageRequest &r) {
        if (shown.isEmpty())
            shown = r.text;
        return QMessageBox::Ok;
    });
    for (auto _ : state) {
        // The login window open with the company chosen and the name and password typed.
        state.PauseTiming();
        auto login = std::make_unique<frmLogin>();
        FillCompanyList(login.get());
        login->cboCompany->setCurrentIndex(0);
        login->txtusername->setText(QStringLiteral("admin"));
        login->txtpassword->setText(QStringLiteral("bench"));
        state.ResumeTiming();
        login->cmdLogin_Click();
        state.PauseTiming();
        const bool loggedIn = login->loggedIn();
        setEndHandler([](int) {});
        delete frmMainform::instance();
        setEndHandler({});
        login.reset();
        if (!loggedIn || !shown.isEmpty()) {
            state.SkipWithError(shown.isEmpty() ? "login failed" : qPrintable(shown));
            break;
        }
        state.ResumeTiming();
    }
    setModalHandler({});
    setMessageHandler({});
}
BENCHMARK(BM_Login)->Unit(benchmark::kMillisecond)->Iterations(20);

// The deliberately slow part of a login: checking the password against its Argon2id hash.
void BM_PasswordCheck(benchmark::State &state)
{
    const QString hash = hashPassword(QStringLiteral("bench"));
    for (auto _ : state)
        benchmark::DoNotOptimize(verifyPassword(QStringLiteral("bench"), hash));
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv, [] { benchFolder(); });
}
