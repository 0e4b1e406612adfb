// Both analyzer link windows under a long stream through a socat pseudo-terminal pair, as a cable
// carrying noise would bring it: the process's resident memory when the window is up, at its peak
// while the stream comes and after it, and the files the link kept on disk.
//   QT_QPA_PLATFORM=offscreen bench_analyzer_noise [--benchmark_...]
//   ORVANE_BENCH_NOISE_MB (default 80): the stream's length
// Two streams: random bytes, and pieces of records (cut short, dates and lab numbers damaged) among
// them. The stream is written from a file by dd, so that it is not in this process's memory.
#include "analyzer_link/MekSample.h"
#include "cell_counter/PochSample.h"
#include "installation/TestInstallation.h"
#include "support/PtyPair.h"
#include "support/TestServer.h"

#include "analyzer_link/LinkSettingsFile.h"
#include "analyzer_link/ui/HemalinkStart.h"
#include "analyzer_link/ui/frmAutomation.h"
#include "exchange/CellCounterStore.h"
#include "exchange/ui/frmAutomation.h"

#include "bench/datagen/BenchMain.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvane;
using namespace orvane::test;

namespace {

constexpr double MiB = 1024.0 * 1024.0;

qint64 noiseBytes()
{
    const int mb = qEnvironmentVariableIntValue("ORVANE_BENCH_NOISE_MB");
    return qint64(mb > 0 ? mb : 80) * 1024 * 1024;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The peak so far forgotten: VmHWM starts again from the resident size now.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

enum class Stream { Random, RecordPieces };

// The stream written to a file, a mebibyte at a time; empty with `failure` told when it cannot be.
QString writeStream(const QTemporaryDir &dir, Stream kind, bool mek, qint64 size, QString *failure)
{
    const QString path = dir.filePath(QStringLiteral("stream.bin"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *failure = QStringLiteral("the stream file: ") + file.errorString();
        return {};
    }
    QRandomGenerator random(58);
    QByteArray chunk;
    for (qint64 written = 0; written < size; written += chunk.size()) {
        chunk.clear();
        while (chunk.size() < 1024 * 1024) {
            if (kind == Stream::Random) {
                QByteArray bytes(4096, Qt::Uninitialized);
                for (char &c : bytes)
                    c = char(random.bounded(256));
                chunk += bytes;
                continue;
            }
            // A record cut short or with its date or lab number damaged, then some bytes of noise.
            QByteArray record;
            if (mek) {
                MekSample s;
                s.lines[17] = QByteArray::number(random.bounded(100000));
                if (random.bounded(2))
                    s.lines[11] = "13";
                record = s.bytes();
            } else {
                PochSample s;
                s.labNumber = QByteArray::number(random.bounded(10000)).rightJustified(4, '0');
                if (random.bounded(2))
                    s.date = "2O130305";
                record = s.bytes();
            }
            chunk += record.left(random.bounded(20, int(record.size()) + 1));
            QByteArray bytes(random.bounded(200), Qt::Uninitialized);
            for (char &c : bytes)
                c = char(random.bounded(32, 127));
            chunk += bytes;
        }
        if (file.write(chunk) != chunk.size()) {
            *failure = QStringLiteral("the stream file: ") + file.errorString();
            return {};
        }
    }
    return path;
}

// The files a link kept: what made no record (fragment_ and refused_ files) and the files named by a
// record's lab number and date: the raw copies of the records it framed (a refused one's counts
// against the day's bound of what made no record too).
struct Kept
{
    int noiseFiles = 0;
    qint64 noiseBytes = 0;
    int rawCopies = 0;
};

Kept keptIn(const QString &folder)
{
    Kept k;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.startsWith(QLatin1String("fragment_")) || name.startsWith(QLatin1String("refused_"))) {
            ++k.noiseFiles;
            k.noiseBytes += it.fileInfo().size();
        } else {
            ++k.rawCopies;
        }
    }
    return k;
}

// What one run over one window measures.
struct Figures
{
    double start = 0, peak = 0, end = 0, seconds = 0;
    Kept kept;
    int earlyTicks = 0;
    int noiseNotes = 0; // lines of the event list that say what made no record was kept
    QString failure;    // the stream could not be sent
};

// Sends the stream file into the pair and keeps the window's events turning until dd is done and
// the link has read what socat still held, then runs the window's timer once more.
template <typename Window>
Figures drive(Window &window, PtyPair &pty, const QString &stream, const QString &folder)
{
    Figures f;
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    f.start = statusMb("VmRSS");
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    QProcess dd;
    dd.start(QStringLiteral("dd"), {QStringLiteral("if=") + stream, QStringLiteral("of=") + pty.analyzerEnd(),
                                    QStringLiteral("bs=65536"), QStringLiteral("status=none")});
    if (!dd.waitForStarted(5000)) {
        f.failure = QStringLiteral("dd does not start: ") + dd.errorString();
        return f;
    }
    while (dd.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    window.tmrKX21_Timer();
    f.seconds = clock.elapsed() / 1000.0;
    f.peak = statusMb("VmHWM");
    f.end = statusMb("VmRSS");
    f.kept = keptIn(folder);
    f.earlyTicks = window.link().earlyTicks();
    f.noiseNotes = int(window.lblStatus->text().count(QLatin1String("made no record")));
    return f;
}

void report(benchmark::State &state, const Figures &f, qint64 size)
{
    if (!f.failure.isEmpty()) {
        state.SkipWithError(qPrintable(f.failure));
        return;
    }
    state.counters["stream_MB"] = double(size) / MiB;
    state.counters["rss_start_MB"] = f.start;
    state.counters["rss_peak_MB"] = f.peak;
    state.counters["rss_end_MB"] = f.end;
    state.counters["growth_MB"] = f.peak - f.start;
    state.counters["noise_files"] = f.kept.noiseFiles;
    state.counters["noise_MB"] = double(f.kept.noiseBytes) / MiB;
    state.counters["raw_copies"] = f.kept.rawCopies;
    state.counters["early_ticks"] = f.earlyTicks;
    state.counters["noise_notes"] = f.noiseNotes;
    state.counters["seconds"] = f.seconds;
}

InstallationOptions linkInstallation()
{
    InstallationOptions o;
    o.layOutOnce = true;
    o.connections = DataConnection | SystemConnection;
    o.now = QDateTime(); // the links' timers and file names on the running clock
    return o;
}

void BM_HemalinkNoise(benchmark::State &state)
{
    const Stream kind = Stream(state.range(0));
    const qint64 size = noiseBytes();
    for (auto _ : state) {
        TestInstallation inst(linkInstallation());
        if (!inst.ok()) {
            state.SkipWithError(qPrintable(inst.message()));
            break;
        }
        inst.addWaitingDocument(10, 94, QStringLiteral("2015-09-02"), 1234);
        QTemporaryDir dir;
        QString failure;
        const QString stream = writeStream(dir, kind, true, size, &failure);
        if (stream.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
        PtyPair pty;
        if (!pty.ok()) {
            state.SkipWithError("socat does not start");
            break;
        }
        QFile settings(inst.filePath(QLatin1String(hemalink::SettingsFileName)));
        if (!settings.open(QIODevice::WriteOnly) ||
            settings.write(
                QStringLiteral("Provider=Orvane;Data Source=%1\r\nBOUDRATE=9600,N,8,1\r\nCOMPORT=%2\r\n")
                    .arg(dataLocationOf(inst.dataFile()), pty.programEnd())
                    .toUtf8()) < 0) {
            state.SkipWithError(qPrintable(QStringLiteral("no settings file: ") + settings.errorString()));
            break;
        }
        settings.close();
        std::unique_ptr<QWidget> shown(hemalink::startHemalink(inst.folder()));
        auto *window = qobject_cast<hemalink::frmAutomation *>(shown.get());
        if (!window || !window->link().port().isOpen()) {
            state.SkipWithError("hemalink's window is not up on its port");
            break;
        }
        report(state, drive(*window, pty, stream, inst.filePath(QStringLiteral("Data"))), size);
    }
}
BENCHMARK(BM_HemalinkNoise)
    ->ArgName("record_pieces")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_CellCounterNoise(benchmark::State &state)
{
    const Stream kind = Stream(state.range(0));
    const qint64 size = noiseBytes();
    for (auto _ : state) {
        TestInstallation inst(linkInstallation());
        if (!inst.ok()) {
            state.SkipWithError(qPrintable(inst.message()));
            break;
        }
        inst.addWaitingDocument(10, CellCounterTestId, QStringLiteral("2013-03-05"), 12);
        QTemporaryDir dir;
        QString failure;
        const QString stream = writeStream(dir, kind, false, size, &failure);
        if (stream.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
        PtyPair pty;
        if (!pty.ok()) {
            state.SkipWithError("socat does not start");
            break;
        }
        inst.exec(QStringLiteral("INSERT INTO COMSETTING (Port, BitsPerSec, DataBits, Parity, StopBit) "
                                 "VALUES (?, '9600', '8', 'None', '1')"),
                  {pty.programEnd()});
        frmAutomation window;
        if (!window.link().port().isOpen()) {
            state.SkipWithError("the cell counter's window is not up on its port");
            break;
        }
        report(state, drive(window, pty, stream, inst.filePath(QStringLiteral("Log"))), size);
    }
}
BENCHMARK(BM_CellCounterNoise)
    ->ArgName("record_pieces")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv);
}
