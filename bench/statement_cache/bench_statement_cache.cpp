// What the server process of one workstation's session holds after a day's statements: with this
// driver's kept statements, with none kept, and with Qt's own PostgreSQL driver (QPSQL, when installed)
// running the same statements. Two mixes:
//   day: a laboratory's day of registrations (ORVANE_BENCH_DAY_PATIENTS, default 200), each loaded
//   again for editing, its results opened and its documents read as printing reads them, the day's
//   patient list, dashboard and register every 25 patients;
//   view_texts: 400 texts over the result view (a blood-chemistry print of 1 to 400 documents), each
//   run seven times.
// The statements are recorded once through the stores, on a copy of the database
// (ORVANE_BENCH_DIR/statement-cache-<mix>.dat, reused while it is there), then run again, each on a
// fresh copy, by each driver. The figures, in MB: the server process's private memory (RssAnon of
// /proc/<pid>/status; the server on this machine) and its memory contexts, all and those of the kept
// plans (pg_backend_memory_contexts, for a role that may read it; -1 otherwise), and the driver's own
// estimate of what its kept statements cost.
//   bench_statement_cache [--benchmark_...]   ORVANE_BENCH_SERVER (required; its role creates databases),
//   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR
#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchMain.h"
#include "core/Connections.h"
#include "core/DataServer.h"
#include "core/LoginState.h"
#include "platform/pgsql/PgDriver.h"
#include "platform/pgsql/PgSession.h"
#include "registration/PatientListStore.h"
#include "registration/RegistrationStore.h"
#include "reports/DashboardStore.h"
#include "reports/RegisterRows.h"
#include "result_entry/PatientWiseStore.h"
#include "result_entry/ResultDocumentStore.h"
#include "result_printing/ResultReportStore.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <libpq-fe.h>
#include <stdexcept>

#include <functional>

using namespace orvane;

namespace {

// Names the installation to generate or reuse, and is also the date of the registrations that aDay
// makes.
const QDate endDate(2026, 11, 30);

// One statement as the driver was asked to run it. The bound flag decides how replay sends it
// again: prepared with its values, or as plain text.
struct Statement
{
    bool bound = false;
    QString sql;
    QVariantList values;
};

// The format of the kept statement files. It must write the members in the order the reading
// operator takes them. The files carry no version, so after a change to these members the old ones
// have to be deleted.
QDataStream &operator<<(QDataStream &out, const Statement &s)
{
    return out << s.bound << s.sql << s.values;
}

QDataStream &operator>>(QDataStream &in, Statement &s)
{
    return in >> s.bound >> s.sql >> s.values;
}

// Collects the statements in the order they are sent. It is the observer only while recorded does
// its work, and must stay alive until the observer is taken away again.
class Recorder final : public pgsql::StatementObserver
{
public:
    void sent(const QString &statement, const QList<QVariant> &values, bool bound) override
    {
        statements.append({bound, statement, values});
    }
    QList<Statement> statements;
};

// The server of ORVANE_BENCH_SERVER as libpq's keywords, and the database it names.
struct Server
{
    // Kept apart from the database name because the same server is reached under three: the filled
    // database, its copy and the maintenance database.
    QList<std::pair<QByteArray, QByteArray>> keys; // all but dbname
    QString database;
};

// A set-up that could not be made (the server, a copy, the recorded day): that benchmark's error,
// and the others run.
struct SetUpFailed : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Marked as not returning, so callers can go on after a failed check without a return of their
// own.
[[noreturn]] void setUpFailed(const QString &text)
{
    throw SetUpFailed(text.toStdString());
}

// Parses the setting on the first call and keeps the result. If the parsing throws, nothing is
// kept and the next call tries again.
const Server &server()
{
    static const Server s = [] {
        Server found;
        const QByteArray location = serverLocation(qEnvironmentVariable("ORVANE_BENCH_SERVER")).toUtf8();
        // Returns null for text it cannot parse. Otherwise it is an array that ends with an entry
        // whose keyword is null, and the caller has to free it.
        PQconninfoOption *options = PQconninfoParse(location.constData(), nullptr);
        if (!options)
            setUpFailed(QStringLiteral("ORVANE_BENCH_SERVER is not a setting libpq reads"));
        for (const PQconninfoOption *o = options; o->keyword; ++o) {
            // The array lists every option libpq knows; those without a value were not set and are
            // left out.
            if (!o->val)
                continue;
            if (qstrcmp(o->keyword, "dbname") == 0)
                found.database = QString::fromUtf8(o->val);
            else
                found.keys.append(std::pair(QByteArray(o->keyword), QByteArray(o->val)));
        }
        // The keywords and values were copied into Qt's own strings above, so nothing refers to
        // the array any more.
        PQconninfoFree(options);
        return found;
    }();
    return s;
}

// Joins the server's settings and a database name into one libpq connection text, such as
// host='localhost' port='5432' dbname='lab_cache'.
QString keyValues(const QString &database)
{
    QStringList parts;
    for (const auto &[key, value] : server().keys)
        parts << QString::fromUtf8(key) + QStringLiteral("='") + QString::fromUtf8(value) + QLatin1Char('\'');
    parts << QStringLiteral("dbname='%1'").arg(database);
    return parts.join(QLatin1Char(' '));
}

void run(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        setUpFailed(sql + QStringLiteral(": ") + q.lastError().text());
}

// A copy of the filled database for one run, made from the server's maintenance database.
class DatabaseCopy
{
public:
    // The name is fixed, so only one copy can exist at a time: a source named lab gives lab_cache.
    DatabaseCopy() : m_name(server().database + QStringLiteral("_cache"))
    {
        // A run that was cut short may have left its copy behind, and CREATE DATABASE would then
        // fail. FORCE ends sessions still connected to it.
        run(admin(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        run(admin(), QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, server().database));
    }
    ~DatabaseCopy()
    {
        // A destructor must not let an exception out, since that would end the program. A failed
        // drop is therefore only reported.
        try {
            run(admin(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (const SetUpFailed &failed) {
            std::fprintf(stderr, "the copy stays: %s\n", failed.what()); // the next copy drops it first
        }
    }
    // Two objects with one name would both drop the same database, so copying is forbidden.
    DatabaseCopy(const DatabaseCopy &) = delete;
    DatabaseCopy &operator=(const DatabaseCopy &) = delete;
    const QString &name() const { return m_name; }

private:
    // The connection is opened on first use and found again by its name afterwards, so all drops
    // and creations share it.
    static QSqlDatabase admin()
    {
        const QString name = QStringLiteral("bench:admin");
        if (QSqlDatabase::contains(name))
            return QSqlDatabase::database(name);
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(pgsql::DriverName), name);
        QStringList options;
        for (const auto &[key, value] : server().keys)
            options << QString::fromUtf8(key) + QLatin1Char('=') + QString::fromUtf8(value);
        // PostgreSQL does not let a session drop the database it is connected to, and copying one
        // needs it free of other sessions. The commands are therefore sent from the postgres
        // database.
        options << QStringLiteral("dbname=postgres");
        db.setConnectOptions(options.join(QLatin1Char(';')));
        if (!db.open())
            setUpFailed(QStringLiteral("the server's maintenance database: ") + db.lastError().text());
        return db;
    }
    QString m_name;
};

// Returns the first column of every row as a number. A NULL becomes 0, which is what the MIN
// queries in aDay give for an empty table.
QList<qint32> ids(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        setUpFailed(sql + QStringLiteral(": ") + q.lastError().text());
    QList<qint32> found;
    while (q.next())
        found << q.value(0).toInt();
    return found;
}

// Unwraps a result or throws SetUpFailed with the step's name in front of the message, so the
// stores can be called in a row without a check after each.
template <typename T> T must(Result<T> r, const char *what)
{
    if (!r)
        setUpFailed(QString::fromUtf8(what) + QStringLiteral(": ") + r.message());
    return std::move(r).value();
}

// The same check for results that carry no value.
void must(const Result<> &r, const char *what)
{
    if (!r)
        setUpFailed(QString::fromUtf8(what) + QStringLiteral(": ") + r.message());
}

// Runs a day's work through the stores for its statements alone; the results are checked for
// failure and otherwise dropped. It needs the data connection to be open on the copy, because it
// writes registrations.
void aDay()
{
    QSqlDatabase db = gDataConnection();
    // The join leaves out tests without fields. The order by number makes the choice of at most 60
    // tests the same on each run over the same data.
    const QList<qint32> tests =
        ids(db, QStringLiteral("SELECT T.TESTMST_CurrentId FROM TESTMST T JOIN TESTDET F ON "
                               "F.TESTDET_TestMasterID = T.TESTMST_CurrentId WHERE T.Type = 'P' GROUP BY "
                               "T.TESTMST_CurrentId ORDER BY T.TESTMST_CurrentId LIMIT 60"));
    // Also protects the remainder by tests.size() below from dividing by zero.
    if (tests.isEmpty())
        setUpFailed(QStringLiteral("the catalogue has no pathology test with fields"));
    SavePatientRequest request;
    // A reference into the request, so what the loop changes through p is what SavePatient
    // receives.
    PatientRecord &p = request.patient;
    p.PATIENT_Name = QStringLiteral("Bench Patient");
    p.PATIENT_Address1 = QStringLiteral("12, Station Road");
    p.PATIENT_Age = QStringLiteral("34;0;0");
    p.PATIENT_SampleCollected =
        ids(db, QStringLiteral("SELECT MIN(CENTER_id) FROM COLLECTIONCENTER")).value(0);
    p.PATIENT_City = QStringLiteral("Pune");
    p.PATIENT_Gender = QStringLiteral("Female");
    p.PATIENT_Date = endDate;
    p.Sample_Date = endDate;
    p.PATIENT_Doctorid = ids(db, QStringLiteral("SELECT MIN(DOCTOR_id) FROM DOCTOR")).value(0);
    p.PATIENT_Companyid = 1;
    p.HospType = QStringLiteral("OPD");
    request.labNoSeries = QStringLiteral("M");
    request.userName = QStringLiteral("bench");
    // The count matters only while the day is being recorded. Once the statement file exists it is
    // replayed as it is, so a new count takes effect only after that file is deleted. A value that
    // is not a number counts as 0.
    const int patients = qEnvironmentVariableIsSet("ORVANE_BENCH_DAY_PATIENTS")
                             ? qEnvironmentVariableIntValue("ORVANE_BENCH_DAY_PATIENTS")
                             : 200;
    RegistrationStore registration(db);
    PatientWiseStore patientWise(db);
    ResultDocumentStore documents(db);
    for (int i = 0; i < patients; ++i) {
        // The laboratory number and the telephone number differ for each patient: the first gets
        // 900000 and 9810000000, the second 900001 and 9810000001.
        p.labno = 900000 + i;
        p.PATIENT_Telno = QStringLiteral("98%1").arg(10000000 + i);
        request.grdTestList.clear();
        // Varies the number of tests between 1 and 10: patients 0, 1, 2 and 3 get 1, 8, 5 and 2.
        const int count = 1 + (i * 7) % 10;
        // Steps through the catalogue from a different start for each patient and wraps at its
        // end. With 60 tests, patient 1 takes positions 13, 18, 23 and so on up to 48.
        for (int t = 0; t < count; ++t)
            request.grdTestList.append(
                {QStringLiteral("P"), tests.at((i * 13 + t * 5) % tests.size()), {}, 100});
        // Each test costs 100 and half is paid, so five tests give a total of 500 with 250 paid.
        p.TotalAmount = 100.0 * count;
        p.PATIENT_AmountPaid = 50.0 * count;
        const SavePatientOutcome saved = must(registration.SavePatient(request), "a registration");
        // The call can succeed and still report that nothing was saved, so this is checked apart
        // from the error.
        if (!saved.saved)
            setUpFailed(QStringLiteral("a registration was not saved"));
        must(registration.FetchPatient(saved.patientId), "loading a registration");
        must(patientWise.pathologyDocuments(saved.patientId), "a patient's documents");
        must(patientWise.contact(saved.patientId), "a patient's contact");
        must(documents.balanceDue(saved.patientId), "a balance");
        for (qint32 document : saved.insertedDocuments) {
            must(documents.fetchHeader(document), "a document's header");
            must(documents.fetchValues(document), "a document's values");
            must(ResultReportStore::documentLines(document, ResultLines::All), "a document's lines");
            must(ResultReportStore::printFormat(document), "a print format");
            must(ResultReportStore::histograms(document), "histograms");
            must(ResultReportStore::narration(document), "a narration");
            must(CountPrint(document), "a print count");
        }
        // One call covers all the patient's documents, unlike the calls above, which take one
        // document each.
        must(ResultReportStore::bioChemLines(saved.insertedDocuments, ResultLines::Valued),
             "a chemistry print");
        // True for patients 0, 25, 50 and so on: eight times in a day of 200.
        if (i % 25 == 0) {
            must(PatientListStore(db).LoadPatientlist(endDate, endDate, {}, {}), "the patient list");
            must(DashboardStore(db).compute(endDate, endDate, DashboardMode::Day), "the dashboard");
            must(RegisterRows(db).dailyRegister({endDate, endDate}), "the daily register");
        }
    }
}

// The texts are what the server keeps; documents that do not exist keep the run short.
void viewTexts()
{
    // Each number of documents gives a text of its own, and each is run seven times in a row,
    // which makes 2,800 calls in all.
    for (int documents = 1; documents <= 400; ++documents) {
        // This list hides the function of the same name inside the loop.
        QList<qint32> ids;
        // Negative numbers match no stored document, so the queries return no rows.
        for (int i = 1; i <= documents; ++i)
            ids << -i;
        for (int run = 0; run < 7; ++run)
            must(ResultReportStore::bioChemLines(ids, ResultLines::Valued), "a chemistry print");
    }
}

// Returns the statements of a mix, from its file when there is one. Otherwise it fills the server
// database, makes a copy, opens it as the data connection, runs the work under a Recorder and
// writes the file for the next run.
QList<Statement> recorded(const QString &mix, const std::function<void()> &work)
{
    const QString folder = datagen::benchInstallation(QStringLiteral("orvane-bench"), endDate);
    if (folder.isEmpty())
        setUpFailed(QString::fromUtf8(datagen::setUpFailure()));
    QFile file(QDir(folder).filePath(QStringLiteral("statement-cache-%1.dat").arg(mix)));
    QList<Statement> statements;
    // An existing file is used without comparing it with the present code or data. Delete it to
    // have the statements recorded anew.
    if (file.open(QIODevice::ReadOnly)) {
        QDataStream in(&file);
        in >> statements;
        return statements;
    }
    // The database filled from the installation's file once, and left alone for the copies.
    if (!datagen::openBenchData(QStringLiteral("bench:fill"), folder, datagen::Engine::Server))
        setUpFailed(QString::fromUtf8(datagen::setUpFailure()));
    // CREATE DATABASE with a template fails while another session is connected to the source, so
    // this connection has to go before the copy is made.
    dropConnection(QStringLiteral("bench:fill"));
    // Declared before the recording block, so it is dropped after the guard in that block has
    // closed the data connection.
    const DatabaseCopy copy;
    // Opened under the name of the data connection, because that is where aDay gets its database.
    // The observer is set only later, so the statements of this opening are not recorded.
    must(openDatabaseFile(QLatin1String(DataConnectionName), keyValues(copy.name()), DatabaseKind::Data),
         "the copy");
    loginState().gCompanyId = 1;
    {
        // Declared before the guard, so the guard runs first and the observer is taken away while
        // the recorder still exists.
        Recorder recorder;
        pgsql::setStatementObserver(&recorder);
        // A day that stops part way leaves no observer behind, nor its connection on the copy.
        const auto done = qScopeGuard([] {
            pgsql::setStatementObserver(nullptr);
            dropConnection(QLatin1String(DataConnectionName));
        });
        work();
        // Copied out here because the recorder ends with this block.
        statements = recorder.statements;
    }
    if (!file.open(QIODevice::WriteOnly))
        setUpFailed(QStringLiteral("cannot keep the statements in ") + file.fileName());
    QDataStream out(&file);
    out << statements;
    return statements;
}

// Keeps each mix in memory, so all the drivers replay the same list. The reference may not survive
// the insertion of another mix, so it should not be kept beyond one benchmark. When the recording
// throws, nothing is stored and the next benchmark tries again.
const QList<Statement> &mix(const QString &name)
{
    static QHash<QString, QList<Statement>> mixes;
    // Any name other than "day" gets viewTexts, so a third mix needs a branch of its own here.
    if (!mixes.contains(name))
        mixes.insert(name, recorded(name, name == QLatin1String("day") ? std::function<void()>(aDay)
                                                                       : std::function<void()>(viewTexts)));
    return mixes[name];
}

// The three ways to replay a mix: this driver as it is, this driver with a budget of 0 for kept
// statements, and Qt's QPSQL.
enum class Driver { Ours, OursKeepingNone, Qt };

// Reads the RssAnon line of the process, which is in kB: "RssAnon: 2048 kB" gives 2.0. The result
// is -1 when the file cannot be opened, as for a process on another machine, or has no such line.
double privateMegabytes(int pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Checks the server, the driver and the recording first, each of which can skip the benchmark.
// Each iteration then makes a fresh copy, connects with the chosen driver, runs the statements
// under the timer and reads the server's memory before the session closes.
void replay(benchmark::State &state, const QString &mixName, Driver driver)
{
    if (!datagen::benchServerSet()) {
        state.SkipWithError(datagen::setUpFailure());
        return;
    }
    if (driver == Driver::Qt && !QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        state.SkipWithError("Qt's QPSQL driver is not installed (libqt6sql6-psql)");
        return;
    }
    // A pointer, because mix can throw and a reference could not be set inside the try block and
    // used after it.
    const QList<Statement> *recordedMix = nullptr;
    try {
        recordedMix = &mix(mixName);
    } catch (const SetUpFailed &failed) {
        state.SkipWithError(failed.what());
        return;
    }
    const QList<Statement> &statements = *recordedMix;
    for (auto _ : state) {
        // Making the copy and connecting to it stay out of the timing.
        state.PauseTiming();
        try {
            // First in the block and so destroyed last, after the connection to it has been
            // removed.
            const DatabaseCopy copy;
            const QString name = QStringLiteral("bench:replay");
            int failed = 0;
            {
                // The inner block ends the database handle and the query before removeDatabase,
                // which otherwise warns that the connection is still in use.
                QSqlDatabase db = QSqlDatabase::addDatabase(
                    driver == Driver::Qt ? QStringLiteral("QPSQL") : QLatin1String(pgsql::DriverName), name);
                if (driver == Driver::Qt) {
                    QStringList options;
                    // QPSQL takes the host, port and user through setters of their own. The other
                    // settings go into the option text, joined by semicolons.
                    for (const auto &[key, value] : server().keys) {
                        if (key == "host")
                            db.setHostName(QString::fromUtf8(value));
                        else if (key == "port")
                            db.setPort(value.toInt());
                        else if (key == "user")
                            db.setUserName(QString::fromUtf8(value));
                        else
                            options << QString::fromUtf8(key + '=' + value);
                    }
                    db.setDatabaseName(copy.name());
                    db.setConnectOptions(options.join(QLatin1Char(';')));
                } else {
                    // The same text as for openDatabaseFile, with semicolons between the settings
                    // in place of spaces.
                    db.setConnectOptions(keyValues(copy.name()).replace(QLatin1Char(' '), QLatin1Char(';')));
                }
                if (!db.open())
                    setUpFailed(db.lastError().text());
                // Stays null for Qt's driver, which has no such session; the figures on kept
                // statements are then left out.
                pgsql::Session *session = nullptr;
                if (driver != Driver::Qt) {
                    session = qobject_cast<const pgsql::PgDriver *>(db.driver())->session();
                    // Set before the first statement is sent, so the whole replay runs under it.
                    if (driver == Driver::OursKeepingNone)
                        session->setPreparedBudget(0);
                }
                state.ResumeTiming();
                for (const Statement &s : statements) {
                    QSqlQuery q(db);
                    bool ok = false;
                    // Statements are sent the way they were recorded. Turning plain ones into
                    // prepared ones would change what the server is asked to keep.
                    if (s.bound) {
                        q.prepare(s.sql);
                        for (const QVariant &v : s.values)
                            q.addBindValue(v);
                        ok = q.exec();
                    } else {
                        ok = q.exec(s.sql);
                    }
                    // Reads all rows, so that fetching them is part of the time for each driver.
                    while (ok && q.next()) {
                    }
                    // A failing statement is counted and the replay goes on. The count appears
                    // among the figures, where a value above 0 means the drivers did not do the
                    // same work.
                    failed += ok ? 0 : 1;
                }
                // The figures are read outside the timing but over the same open connection, since
                // the memory in question belongs to the server process of this session and goes
                // when it closes.
                state.PauseTiming();
                QSqlQuery q(db);
                q.exec(QStringLiteral("SELECT pg_backend_pid()"));
                // If the query fails, 0 is passed on, for which there is no status file, so the
                // figure becomes -1.
                const int pid = q.next() ? q.value(0).toInt() : 0;
                state.counters["server_private_MB"] = privateMegabytes(pid);
                // The view shows the contexts of the session that asks, so this must run on the
                // replay's own connection. The first sum covers all contexts, the second those
                // whose name begins with CachedPlan; with none of these it is NULL and shows as 0.
                const bool contexts =
                    q.exec(QStringLiteral("SELECT sum(total_bytes), sum(total_bytes) FILTER (WHERE name LIKE "
                                          "'CachedPlan%') FROM pg_backend_memory_contexts")) &&
                    q.next();
                state.counters["contexts_MB"] = contexts ? q.value(0).toDouble() / 1048576.0 : -1;
                state.counters["kept_plans_MB"] = contexts ? q.value(1).toDouble() / 1048576.0 : -1;
                if (session) {
                    state.counters["kept"] = session->preparedCount();
                    state.counters["estimate_MB"] = double(session->preparedCost()) / 1048576.0;
                }
                state.counters["statements"] = double(statements.size());
                state.counters["failed"] = failed;
                // Lets go of the statement before the connection it belongs to is closed.
                q = QSqlQuery();
                db.close();
            }
            // Frees the name, which the next iteration or benchmark registers again.
            QSqlDatabase::removeDatabase(name);
        } catch (const SetUpFailed &failed) {
            // When a step throws, the copy is dropped before control arrives here, with the
            // connection possibly still open; FORCE in the drop allows for that. The name is then
            // removed so the next benchmark can use it.
            QSqlDatabase::removeDatabase(QStringLiteral("bench:replay"));
            state.SkipWithError(failed.what());
            // Leaves without reaching ResumeTiming below, which the library does not allow after
            // an error.
            break;
        }
        // The library stops the timer itself after the last iteration, so it has to be running
        // when the loop ends.
        state.ResumeTiming();
    }
}

void BM_Day(benchmark::State &state, Driver driver)
{
    replay(state, QStringLiteral("day"), driver);
}
// One iteration is one whole replay on its own copy. The counters are assigned and not added up,
// so with more iterations only the last replay's figures would remain.
BENCHMARK_CAPTURE(BM_Day, ours, Driver::Ours)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Day, ours_keeping_none, Driver::OursKeepingNone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Day, qt_qpsql, Driver::Qt)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ViewTexts(benchmark::State &state, Driver driver)
{
    // The name selects the recording and is also part of its file name,
    // statement-cache-view_texts.dat.
    replay(state, QStringLiteral("view_texts"), driver);
}
BENCHMARK_CAPTURE(BM_ViewTexts, ours, Driver::Ours)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ViewTexts, ours_keeping_none, Driver::OursKeepingNone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ViewTexts, qt_qpsql, Driver::Qt)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Must come before any connection that asks for this driver by name, including the one that
    // makes the copies.
    pgsql::registerDriver();
    return datagen::runBenchmarks<QCoreApplication>(argc, argv);
}
