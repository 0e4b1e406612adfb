// The link piece both analyzer links share, over each analyzer's records, on a real data database of each
// engine: a record that cannot be written waits on disk and is written once when the data is back; one
// that waited never goes over a document changed after it arrived; a wait is said once; what makes no
// record is kept within the day's bound.
#include "analyzer_link/MekSample.h"
#include "cell_counter/PochSample.h"
#include "installation/LinkInstallation.h"
#include "support/ClockGuard.h"
#include "support/PtyPair.h"
#include "support/ReceivedBytesRefused.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "analyzer_link/MekLinkFormat.h"
#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LinkConnection.h"
#include "exchange/PochLinkFormat.h"
#include "platform/serial/CaptureLink.h"
#include "platform/serial/NoiseFiles.h"
#include "platform/serial/RawRecordFile.h"
#include "platform/serial/WaitingRecords.h"
#include "registration/PathologyResultStore.h"
#include "result_entry/ResultDocumentStore.h"
#include "result_entry/clsNode.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <memory>
#include <utility>

#include <signal.h>
#include <sys/resource.h>

namespace orvane::test {

namespace {

constexpr const char *Link = "analyzerLink";
constexpr qint32 Document = 10;
constexpr qint32 BloodCount = 94;

// A link of either analyzer, as the tests drive it.
class LinkUnderTest
{
public:
    virtual ~LinkUnderTest() = default;
    virtual QList<AnalyzerHandled> tick(QByteArray &received, QStringList *notes = nullptr) = 0;
    virtual int waiting() const = 0;
    virtual void attach(serial::CaptureLink &capture) = 0;
    virtual QStringList journalNotes() = 0;
    virtual QString journalStatus() const = 0;
};

template <typename L> class LinkOf : public LinkUnderTest
{
public:
    explicit LinkOf(const QString &folder) : m_link(QLatin1String(Link), folder) {}
    QList<AnalyzerHandled> tick(QByteArray &received, QStringList *notes) override
    {
        QList<AnalyzerHandled> handled;
        for (const auto &record : m_link.tick(received, notes))
            handled << record;
        return handled;
    }
    int waiting() const override { return m_link.waiting(); }
    void attach(serial::CaptureLink &capture) override { m_link.attach(capture); }
    QStringList journalNotes() override { return m_link.journalNotes(); }
    QString journalStatus() const override { return m_link.journalStatus(); }

private:
    L m_link;
};

// Bytes as the port hands them on: received, and on to the link's journal.
void arrive(serial::CaptureLink &capture, const QByteArray &bytes)
{
    capture.received() += bytes;
    emit capture.appended(bytes);
}

// The files of received bytes, by path, with their contents.
QMap<QString, QByteArray> journalFiles(const QString &folder)
{
    QMap<QString, QByteArray> kept;
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral(".received.*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            kept[f.fileName()] = f.readAll();
    }
    return kept;
}

// The files of received bytes put back as `kept` holds them, as a restored or copied folder has them.
void putBack(const QString &folder, const QMap<QString, QByteArray> &kept)
{
    for (const QString &file : journalFiles(folder).keys())
        QVERIFY(QFile::remove(file));
    for (auto file = kept.cbegin(); file != kept.cend(); ++file) {
        QFile f(file.key());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(file.value()), file.value().size());
    }
}

bool anyContains(const QStringList &lines, const QString &text)
{
    return std::any_of(lines.cbegin(), lines.cend(),
                       [&](const QString &line) { return line.contains(text); });
}

// Files of this process may grow to `bytes` only, as on a disk that fills in the middle of a write
// (root is held to it too). Until the end of the scope.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_signal = ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &m_saved), 0);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        ::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
    void (*m_signal)(int) = SIG_DFL;
};

// A record of either analyzer with the date as its fields hold it ("19991231", "2O130305").
QByteArray datedRecord(const QString &name, qint32 labno, const QByteArray &date)
{
    if (name == QLatin1String("MEK-6420")) {
        MekSample sample;
        sample.lines[10] = date.left(4);
        sample.lines[11] = date.mid(4, 2);
        sample.lines[12] = date.mid(6, 2);
        sample.lines[17] = QByteArray::number(labno);
        return sample.bytes();
    }
    PochSample sample;
    sample.date = date;
    sample.labNumber = QByteArray::number(labno).rightJustified(4, '0');
    return sample.bytes() + "\r\n";
}

// A record of either analyzer with its PLT field as the analyzer sends it (pocH "02503" is 250.3, MEK
// "300" is 300).
QByteArray recordWithPlt(const QString &name, qint32 labno, const QByteArray &plt)
{
    if (name == QLatin1String("MEK-6420")) {
        MekSample sample;
        sample.lines[17] = QByteArray::number(labno);
        sample.lines[36] = plt;
        return sample.bytes();
    }
    PochSample sample;
    sample.labNumber = QByteArray::number(labno).rightJustified(4, '0');
    sample.values[7] = plt;
    return sample.bytes() + "\r\n";
}

// A link in a process of its own (link_runner), on a serial device.
class LinkProcess
{
public:
    LinkProcess(const QString &analyzer, const QString &folder, const QString &data, const QString &device)
        : m_device(device)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            QStringLiteral(LINK_RUNNER),
            {analyzer == QLatin1String("MEK-6420") ? QStringLiteral("mek") : QStringLiteral("poch"), folder,
             data, device});
    }
    ~LinkProcess() { kill(); }
    // Waits for the line the process prints; false when it ended or did not print it within `ms`.
    bool waitFor(const QByteArray &line, int ms = 10000)
    {
        return waitUntil([&] { return m_lines.contains(line); }, ms);
    }
    // Waits for `count` lines that hold `part`.
    bool waitForLines(const QByteArray &part, qsizetype count, int ms = 10000)
    {
        return waitUntil(
            [&] {
                return std::count_if(m_lines.cbegin(), m_lines.cend(),
                                     [&](const QByteArray &line) { return line.contains(part); }) >= count;
            },
            ms);
    }
    template <typename Done> bool waitUntil(Done done, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!done()) {
            if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
            while (m_process.canReadLine())
                m_lines << m_process.readLine().trimmed();
        }
        return true;
    }
    // As a power cut or kill -9 ends it: nothing of its own runs any more.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(5000);
        while (m_process.canReadLine())
            m_lines << m_process.readLine().trimmed();
        // The serial port's lock file stays behind a killed process (named by the device's path, of a
        // folder of its own for each run): it goes with it, so that runs leave none.
        const QString lock =
            QStringLiteral("LCK..") + QString(m_device).replace(QLatin1Char('/'), QLatin1Char('_'));
        for (const QString &folder :
             {QStringLiteral("/var/lock"), QStringLiteral("/run/lock"), QDir::tempPath()})
            QFile::remove(QDir(folder).filePath(lock));
    }
    const QList<QByteArray> &lines() const { return m_lines; }

private:
    QString m_device;
    QProcess m_process;
    QList<QByteArray> m_lines;
};

// One analyzer's side: where its link keeps its files, its records, and the PLT field they fill.
struct Analyzer
{
    QString folder;
    QString notFound;
    QDate date;
    qint32 labno = 0;
    QString labText; // as the record has it
    int pltField = 0;
    QString plt;
    QByteArray record;
    std::function<std::unique_ptr<LinkUnderTest>(const QString &folder)> link;
};

Analyzer analyzer(const QString &name, qint32 labno = 0)
{
    Analyzer a;
    if (name == QLatin1String("MEK-6420")) {
        MekSample sample;
        a.labno = labno ? labno : 1234;
        sample.lines[17] = QByteArray::number(a.labno);
        a.labText = QString::number(a.labno);
        a.folder = QStringLiteral("Data");
        a.notFound = hemalink::MekLinkFormat::notFound();
        a.date = QDate(2015, 9, 2);
        a.pltField = 14;
        a.plt = QStringLiteral("250000");
        a.record = sample.bytes();
        a.link = [](const QString &folder) { return std::make_unique<LinkOf<hemalink::MekLink>>(folder); };
    } else {
        PochSample sample;
        a.labno = labno ? labno : 12;
        sample.labNumber = QByteArray::number(a.labno).rightJustified(4, '0');
        a.labText = QString::fromLatin1(sample.labNumber);
        a.folder = QStringLiteral("Log");
        a.notFound = PochLinkFormat::notFound();
        a.date = QDate(2013, 3, 5);
        a.pltField = 20;
        a.plt = QStringLiteral("250500");
        a.record = sample.bytes() + "\r\n";
        a.link = [](const QString &folder) { return std::make_unique<LinkOf<CellCounterLink>>(folder); };
    }
    return a;
}

// Why the link cannot write: another program's lock on the file, a full disk, or (on a server) its
// session ended and its database refusing new ones, as when the server stops. Until back().
class DataAway
{
public:
    DataAway(TestInstallation &inst, const QString &cause) : m_inst(inst), m_cause(cause)
    {
        QSqlDatabase link = QSqlDatabase::database(QLatin1String(Link));
        QSqlQuery q(link);
        if (cause == QLatin1String("locked")) {
            m_hold = QSqlQuery(inst.openOther(QStringLiteral("otherProgram")));
            QVERIFY(m_hold.exec(QStringLiteral("BEGIN IMMEDIATE")));
        } else if (cause == QLatin1String("full disk")) {
            // No page can be added to the file: the histograms' pictures need new ones.
            QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count = 1")));
        } else {
            QVERIFY(q.exec(QStringLiteral("SELECT current_database(), pg_backend_pid()")) && q.next());
            m_database = q.value(0).toString();
            const int pid = q.value(1).toInt();
            q.finish();
            QCOMPARE(
                onServerAdmin(
                    QStringLiteral("ALTER DATABASE \"%1\" WITH ALLOW_CONNECTIONS false").arg(m_database)),
                QString());
            QCOMPARE(onServerAdmin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid)),
                     QString());
        }
        m_away = true;
    }
    ~DataAway() { back(); }

    void back()
    {
        if (!m_away)
            return;
        m_away = false;
        if (m_cause == QLatin1String("locked"))
            QVERIFY(m_hold.exec(QStringLiteral("COMMIT")));
        else if (m_cause == QLatin1String("full disk"))
            QVERIFY(QSqlQuery(QSqlDatabase::database(QLatin1String(Link)))
                        .exec(QStringLiteral("PRAGMA max_page_count = 2147483646")));
        else
            QCOMPARE(onServerAdmin(
                         QStringLiteral("ALTER DATABASE \"%1\" WITH ALLOW_CONNECTIONS true").arg(m_database)),
                     QString());
    }

private:
    TestInstallation &m_inst;
    QString m_cause;
    QSqlQuery m_hold;
    QString m_database;
    bool m_away = false;
};

// Someone saves results into the document on another workstation: through the quick window's store
// (values only), or result entry's (values and the completion mark, stamped with that workstation's
// clock, which may be behind the link's).
void saveByHand(const QString &how, qint32 testId, const QDate &date, qint32 labno, int pltField,
                bool complete)
{
    const QSqlDatabase other = QSqlDatabase::database(QLatin1String(DataConnectionName));
    if (how == QLatin1String("quick window")) {
        QVERIFY(!complete);
        const Result<> saved =
            PathologyResultStore(other).saveValues({{Document, testId, pltField, QStringLiteral("123000")},
                                                    {Document, testId, 1, QStringLiteral("11.1")}});
        QVERIFY2(saved, qPrintable(saved.message()));
        return;
    }
    const int behind = how.contains(QLatin1String("behind")) ? 120 : 0;
    const ClockGuard clock(QDateTime::currentDateTime().addSecs(-behind));
    clsNode node;
    node.TestCatid = testId;
    node.DocumentId = Document;
    node.Patientid = 500 + Document;
    node.TestDate = date;
    node.Labno = labno;
    node.MarkComplete = complete;
    node.AddEditFlag = clsNode::ExistingDocument;
    clsField plt;
    plt.Fieldno = pltField;
    plt.FieldValue = QStringLiteral("123000");
    clsField hgb;
    hgb.Fieldno = 1;
    hgb.FieldValue = QStringLiteral("11.1");
    node.Fields = {plt, hgb};
    const Result<> saved = ResultDocumentStore(other).save(node);
    QVERIFY2(saved, qPrintable(saved.message()));
}

// The causes a run can stage: the file's own, or the server going away.
QStringList causes(bool pictures)
{
    if (onTestServer())
        return {QStringLiteral("server away")};
    QStringList c{QStringLiteral("locked")};
    if (pictures)
        c << QStringLiteral("full disk");
    return c;
}

QStringList files(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

QList<AnalyzerRecordKind> kinds(const QList<AnalyzerHandled> &handled)
{
    QList<AnalyzerRecordKind> k;
    for (const AnalyzerHandled &h : handled)
        k << h.kind;
    return k;
}

} // namespace

class tst_AnalyzerRecords : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void waitsUntilTheDataIsBack_data();
    void waitsUntilTheDataIsBack();
    void waitedRecordKeepsWhatWasTypedSince_data();
    void waitedRecordKeepsWhatWasTypedSince();
    void waitIsSaidOnce_data();
    void waitIsSaidOnce();
    void noiseIsKeptWithinTheDaysBound_data();
    void noiseIsKeptWithinTheDaysBound();
    void smallPiecesAreKeptWithinTheDaysBound_data();
    void smallPiecesAreKeptWithinTheDaysBound();
    void everyRecordIsNamed_data();
    void everyRecordIsNamed();
    void repeatThatWaitedWins_data();
    void repeatThatWaitedWins();
    void recordsTogetherKeepTheirOwnOutcomes_data();
    void recordsTogetherKeepTheirOwnOutcomes();
    void storedBeforeTheStopIsNotStoredAgain_data();
    void storedBeforeTheStopIsNotStoredAgain();
    void killedLinkStoresEveryRecordOnce_data();
    void killedLinkStoresEveryRecordOnce();
    void refusedJournalCostsNoRecord_data();
    void refusedJournalCostsNoRecord();
    void journalPutBackHidesNoRecord_data();
    void journalPutBackHidesNoRecord();
    void impossibleHeadIsSetAside_data();
    void impossibleHeadIsSetAside();
    void diskFillingDuringABurstThenKilled_data();
    void diskFillingDuringABurstThenKilled();
    void copyCutByAFullDiskLeavesNoFile_data();
    void copyCutByAFullDiskLeavesNoFile();

private:
    // Every record written once, each under a key of its own.
    void storedOnce(qint32 firstDocument, int documents) const;
    QString field(qint32 fieldNo) const { return m_inst->documentResults(Document).value(fieldNo); }
    QString complete() const
    {
        return m_inst
            ->scalar(QStringLiteral("SELECT MarkComplete FROM DOCHDR WHERE DOCHDR_lDocumentId = ?"),
                     {Document})
            .toString();
    }
    std::unique_ptr<TestInstallation> m_inst;
};

void tst_AnalyzerRecords::init()
{
    QString failure;
    m_inst = openLinkInstallation(QLatin1String(Link), &failure);
    QVERIFY2(m_inst, qPrintable(failure));
}

void tst_AnalyzerRecords::cleanup()
{
    dropConnection(QLatin1String(Link));
    m_inst.reset();
}

void tst_AnalyzerRecords::waitsUntilTheDataIsBack_data()
{
    QTest::addColumn<QString>("analyzer");
    QTest::addColumn<QString>("cause");
    for (const QString &name : {QStringLiteral("MEK-6420"), QStringLiteral("pocH-100i")})
        for (const QString &cause : causes(name == QLatin1String("pocH-100i")))
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(cause)) << name << cause;
}

// The record arrives while the data cannot be written, the window is closed and opened again, the data
// comes back: the record is written once, and no waiting copy is left.
void tst_AnalyzerRecords::waitsUntilTheDataIsBack()
{
    QFETCH(QString, analyzer);
    QFETCH(QString, cause);
    const Analyzer a = test::analyzer(analyzer);
    m_inst->addWaitingDocument(Document, BloodCount, a.date.toString(Qt::ISODate), a.labno);
    QVERIFY(m_inst->ok());
    const QString folder = m_inst->filePath(a.folder);
    auto away = std::make_unique<DataAway>(*m_inst, cause);
    {
        std::unique_ptr<LinkUnderTest> closing = a.link(folder);
        QByteArray received = a.record;
        const QList<AnalyzerHandled> handled = closing->tick(received);
        QCOMPARE(kinds(handled), QList<AnalyzerRecordKind>{AnalyzerRecordKind::Waiting});
        QVERIFY2(!handled[0].waitingFile.isEmpty(), qPrintable(handled[0].statusText(a.notFound)));
        QVERIFY2(handled[0].statusText(a.notFound).contains(QStringLiteral("Lab No %1: ").arg(a.labText)),
                 qPrintable(handled[0].statusText(a.notFound)));
        QCOMPARE(files(folder, QStringLiteral("waiting_*")).size(), 1);
        QVERIFY(closing->tick(received).isEmpty()); // still away: tried, not said again
    }
    QCOMPARE(field(a.pltField), QStringLiteral("-"));
    away.reset();

    std::unique_ptr<LinkUnderTest> opened = a.link(folder);
    QCOMPARE(opened->waiting(), 1);
    QByteArray nothing;
    const QList<AnalyzerHandled> handled = opened->tick(nothing);
    QCOMPARE(kinds(handled), QList<AnalyzerRecordKind>{AnalyzerRecordKind::Stored});
    QVERIFY2(handled[0].statusText(a.notFound).contains(QLatin1String(": stored (it arrived at ")),
             qPrintable(handled[0].statusText(a.notFound)));
    QCOMPARE(field(a.pltField), a.plt);
    QCOMPARE(field(1), QStringLiteral("13.2"));
    QCOMPARE(complete(), QStringLiteral("Y"));
    QVERIFY(opened->tick(nothing).isEmpty());
    QCOMPARE(files(folder, QStringLiteral("waiting_*")), QStringList());
    QCOMPARE(files(folder, QStringLiteral("*.txt")).size(), 1); // the raw copy
    QCOMPARE(a.link(folder)->waiting(), 0);
}

void tst_AnalyzerRecords::waitedRecordKeepsWhatWasTypedSince_data()
{
    QTest::addColumn<QString>("analyzer");
    QTest::addColumn<QString>("save");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("olderFile"); // a waiting copy of an earlier version: no state in its name
    QTest::addColumn<AnalyzerRecordKind>("kind");
    for (const QString &name : {QStringLiteral("MEK-6420"), QStringLiteral("pocH-100i")}) {
        const bool mek = name == QLatin1String("MEK-6420");
        // Without the state the MEK link finds no open document once it was completed.
        const AnalyzerRecordKind completedUnknown =
            mek && onTestServer() ? AnalyzerRecordKind::NotFound : AnalyzerRecordKind::Kept;
        QTest::addRow("%s, typed and completed", qPrintable(name))
            << name << "result entry" << true << false << completedUnknown;
        QTest::addRow("%s, typed, left open", qPrintable(name))
            << name << "result entry" << false << false << AnalyzerRecordKind::Kept;
        QTest::addRow("%s, typed in the quick window", qPrintable(name))
            << name << "quick window" << false << false << AnalyzerRecordKind::Kept;
        QTest::addRow("%s, typed on a clock two minutes behind", qPrintable(name))
            << name << "result entry, clock behind" << false << false << AnalyzerRecordKind::Kept;
        if (onTestServer())
            continue;
        QTest::addRow("%s, typed and completed, an older waiting copy", qPrintable(name))
            << name << "result entry" << true << true
            << (mek ? AnalyzerRecordKind::NotFound : AnalyzerRecordKind::Kept);
        QTest::addRow("%s, typed in the quick window, an older waiting copy", qPrintable(name))
            << name << "quick window" << false << true << AnalyzerRecordKind::Kept;
        QTest::addRow("%s, typed on a clock two minutes behind, an older waiting copy", qPrintable(name))
            << name << "result entry, clock behind" << false << true << AnalyzerRecordKind::Kept;
    }
}

// The data is away when the record arrives (on a server the link's session is ended, so what its
// document held then is not known); meanwhile someone saves results on another workstation; the
// window is opened again with the data back: what was typed stays, the event names the record, and
// its copy stays on disk. Whether someone saved is read from the data: a save that stamps no time
// (the quick window) or a time behind the record's arrival counts as well.
void tst_AnalyzerRecords::waitedRecordKeepsWhatWasTypedSince()
{
    QFETCH(QString, analyzer);
    QFETCH(QString, save);
    QFETCH(bool, completed);
    QFETCH(bool, olderFile);
    QFETCH(AnalyzerRecordKind, kind);
    const Analyzer a = test::analyzer(analyzer);
    m_inst->addWaitingDocument(Document, BloodCount, a.date.toString(Qt::ISODate), a.labno);
    const QString folder = m_inst->filePath(a.folder);
    {
        DataAway away(*m_inst, causes(false).first());
        std::unique_ptr<LinkUnderTest> closing = a.link(folder);
        QByteArray received = a.record;
        QCOMPARE(kinds(closing->tick(received)), QList<AnalyzerRecordKind>{AnalyzerRecordKind::Waiting});
    }
    saveByHand(save, BloodCount, a.date, a.labno, a.pltField, completed);
    if (olderFile) {
        const QString name = files(folder, QStringLiteral("waiting_*")).value(0);
        const QStringList parts = name.split(QLatin1Char('_'));
        QVERIFY(QFile::rename(QDir(folder).filePath(name),
                              QDir(folder).filePath(parts[0] + u'_' + parts[1] + u'_' + parts[2] + ".txt")));
    }

    std::unique_ptr<LinkUnderTest> opened = a.link(folder);
    QByteArray nothing;
    const QList<AnalyzerHandled> handled = opened->tick(nothing);
    QCOMPARE(kinds(handled), QList<AnalyzerRecordKind>{kind});
    const QString status = handled[0].statusText(a.notFound);
    QVERIFY2(status.contains(QStringLiteral("Lab No %1: ").arg(a.labText)), qPrintable(status));
    QCOMPARE(field(a.pltField), QStringLiteral("123000"));
    QCOMPARE(field(1), QStringLiteral("11.1"));
    QCOMPARE(complete(), completed ? QStringLiteral("Y") : QStringLiteral("N"));
    QCOMPARE(files(folder, QStringLiteral("waiting_*")), QStringList());
    if (kind == AnalyzerRecordKind::Kept) {
        const QStringList setAside = files(folder, QStringLiteral("unwritten_*"));
        QCOMPARE(setAside.size(), 1);
        QVERIFY2(status.contains(QLatin1String("its document was changed after the record arrived")) &&
                     status.contains(QDir::toNativeSeparators(QDir(folder).filePath(setAside[0]))),
                 qPrintable(status));
        QFile copy(QDir(folder).filePath(setAside[0]));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), a.record.trimmed());
    }
    // Not tried again, by this window or the next.
    QVERIFY(opened->tick(nothing).isEmpty());
    QCOMPARE(a.link(folder)->waiting(), 0);
}

void tst_AnalyzerRecords::waitIsSaidOnce_data()
{
    QTest::addColumn<QString>("analyzer");
    QTest::newRow("MEK-6420") << "MEK-6420";
    QTest::newRow("pocH-100i") << "pocH-100i";
}

// Ticks while the data stays away say nothing new; a record arriving meanwhile waits behind the first,
// untried; both are written in their order once the data is back.
void tst_AnalyzerRecords::waitIsSaidOnce()
{
    QFETCH(QString, analyzer);
    const Analyzer first = test::analyzer(analyzer);
    const Analyzer second = test::analyzer(analyzer, first.labno + 1);
    m_inst->addWaitingDocument(Document, BloodCount, first.date.toString(Qt::ISODate), first.labno);
    m_inst->addWaitingDocument(Document + 1, BloodCount, second.date.toString(Qt::ISODate), second.labno);
    const QString folder = m_inst->filePath(first.folder);
    std::unique_ptr<LinkUnderTest> link = first.link(folder);
    auto away = std::make_unique<DataAway>(*m_inst, causes(false).first());
    QByteArray received = first.record;
    QCOMPARE(kinds(link->tick(received)), QList<AnalyzerRecordKind>{AnalyzerRecordKind::Waiting});
    for (int tick = 0; tick < 5; ++tick)
        QVERIFY(link->tick(received).isEmpty());
    received = second.record;
    const QList<AnalyzerHandled> behind = link->tick(received);
    QCOMPARE(kinds(behind), QList<AnalyzerRecordKind>{AnalyzerRecordKind::Waiting});
    QVERIFY(behind[0].statusText(first.notFound).contains(QStringLiteral("Lab No %1: ").arg(second.labText)));
    QVERIFY(link->tick(received).isEmpty());
    QCOMPARE(link->waiting(), 2);
    away.reset();

    const QList<AnalyzerHandled> handled = link->tick(received);
    QCOMPARE(kinds(handled),
             (QList<AnalyzerRecordKind>{AnalyzerRecordKind::Stored, AnalyzerRecordKind::Stored}));
    QCOMPARE(handled[0].labNumberText.toInt(), first.labno);
    QCOMPARE(handled[1].labNumberText.toInt(), second.labno);
    QCOMPARE(m_inst->documentResults(Document + 1).value(first.pltField), first.plt);
    QCOMPARE(files(folder, QStringLiteral("waiting_*")), QStringList());
}

void tst_AnalyzerRecords::noiseIsKeptWithinTheDaysBound_data()
{
    waitIsSaidOnce_data();
}

// Three megabytes of noise, in the pieces an early tick takes them: about a megabyte is kept, the
// first file and the bound are said once each, and a record after the noise is still written.
void tst_AnalyzerRecords::noiseIsKeptWithinTheDaysBound()
{
    QFETCH(QString, analyzer);
    const Analyzer a = test::analyzer(analyzer);
    m_inst->addWaitingDocument(Document, BloodCount, a.date.toString(Qt::ISODate), a.labno);
    const ClockGuard clock(QDateTime(QDate(2025, 6, 30), QTime(10, 0)));
    const QString folder = m_inst->filePath(a.folder);
    std::unique_ptr<LinkUnderTest> link = a.link(folder);
    QRandomGenerator random(58);
    QByteArray received;
    QStringList said;
    for (qsizetype sent = 0; sent < 3 * 1024 * 1024; sent += serial::CaptureLink::Limit) {
        QByteArray chunk(serial::CaptureLink::Limit, Qt::Uninitialized);
        for (char &c : chunk) {
            c = char(random.bounded(256));
            if (c == hemalink::STX)
                c = 'x'; // no record starts in the noise
        }
        received += chunk;
        QStringList notes;
        QVERIFY(link->tick(received, &notes).isEmpty());
        said << notes;
        QVERIFY(received.size() < 64 * 1024 + 1);
    }
    qint64 kept = 0;
    const QStringList fragments = files(folder, QStringLiteral("fragment_*"));
    for (const QString &file : fragments)
        kept += QFileInfo(QDir(folder).filePath(file)).size();
    QCOMPARE(kept, serial::NoiseFiles::DefaultBytesPerDay);
    QCOMPARE(said.size(), 2);
    QCOMPARE(
        said[0],
        a.notFound == PochLinkFormat::notFound()
            ? PochLinkFormat::noiseText().arg(QDir(folder).filePath("fragment_250630_100000.txt"))
            : hemalink::MekLinkFormat::noiseText().arg(QDir(folder).filePath("fragment_250630_100000.txt")));
    QCOMPARE(said[1], QStringLiteral("1.0 MB of what made no record was kept in %1 today (%2 files); no more "
                                     "is kept until tomorrow")
                          .arg(QDir::toNativeSeparators(folder))
                          .arg(fragments.size()));

    received += "\r\n" + a.record;
    const QList<AnalyzerHandled> handled = link->tick(received);
    QCOMPARE(kinds(handled), QList<AnalyzerRecordKind>{AnalyzerRecordKind::Stored});
    QCOMPARE(field(a.pltField), a.plt);
}

void tst_AnalyzerRecords::smallPiecesAreKeptWithinTheDaysBound_data()
{
    waitIsSaidOnce_data();
}

// Noise in small pieces, one a tick: no more files are kept in a day than the day's bound, and the
// bound is said once.
void tst_AnalyzerRecords::smallPiecesAreKeptWithinTheDaysBound()
{
    QFETCH(QString, analyzer);
    const Analyzer a = test::analyzer(analyzer);
    const ClockGuard clock(QDateTime(QDate(2025, 6, 30), QTime(10, 0)));
    const QString folder = m_inst->filePath(a.folder);
    std::unique_ptr<LinkUnderTest> link = a.link(folder);
    QRandomGenerator random(58);
    QByteArray received;
    QStringList said;
    const int ticks = serial::NoiseFiles::DefaultFilesPerDay + 200;
    for (int tick = 0; tick < ticks; ++tick) {
        QByteArray piece(600, Qt::Uninitialized);
        for (char &c : piece)
            c = char(random.bounded('a', 'z' + 1)); // no record starts in it
        received += piece;
        QStringList notes;
        QVERIFY(link->tick(received, &notes).isEmpty());
        said << notes;
    }
    const QStringList kept = files(folder, QStringLiteral("fragment_*"));
    QCOMPARE(kept.size(), serial::NoiseFiles::DefaultFilesPerDay);
    QCOMPARE(said.size(), 2);
    QVERIFY2(said[1].endsWith(QStringLiteral("today (%1 files); no more is kept until tomorrow")
                                  .arg(serial::NoiseFiles::DefaultFilesPerDay)),
             qPrintable(said[1]));

    // The next day keeps again.
    const ClockGuard tomorrow(QDateTime(QDate(2025, 7, 1), QTime(8, 0)));
    received += QByteArray(600, 'q');
    QStringList notes;
    link->tick(received, &notes);
    link->tick(received, &notes);
    QCOMPARE(files(folder, QStringLiteral("fragment_250701_*")).size(), 1);
}

void tst_AnalyzerRecords::everyRecordIsNamed_data()
{
    QTest::addColumn<QString>("analyzer");
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<AnalyzerRecordKind>("kind");
    QTest::addColumn<QString>("outcome");
    for (const QString &name : {QStringLiteral("MEK-6420"), QStringLiteral("pocH-100i")}) {
        QTest::addRow("%s, 1999", qPrintable(name))
            << name << QByteArray("19991231") << AnalyzerRecordKind::Stored << QStringLiteral(": stored");
        QTest::addRow("%s, a letter O in the year", qPrintable(name))
            << name << QByteArray("2O130305") << AnalyzerRecordKind::Refused << QStringLiteral(": refused");
        QTest::addRow("%s, month 13", qPrintable(name))
            << name << QByteArray("20131305") << AnalyzerRecordKind::Refused << QStringLiteral(": refused");
    }
}

// A record with an old or damaged date between two sound ones, and alone at the end of the stream:
// each is named in the events with its outcome, and none is kept as what made no record.
void tst_AnalyzerRecords::everyRecordIsNamed()
{
    QFETCH(QString, analyzer);
    QFETCH(QByteArray, date);
    QFETCH(AnalyzerRecordKind, kind);
    QFETCH(QString, outcome);
    const Analyzer first = test::analyzer(analyzer, 12);
    const Analyzer last = test::analyzer(analyzer, 56);
    m_inst->addWaitingDocument(Document, BloodCount, first.date.toString(Qt::ISODate), first.labno);
    m_inst->addWaitingDocument(Document + 1, BloodCount, QStringLiteral("1999-12-31"), 34);
    m_inst->addWaitingDocument(Document + 2, BloodCount, QStringLiteral("1999-12-31"), 78);
    m_inst->addWaitingDocument(Document + 3, BloodCount, last.date.toString(Qt::ISODate), last.labno);
    const QString folder = m_inst->filePath(first.folder);
    std::unique_ptr<LinkUnderTest> link = first.link(folder);
    QByteArray received = first.record + datedRecord(analyzer, 34, date) + last.record;
    QList<AnalyzerHandled> handled;
    QStringList said;
    const auto ticks = [&] {
        for (int tick = 0; tick < PochLinkFormat::StaleTicks + 2; ++tick) {
            QStringList notes;
            handled << link->tick(received, &notes);
            said << notes;
        }
    };
    ticks();
    received += datedRecord(analyzer, 78, date);
    ticks();

    QStringList events;
    for (const AnalyzerHandled &h : handled)
        events << h.statusText(first.notFound);
    QCOMPARE(kinds(handled),
             (QList<AnalyzerRecordKind>{AnalyzerRecordKind::Stored, kind, AnalyzerRecordKind::Stored, kind}));
    const QString padded = analyzer == QLatin1String("MEK-6420") ? QString() : QStringLiteral("00");
    QVERIFY2(events[1].contains("Lab No " + padded + "34" + outcome), qPrintable(events[1]));
    QVERIFY2(events[3].contains("Lab No " + padded + "78" + outcome), qPrintable(events[3]));
    QCOMPARE(said, QStringList());
    QCOMPARE(files(folder, QStringLiteral("fragment_*")), QStringList());
    QCOMPARE(m_inst->documentResults(Document + 1).value(first.pltField),
             kind == AnalyzerRecordKind::Stored ? first.plt : QStringLiteral("-"));
    QCOMPARE(m_inst->documentResults(Document + 3).value(first.pltField), first.plt);
}

void tst_AnalyzerRecords::repeatThatWaitedWins_data()
{
    QTest::addColumn<QString>("analyzer");
    QTest::addColumn<bool>("reopened"); // the window closed and opened between
    for (const QString &name : {QStringLiteral("MEK-6420"), QStringLiteral("pocH-100i")})
        for (const bool reopened : {false, true})
            QTest::addRow("%s%s", qPrintable(name), reopened ? ", window opened again" : "")
                << name << reopened;
}

// Two records of one sample arrive while the data cannot be written: once it is back they are
// handled as they would have been live, the later after the earlier. The pocH writes over its
// document, so the later value stays; the MEK finds its document completed by the first and says
// so. Neither is taken for a change by hand.
void tst_AnalyzerRecords::repeatThatWaitedWins()
{
    QFETCH(QString, analyzer);
    QFETCH(bool, reopened);
    const Analyzer a = test::analyzer(analyzer);
    const bool mek = analyzer == QLatin1String("MEK-6420");
    m_inst->addWaitingDocument(Document, BloodCount, a.date.toString(Qt::ISODate), a.labno);
    const QString folder = m_inst->filePath(a.folder);
    std::unique_ptr<LinkUnderTest> link = a.link(folder);
    auto away = std::make_unique<DataAway>(*m_inst, causes(false).first());
    QByteArray received = recordWithPlt(analyzer, a.labno, mek ? "250" : "02503");
    QCOMPARE(kinds(link->tick(received)), QList<AnalyzerRecordKind>{AnalyzerRecordKind::Waiting});
    received = recordWithPlt(analyzer, a.labno, mek ? "300" : "03000");
    QCOMPARE(kinds(link->tick(received)), QList<AnalyzerRecordKind>{AnalyzerRecordKind::Waiting});
    if (reopened) {
        link.reset();
        link = a.link(folder);
        QCOMPARE(link->waiting(), 2);
    }
    away.reset();

    QByteArray nothing;
    const QList<AnalyzerHandled> handled = link->tick(nothing);
    QCOMPARE(kinds(handled),
             (QList<AnalyzerRecordKind>{AnalyzerRecordKind::Stored,
                                        mek ? AnalyzerRecordKind::NotFound : AnalyzerRecordKind::Stored}));
    QCOMPARE(field(a.pltField), mek ? QStringLiteral("250000") : QStringLiteral("300000"));
    QCOMPARE(complete(), QStringLiteral("Y"));
    QCOMPARE(files(folder, QStringLiteral("waiting_*")), QStringList());
    QCOMPARE(files(folder, QStringLiteral("unwritten_*")), QStringList());
}

void tst_AnalyzerRecords::recordsTogetherKeepTheirOwnOutcomes_data()
{
    waitIsSaidOnce_data();
}

// Records that arrive in one tick are written together, yet each keeps its own outcome: one whose
// document refuses its write fails alone, the others are stored; a second record of a sample comes
// after the first, as it would live (the pocH's later value stays, the MEK finds its document
// completed).
void tst_AnalyzerRecords::recordsTogetherKeepTheirOwnOutcomes()
{
    QFETCH(QString, analyzer);
    const bool mek = analyzer == QLatin1String("MEK-6420");
    const Analyzer a = test::analyzer(analyzer);
    for (int i = 0; i < 3; ++i)
        m_inst->addWaitingDocument(Document + i, BloodCount, a.date.toString(Qt::ISODate), a.labno + i);
    QSqlQuery q(QSqlDatabase::database(QLatin1String(DataConnectionName)));
    const QStringList refuse =
        onTestServer()
            ? QStringList{QStringLiteral(
                              "CREATE FUNCTION test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ "
                              "BEGIN IF NEW.DOCDET_lHeaderId = %1 THEN RAISE EXCEPTION 'refused by "
                              "the test'; END IF; RETURN NEW; END $$")
                              .arg(Document + 1),
                          QStringLiteral("CREATE TRIGGER test_refuse BEFORE UPDATE ON DOCDET FOR EACH ROW "
                                         "EXECUTE FUNCTION test_refuse()")}
            : QStringList{
                  QStringLiteral("CREATE TRIGGER test_refuse BEFORE UPDATE ON DOCDET WHEN "
                                 "NEW.DOCDET_lHeaderId = %1 BEGIN SELECT RAISE(ABORT, 'refused by the "
                                 "test'); END")
                      .arg(Document + 1)};
    for (const QString &sql : refuse)
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    const QString folder = m_inst->filePath(a.folder);
    std::unique_ptr<LinkUnderTest> link = a.link(folder);
    QByteArray received = recordWithPlt(analyzer, a.labno, mek ? "250" : "02503") +
                          test::analyzer(analyzer, a.labno + 1).record +
                          test::analyzer(analyzer, a.labno + 2).record +
                          recordWithPlt(analyzer, a.labno, mek ? "300" : "03000");
    QList<AnalyzerHandled> handled;
    for (int tick = 0; tick < PochLinkFormat::StaleTicks + 1; ++tick)
        handled << link->tick(received);
    for (const QString &sql : onTestServer()
                                  ? QStringList{QStringLiteral("DROP TRIGGER test_refuse ON DOCDET"),
                                                QStringLiteral("DROP FUNCTION test_refuse()")}
                                  : QStringList{QStringLiteral("DROP TRIGGER test_refuse")})
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    QCOMPARE(kinds(handled),
             (QList<AnalyzerRecordKind>{AnalyzerRecordKind::Stored, AnalyzerRecordKind::Failed,
                                        AnalyzerRecordKind::Stored,
                                        mek ? AnalyzerRecordKind::NotFound : AnalyzerRecordKind::Stored}));
    QVERIFY2(handled[1].statusText(a.notFound).contains(QLatin1String("refused by the test")),
             qPrintable(handled[1].statusText(a.notFound)));
    QCOMPARE(field(a.pltField), mek ? QStringLiteral("250000") : QStringLiteral("300000"));
    QCOMPARE(m_inst->documentResults(Document + 1).value(a.pltField), QStringLiteral("-"));
    QCOMPARE(m_inst->documentResults(Document + 2).value(a.pltField), a.plt);
}

void tst_AnalyzerRecords::storedBeforeTheStopIsNotStoredAgain_data()
{
    QTest::addColumn<QString>("analyzer");
    QTest::addColumn<QString>("left"); // what the stopped program left behind
    for (const QString &name : {QStringLiteral("MEK-6420"), QStringLiteral("pocH-100i")})
        for (const QString &left : {QStringLiteral("waiting copy"), QStringLiteral("received bytes")})
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(left)) << name << left;
}

// The program stopped right after a record's commit: before the record's waiting copy went, or
// before the received bytes it was cut from went. The next start takes the record up again, knows it
// as stored, and writes nothing twice (nor takes its own write for a change by hand).
void tst_AnalyzerRecords::storedBeforeTheStopIsNotStoredAgain()
{
    QFETCH(QString, analyzer);
    QFETCH(QString, left);
    const Analyzer a = test::analyzer(analyzer);
    m_inst->addWaitingDocument(Document, BloodCount, a.date.toString(Qt::ISODate), a.labno);
    const QString folder = m_inst->filePath(a.folder);
    QVERIFY(QDir().mkpath(folder));
    // What is on disk just before the commit, put back after it as a stop would have left it.
    QMap<QString, QByteArray> kept;
    const auto keep = [&](const QString &pattern) {
        for (const QString &name : QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden)) {
            QFile f(QDir(folder).filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            kept[f.fileName()] = f.readAll();
        }
    };
    {
        std::unique_ptr<LinkUnderTest> link = a.link(folder);
        serial::CaptureLink capture;
        link->attach(capture);
        if (left == QLatin1String("waiting copy")) {
            auto away = std::make_unique<DataAway>(*m_inst, causes(false).first());
            QByteArray received = a.record;
            QCOMPARE(kinds(link->tick(received)), QList<AnalyzerRecordKind>{AnalyzerRecordKind::Waiting});
            away.reset();
            keep(QStringLiteral("waiting_*"));
        } else {
            emit capture.appended(a.record); // as the port hands them on
            capture.received() = a.record;
            keep(QStringLiteral(".received.*"));
        }
        QByteArray nothing = capture.received();
        QCOMPARE(kinds(link->tick(nothing)), QList<AnalyzerRecordKind>{AnalyzerRecordKind::Stored});
    }
    QVERIFY(!kept.isEmpty());
    // The files made since go, as a stop before them would have left none.
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral(".received.*")}, QDir::Files | QDir::Hidden))
        if (!kept.contains(QDir(folder).filePath(name)))
            QVERIFY(QFile::remove(QDir(folder).filePath(name)));
    for (auto file = kept.cbegin(); file != kept.cend(); ++file) {
        QFile f(file.key());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(file.value());
    }

    std::unique_ptr<LinkUnderTest> again = a.link(folder);
    serial::CaptureLink capture;
    again->attach(capture);
    QByteArray received = capture.received();
    const QList<AnalyzerHandled> handled = again->tick(received);
    QCOMPARE(kinds(handled), QList<AnalyzerRecordKind>{AnalyzerRecordKind::Stored});
    const QString status = handled[0].statusText(a.notFound);
    QVERIFY2(status.contains(QLatin1String("stored before the program stopped; not stored again")),
             qPrintable(status));
    QCOMPARE(
        m_inst->scalar(QStringLiteral("SELECT Saves FROM DOCSAVES WHERE DOCHDR_lDocumentId = ?"), {Document})
            .toInt(),
        1);
    QCOMPARE(field(a.pltField), a.plt);
    QCOMPARE(files(folder, QStringLiteral("waiting_*")), QStringList());
    QCOMPARE(files(folder, QStringLiteral("unwritten_*")), QStringList());
    QVERIFY(again->tick(received).isEmpty());
}

void tst_AnalyzerRecords::killedLinkStoresEveryRecordOnce_data()
{
    waitIsSaidOnce_data();
}

// The link's process is killed at a random moment within a second of a record's last byte, and
// started again, twenty times: every record is written, each once. Most moments fall within the
// first 30 ms, where the link (ticking every 5 ms) handles the record.
void tst_AnalyzerRecords::killedLinkStoresEveryRecordOnce()
{
    QFETCH(QString, analyzer);
    if (!PtyPair::available())
        QSKIP("needs socat");
    constexpr int Trials = 20;
    constexpr qint32 FirstDocument = 100;
    const Analyzer a = test::analyzer(analyzer);
    const QString folder = m_inst->filePath(a.folder);
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < Trials; ++i)
        m_inst->addWaitingDocument(FirstDocument + i, BloodCount, a.date.toString(Qt::ISODate),
                                   FirstDocument + i);
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    for (int i = 0; i < Trials; ++i) {
        PtyPair pty;
        QVERIFY(pty.ok());
        LinkProcess link(analyzer, folder, m_inst->dataFile(), pty.programEnd());
        QVERIFY2(link.waitFor("open"), qPrintable(QStringLiteral("trial %1, seed %2").arg(i).arg(seed)));
        const QByteArray record = test::analyzer(analyzer, FirstDocument + i).record;
        QVERIFY(pty.send(record));
        QVERIFY2(link.waitFor("received " + QByteArray::number(record.size())),
                 qPrintable(QStringLiteral("trial %1, seed %2").arg(i).arg(seed)));
        QTest::qWait(i % 10 == 9 ? random.bounded(30, 1000) : random.bounded(30));
        link.kill();
    }
    // The last start, without a port: what the killed ones kept is handled.
    LinkProcess last(analyzer, folder, m_inst->dataFile(), QDir(folder).filePath(QStringLiteral("no-port")));
    QDeadlineTimer deadline(30000);
    const auto stored = [&] {
        return m_inst->scalar(QStringLiteral("SELECT COUNT(*) FROM ANALYZERSTORED")).toInt();
    };
    while (stored() < Trials && !deadline.hasExpired())
        QTest::qWait(20);
    last.kill();
    QCOMPARE(stored(), Trials);
    for (int i = 0; i < Trials; ++i) {
        const QString trial = QStringLiteral("trial %1, seed %2").arg(i).arg(seed);
        QVERIFY2(m_inst->documentResults(FirstDocument + i).value(a.pltField) == a.plt, qPrintable(trial));
        QVERIFY2(m_inst->scalar(QStringLiteral("SELECT Saves FROM DOCSAVES WHERE DOCHDR_lDocumentId = ?"),
                                {FirstDocument + i})
                         .toInt() == 1,
                 qPrintable(trial));
    }
    QCOMPARE(files(folder, QStringLiteral("waiting_*")), QStringList());
    QCOMPARE(files(folder, QStringLiteral("unwritten_*")), QStringList());
}

void tst_AnalyzerRecords::storedOnce(qint32 firstDocument, int documents) const
{
    QCOMPARE(m_inst->scalar(QStringLiteral("SELECT COUNT(*) FROM ANALYZERSTORED")).toInt(), documents);
    QCOMPARE(m_inst->scalar(QStringLiteral("SELECT COUNT(DISTINCT DOCHDR_lDocumentId) FROM ANALYZERSTORED"))
                 .toInt(),
             documents);
    for (qint32 document = firstDocument; document < firstDocument + documents; ++document)
        QVERIFY2(m_inst->scalar(QStringLiteral("SELECT Saves FROM DOCSAVES WHERE DOCHDR_lDocumentId = ?"),
                                {document})
                         .toInt() == 1,
                 qPrintable(QStringLiteral("document %1").arg(document)));
}

void tst_AnalyzerRecords::refusedJournalCostsNoRecord_data()
{
    QTest::addColumn<QString>("analyzer");
    QTest::addColumn<QString>("refusal");
    for (const QString &name : {QStringLiteral("MEK-6420"), QStringLiteral("pocH-100i")})
        for (const QString &refusal :
             {QStringLiteral("disk full at the start"), QStringLiteral("disk full while it runs"),
              QStringLiteral("file for the folder")})
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(refusal)) << name << refusal;
}

// The received bytes cannot be kept on disk, and the data cannot be written when the first record
// arrives: every record is still stored from memory, once, under a key of its own (none is taken for
// one stored before), and the trouble is told at once and while it lasts. Once the disk takes writes
// again, what arrives is on disk again.
void tst_AnalyzerRecords::refusedJournalCostsNoRecord()
{
    QFETCH(QString, analyzer);
    QFETCH(QString, refusal);
    const Analyzer a = test::analyzer(analyzer);
    constexpr int Records = 4;
    for (int i = 0; i < Records; ++i)
        m_inst->addWaitingDocument(Document + i, BloodCount, a.date.toString(Qt::ISODate), a.labno + i);
    const QString folder = m_inst->filePath(a.folder);
    const bool fileForFolder = refusal == QLatin1String("file for the folder");
    std::unique_ptr<ReceivedBytesRefused> refused;
    if (refusal != QLatin1String("disk full while it runs"))
        refused = std::make_unique<ReceivedBytesRefused>(folder, fileForFolder);
    std::unique_ptr<LinkUnderTest> link = a.link(folder);
    serial::CaptureLink capture;
    link->attach(capture);
    if (!refused)
        refused = std::make_unique<ReceivedBytesRefused>(folder, false);
    QList<AnalyzerHandled> handled;
    QStringList notes = link->journalNotes();
    const auto tick = [&] {
        handled << link->tick(capture.received());
        notes << link->journalNotes();
    };
    {
        DataAway away(*m_inst, causes(false).first());
        for (int i = 0; i < 2; ++i) {
            arrive(capture, test::analyzer(analyzer, a.labno + i).record);
            tick();
        }
        QVERIFY2(anyContains(notes, QStringLiteral("what arrives cannot be kept on disk")),
                 qPrintable(notes.join('\n')));
        QVERIFY2(
            link->journalStatus().contains(QLatin1String("a record received and not stored yet is lost if "
                                                         "the program stops")),
            qPrintable(link->journalStatus()));
    }
    arrive(capture, test::analyzer(analyzer, a.labno + 2).record);
    tick();
    QList<AnalyzerHandled> stored;
    for (const AnalyzerHandled &h : handled) {
        QVERIFY2(!h.statusText(a.notFound).contains(QLatin1String("before")),
                 qPrintable(h.statusText(a.notFound)));
        if (h.kind == AnalyzerRecordKind::Stored)
            stored << h;
    }
    QCOMPARE(stored.size(), 3);
    // Each under its own place in the stream: no key was given twice.
    QVERIFY2(!anyContains(notes, QStringLiteral("names another record")), qPrintable(notes.join('\n')));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_inst->documentResults(Document + i).value(a.pltField), a.plt);
    QVERIFY(!link->journalStatus().isEmpty()); // the disk still refuses

    refused->back();
    tick();
    QVERIFY2(anyContains(notes, QStringLiteral("what arrives is kept on disk again")),
             qPrintable(notes.join('\n')));
    QCOMPARE(link->journalStatus(), QString());
    const QByteArray last = test::analyzer(analyzer, a.labno + 3).record;
    arrive(capture, last);
    const QMap<QString, QByteArray> onDisk = journalFiles(folder);
    QVERIFY(std::any_of(onDisk.cbegin(), onDisk.cend(),
                        [&](const QByteArray &bytes) { return bytes.endsWith(last); }));
    tick();
    QCOMPARE(m_inst->documentResults(Document + 3).value(a.pltField), a.plt);
    storedOnce(Document, Records);
}

void tst_AnalyzerRecords::journalPutBackHidesNoRecord_data()
{
    QTest::addColumn<QString>("analyzer");
    QTest::addColumn<bool>("waited"); // the fourth record waits for the data, across a window closed
    for (const QString &name : {QStringLiteral("MEK-6420"), QStringLiteral("pocH-100i")})
        for (const bool waited : {false, true})
            QTest::addRow("%s%s", qPrintable(name), waited ? ", waited" : "") << name << waited;
}

// The files of received bytes are put back as they were before three records were stored (a program
// folder restored from a backup, or a second link set up from a copied one): the fourth record is at
// the first one's place, yet it is a new record, stored whether it arrives live or after it waited,
// and the link's keys go on under a new name.
void tst_AnalyzerRecords::journalPutBackHidesNoRecord()
{
    QFETCH(QString, analyzer);
    QFETCH(bool, waited);
    const Analyzer a = test::analyzer(analyzer);
    for (int i = 0; i < 4; ++i)
        m_inst->addWaitingDocument(Document + i, BloodCount, a.date.toString(Qt::ISODate), a.labno + i);
    const QString folder = m_inst->filePath(a.folder);
    QMap<QString, QByteArray> earlier;
    {
        std::unique_ptr<LinkUnderTest> link = a.link(folder);
        serial::CaptureLink capture;
        link->attach(capture);
        earlier = journalFiles(folder);
        for (int i = 0; i < 3; ++i) {
            arrive(capture, test::analyzer(analyzer, a.labno + i).record);
            QCOMPARE(kinds(link->tick(capture.received())),
                     QList<AnalyzerRecordKind>{AnalyzerRecordKind::Stored});
        }
    }
    QVERIFY(!earlier.isEmpty());
    putBack(folder, earlier);

    auto link = std::make_unique<serial::CaptureLink>();
    std::unique_ptr<LinkUnderTest> again = a.link(folder);
    again->attach(*link);
    QStringList notes;
    QList<AnalyzerHandled> handled;
    arrive(*link, test::analyzer(analyzer, a.labno + 3).record);
    if (waited) {
        {
            DataAway away(*m_inst, causes(false).first());
            QCOMPARE(kinds(again->tick(link->received())),
                     QList<AnalyzerRecordKind>{AnalyzerRecordKind::Waiting});
        }
        again.reset();
        link = std::make_unique<serial::CaptureLink>();
        again = a.link(folder);
        again->attach(*link);
        QCOMPARE(again->waiting(), 1);
    }
    handled = again->tick(link->received());
    notes = again->journalNotes();
    QCOMPARE(kinds(handled), QList<AnalyzerRecordKind>{AnalyzerRecordKind::Stored});
    QVERIFY2(!handled[0].statusText(a.notFound).contains(QLatin1String("before")),
             qPrintable(handled[0].statusText(a.notFound)));
    QVERIFY2(anyContains(notes, QStringLiteral("names another record already stored")),
             qPrintable(notes.join('\n')));
    QCOMPARE(m_inst->documentResults(Document + 3).value(a.pltField), a.plt);
    storedOnce(Document, 4);
    QCOMPARE(files(folder, QStringLiteral("waiting_*")), QStringList());
}

void tst_AnalyzerRecords::impossibleHeadIsSetAside_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("place near 2^63") << QByteArray(
        "orvane-received 0000000000abc 09223372036854775000 00000000000000000007\n");
    QTest::newRow("generation past 64 bits")
        << QByteArray("orvane-received 0000000000abc 00000000000000000000 99999999999999999999\n");
    QTest::newRow("place not a number")
        << QByteArray("orvane-received 0000000000abc 000000000000000000-1 00000000000000000007\n");
    QTest::newRow("cut") << QByteArray("orvane-received 0000000000abc 0000");
}

// A file of received bytes whose head cannot be right is named, set aside and never read: nothing
// of it is taken for received bytes, and the records that follow get keys that do not wrap.
void tst_AnalyzerRecords::impossibleHeadIsSetAside()
{
    QFETCH(QByteArray, head);
    const Analyzer a = test::analyzer(QStringLiteral("pocH-100i"));
    m_inst->addWaitingDocument(Document, BloodCount, a.date.toString(Qt::ISODate), a.labno);
    const QString folder = m_inst->filePath(a.folder);
    QVERIFY(QDir().mkpath(folder));
    QFile damaged(QDir(folder).filePath(QStringLiteral(".received.0")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(head + a.record);
    damaged.close();

    std::unique_ptr<LinkUnderTest> link = a.link(folder);
    serial::CaptureLink capture;
    link->attach(capture);
    QCOMPARE(capture.received(), QByteArray());
    const QStringList notes = link->journalNotes();
    const QString kept = QDir(folder).filePath(QStringLiteral("unread.received.0"));
    QVERIFY2(anyContains(notes, QStringLiteral("cannot be right")) &&
                 anyContains(notes, QDir::toNativeSeparators(kept)),
             qPrintable(notes.join('\n')));
    QFile aside(kept);
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), head + a.record);

    arrive(capture, a.record);
    QCOMPARE(kinds(link->tick(capture.received())), QList<AnalyzerRecordKind>{AnalyzerRecordKind::Stored});
    const QString key = m_inst->scalar(QStringLiteral("SELECT RecordKey FROM ANALYZERSTORED")).toString();
    QCOMPARE(key.section(QLatin1Char('.'), 1), QStringLiteral("0"));
    QVERIFY(!key.startsWith(QLatin1String("abc.")));
}

void tst_AnalyzerRecords::diskFillingDuringABurstThenKilled_data()
{
    waitIsSaidOnce_data();
}

// Records arrive in bursts; in the middle of one the disk starts refusing the received bytes, and the
// link's process is killed at a random moment soon after the last byte, ten times. Each record is
// stored once: the ones the disk still took are taken up by the next start and known as stored, and
// for the ones after, the next start tells that what a stop then cost.
void tst_AnalyzerRecords::diskFillingDuringABurstThenKilled()
{
    QFETCH(QString, analyzer);
    if (!PtyPair::available())
        QSKIP("needs socat");
    constexpr int Trials = 10;
    constexpr int Taken = 4; // records whose bytes the disk takes; two follow
    constexpr int Burst = Taken + 2;
    constexpr qint32 FirstDocument = 100;
    const Analyzer a = test::analyzer(analyzer);
    const QString folder = m_inst->filePath(a.folder);
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < Trials * Burst; ++i)
        m_inst->addWaitingDocument(FirstDocument + i, BloodCount, a.date.toString(Qt::ISODate),
                                   FirstDocument + i);
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    const auto record = [&](int trial, int i) {
        return test::analyzer(analyzer, FirstDocument + trial * Burst + i).record;
    };
    for (int trial = 0; trial < Trials; ++trial) {
        const QString what = QStringLiteral("trial %1, seed %2").arg(trial).arg(seed);
        qint64 sent = 0;
        {
            PtyPair pty;
            QVERIFY(pty.ok());
            LinkProcess link(analyzer, folder, m_inst->dataFile(), pty.programEnd());
            QVERIFY2(link.waitFor("open"), qPrintable(what));
            QByteArray bytes;
            for (int i = 0; i < Taken - 1; ++i)
                bytes += record(trial, i);
            sent += bytes.size();
            QVERIFY(pty.send(bytes));
            QVERIFY2(link.waitForLines(": stored", Taken - 1), qPrintable(what));
            // The disk is full for the file the next tick writes; the current one takes what follows
            // until then.
            const QMap<QString, QByteArray> onDisk = journalFiles(folder);
            QCOMPARE(onDisk.size(), 2);
            const auto generation = [](const QByteArray &file) { return file.mid(51, 20).toLongLong(); };
            const QString older =
                generation(onDisk.first()) < generation(onDisk.last()) ? onDisk.firstKey() : onDisk.lastKey();
            QVERIFY(QFile::remove(older));
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), older));
            bytes = record(trial, Taken - 1);
            sent += bytes.size();
            QVERIFY(pty.send(bytes));
            QVERIFY2(link.waitForLines("what arrives cannot be kept on disk", 1), qPrintable(what));
            bytes = record(trial, Taken) + record(trial, Taken + 1);
            sent += bytes.size();
            QVERIFY(pty.send(bytes));
            QVERIFY2(link.waitFor("received " + QByteArray::number(sent)), qPrintable(what));
            QTest::qWait(random.bounded(40));
            link.kill();
            QVERIFY(QFile::remove(older));
        }
        // Space is back for the next start.
        LinkProcess next(analyzer, folder, m_inst->dataFile(),
                         QDir(folder).filePath(QStringLiteral("no-port")));
        QVERIFY2(next.waitFor("not open"), qPrintable(what));
        QVERIFY2(next.waitForLines("the last run could not keep what arrived on disk", 1), qPrintable(what));
        QTest::qWait(100); // its first ticks
        next.kill();
        for (int i = 0; i < Burst; ++i) {
            const qint32 document = FirstDocument + trial * Burst + i;
            const int saves =
                m_inst
                    ->scalar(QStringLiteral("SELECT Saves FROM DOCSAVES WHERE DOCHDR_lDocumentId = ?"),
                             {document})
                    .toInt();
            QVERIFY2(saves == 1 || (i >= Taken && saves == 0),
                     qPrintable(what + QStringLiteral(": record %1 stored %2 times").arg(i).arg(saves)));
        }
    }
    QCOMPARE(files(folder, QStringLiteral("waiting_*")), QStringList());
    QCOMPARE(files(folder, QStringLiteral("unwritten_*")), QStringList());
}

void tst_AnalyzerRecords::copyCutByAFullDiskLeavesNoFile_data()
{
    QTest::addColumn<QString>("copy");
    for (const char *copy : {"raw copy", "waiting copy", "what made no record"})
        QTest::newRow(copy) << QString::fromLatin1(copy);
}

// The disk fills while a record's copy is written: the copy is told as not kept and no cut file stays
// under its name, where a clerk would take it for the record, or the next start for one still waiting.
void tst_AnalyzerRecords::copyCutByAFullDiskLeavesNoFile()
{
    QFETCH(QString, copy);
    const QString folder = m_inst->filePath(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray record = MekSample().bytes();
    QString file;
    QString problem;
    {
        FileSizeLimit full(16);
        if (copy == QLatin1String("raw copy")) {
            const Result<QString> kept =
                serial::keepRawRecord(folder, QStringLiteral("1234_150902"), QStringLiteral(".txt"), record);
            file = kept ? kept.value() : QString();
            problem = kept ? QString() : kept.message();
        } else if (copy == QLatin1String("waiting copy")) {
            serial::WaitingRecords waiting(folder);
            const Result<QString> kept =
                waiting.keep(record, Clock::now(), QStringLiteral("0"), QStringLiteral("abc.0"));
            file = kept ? kept.value() : QString();
            problem = kept ? QString() : kept.message();
        } else {
            serial::NoiseFiles noise(folder);
            const serial::NoiseFiles::Kept kept =
                noise.keep(QStringLiteral("fragment_150902"), record, Clock::now().date());
            file = kept.file;
            problem = kept.problem;
        }
    }
    QCOMPARE(file, QString());
    QVERIFY2(problem.contains(QLatin1String("cannot be written")), qPrintable(problem));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(serial::WaitingRecords(folder).kept().size(), 0);
}

ORVANE_TEST(tst_AnalyzerRecords)

} // namespace orvane::test

#include "tst_analyzer_records.moc"
