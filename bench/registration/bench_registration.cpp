// The registration save, the same rows inserted bare, loading a registration for edit and the patient
// list of one month, on the data database of a big laboratory.
//   bench_registration [--benchmark_...]   ORVANE_BENCH_PATIENTS (default 1000000), ORVANE_BENCH_DIR,
//   ORVANE_BENCH_SERVER (the save and the lists again on that server database, filled from the file
//   when empty)
// The saves add rows: the installation is generated once into its own folder (default
// /tmp/orvane-bench-registration-N) and reused, never a folder that other benchmarks read.
#include "bench/datagen/BenchMain.h"
#include "bench/datagen/DataGenerator.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/FileRows.h"
#include "core/Installation.h"
#include "registration/PatientListStore.h"
#include "registration/RegistrationStore.h"
#include "schema/Columns.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include "bench/datagen/BenchInstallation.h"
#include "bench/datagen/BenchRegistration.h"
#include "bench/datagen/PatientListBare.h"

#include <benchmark/benchmark.h>

#include <optional>

#include <cstdio>
#include <span>

using namespace orvane;

namespace {

// Day passed to benchInstallation and benchRegistration and given to the rows of insertOne. The
// 30112026- prefix, m_now and the October and November ranges in the benchmarks depend on it as
// literals, so they must change together with it.
const QDate endDate(2026, 11, 30);

QString benchFolder()
{
    return datagen::benchInstallation(QStringLiteral("orvane-bench-registration"), endDate);
}

// Null when the engine is the server and none is set.
std::optional<QSqlDatabase> connectionOn(datagen::Engine engine)
{
    const QString name =
        engine == datagen::Engine::File ? QStringLiteral("bench") : QStringLiteral("bench-server");
    if (!datagen::openBenchData(name, benchFolder(), engine))
        return std::nullopt;
    return QSqlDatabase::database(name);
}

// The same, or none with the benchmark skipped with the reason.
std::optional<QSqlDatabase> connectionFor(benchmark::State &state, datagen::Engine engine)
{
    std::optional<QSqlDatabase> on = connectionOn(engine);
    if (!on)
        state.SkipWithError(datagen::setUpFailure());
    return on;
}

QSqlDatabase dataConnection()
{
    // An invalid connection when the file cannot open: what runs on it then fails with its reason.
    return connectionOn(datagen::Engine::File).value_or(QSqlDatabase());
}

// The default connection is evaluated at each call that omits it, so such a call reads the file.
// Code that runs on either engine must pass db, as BM_SavePatient does.
QVariant scalar(const QString &sql, const QVariantList &values = {}, QSqlDatabase db = dataConnection())
{
    return datagen::benchScalar(db, sql, values);
}

QList<qint32> ids(const QString &sql, const QVariantList &values = {}, QSqlDatabase db = dataConnection())
{
    return datagen::benchIds(db, sql, values);
}

SavePatientRequest benchRegistration(QSqlDatabase db = dataConnection())
{
    return datagen::benchRegistration(db, endDate);
}

void BM_SavePatient(benchmark::State &state, datagen::Engine engine)
{
    const std::optional<QSqlDatabase> on = connectionFor(state, engine);
    if (!on)
        return;
    QSqlDatabase db = *on;
    SavePatientRequest r = benchRegistration(db);
    RegistrationStore store(db);
    // Raised before use, so the first save carries 900001. BM_SavePatientToBare counts from
    // 950000, which keeps the two ranges apart for 50000 saves.
    qint32 labno = 900000;
    qint64 documents = 0;
    for (auto _ : state) {
        r.patient.labno = ++labno;
        const auto saved = store.SavePatient(r);
        if (!saved || !saved.value().saved) {
            state.SkipWithError(qPrintable(saved.message()));
            break;
        }
        documents = saved.value().insertedDocuments.size();
    }
    state.counters["documents"] = double(documents);
    // Counted after the loop, so not timed. The highest PATIENT_id is taken for the registration
    // just saved, which holds as long as nobody else is adding patients.
    state.counters["fields"] =
        scalar(
            QStringLiteral("SELECT COUNT(*) FROM DOCDET WHERE DOCDET_lHeaderId IN (SELECT DOCHDR_lDocumentId "
                           "FROM DOCHDR WHERE DOCHDR_lPatientId = (SELECT MAX(PATIENT_id) FROM PATIENT))"),
            {}, db)
            .toDouble();
}
BENCHMARK_CAPTURE(BM_SavePatient, file, datagen::Engine::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SavePatient, server, datagen::Engine::Server)->Unit(benchmark::kMillisecond);

// A statement prepared once, run with each set of values: no driver between. The first failure's
// text goes to `failure`.
class RawStatement
{
public:
    // The handle is borrowed, so the connection must stay open while this object lives. A failed
    // prepare leaves m_statement null and its text in failure; the caller learns of it when run()
    // returns false.
    RawStatement(const QSqlDatabase &db, QString *failure, const QString &sql)
        : m_handle(sqliteHandle(db)), m_failure(failure)
    {
        const QByteArray text = sql.toUtf8();
        if (!m_handle)
            fail(QStringLiteral("not a data file of SQLite"));
        else if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_statement, nullptr) !=
                 SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(m_handle)));
    }
    ~RawStatement() { sqlite3_finalize(m_statement); }
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    // Steps once and takes SQLITE_DONE for success, so it suits statements that return no rows;
    // one that yields a row would count as failed.
    bool run(const QVariantList &values)
    {
        if (!m_statement)
            return false;
        for (int i = 0; i < int(values.size()); ++i) {
            const QVariant &v = values.at(i);
            // A null of another type becomes NULL, but a null string passes to the next branch and
            // is stored as empty text. That branch gives the length in bytes, two per UTF-16 unit,
            // so "bench" passes 10, and it needs SQLITE_TRANSIENT because toString() returns a
            // temporary that SQLite must copy. What is neither string nor double is bound as an
            // integer, so dates have to arrive as text, as m_day does.
            if (v.isNull() && v.metaType() != QMetaType::fromType<QString>())
                sqlite3_bind_null(m_statement, i + 1);
            else if (v.metaType() == QMetaType::fromType<QString>())
                sqlite3_bind_text16(m_statement, i + 1, v.toString().utf16(), int(v.toString().size() * 2),
                                    SQLITE_TRANSIENT);
            else if (v.metaType() == QMetaType::fromType<double>())
                sqlite3_bind_double(m_statement, i + 1, v.toDouble());
            else
                sqlite3_bind_int64(m_statement, i + 1, v.toLongLong());
        }
        const bool done = sqlite3_step(m_statement) == SQLITE_DONE;
        if (!done)
            fail(QString::fromUtf8(sqlite3_errmsg(m_handle)));
        // Comes after the error text is read and before the next run: SQLite refuses to bind to a
        // statement that was stepped but not reset. Bindings survive a reset, so a call must pass
        // the full list of values.
        sqlite3_reset(m_statement);
        return done;
    }

private:
    void fail(const QString &text)
    {
        // The statements share one text and the first failure stays: when an insert fails and its
        // ROLLBACK fails too, the insert's reason is still there.
        if (m_failure->isEmpty())
            *m_failure = text;
    }

    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString *m_failure;
};

// The same through Qt's driver: the driver's own share of a save, beside the bare figure.
class DriverStatement
{
public:
    DriverStatement(const QSqlDatabase &db, QString *failure, const QString &sql)
        : m_query(db), m_failure(failure)
    {
        if (!m_query.prepare(sql))
            *m_failure = m_query.lastError().text();
    }

    // Same contract as RawStatement::run, so BareRegistration can take either class; positions
    // count from 0 here and from 1 there.
    bool run(const QVariantList &values)
    {
        for (int i = 0; i < int(values.size()); ++i)
            m_query.bindValue(i, values.at(i));
        if (m_query.exec())
            return true;
        if (m_failure->isEmpty())
            *m_failure = m_query.lastError().text();
        return false;
    }

private:
    QSqlQuery m_query;
    QString *m_failure;
};

// The rows of the same registration, every value known in advance, inserted in one transaction:
// bare through SQLite's own interface (RawStatement), or through Qt's driver (DriverStatement).
template <class Statement> class BareRegistration
{
public:
    // Prepares the seven statements and reads the tests' fields in advance, leaving insertOne to
    // bind and step. A failed prepare of an insert is not reported here but comes out of the first
    // insertOne.
    BareRegistration()
        : m_db(dataConnection()), m_request(benchRegistration()),
          m_patient(
              m_db, &m_failure,
              schema::insertStatement(schema::patient::table, std::span(schema::patient::all).first(30))),
          m_payment(m_db, &m_failure,
                    QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid, userid, "
                                   "CurrentDate) VALUES (?, ?, ?, ?, ?)")),
          m_header(m_db, &m_failure, schema::insertStatement(schema::dochdr::table, schema::dochdr::all)),
          m_field(m_db, &m_failure, schema::insertStatement(schema::docdet::table, schema::docdet::all)),
          m_begin(m_db, &m_failure, QStringLiteral("BEGIN IMMEDIATE")),
          m_commit(m_db, &m_failure, QStringLiteral("COMMIT")),
          m_rollback(m_db, &m_failure, QStringLiteral("ROLLBACK"))
    {
        auto fieldsOf = [](qint32 test) {
            QSqlQuery q(dataConnection());
            q.prepare(QStringLiteral("SELECT TESTDET_FieldNo, TESTDET_sDefault FROM TESTDET WHERE "
                                     "TESTDET_TestMasterID = ? ORDER BY TESTDET_CurrentId"));
            q.addBindValue(test);
            q.exec();
            QList<std::pair<qint32, QString>> list;
            while (q.next())
                list.append({q.value(0).toInt(), q.value(1).toString()});
            return list;
        };
        for (const TestListRow &row : m_request.grdTestList) {
            // A row of type R stands for several tests: it gives an entry with profile -1 and no
            // fields, then one entry per PROFDET member that carries the row's id. With made-up
            // ids, test 12 gives {12, 0, fields}, and R row 40 with members 5 and 7 gives {40, -1,
            // {}}, {5, 40, fields}, {7, 40, fields}. insertOne relies on this order.
            if (row.type != QLatin1String("R")) {
                m_docs.append({row.testId, 0, fieldsOf(row.testId)});
                continue;
            }
            m_docs.append({row.testId, -1, {}});
            for (qint32 m :
                 ids(QStringLiteral("SELECT Testid FROM PROFDET WHERE ProfileId = ? ORDER BY rowid"),
                     {row.testId}))
                m_docs.append({m, row.testId, fieldsOf(m)});
        }
        freshKeys();
    }

    // The next free keys, read again after other rows were saved.
    void freshKeys()
    {
        // The highest stored key plus one; the null of an empty table converts to 0 and gives 1.
        // insertOne raises both keys itself, so a new read is needed just when other code has
        // added rows.
        m_patientId = scalar(QStringLiteral("SELECT MAX(PATIENT_id) FROM PATIENT")).toInt() + 1;
        m_documentId = scalar(QStringLiteral("SELECT MAX(DOCHDR_lDocumentId) FROM DOCHDR")).toInt() + 1;
    }

    // One registration's rows in one transaction; the failure's text, or empty.
    QString insertOne()
    {
        const PatientRecord &p = m_request.patient;
        // BEGIN IMMEDIATE takes the write lock at once, so another writer's lock shows up here and
        // not at a later insert. From here on ok short-circuits: after the first failure no
        // further insert runs.
        bool ok = m_begin.run({});
        // Thirty values for the first 30 columns of schema::patient::all, matched by position, so
        // a column added or moved there needs the same change here. QString("") is empty but not
        // null, so Qt's driver too writes empty text instead of NULL and both Statement types
        // store the same.
        const QVariantList values{m_patientId,
                                  p.PATIENT_Name,
                                  p.PATIENT_Address1,
                                  QString(""),
                                  p.PATIENT_Age,
                                  p.PATIENT_SampleCollected,
                                  p.PATIENT_City,
                                  QString(""),
                                  QString(""),
                                  QString(""),
                                  QString(""),
                                  p.PATIENT_Telno,
                                  p.PATIENT_Gender,
                                  m_day,
                                  m_day,
                                  p.PATIENT_Doctorid,
                                  p.PATIENT_Companyid,
                                  0,
                                  m_patientId,
                                  QString(""),
                                  p.HospType,
                                  QStringLiteral("Y"),
                                  p.TotalAmount,
                                  0.0,
                                  0.0,
                                  0.0,
                                  p.PATIENT_AmountPaid,
                                  QString(""),
                                  QStringLiteral("bench"),
                                  m_now};
        ok = ok && m_patient.run(values);
        ok = ok && m_payment.run({m_patientId, m_day, p.PATIENT_AmountPaid, QStringLiteral("bench"), m_now});
        qint32 code = m_documentId;
        for (const Document &d : std::as_const(m_docs)) {
            // Plain tests and profile rows take their own number as code, members keep the
            // profile's. If an R row gets document 501, its members 502 and 503 are written with
            // 30112026-501 too; a plain test after them gets 30112026-504.
            if (d.profile <= 0)
                code = m_documentId;
            // The values follow the column order of schema::dochdr::all. The QVariant built from
            // the int type alone is null and is stored as NULL, where a plain 0 would be stored as
            // a number. The last value is N for a test on its own and Y for a profile or its
            // members.
            ok = ok && m_header.run({m_documentId,
                                     QStringLiteral("30112026-%1").arg(code),
                                     m_patientId,
                                     p.PATIENT_Doctorid,
                                     QString(""),
                                     m_day,
                                     d.test,
                                     p.PATIENT_Gender,
                                     p.PATIENT_Age,
                                     p.PATIENT_SampleCollected,
                                     100.0,
                                     1,
                                     QVariant(QMetaType::fromType<int>()),
                                     0,
                                     QStringLiteral("N"),
                                     0,
                                     m_patientId,
                                     QString(""),
                                     p.HospType,
                                     m_day,
                                     QStringLiteral("bench"),
                                     m_now,
                                     d.profile,
                                     d.profile == 0 ? QStringLiteral("N") : QStringLiteral("Y")});
            for (const auto &[number, value] : d.fields)
                ok = ok && m_field.run({m_documentId, number, value, d.test, QString("")});
            // Raised even after a failed insert, which leaves a gap in the document numbers;
            // m_patientId moves on only after a commit.
            ++m_documentId;
        }
        if (!ok || !m_commit.run({})) {
            // Also reached when COMMIT itself fails, which can leave the transaction open and make
            // the next BEGIN fail. If BEGIN was what failed, this fails as well and the noted
            // reason stays.
            m_rollback.run({});
            return QStringLiteral("a bare insert failed: ") + m_failure;
        }
        ++m_patientId;
        return {};
    }

private:
    struct Document
    {
        qint32 test;
        // 0 for a test on its own, -1 for a profile's own document, otherwise the id of the
        // profile the test belongs to.
        qint32 profile;
        QList<std::pair<qint32, QString>> fields;
    };
    // Declared ahead of the statements, since their constructors get its address and may write to
    // it. m_db comes before them too: members are destroyed in reverse order, so the statements
    // are finalized before m_db goes.
    QString m_failure;
    QSqlDatabase m_db;
    const SavePatientRequest m_request;
    // Each statement prepared once, its values bound as they are.
    Statement m_patient, m_payment, m_header, m_field, m_begin, m_commit, m_rollback;
    QList<Document> m_docs;
    qint32 m_patientId = 0;
    qint32 m_documentId = 0;
    const QString m_day = isoDateTime(QDateTime(endDate, QTime(0, 0)));
    const QString m_now = QStringLiteral("2026-11-30 10:00:00");
};

template <class Statement> void bareInserts(benchmark::State &state)
{
    // Just a check: BareRegistration fetches the file's connection itself and has no way to skip
    // the benchmark when it did not open.
    if (!connectionFor(state, datagen::Engine::File))
        return;
    BareRegistration<Statement> bare;
    for (auto _ : state) {
        if (const QString failure = bare.insertOne(); !failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
    }
}
void BM_BareInserts(benchmark::State &state)
{
    bareInserts<RawStatement>(state);
}
BENCHMARK(BM_BareInserts)->Unit(benchmark::kMillisecond);
void BM_BareInsertsThroughDriver(benchmark::State &state)
{
    bareInserts<DriverStatement>(state);
}
BENCHMARK(BM_BareInsertsThroughDriver)->Unit(benchmark::kMillisecond);

// The file's save and its bare inserts in turn, each timed on its own: on a busy machine both meet
// the same load, so their ratio holds where either figure alone drifts.
void BM_SavePatientToBare(benchmark::State &state)
{
    const std::optional<QSqlDatabase> on = connectionFor(state, datagen::Engine::File);
    if (!on)
        return;
    QSqlDatabase db = *on;
    SavePatientRequest r = benchRegistration(db);
    const RegistrationStore store(db);
    BareRegistration<RawStatement> bare;
    qint32 labno = 950000;
    qint64 saveNs = 0;
    qint64 bareNs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        r.patient.labno = ++labno;
        clock.start();
        const auto saved = store.SavePatient(r);
        if (!saved || !saved.value().saved) {
            state.SkipWithError(qPrintable(saved.message()));
            break;
        }
        saveNs += clock.nsecsElapsed();
        // The save has just used the keys that bare holds, so they are read again. The time this
        // takes goes into neither total, because the clock is restarted after it.
        bare.freshKeys();
        clock.start();
        if (const QString failure = bare.insertOne(); !failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
        bareNs += clock.nsecsElapsed();
    }
    // The maximum with 1 guards the division when a run ends before an iteration is counted. With
    // 10 iterations, 120000000 ns of saves and 80000000 ns of bare inserts give save_ms 12,
    // bare_ms 8 and save_to_bare 1.5.
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["save_ms"] = double(saveNs) / n / 1e6;
    state.counters["bare_ms"] = double(bareNs) / n / 1e6;
    state.counters["save_to_bare"] = bareNs > 0 ? double(saveNs) / double(bareNs) : 0;
}
BENCHMARK(BM_SavePatientToBare)->Unit(benchmark::kMillisecond);

void BM_FetchPatient(benchmark::State &state)
{
    const std::optional<QSqlDatabase> on = connectionFor(state, datagen::Engine::File);
    if (!on)
        return;
    RegistrationStore store(*on);
    // The ids are gathered before the loop, so the loads alone are timed. The upper bound leaves
    // out 20 November and later, and with it the rows insertOne adds, which are dated 30 November.
    const QList<qint32> patients =
        ids(QStringLiteral("SELECT PATIENT_id FROM PATIENT WHERE PATIENT_Date >= "
                           "'2026-11-01' AND PATIENT_Date < '2026-11-20' LIMIT 2000"),
            {}, *on);
    if (patients.isEmpty()) {
        state.SkipWithError("no registrations of 1 to 19 November 2026 to load");
        return;
    }
    qsizetype i = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto loaded = store.FetchPatient(patients.at(i++ % patients.size()));
        // The first test is for a failed call, the second for a call that worked but found no
        // registration.
        if (!loaded || !loaded.value()) {
            state.SkipWithError("no registration loaded");
            break;
        }
        rows += loaded.value()->grdTestList.size();
    }
    // kAvgIterations divides the sum by the iterations: 45 rows over 10 loads are shown as 4.5.
    state.counters["items"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FetchPatient)->Unit(benchmark::kMillisecond);

// Loads October 2026 with no search text. The rows insertOne adds are dated 30 November, so they
// do not lengthen this list as the file grows.
void BM_PatientListMonth(benchmark::State &state, datagen::Engine engine)
{
    const std::optional<QSqlDatabase> on = connectionFor(state, engine);
    if (!on)
        return;
    PatientListStore store(*on);
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto list =
            store.LoadPatientlist(QDate(2026, 10, 1), QDate(2026, 10, 31), QString(), QString());
        if (!list) {
            state.SkipWithError(qPrintable(list.message()));
            break;
        }
        rows = list.value().rows.size();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK_CAPTURE(BM_PatientListMonth, file, datagen::Engine::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PatientListMonth, server, datagen::Engine::Server)->Unit(benchmark::kMillisecond);

void BM_PatientListMonthSearch(benchmark::State &state, datagen::Engine engine)
{
    const std::optional<QSqlDatabase> on = connectionFor(state, engine);
    if (!on)
        return;
    PatientListStore store(*on);
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto list = store.LoadPatientlist(QDate(2026, 10, 1), QDate(2026, 10, 31), QStringLiteral("a"),
                                                QStringLiteral("Patient"));
        if (!list) {
            state.SkipWithError(qPrintable(list.message()));
            break;
        }
        rows = list.value().rows.size();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK_CAPTURE(BM_PatientListMonthSearch, file, datagen::Engine::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PatientListMonthSearch, server, datagen::Engine::Server)->Unit(benchmark::kMillisecond);

void BM_PatientListMonthLabNo(benchmark::State &state)
{
    const std::optional<QSqlDatabase> on = connectionFor(state, datagen::Engine::File);
    if (!on)
        return;
    PatientListStore store(*on);
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto list = store.LoadPatientlist(QDate(2026, 10, 1), QDate(2026, 10, 31), QStringLiteral("12"),
                                                QStringLiteral("LabNo"));
        if (!list) {
            state.SkipWithError(qPrintable(list.message()));
            break;
        }
        rows = list.value().rows.size();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PatientListMonthLabNo)->Unit(benchmark::kMillisecond);

// The list's statement stepped bare, through the engine's own interface.
void BM_PatientListMonthBare(benchmark::State &state, datagen::Engine engine)
{
    const std::optional<QSqlDatabase> on = connectionFor(state, engine);
    if (!on)
        return;
    qint64 rows = 0;
    for (auto _ : state) {
        // A fresh text per iteration. Zero rows are a valid answer; a negative count is what marks
        // a failure.
        QString failure;
        rows = datagen::readPatientListMonthBare(*on, &failure);
        if (rows < 0) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK_CAPTURE(BM_PatientListMonthBare, file, datagen::Engine::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PatientListMonthBare, server, datagen::Engine::Server)->Unit(benchmark::kMillisecond);

// The list and its bare read in turn.
void BM_PatientListMonthToBare(benchmark::State &state, datagen::Engine engine)
{
    const std::optional<QSqlDatabase> on = connectionFor(state, engine);
    if (!on)
        return;
    const PatientListStore store(*on);
    // The list is handed over as a callable that returns an empty text on success and the reason
    // on failure; the loaded rows are dropped.
    datagen::timeListAgainstBare(state, *on, [&] {
        const auto list =
            store.LoadPatientlist(QDate(2026, 10, 1), QDate(2026, 10, 31), QString(), QString());
        return list ? QString() : list.message();
    });
}
BENCHMARK_CAPTURE(BM_PatientListMonthToBare, file, datagen::Engine::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PatientListMonthToBare, server, datagen::Engine::Server)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Opens the file's connection during set-up and drops the result. A failure needs no handling
    // here, because connectionFor asks again in each benchmark and skips it with the reason.
    return datagen::runBenchmarks<QCoreApplication>(argc, argv, [] { dataConnection(); });
}
