// The analyzer links: a MEK-6420 record parsed, a pocH-100i record parsed with its three charts, one
// record stored (lookup, the values, completion, histograms), records that arrive together handled by
// the link, and the pending list of 1,000 rows.
//   bench_analyzers [--benchmark_...]   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR,
//   ORVANE_BENCH_SERVER (the stores again on that server database, filled from the file when empty)
// Storing writes into one document, so it works on an installation of its own.
#include "analyzer_link/MekRecord.h"
#include "analyzer_link/PendingDataStore.h"
#include "core/Connections.h"
#include "core/DataServer.h"
#include "core/LinkConnection.h"
#include "core/SqlDialect.h"
#include "exchange/CellCounterStore.h"
#include "exchange/PochLinkFormat.h"

#include "bench/datagen/BenchInstallation.h"

#include <QDir>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvane;

namespace {

QGuiApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_analyzers";
    static char *argv[] = {name, nullptr};
    // The charts are drawn on images: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication a(argc, argv);
    return a;
}

QByteArray mekRecord()
{
    QList<QByteArray> l(44, "x");
    l[0] = "\x02MEK6420";
    l[10] = "2015";
    l[11] = "09";
    l[12] = "02";
    l[17] = " 1234 ";
    const char *values[] = {"7.6", "4.50", "13.2", "40.1", "89.0", "29.3", "32.9", "42.0", "250"};
    for (int i = 0; i < 9; ++i)
        l[i == 0 ? 18 : 28 + i] = values[i];
    l[38] = "9.8";
    l[39] = "12.1";
    l[40] = "30.5";
    l[41] = "8.0";
    l[42] = "61.5";
    l[43] = "\x03";
    return l.join('\r');
}

QByteArray pochRecord(const QByteArray &labNumber = "0012", const QByteArray &date = "20130305")
{
    QByteArray r = "\x02"
                   "D";
    r += QByteArray(44 - r.size(), 'x') + date + QByteArray(12, 'x') + labNumber + QByteArray(7, 'x');
    r +=
        QByteArray(
            "00640045200132004010089000293003290025050305000800061500020000050004000420001300012100098002100")
            .leftJustified(99, ' ');
    r += QByteArray("0A141E28").repeated(12) + "0A14" + QByteArray("05").repeated(50) + "\r\n\r\n" +
         QByteArray("1020").repeated(20);
    return r;
}

void BM_ParseMek(benchmark::State &state)
{
    const QByteArray record = mekRecord();
    for (auto _ : state) {
        QByteArray received = record;
        const hemalink::MekCut cut = hemalink::cutMekRecords(received);
        benchmark::DoNotOptimize(hemalink::parseMekRecord(cut.records.value(0)).record.has_value());
    }
}
BENCHMARK(BM_ParseMek)->Unit(benchmark::kMicrosecond);

void BM_ParsePochWithCharts(benchmark::State &state)
{
    app();
    const QByteArray record = pochRecord();
    for (auto _ : state) {
        const PochParse parse = parsePochRecord(cutPochRecords(record).records.value(0));
        const PochRecord &r = *parse.record;
        const QByteArray wbc = histogramBytes(drawHistogram(r.wbc, 200));
        const QByteArray rbc = histogramBytes(drawHistogram(r.rbc, 150));
        const QByteArray plt = histogramBytes(drawHistogram(r.plt, 150));
        benchmark::DoNotOptimize(wbc.size() + rbc.size() + plt.size());
    }
}
BENCHMARK(BM_ParsePochWithCharts)->Unit(benchmark::kMicrosecond);

// A counter's whole store of samples arriving between two ticks: the records found by their start
// in 200 records' text.
void BM_CutPochBatch(benchmark::State &state)
{
    QByteArray batch;
    for (int i = 0; i < 200; ++i)
        batch += pochRecord() + "\r\n";
    for (auto _ : state) {
        const PochCut cut = cutPochRecords(batch);
        benchmark::DoNotOptimize(cut.records.size());
    }
}
BENCHMARK(BM_CutPochBatch)->Unit(benchmark::kMicrosecond);

// The link's connection on the generated laboratory's data file, or on the server database that
// ORVANE_BENCH_SERVER names (filled from that file when empty). False when the server is not set.
bool openLinkData(const QString &name, datagen::Engine engine)
{
    const QString folder =
        datagen::benchInstallation(QStringLiteral("orvane-bench-analyzers"), QDate(2026, 11, 30));
    if (folder.isEmpty())
        return false;
    QString location = QDir(folder).filePath(QStringLiteral("Templates/Quelvar.mdb"));
    if (engine == datagen::Engine::Server) {
        // Copied to the server first, when it is still empty.
        if (!datagen::openBenchData(QStringLiteral("bench-copy"), folder, engine))
            return false;
        dropConnection(QStringLiteral("bench-copy"));
        location = serverLocation(qEnvironmentVariable("ORVANE_BENCH_SERVER"));
    }
    if (Result<> o = openLinkConnection(name, location); !o) {
        datagen::noteSetUpFailure(o.message());
        return false;
    }
    return true;
}

// One record into a blood count of the generated laboratory: the document lookup, 13 values, the
// completion mark and the three histograms, in one unit of work.
void BM_StorePochRecord(benchmark::State &state, datagen::Engine engine)
{
    app();
    if (!openLinkData(QStringLiteral("bench"), engine)) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("bench"));
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT labno, DOCHDR_dDate FROM DOCHDR WHERE labno BETWEEN 1 AND 9999 "
                          "ORDER BY DOCHDR_lDocumentId DESC LIMIT 1"));
    if (!q.next()) {
        state.SkipWithError("no document with a four-digit lab number");
        return;
    }
    const QByteArray labno = q.value(0).toByteArray().rightJustified(4, '0');
    const QDate date = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
    q.finish();
    // The document the record finds is made a blood count, so every step of the write runs.
    q.prepare(QStringLiteral("UPDATE DOCHDR SET DOCHDR_TestCatID = 94 WHERE DOCHDR_lDocumentId = (SELECT "
                             "DOCHDR_lDocumentId FROM DOCHDR WHERE labno = ? AND DOCHDR_dDate >= ? AND "
                             "DOCHDR_dDate < ? ORDER BY DOCHDR_lDocumentId LIMIT 1)"));
    q.addBindValue(labno.toInt());
    q.addBindValue(date.toString(Qt::ISODate));
    q.addBindValue(date.addDays(1).toString(Qt::ISODate));
    q.exec();
    const PochParse parse =
        parsePochRecord(pochRecord(labno, date.toString(QStringLiteral("yyyyMMdd")).toLatin1()));
    const PochRecord &r = *parse.record;
    const PochCharts charts{drawHistogram(r.wbc, 200), drawHistogram(r.rbc, 150), drawHistogram(r.plt, 150)};
    for (auto _ : state) {
        const AnalyzerStored stored = CellCounterStore::store(db, r, charts);
        if (stored.write != AnalyzerWrite::Written) {
            state.SkipWithError(stored.write == AnalyzerWrite::NotFound ? "no document found"
                                                                        : qPrintable(stored.message));
            break;
        }
    }
    q = QSqlQuery();
    dropConnection(QStringLiteral("bench"));
}
BENCHMARK_CAPTURE(BM_StorePochRecord, file, datagen::Engine::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StorePochRecord, server, datagen::Engine::Server)->Unit(benchmark::kMillisecond);

// Records that arrive together (a counter sending what it measured while the link was away), each for a
// blood count of its own, handled by the link's tick: raw copies, parsing, charts and storing. The time
// is per record.
void BM_PochRecordsTogether(benchmark::State &state, datagen::Engine engine)
{
    app();
    if (!openLinkData(QStringLiteral("bench-batch"), engine)) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    const int count = int(state.range(0));
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("bench-batch"));
    QByteArray batch;
    {
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("SELECT labno FROM DOCHDR WHERE DOCHDR_TestCatID = 94 AND labno BETWEEN 1 AND "
                           "9999 AND DOCHDR_dDate >= ? AND DOCHDR_dDate < ? GROUP BY labno ORDER BY labno "
                           "LIMIT ?"));
        q.addBindValue(QStringLiteral("2026-11-03"));
        q.addBindValue(QStringLiteral("2026-11-04"));
        q.addBindValue(count);
        q.exec();
        while (q.next())
            batch += pochRecord(q.value(0).toByteArray().rightJustified(4, '0'), "20261103") + "\r\n";
    }
    QTemporaryDir folder;
    CellCounterLink link(QStringLiteral("bench-batch"), folder.path());
    qint64 stored = 0;
    for (auto _ : state) {
        QByteArray received = batch;
        QList<HandledPochRecord> handled = link.tick(received);
        if (!received.isEmpty())
            handled += link.tick(received); // the last record, settled
        for (const HandledPochRecord &h : handled) {
            if (h.kind != AnalyzerRecordKind::Stored) {
                state.SkipWithError(qPrintable(h.statusText()));
                break;
            }
            ++stored;
        }
    }
    if (stored != qint64(state.iterations()) * count)
        state.SkipWithError("not every record was stored");
    state.SetItemsProcessed(stored);
    // Seconds per record (shown as 2.1m for 2.1 ms).
    state.counters["per_record"] =
        benchmark::Counter(double(stored), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    dropConnection(QStringLiteral("bench-batch"));
}
BENCHMARK_CAPTURE(BM_PochRecordsTogether, file, datagen::Engine::File)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PochRecordsTogether, server, datagen::Engine::Server)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The pending screen's Refresh over 1,000 waiting results of one day.
void BM_PendingRefresh(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("SETTINGS.mdb"));
    if (Result<> o = createDatabaseFile(file, DatabaseKind::Settings); !o) {
        state.SkipWithError(qPrintable(o.message()));
        return;
    }
    if (Result<> o = openDatabaseFile(QStringLiteral("settings"), file, DatabaseKind::Settings); !o) {
        state.SkipWithError(qPrintable(o.message()));
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("settings"));
    db.transaction();
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("INSERT INTO UNMATCH (LABNO, LABDATE, WBC, RBC, HGB, HCT, MCV, MCH, MCHC, PLT) VALUES "
                       "(?, '2025-07-01', '7600', '4.5', '13.2', '40', '89', '29', '33', '250')"));
    for (int i = 0; i < 1000; ++i) {
        q.addBindValue(i + 1);
        q.exec();
    }
    db.commit();
    for (auto _ : state) {
        const auto rows = hemalink::PendingDataStore::pending(db, QDate(2025, 7, 1), QDate(2025, 7, 1));
        if (!rows) {
            state.SkipWithError(qPrintable(rows.message()));
            break;
        }
        benchmark::DoNotOptimize(rows.value().size());
    }
    dropConnection(QStringLiteral("settings"));
}
BENCHMARK(BM_PendingRefresh)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
