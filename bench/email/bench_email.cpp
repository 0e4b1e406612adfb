// The pathology report e-mail screen on the data of a laboratory with 1,000,000 patients: the
// pending documents of one day and of one month (November 2026, the last one) into the screen's
// grid for patients, for the busiest doctor and for the busiest centre, the month's drop-down of
// doctors and of centres, and one mail of 20 one-page reports made ready: the PDFs exported into a
// run's scratch folder and the MIME message written out by the mail sender, to a responder in this
// process that takes it at once (no mail server, no network).
//   bench_email [--benchmark_...]   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR
// The shared benchmark installation, generated once. Its mail log is empty when generated: the
// first run logs every document before the last month as mailed to all three kinds of recipient,
// as a laboratory that mails its reports has it, so that the pending lists look past the log.
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "messaging/EmailAttachmentNames.h"
#include "messaging/MailScratchFolder.h"
#include "messaging/ui/frmEmailSmartReport.h"
#include "platform/mail/SmtpMail.h"
#include "result_printing/ui/ResultReportPrinting.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

using namespace orvane;

namespace {

const QDate endDate(2026, 11, 30);
const QDate monthStart(2026, 11, 1);

qint32 busiestDoctor = 0;
qint32 busiestCentre = 0;
// Why a part of the set-up failed, kept apart as each benchmark needs only some; empty when made.
QByteArray dataFailure;
QByteArray doctorFailure;
QByteArray centreFailure;
QByteArray printingFailure;

void fail(QByteArray &failure, const QString &text)
{
    failure = text.toUtf8();
    std::fprintf(stderr, "%s\n", failure.constData());
}

// False, and the benchmark skipped with `failure`, when that part of the set-up failed.
bool skipOn(benchmark::State &state, const QByteArray &failure)
{
    if (failure.isEmpty())
        return true;
    state.SkipWithError(failure.constData());
    return false;
}

// The doctor or centre with the most completed pathology documents on the last day among those
// with an address, so that the day's drop-down offers it too; 0, with `failure` told, when there
// is none.
qint32 busiest(QSqlDatabase db, const char *party, QByteArray &failure)
{
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("SELECT Party FROM (SELECT %1 AS Party FROM DOCHDR H JOIN TESTMST T ON "
                       "T.TESTMST_CurrentId = H.DOCHDR_TestCatID WHERE H.DOCHDR_dDate >= ? AND "
                       "H.DOCHDR_dDate < ? AND T.Type = 'P' AND H.MarkComplete = 'Y') M WHERE Party IS NOT "
                       "NULL GROUP BY Party ORDER BY COUNT(*) DESC LIMIT 1")
            .arg(QLatin1String(party)));
    q.addBindValue(isoDate(endDate));
    q.addBindValue(isoDate(endDate.addDays(1)));
    if (!q.exec()) {
        fail(failure, q.lastError().text());
        return 0;
    }
    if (!q.next()) {
        fail(failure, QStringLiteral("no documents on the last day"));
        return 0;
    }
    return q.value(0).toInt();
}

// The company's data with its mail log, and the busiest doctor and centre; dataFailure told when the
// data cannot be opened or logged.
void setUp()
{
    if (datagen::openBenchCompany(QStringLiteral("orvane-bench"), endDate).isEmpty()) {
        dataFailure = datagen::setUpFailure();
        return;
    }
    QSqlDatabase db = gDataConnection();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT 1 FROM EMAILLOG LIMIT 1"))) {
        fail(dataFailure, q.lastError().text());
        return;
    }
    if (!q.next()) {
        std::fprintf(stderr, "logging the documents before %s as mailed ...\n",
                     qPrintable(isoDate(monthStart)));
        db.transaction();
        for (const char *kind : {"P", "D", "C"}) {
            QSqlQuery fill(db);
            fill.prepare(QStringLiteral("INSERT INTO EMAILLOG (DOCID, TYPE) SELECT DOCHDR_lDocumentId, ? "
                                        "FROM DOCHDR WHERE DOCHDR_dDate < ? ON CONFLICT DO NOTHING"));
            fill.addBindValue(QLatin1String(kind));
            fill.addBindValue(isoDate(monthStart));
            if (!fill.exec()) {
                fail(dataFailure, fill.lastError().text());
                db.rollback();
                return;
            }
        }
        if (!db.commit()) {
            fail(dataFailure, db.lastError().text());
            db.rollback();
            return;
        }
    }
    busiestDoctor = busiest(db,
                            "(SELECT D.DOCTOR_id FROM DOCTOR D WHERE D.DOCTOR_id = H.DOCHDR_lDoctorId "
                            "AND D.DOCTOR_Email <> '')",
                            doctorFailure);
    busiestCentre = busiest(db,
                            "(SELECT C.CENTER_id FROM COLLECTIONCENTER C WHERE C.CENTER_id = "
                            "H.DOCHDR_Sample AND C.CENTER_Status = 0 AND C.CENTER_Country <> '')",
                            centreFailure);
}

// The layouts and the letterhead the exports need, beside the installation, which stays as it is.
QTemporaryDir *printDir = nullptr;
QList<EmailReportRow> twentyReports;

// printingFailure told when they cannot be made.
void setUpPrinting()
{
    printDir = new QTemporaryDir;
    if (!printDir->isValid()) {
        fail(printingFailure, QStringLiteral("the print folder: ") + printDir->errorString());
        return;
    }
    const QString reports = printDir->filePath(QStringLiteral("Reports"));
    QDir().mkpath(reports);
    const QDir shipped(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports"));
    for (const QString &name : shipped.entryList({QStringLiteral("*.rpt")}, QDir::Files))
        QFile::copy(shipped.filePath(name), QDir(reports).filePath(name));
    const QString system = printDir->filePath(QStringLiteral("RerereRuzedor.mdb"));
    Result<> o = createDatabaseFile(system, DatabaseKind::System);
    if (o)
        o = openDatabaseFile(QLatin1String(SystemConnectionName), system, DatabaseKind::System);
    if (!o) {
        fail(printingFailure, o.message());
        return;
    }
    QSqlQuery company(QSqlDatabase::database(QLatin1String(SystemConnectionName)));
    if (!company.exec(QStringLiteral("INSERT INTO COMPANY (COMPANY_Setupid, COMPANY_Name, COMPANY_Address1, "
                                     "COMPANY_City, COMPANY_Pathologist) VALUES (1, 'Sunrise Pathology "
                                     "Laboratory', '12 Station Road', 'Pune', 'Dr. A. Kulkarni')"))) {
        fail(printingFailure, company.lastError().text());
        return;
    }
    LoginState &s = loginState();
    s.gReportLocation = reports;
    s.gPaperSize = 9;
    s.gTopMargin = 0.5;
    s.gBottomMargin = 0.5;

    // The first 20 completed single reports of the last day on the one-page layouts, as the list
    // gives them.
    QSqlQuery q(gDataConnection());
    q.prepare(QStringLiteral(
        "SELECT H.DOCHDR_lDocumentId, T.TESTMST_PrintFormat, T.TESTMST_Name, P.labno, P.PATIENT_Name, "
        "P.PATIENT_id FROM DOCHDR H JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
        "JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId WHERE H.DOCHDR_dDate >= ? AND "
        "H.DOCHDR_dDate < ? AND T.Type = 'P' AND H.MarkComplete = 'Y' AND T.TESTMST_TestType <> 'B' "
        "AND T.TESTMST_PrintFormat IN ('FORMAT01', 'FORMAT03') ORDER BY H.DOCHDR_lDocumentId LIMIT 20"));
    q.addBindValue(isoDate(endDate));
    q.addBindValue(isoDate(endDate.addDays(1)));
    if (!q.exec()) {
        fail(printingFailure, q.lastError().text());
        return;
    }
    while (q.next()) {
        EmailReportRow r;
        r.documentId = q.value(0).toInt();
        r.printFormat = q.value(1).toString().trimmed();
        r.testName = q.value(2).toString();
        r.labNo = q.value(3).toString();
        r.patientName = q.value(4).toString();
        r.patientId = q.value(5).toInt();
        twentyReports << r;
    }
    if (twentyReports.size() != 20)
        fail(printingFailure,
             QStringLiteral("only %1 one-page reports on the last day").arg(twentyReports.size()));
}

// Says yes to everything a mail sender says and drops the message; one mail per connection.
class InstantResponder
{
public:
    InstantResponder()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&a), size) != 0 || ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &size) != 0) {
            m_failure = std::string("no loopback listener: ") + std::strerror(errno);
            return;
        }
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~InstantResponder()
    {
        m_stop = true;
        if (m_listener >= 0) {
            ::shutdown(m_listener, SHUT_RDWR);
            ::close(m_listener);
        }
        if (m_thread.joinable())
            m_thread.join();
    }
    // Whether it takes mail; when it does not, `failure` says why.
    bool listening() const { return m_thread.joinable(); }
    const char *failure() const { return m_failure.c_str(); }
    int port() const { return m_port; }
    qint64 lastMessageBytes() const { return m_bytes; }

private:
    void serve()
    {
        while (!m_stop) {
            const int c = ::accept(m_listener, nullptr, nullptr);
            if (c < 0)
                return;
            talk(c);
            ::close(c);
        }
    }
    static void say(int c, const char *line) { (void)!::write(c, line, strlen(line)); }
    void talk(int c)
    {
        say(c, "220 bench ESMTP\r\n");
        std::string in;
        char buffer[65536];
        bool data = false;
        qint64 bytes = 0;
        for (;;) {
            const ssize_t n = ::read(c, buffer, sizeof buffer);
            if (n <= 0)
                return;
            in.append(buffer, size_t(n));
            for (;;) {
                if (data) {
                    const size_t end = in.find("\r\n.\r\n");
                    if (end == std::string::npos) {
                        // Keep only what may begin the end mark.
                        bytes += qint64(in.size() > 4 ? in.size() - 4 : 0);
                        in.erase(0, in.size() > 4 ? in.size() - 4 : 0);
                        break;
                    }
                    m_bytes = bytes + qint64(end);
                    in.erase(0, end + 5);
                    data = false;
                    say(c, "250 taken\r\n");
                    continue;
                }
                const size_t eol = in.find("\r\n");
                if (eol == std::string::npos)
                    break;
                const std::string line = in.substr(0, eol);
                in.erase(0, eol + 2);
                if (line.rfind("DATA", 0) == 0) {
                    data = true;
                    bytes = 0;
                    say(c, "354 go on\r\n");
                } else if (line.rfind("QUIT", 0) == 0) {
                    say(c, "221 bye\r\n");
                    return;
                } else {
                    say(c, "250 ok\r\n");
                }
            }
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::string m_failure;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_bytes{0};
    std::thread m_thread;
};

// One mail of the 20 reports, made as a patient-wise run makes it: each report exported into the
// run's scratch folder under its attachment name, then the message with every file base64 encoded.
void BM_MailOfTwentyReports(benchmark::State &state)
{
    if (!skipOn(state, dataFailure) || !skipOn(state, printingFailure))
        return;
    InstantResponder responder;
    if (!responder.listening()) {
        state.SkipWithError(responder.failure());
        return;
    }
    mail::Server server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = responder.port();
    server.security = mail::Security::None;
    ResultPrintOptions o;
    o.lines = ResultLines::All;
    o.output = ResultOutput::Pdf;
    qint64 pdfBytes = 0;
    for (auto _ : state) {
        Result<std::unique_ptr<MailScratchFolder>> folder = MailScratchFolder::make();
        if (!folder) {
            state.SkipWithError(qPrintable(folder.message()));
            return;
        }
        mail::Message message;
        message.fromAddress = QStringLiteral("lab@sunrise.example");
        message.fromName = QStringLiteral("Sunrise Pathology");
        message.to = {QStringLiteral("patient@example.org")};
        message.subject = QStringLiteral("Pathology Reports of ") + twentyReports.first().patientName;
        message.body = QStringLiteral("'Please find your reports attached.'\r\r");
        QStringList names;
        pdfBytes = 0;
        for (const EmailReportRow &row : twentyReports) {
            const QString name = distinctAttachmentName(documentAttachmentName(row, QStringLiteral(".pdf")),
                                                        row.documentId, names);
            names << name;
            o.pdfFile = folder.value()->filePath(name);
            if (!PrintResultDocument(row.documentId, row.printFormat, o)) {
                state.SkipWithError(
                    qPrintable(QStringLiteral("export of document %1 failed").arg(row.documentId)));
                return;
            }
            pdfBytes += QFileInfo(o.pdfFile).size();
            message.attachments << mail::Attachment{o.pdfFile, name};
        }
        if (Result<> sent = mail::sendMail(server, message); !sent) {
            state.SkipWithError(qPrintable(sent.message()));
            return;
        }
    }
    state.counters["pdfKB"] = double(pdfBytes) / 1024;
    state.counters["messageKB"] = double(responder.lastMessageBytes()) / 1024;
}
enum class Party { Patients, Doctor, Centre };

// Picks the grouping as the person does, and the doctor or centre by its id in the drop-down; false
// when the drop-down does not offer it.
bool choose(frmEmailSmartReport &screen, Party party, const QDate &from)
{
    screen.dtpstartdate->setDate(from);
    screen.dtpenddate->setDate(endDate);
    QRadioButton *option = party == Party::Patients
                               ? screen.Option1
                               : (party == Party::Doctor ? screen.Option2 : screen.Option3);
    option->click();
    if (party == Party::Patients)
        return true;
    screen.Combo1_DropDown();
    const int entry = screen.Combo1->findData(party == Party::Doctor ? busiestDoctor : busiestCentre);
    if (entry < 0)
        return false;
    screen.Combo1->setCurrentIndex(entry);
    return true;
}

void pendingIntoGrid(benchmark::State &state, Party party, const QDate &from)
{
    if (!skipOn(state, dataFailure) || (party == Party::Doctor && !skipOn(state, doctorFailure)) ||
        (party == Party::Centre && !skipOn(state, centreFailure)))
        return;
    frmEmailSmartReport screen;
    if (!choose(screen, party, from)) {
        state.SkipWithError("the busiest doctor or centre is not offered");
        return;
    }
    for (auto _ : state)
        screen.Command1_Click();
    state.counters["rows"] = double(screen.grdTests->rowCount());
}

void BM_PendingDayPatients(benchmark::State &state)
{
    pendingIntoGrid(state, Party::Patients, endDate);
}
BENCHMARK(BM_PendingDayPatients)->Unit(benchmark::kMillisecond);

void BM_PendingDayDoctor(benchmark::State &state)
{
    pendingIntoGrid(state, Party::Doctor, endDate);
}
BENCHMARK(BM_PendingDayDoctor)->Unit(benchmark::kMillisecond);

void BM_PendingDayCentre(benchmark::State &state)
{
    pendingIntoGrid(state, Party::Centre, endDate);
}
BENCHMARK(BM_PendingDayCentre)->Unit(benchmark::kMillisecond);

void BM_PendingMonthPatients(benchmark::State &state)
{
    pendingIntoGrid(state, Party::Patients, monthStart);
}
BENCHMARK(BM_PendingMonthPatients)->Unit(benchmark::kMillisecond);

void BM_PendingMonthDoctor(benchmark::State &state)
{
    pendingIntoGrid(state, Party::Doctor, monthStart);
}
BENCHMARK(BM_PendingMonthDoctor)->Unit(benchmark::kMillisecond);

void BM_PendingMonthCentre(benchmark::State &state)
{
    pendingIntoGrid(state, Party::Centre, monthStart);
}
BENCHMARK(BM_PendingMonthCentre)->Unit(benchmark::kMillisecond);

void dropDown(benchmark::State &state, Party party)
{
    if (!skipOn(state, dataFailure))
        return;
    frmEmailSmartReport screen;
    screen.dtpstartdate->setDate(monthStart);
    screen.dtpenddate->setDate(endDate);
    (party == Party::Doctor ? screen.Option2 : screen.Option3)->click();
    for (auto _ : state)
        screen.Combo1_DropDown();
    state.counters["names"] = double(screen.Combo1->count());
}

void BM_MonthDoctorDropDown(benchmark::State &state)
{
    dropDown(state, Party::Doctor);
}
BENCHMARK(BM_MonthDoctorDropDown)->Unit(benchmark::kMillisecond);

void BM_MonthCentreDropDown(benchmark::State &state)
{
    dropDown(state, Party::Centre);
}
BENCHMARK(BM_MonthCentreDropDown)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MailOfTwentyReports)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return datagen::runBenchmarks<QApplication>(argc, argv, [] {
        // A part that fails is told; the benchmarks that need it skip with the reason.
        setUp();
        setUpPrinting();
    });
}
