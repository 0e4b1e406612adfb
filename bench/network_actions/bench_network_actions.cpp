// The registration save and Make Bill on the server, straight over loopback and through a relay that holds
// every byte back a millisecond each way (as a switched LAN does), beside the data file: the time of one
// action, the round trips it makes (counted by the relay) and the statements it sends (told by the driver).
//   bench_network_actions [--benchmark_...]   ORVANE_BENCH_SERVER (the server database, filled from the
//   installation's file when empty), ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR,
//   ORVANE_BENCH_ONE_WAY_US (the relay's delay each way, default 1000)
// The actions add rows: the installation is generated once into its own folder (default
// /tmp/orvane-bench-network-N) and reused, never a folder that other benchmarks read.
#include "LatencyRelay.h"

#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "bench/datagen/BenchRegistration.h"
#include "billing/BillMaker.h"
#include "core/Connections.h"
#include "core/DataServer.h"
#include "platform/pgsql/PgDriver.h"
#include "platform/pgsql/PgValues.h"
#include "registration/RegistrationStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <libpq-fe.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <optional>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);

enum class Path { File, Loopback, Lan };

class StatementCount final : public pgsql::StatementObserver
{
public:
    void sent(const QString &, const QList<QVariant> &, bool) override { ++m_count; }
    qint64 count() const { return m_count; }

private:
    std::atomic<qint64> m_count{0};
};

StatementCount &sentStatements()
{
    static StatementCount counter;
    return counter;
}

QString benchFolder()
{
    return datagen::benchInstallation(QStringLiteral("orvane-bench-network"), endDate);
}

// Null when no server is set, or with setUpFailure told when the relay cannot listen.
LatencyRelay *relay()
{
    static std::unique_ptr<LatencyRelay> made;
    if (!made && datagen::benchServerSet()) {
        const QString location = serverLocation(qEnvironmentVariable("ORVANE_BENCH_SERVER"));
        const int oneWay = qEnvironmentVariableIsSet("ORVANE_BENCH_ONE_WAY_US")
                               ? qEnvironmentVariableIntValue("ORVANE_BENCH_ONE_WAY_US")
                               : 1000;
        made = std::make_unique<LatencyRelay>(LatencyRelay::upstreamOf(location),
                                              std::chrono::microseconds(oneWay));
    }
    if (made && !made->listening()) {
        datagen::noteSetUpFailure(made->failure());
        return nullptr;
    }
    return made.get();
}

// Null, with setUpFailure told, when the path's connection cannot be opened (or needs the server and
// none is set).
std::optional<QSqlDatabase> connectionOn(Path path)
{
    if (path == Path::File || path == Path::Loopback) {
        const QString name =
            path == Path::File ? QStringLiteral("bench-file") : QStringLiteral("bench-loopback");
        if (!datagen::openBenchData(name, benchFolder(),
                                    path == Path::File ? datagen::Engine::File : datagen::Engine::Server))
            return std::nullopt;
        return QSqlDatabase::database(name);
    }
    const QString name = QStringLiteral("bench-lan");
    if (!QSqlDatabase::contains(name)) {
        // The server database is filled first, straight.
        if (!connectionOn(Path::Loopback) || !relay())
            return std::nullopt;
        const QString location = serverLocation(qEnvironmentVariable("ORVANE_BENCH_SERVER"));
        if (Result<> o = openDatabaseFile(name, LatencyRelay::throughRelay(location, relay()->port()),
                                          DatabaseKind::Data);
            !o) {
            datagen::noteSetUpFailure(o.message());
            return std::nullopt;
        }
    }
    return QSqlDatabase::database(name);
}

using datagen::benchScalar;

// The first lab number of the benchmark's day that no patient has, so that no save has to replace it.
qint32 freeLabNo(QSqlDatabase db)
{
    return benchScalar(
               db,
               QStringLiteral("SELECT COALESCE(MAX(labno), 0) + 1 FROM PATIENT WHERE PATIENT_Date >= ? AND "
                              "PATIENT_Date < ?"),
               {QStringLiteral("2026-11-01 00:00:00"), QStringLiteral("2026-12-01 00:00:00")})
        .toInt();
}

// What an action cost on average: the relay's round trips and the driver's statements.
struct Counts
{
    qint64 roundTrips = 0;
    qint64 statements = 0;

    static Counts now(Path path)
    {
        return {path == Path::Lan ? relay()->roundTrips() : 0, sentStatements().count()};
    }
    void report(benchmark::State &state, Path path, const Counts &before) const
    {
        if (path == Path::File)
            return;
        state.counters["statements"] =
            benchmark::Counter(double(statements - before.statements), benchmark::Counter::kAvgIterations);
        if (path == Path::Lan)
            state.counters["round_trips"] = benchmark::Counter(double(roundTrips - before.roundTrips),
                                                               benchmark::Counter::kAvgIterations);
    }
};

void BM_SavePatient(benchmark::State &state, Path path)
{
    const std::optional<QSqlDatabase> on = connectionOn(path);
    if (!on) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    SavePatientRequest r = datagen::benchRegistration(*on, endDate);
    r.patient.labno = freeLabNo(*on);
    const RegistrationStore store(*on);
    const Counts before = Counts::now(path);
    for (auto _ : state) {
        const auto saved = store.SavePatient(r);
        if (!saved || !saved.value().saved || saved.value().labNoReplaced) {
            state.SkipWithError(saved ? "the lab number was taken" : qPrintable(saved.message()));
            break;
        }
        ++r.patient.labno;
    }
    Counts::now(path).report(state, path, before);
}
BENCHMARK_CAPTURE(BM_SavePatient, file, Path::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SavePatient, loopback, Path::Loopback)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SavePatient, lan, Path::Lan)->Unit(benchmark::kMillisecond);

// A registration of the benchmark's tests paid in full (saved once per connection), billed All-in-one:
// eleven lines, the profile's header among them. No patient, with setUpFailure told, when it cannot
// be saved.
BillRequest paidRegistration(QSqlDatabase db)
{
    static QHash<QString, BillRequest> made;
    if (made.contains(db.connectionName()))
        return made.value(db.connectionName());
    SavePatientRequest r = datagen::benchRegistration(db, endDate);
    r.patient.PATIENT_Name = QStringLiteral("Bench Paid In Full");
    r.patient.PATIENT_AmountPaid = r.patient.TotalAmount;
    r.patient.labno = freeLabNo(db);
    const auto saved = RegistrationStore(db).SavePatient(r);
    if (!saved || !saved.value().saved) {
        datagen::noteSetUpFailure(QStringLiteral("the paid registration was not saved: ") + saved.message());
        return {};
    }
    BillRequest bill;
    bill.patientId = saved.value().patientId;
    bill.patientName = r.patient.PATIENT_Name;
    bill.labno = QString::number(saved.value().labno);
    bill.patientDate = endDate;
    bill.category = 4;
    bill.billDate = endDate;
    made.insert(db.connectionName(), bill);
    return bill;
}

// The connection of `path` and its paid registration to bill; nothing, with the benchmark skipped,
// when either could not be made.
std::optional<std::pair<QSqlDatabase, BillRequest>> billable(benchmark::State &state, Path path)
{
    const std::optional<QSqlDatabase> on = connectionOn(path);
    const BillRequest request = on ? paidRegistration(*on) : BillRequest();
    if (!on || request.patientId == 0) {
        state.SkipWithError(datagen::setUpFailure());
        return std::nullopt;
    }
    return std::pair(*on, request);
}

// The checks before the bill and the bill itself, as Make Bill runs them.
Result<MadeBill> makeBill(const BillMaker &maker, const BillRequest &request)
{
    const auto checked = maker.check(request);
    return checked ? maker.makeBill(request) : Result<MadeBill>(checked.outcome());
}

// The bills from `firstBillId` on removed: the same registration is billed again each time, and every
// round finds as many bills as the first. The failure's text, or empty.
QString dropBills(const QSqlDatabase &db, qint32 firstBillId)
{
    QSqlQuery drop(db);
    drop.prepare(QStringLiteral("DELETE FROM PATIENT_BILL_DETAILS WHERE Bill_Id >= ?"));
    drop.addBindValue(firstBillId);
    return drop.exec() ? QString() : drop.lastError().text();
}

void BM_MakeBill(benchmark::State &state, Path path)
{
    const auto billed = billable(state, path);
    if (!billed)
        return;
    const auto &[db, request] = *billed;
    const BillMaker maker(db);
    int lines = 0;
    const Counts before = Counts::now(path);
    Counts notCounted;
    for (auto _ : state) {
        const auto made = makeBill(maker, request);
        if (!made) {
            state.SkipWithError(qPrintable(made.message()));
            break;
        }
        lines = made.value().lines;
        state.PauseTiming();
        const Counts beforeDrop = Counts::now(path);
        if (const QString failure = dropBills(db, made.value().firstBillId); !failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
        const Counts afterDrop = Counts::now(path);
        notCounted.roundTrips += afterDrop.roundTrips - beforeDrop.roundTrips;
        notCounted.statements += afterDrop.statements - beforeDrop.statements;
        state.ResumeTiming();
    }
    Counts::now(path).report(
        state, path, {before.roundTrips + notCounted.roundTrips, before.statements + notCounted.statements});
    state.counters["lines"] = lines;
}
// Make Bill's floor on the server: every statement it sends (told by the driver in one Make Bill),
// with the same values, prepared once and then sent bare through libpq in one pipeline, so in one
// round trip: no driver, no waiting for an answer before the next request. Only the unit's token is
// new each time.
class Recorder final : public pgsql::StatementObserver
{
public:
    struct Sent
    {
        QString sql;
        QList<QVariant> values;
    };
    void sent(const QString &sql, const QList<QVariant> &values, bool bound) override
    {
        // A text run as it stands may hold several statements (the unit's begin): one each.
        if (bound) {
            statements.append({sql, values});
            return;
        }
        for (const QString &one : sql.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            statements.append({one, {}});
    }
    QList<Sent> statements;
};

// Each of `statements` prepared once on the server, as the driver keeps them ("floor_N").
QString prepareBare(PGconn *conn, const QList<Recorder::Sent> &statements)
{
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QByteArray name = "floor_" + QByteArray::number(i);
        const QByteArray text = pgsql::numberedPlaceholders(statements.at(i).sql);
        PGresult *r = PQprepare(conn, name.constData(), text.constData(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const QString failure = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (!ok)
            return failure;
    }
    return {};
}

// One pipeline of the prepared `statements`; the first failure's text, or empty.
QString sendBare(PGconn *conn, const QList<Recorder::Sent> &statements)
{
    if (!PQenterPipelineMode(conn))
        return QString::fromUtf8(PQerrorMessage(conn));
    QList<pgsql::ParameterTexts> values;
    values.reserve(statements.size());
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QByteArray name = "floor_" + QByteArray::number(i);
        values << pgsql::parameterTexts(statements.at(i).values);
        if (!PQsendQueryPrepared(conn, name.constData(), int(statements.at(i).values.size()),
                                 values.last().pointers.data(), nullptr, nullptr, 0))
            return QString::fromUtf8(PQerrorMessage(conn));
    }
    PQpipelineSync(conn);
    QString failure;
    for (;;) {
        PGresult *r = PQgetResult(conn);
        if (!r) {
            if (PQstatus(conn) == CONNECTION_BAD) // no sync will come
                return failure.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn)) : failure;
            continue; // the end of one statement's results
        }
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_PIPELINE_SYNC &&
            failure.isEmpty())
            failure = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (status == PGRES_PIPELINE_SYNC)
            break;
    }
    PQexitPipelineMode(conn);
    return failure;
}

void BM_MakeBillBareOnServer(benchmark::State &state)
{
    const auto billed = billable(state, Path::Loopback);
    if (!billed)
        return;
    const auto &[db, request] = *billed;
    Recorder recorder;
    pgsql::setStatementObserver(&recorder);
    const auto made = makeBill(BillMaker(db), request);
    pgsql::setStatementObserver(&sentStatements());
    if (!made) {
        state.SkipWithError(qPrintable(made.message()));
        return;
    }
    const qint32 firstBillId = made.value().firstBillId;
    if (const QString failure = dropBills(db, firstBillId); !failure.isEmpty()) {
        state.SkipWithError(qPrintable(failure));
        return;
    }
    PGconn *conn = pgsql::connectionOf(db);
    QList<Recorder::Sent> statements = recorder.statements;
    // The floor's statements go with the run; the driver's own stay prepared.
    const auto deallocate = [&] {
        for (qsizetype i = 0; i < statements.size(); ++i)
            PQclear(PQexec(conn, QByteArray("DEALLOCATE floor_" + QByteArray::number(i)).constData()));
    };
    if (const QString failure = prepareBare(conn, statements); !failure.isEmpty()) {
        state.SkipWithError(qPrintable(failure));
        deallocate();
        return;
    }
    QString lastToken;
    for (auto _ : state) {
        for (Recorder::Sent &s : statements)
            if (s.sql.contains(QLatin1String("UNITOUTCOME")) && s.values.size() == 3) {
                const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
                s.values[0] = lastToken;
                s.values[1] = token;
                lastToken = token;
            }
        if (const QString failure = sendBare(conn, statements); !failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
        state.PauseTiming();
        if (const QString failure = dropBills(db, firstBillId); !failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
        state.ResumeTiming();
    }
    deallocate();
    state.counters["statements"] = double(statements.size());
}
BENCHMARK(BM_MakeBillBareOnServer)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_MakeBill, file, Path::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeBill, loopback, Path::Loopback)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeBill, lan, Path::Lan)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    pgsql::setStatementObserver(&sentStatements());
    return datagen::runBenchmarks<QCoreApplication>(argc, argv, [] { benchFolder(); });
}
