// A data database on a server: the setting, what a failed connection says, and a save the
// server dropped in the middle. The server cases run in the server runs (ORVANE_TEST_PG).
#include "support/ServerSettingForms.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"

#include "core/BoundQuery.h"
#include "core/Connections.h"
#include "core/DataServer.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseMaintenance.h"
#include "core/NumberSeries.h"
#include "core/UnitOfWork.h"
#include "platform/pgsql/PgDriver.h"
#include "platform/zip/ZipArchive.h"
#include "schema/SchemaSteps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace orvane;

namespace {

constexpr const char *Name = "test:server-data";

QString serverPort()
{
    const QString where = qEnvironmentVariable("ORVANE_TEST_PG");
    const qsizetype at = where.indexOf(QLatin1String("port="));
    return at < 0 ? QStringLiteral("5432") : where.mid(at + 5).section(QLatin1Char(' '), 0, 0);
}

#define NEED_SERVER()                                                                                        \
    if (!test::onTestServer())                                                                               \
    QSKIP("needs the test server (ORVANE_TEST_PG)")

// A relay of the test's own between the program and the test server (its socket, so trusted). It
// cuts the connection inside COMMIT: before the server has it, or after the server committed and
// before its answer reaches the program, or when the answer to the statement sent with the COMMIT
// has passed but not the COMMIT's own (after a cut it may refuse every later connection), or it
// keeps the COMMIT from the server, the session still alive, until the test delivers it. Or it goes
// silent as a cut cable does: nothing passes either way and nothing is closed, until it is resumed
// or until the server has ended the session on its side.
class ServerRelay
{
public:
    // Garbage: the next BEGIN is answered with bytes of no message the protocol knows.
    enum class Cut { BeforeCommit, AfterCommit, AfterFirstAnswer, HoldCommit, Garbage };

    ServerRelay()
    {
        const QString where = qEnvironmentVariable("ORVANE_TEST_PG");
        const qsizetype at = where.indexOf(QLatin1String("host="));
        m_upstream =
            (where.mid(at + 5).section(QLatin1Char(' '), 0, 0) + QStringLiteral("/.s.PGSQL.") + serverPort())
                .toLocal8Bit();
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&a), size) != 0 || ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &size) != 0)
            qFatal("the relay cannot listen");
        m_port = ntohs(a.sin_port);
        ::pipe(m_wake);
        m_thread = std::thread([this] { run(); });
    }
    ~ServerRelay()
    {
        m_stop = true;
        wake();
        m_thread.join();
        for (int fd : {m_listener, m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
    }
    // The next COMMIT that passes is cut this way; `refuseAfter`: no connection is let through again.
    void arm(Cut cut, bool refuseAfter = false)
    {
        m_cut = cut;
        m_refuseAfter = refuseAfter;
        m_armed = true;
    }
    bool cutDone() const { return m_done; }
    // A COMMIT kept by HoldCommit goes to its session now (if the server still has it).
    void deliverHeld()
    {
        m_deliver = true;
        wake();
    }
    // Silent from now on, or from the next COMMIT (which is kept, with all that follows).
    void goSilent()
    {
        m_silent = true;
        wake();
    }
    void goSilentAtCommit() { m_silentAtCommit = true; }
    void resume()
    {
        m_silent = false;
        wake();
    }
    bool silent() const { return m_silent; }
    // The location of `database` reached through the relay.
    QString location(const QString &database) const
    {
        return QStringLiteral("postgresql://127.0.0.1:%1/%2?user=postgres&sslmode=disable&connect_timeout=3")
            .arg(m_port)
            .arg(database);
    }

private:
    struct Pair
    {
        int client = -1;
        int server = -1;
        bool swallowAnswer = false;   // the COMMIT went through; its answer is not passed on
        bool passFirstAnswer = false; // ... all but the first statement's answer
        QByteArray answer;            // what the server answered so far, for passFirstAnswer
        QByteArray held;              // the program's bytes kept from the server
    };

    void wake() { (void)::write(m_wake[1], "x", 1); }

    static void closeFd(int &fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    // Where the server's first CommandComplete message ends in `answer`; -1 while it has not come whole.
    static qsizetype firstCommandEnd(const QByteArray &answer)
    {
        qsizetype at = 0;
        while (at + 5 <= answer.size()) {
            quint32 length = 0;
            std::memcpy(&length, answer.constData() + at + 1, 4);
            const qsizetype end = at + 1 + qsizetype(ntohl(length));
            if (end > answer.size())
                return -1;
            if (answer[at] == 'C')
                return end;
            at = end;
        }
        return -1;
    }

    static void send(int fd, const char *data, size_t size)
    {
        if (fd >= 0)
            (void)::send(fd, data, size, MSG_NOSIGNAL);
    }

    // Silent: resumed once the server has ended a kept session (its side reads as closed), or after
    // a minute, so that a test of a server that never ends it fails instead of hanging.
    void waitSilently(std::vector<Pair> &pairs)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_silent && !m_stop && std::chrono::steady_clock::now() < until) {
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}};
            for (const Pair &p : pairs)
                fds.push_back({p.server, POLLRDHUP, 0});
            if (::poll(fds.data(), fds.size(), 50) > 0 && (fds[0].revents & POLLIN)) {
                char drain[64];
                (void)::read(m_wake[0], drain, sizeof drain);
            }
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents & (POLLRDHUP | POLLHUP))
                    m_silent = false;
        }
        m_silent = false;
        for (Pair &p : pairs)
            if (!p.held.isEmpty()) {
                send(p.server, p.held.constData(), size_t(p.held.size()));
                p.held.clear();
            }
    }

    void run()
    {
        std::vector<Pair> pairs;
        while (!m_stop) {
            if (m_silent)
                waitSilently(pairs);
            if (m_deliver.exchange(false))
                for (Pair &p : pairs)
                    if (p.client < 0 && !p.held.isEmpty()) {
                        send(p.server, p.held.constData(), size_t(p.held.size()));
                        p.held.clear();
                    }
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}};
            if (m_listener >= 0)
                fds.push_back({m_listener, POLLIN, 0});
            for (const Pair &p : pairs)
                fds.push_back({p.client, POLLIN, 0}), fds.push_back({p.server, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 1000) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                char drain[64];
                (void)::read(m_wake[0], drain, sizeof drain);
            }
            if (m_listener >= 0 && (fds[1].revents & POLLIN)) {
                Pair p;
                p.client = ::accept(m_listener, nullptr, nullptr);
                p.server = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un u = {};
                u.sun_family = AF_UNIX;
                std::strncpy(u.sun_path, m_upstream.constData(), sizeof u.sun_path - 1);
                if (::connect(p.server, reinterpret_cast<sockaddr *>(&u), sizeof u) != 0) {
                    closeFd(p.client);
                    closeFd(p.server);
                } else {
                    pairs.push_back(p);
                }
            }
            const size_t first = m_listener >= 0 ? 2 : 1;
            for (size_t i = 0; i < pairs.size() && first + 2 * i + 1 < fds.size() && !m_silent; ++i) {
                Pair &p = pairs[i];
                char buffer[65536];
                if (p.client >= 0 && (fds[first + 2 * i].revents & (POLLIN | POLLHUP))) {
                    const ssize_t n = ::read(p.client, buffer, sizeof buffer);
                    if (n <= 0) {
                        closeFd(p.client);
                        closeFd(p.server);
                        continue;
                    }
                    const QByteArray data = QByteArray::fromRawData(buffer, n);
                    if (m_armed && m_cut == Cut::Garbage && data.contains("BEGIN")) {
                        m_armed = false;
                        static const char garbage[] = {'\x01', 0, 0, 0, 3}; // a length no message has
                        m_done = true; // before the client can read the bytes and ask
                        send(p.client, garbage, sizeof garbage);
                        continue;
                    }
                    const bool commit = data.contains("COMMIT");
                    if (commit && m_silentAtCommit.exchange(false)) {
                        p.held = QByteArray(buffer, n);
                        m_silent = true;
                        continue;
                    }
                    if (commit && m_armed) {
                        m_armed = false;
                        if (m_refuseAfter)
                            closeFd(m_listener);
                        // Done is told before the client can see the cut.
                        if (m_cut == Cut::BeforeCommit) {
                            m_done = true;
                            closeFd(p.client);
                            closeFd(p.server);
                            continue;
                        }
                        if (m_cut == Cut::HoldCommit) {
                            p.held = QByteArray(buffer, n);
                            m_done = true;
                            closeFd(p.client);
                            continue;
                        }
                        if (m_cut == Cut::AfterFirstAnswer)
                            p.passFirstAnswer = true;
                        else
                            p.swallowAnswer = true;
                    }
                    send(p.server, buffer, size_t(n));
                }
                if (p.server >= 0 && (fds[first + 2 * i + 1].revents & (POLLIN | POLLHUP))) {
                    const ssize_t n = ::read(p.server, buffer, sizeof buffer);
                    if (n > 0 && p.passFirstAnswer) {
                        p.answer.append(buffer, n);
                        const qsizetype end = firstCommandEnd(p.answer);
                        if (end < 0)
                            continue;
                        send(p.client, p.answer.constData(), size_t(end));
                        p.swallowAnswer = true;
                    }
                    if (n <= 0 || p.swallowAnswer) {
                        if (p.swallowAnswer)
                            m_done = true;
                        closeFd(p.client);
                        closeFd(p.server);
                        continue;
                    }
                    send(p.client, buffer, size_t(n));
                }
            }
            std::erase_if(pairs, [](const Pair &p) { return p.server < 0; });
        }
        for (Pair &p : pairs) {
            closeFd(p.client);
            closeFd(p.server);
        }
    }

    QByteArray m_upstream;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_done{false};
    std::atomic<Cut> m_cut{Cut::BeforeCommit};
    std::atomic<bool> m_refuseAfter{false};
    std::atomic<bool> m_deliver{false};
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_silentAtCommit{false};
};

// Ends, from a session of its own (a copy of connection `connectionName`'s), the sessions of the
// database that wait for an advisory lock; whether one was.
class LockWaitEnder
{
public:
    explicit LockWaitEnder(const QString &connectionName)
    {
        m_thread = std::thread([this, connectionName] {
            const QString name = QStringLiteral("test:lock-wait-ender");
            {
                QSqlDatabase db = QSqlDatabase::cloneDatabase(connectionName, name);
                if (db.open()) {
                    QSqlQuery q(db);
                    for (int tries = 0; tries < 1000 && !m_ended; ++tries) {
                        if (q.exec(QStringLiteral(
                                "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                "current_database() AND pid <> pg_backend_pid() AND wait_event_type = 'Lock' "
                                "AND wait_event = 'advisory'")) &&
                            q.next())
                            m_ended = true;
                        else
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                }
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    bool ended()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_ended;
    }
    ~LockWaitEnder() { ended(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_ended{false};
};

QString databaseOf(const QString &location)
{
    return QUrl(location).path().mid(1);
}

} // namespace

class DataServerTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { dropConnection(QLatin1String(Name)); }
    void settingForms_data();
    void settingForms();
    void settingWithPasswordIsRefused_data();
    void settingWithPasswordIsRefused();
    void laboratoryDatabaseOpens();
    void databaseStepsBehindIsBroughtUpToDate();
    void failuresNameServerAndDatabase_data();
    void failuresNameServerAndDatabase();
    void passwordComesFromThePasswordFile();
    void saveCutByTheServerLeavesNothing();
    void lostCommitIsFoundOut_data();
    void lostCommitIsFoundOut();
    void spoiledUnitSaysWhatFailed();
    void lockedDataGivesTheBusyMessage_data();
    void lockedDataGivesTheBusyMessage();
    void waitsOfAUnitAddUpToOneBound();
    void serverGoneWhileWaitingForTheWriter();
    void cutWorkstationHoldsTheOthersNoLonger_data();
    void cutWorkstationHoldsTheOthersNoLonger();
    void connectionGivenUpByLibpqIsLost();
    void lostCommitOnAConnectionAUnitOpened();
    void idleSessionEndedByTheServerIsOpenedAgain();
    void sessionIsKeptBetweenActions();
    void backupCompactAndRepairOnTheServer();
};

void DataServerTest::settingForms_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("refusal"); // empty: accepted
    QTest::newRow("empty is the file") << ""
                                       << ""
                                       << "";
    QTest::newRow("uri") << "postgresql://db1:5433/lab?sslmode=require"
                         << "postgresql://db1:5433/lab?sslmode=require"
                         << "";
    QTest::newRow("service name") << " lab "
                                  << "service=lab"
                                  << "";
    QTest::newRow("service name with a blank") << "main lab"
                                               << "service='main lab'"
                                               << "";
    QTest::newRow("service form") << "service=lab"
                                  << "service=lab"
                                  << "";
    QTest::newRow("key=value form") << "host=db1 port=5433 dbname=lab user=lab"
                                    << "host=db1 port=5433 dbname=lab user=lab"
                                    << "";
    // Server settings that hold no password go to the server as they stand.
    QTest::newRow("server settings")
        << "host=db1 options='-c statement_timeout=5s -c password_encryption=md5'"
        << "host=db1 options='-c statement_timeout=5s -c password_encryption=md5'"
        << "";
    QTest::newRow("encoded server settings") << "postgresql://db1/lab?options=-c%20statement_timeout%3D5s"
                                             << "postgresql://db1/lab?options=-c%20statement_timeout%3D5s"
                                             << "";
    QTest::newRow("unknown option") << "host=db1 nosuch=1"
                                    << "host=db1 nosuch=1"
                                    << "not one that libpq can read";
    QTest::newRow("unknown address option") << "postgresql://db1/lab?nosuch=1"
                                            << "postgresql://db1/lab?nosuch=1"
                                            << "not one that libpq can read";
    // libpq would take no blank in a service's name, nor a whole address for a database's name.
    QTest::newRow("words after a bare name") << "lab port=5433"
                                             << "service='lab port=5433'"
                                             << "not one that libpq can read";
    QTest::newRow("dbname holding an address") << "dbname=postgresql://db1/lab"
                                               << "dbname=postgresql://db1/lab"
                                               << "a whole connection string (dbname=postgresql://...)";
    QTest::newRow("dbname holding key=value") << "host=db1 dbname='host=db2 dbname=lab'"
                                              << "host=db1 dbname='host=db2 dbname=lab'"
                                              << "a whole connection string (dbname=host=...)";
}

// Every form of a setting with a password is refused before anything is stored or connected, where
// the company program checks it and where a login or the analyzer link opens it; no message repeats it.
void DataServerTest::settingWithPasswordIsRefused_data()
{
    QTest::addColumn<QString>("setting");
    for (const test::SettingWithPassword &form : test::settingsWithPassword())
        QTest::newRow(form.name) << form.setting;
}

void DataServerTest::settingWithPasswordIsRefused()
{
    QFETCH(QString, setting);
    const QString location = serverLocation(setting);
    QVERIFY(isServerLocation(location));
    const Result<> checked = checkServerSetting(setting);
    const Result<QString> tested = testServerDatabase(setting);
    const Result<> opened = openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data);
    const Result<> added = addDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data);
    for (const QString &refusal : {checked.message(), tested.message(), opened.message(), added.message()})
        QVERIFY2(refusal.contains(QLatin1String("The server setting holds a password")), qPrintable(refusal));
    QVERIFY(!checked.ok() && !tested.ok() && !opened.ok() && !added.ok());
    QVERIFY(!QSqlDatabase::contains(QLatin1String(Name)));
    for (const QString &shown :
         {checked.message(), tested.message(), opened.message(), added.message(), describeServer(location)})
        QVERIFY2(!shown.contains(QLatin1String(test::SettingSecret)), qPrintable(shown));
}

void DataServerTest::settingForms()
{
    QFETCH(QString, setting);
    QFETCH(QString, location);
    QFETCH(QString, refusal);
    QCOMPARE(serverLocation(setting), location);
    const Result<> checked = checkServerSetting(setting);
    QCOMPARE(checked.ok(), refusal.isEmpty());
    if (refusal.isEmpty())
        return;
    QVERIFY2(checked.message().contains(refusal), qPrintable(checked.message()));
    const Result<QString> tested = testServerDatabase(setting);
    QVERIFY(!tested.ok());
    QCOMPARE(tested.message(), checked.message());
}

void DataServerTest::laboratoryDatabaseOpens()
{
    NEED_SERVER();
    const QString location = test::laidOutServerDatabase(QStringLiteral("schema"));
    const Result<> opened = openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data);
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(Name));
    QCOMPARE(db.driverName(), QLatin1String(pgsql::DriverName));
    // Opening again finds every step applied and does nothing.
    db = QSqlDatabase();
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    db = QSqlDatabase::database(QLatin1String(Name));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT count(*), max(Step) FROM SCHEMA_STEP")) && q.next());
    const QList<schema::Step> all = schema::steps(schema::DatabaseFile::Data, schema::Engine::PostgreSQL);
    QCOMPARE(q.value(0).toInt(), int(all.size()));
    QCOMPARE(q.value(1).toInt(), all.last().number);
    // Names compare without case, as NOCASE does on the file.
    QVERIFY(
        q.exec(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (1, 'Asha Rao')")));
    QVERIFY(q.prepare(QStringLiteral("SELECT EMPLOYEE_id FROM EMPLOYEE WHERE EMPLOYEE_Name = ?")));
    q.addBindValue(QStringLiteral("ASHA RAO"));
    QVERIFY(q.exec() && q.next());
    // A deleted top key is remembered, so NextId never gives it again.
    QVERIFY(
        q.exec(QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, labno, PATIENT_Date) VALUES "
                              "(7, 'A', 1, '2025-07-01 00:00:00')")));
    QVERIFY(q.exec(QStringLiteral("DELETE FROM PATIENT WHERE PATIENT_id = 7")));
    const Result<qint32> next = NextId(QStringLiteral("PATIENT_id"), QStringLiteral("PATIENT"), db);
    QVERIFY2(next.ok(), qPrintable(next.message()));
    QCOMPARE(next.value(), 8);
    // Every statement, and every unit of work, waits at most 15 s for another session's lock.
    QVERIFY(q.exec(QStringLiteral("SHOW lock_timeout")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("15s"));
    // A session cut off inside an action is ended after 30 s, and a connection silent for 30 s is
    // given up (keepalives from 10 s on, four 5 s apart; data unacknowledged for 30 s).
    QVERIFY(q.exec(QStringLiteral("SHOW idle_in_transaction_session_timeout")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("30s"));
    QStringList keepalives;
    PQconninfoOption *options = PQconninfo(pgsql::connectionOf(db));
    for (const PQconninfoOption *o = options; o && o->keyword; ++o)
        if (QByteArray(o->keyword).startsWith("keepalives") || qstrcmp(o->keyword, "tcp_user_timeout") == 0)
            keepalives << QStringLiteral("%1=%2").arg(QLatin1String(o->keyword), QLatin1String(o->val));
    PQconninfoFree(options);
    QCOMPARE(keepalives.join(QLatin1Char(' ')),
             QStringLiteral("keepalives=1 keepalives_idle=10 keepalives_interval=5 keepalives_count=4 "
                            "tcp_user_timeout=30000"));
    UnitOfWork unit(Name);
    QVERIFY2(unit.ok(), qPrintable(unit.message()));
    QSqlQuery inUnit(unit.database());
    QVERIFY(inUnit.exec(QStringLiteral("SHOW lock_timeout")) && inUnit.next());
    QCOMPARE(inUnit.value(0).toString(), QStringLiteral("15s"));
}

// A workstation of the new program opens a database the older one left: the steps it lacks are
// applied on the way in, once.
void DataServerTest::databaseStepsBehindIsBroughtUpToDate()
{
    NEED_SERVER();
    const QList<schema::Step> all = schema::steps(schema::DatabaseFile::Data, schema::Engine::PostgreSQL);
    QVERIFY(all.size() > 2);
    const QString location = test::freshServerDatabase(QStringLiteral("behind"));
    QVERIFY(connectServerDatabase(QStringLiteral("test:older"), location).ok());
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("test:older")));
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE SCHEMA_STEP (Step INTEGER PRIMARY KEY, FileName TEXT NOT "
                                      "NULL, Applied TEXT NOT NULL DEFAULT '2025-07-01 00:00:00')")));
        for (const schema::Step &s : all.mid(0, all.size() - 2)) {
            QVERIFY2(q.exec(s.sql), qPrintable(s.fileName + QLatin1Char(' ') + q.lastError().text()));
            QVERIFY(execBound(q, QStringLiteral("INSERT INTO SCHEMA_STEP (Step, FileName) VALUES (?, ?)"),
                              {s.number, s.fileName}));
        }
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
    }
    dropConnection(QStringLiteral("test:older"));
    for (int open = 0; open < 2; ++open) {
        const Result<> opened = openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        QSqlQuery q(QSqlDatabase::database(QLatin1String(Name)));
        QVERIFY(q.exec(QStringLiteral("SELECT count(*), max(Step) FROM SCHEMA_STEP")) && q.next());
        QCOMPARE(q.value(0).toInt(), int(all.size()));
        QCOMPARE(q.value(1).toInt(), all.last().number);
    }
}

void DataServerTest::failuresNameServerAndDatabase_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("expected");
    if (!test::onTestServer()) {
        QTest::newRow("no server") << QString() << QString();
        return;
    }
    QTest::newRow("missing database") << test::serverDatabaseLocation(QStringLiteral("no_such_lab"))
                                      << "The database no_such_lab does not exist on the server";
    QTest::newRow("unknown role") << test::serverDatabaseLocation(QStringLiteral("postgres"),
                                                                  QStringLiteral("nobody"))
                                  << "refused the login to the database postgres";
    QTest::newRow("nobody listens") << QStringLiteral("postgresql://127.0.0.1:1/lab?connect_timeout=3")
                                    << "The server 127.0.0.1:1 cannot be reached for the database lab";
    QTest::newRow("encryption the server does not offer")
        << QStringLiteral("postgresql://127.0.0.1:%1/postgres?sslmode=require&connect_timeout=5")
               .arg(serverPort())
        << QStringLiteral("The server 127.0.0.1:%1 does not offer encrypted connections (TLS)")
               .arg(serverPort());
    const QString foreign = test::laidOutServerDatabase(QStringLiteral("foreign"));
    QTest::newRow("another program's database") << foreign << "holds the tables of another program";
    QTest::newRow("another program's schema")
        << test::freshServerDatabase(QStringLiteral("schema")) << "holds the tables of another program";
    QTest::newRow("empty database")
        << test::freshServerDatabase(QStringLiteral("empty"))
        << "is empty: nobody could log in to it. A laboratory's data comes from a "
           "data file that has its users: lay one out with orvane-setup";
}

void DataServerTest::failuresNameServerAndDatabase()
{
    NEED_SERVER();
    QFETCH(QString, location);
    QFETCH(QString, expected);
    if (QString(QTest::currentDataTag()) == QLatin1String("another program's database")) {
        QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
        QSqlQuery q(QSqlDatabase::database(QLatin1String(Name)));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE SCHEMA_STEP")));
        dropConnection(QLatin1String(Name));
    }
    if (QString(QTest::currentDataTag()) == QLatin1String("another program's schema")) {
        // The other program keeps its tables out of the default schema: not an empty database.
        QVERIFY(connectServerDatabase(QLatin1String(Name), location).ok());
        QSqlQuery q(QSqlDatabase::database(QLatin1String(Name)));
        QVERIFY(q.exec(QStringLiteral("CREATE SCHEMA stock")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE stock.item (id INTEGER PRIMARY KEY)")));
        q = QSqlQuery();
        dropConnection(QLatin1String(Name));
        const Result<QString> tested = testServerDatabase(location);
        QVERIFY2(tested.ok() && tested.value().contains(expected), qPrintable(tested.value()));
    }
    const Result<> opened = openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data);
    QVERIFY(!opened.ok());
    QVERIFY2(opened.message().contains(expected), qPrintable(opened.message()));
    // Nothing is left half-connected.
    QVERIFY(!QSqlDatabase::contains(QLatin1String(Name)));
    if (QString(QTest::currentDataTag()).contains(QLatin1String("schema")) ||
        QString(QTest::currentDataTag()) == QLatin1String("empty database")) {
        // Nothing was laid out in it: a login makes no tables nobody can log in to.
        QVERIFY(connectServerDatabase(QLatin1String(Name), location).ok());
        QSqlQuery q(QSqlDatabase::database(QLatin1String(Name)));
        QVERIFY(
            q.exec(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = 'public'")) &&
            q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
}

// Over TCP the test server asks for a password; it comes from libpq's password file only.
void DataServerTest::passwordComesFromThePasswordFile()
{
    NEED_SERVER();
    QCOMPARE(test::onServerAdmin(QStringLiteral("DROP ROLE IF EXISTS orvane_clerk")), QString());
    QCOMPARE(test::onServerAdmin(QStringLiteral("CREATE ROLE orvane_clerk LOGIN PASSWORD 'right-one'")),
             QString());
    const QString location =
        QStringLiteral("postgresql://orvane_clerk@127.0.0.1:%1/postgres?connect_timeout=5").arg(serverPort());
    QTemporaryDir dir;
    const QString passFile = dir.filePath(QStringLiteral("pgpass"));
    auto writePass = [&](const char *password) {
        QFile f(passFile);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("127.0.0.1:*:*:orvane_clerk:") + password + "\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    };
    qputenv("PGPASSFILE", passFile.toLocal8Bit());
    writePass("wrong-one");
    Result<QString> tried = testServerDatabase(location);
    QVERIFY(!tried.ok());
    QVERIFY2(tried.message().contains(QLatin1String("refused the login")), qPrintable(tried.message()));
    writePass("right-one");
    tried = testServerDatabase(location);
    qunsetenv("PGPASSFILE");
    QVERIFY2(tried.ok(), qPrintable(tried.message()));
    QVERIFY2(tried.value().contains(QLatin1String("Connected to the database postgres")),
             qPrintable(tried.value()));
    QCOMPARE(test::onServerAdmin(QStringLiteral("DROP ROLE orvane_clerk")), QString());
}

// The server drops the connection in the middle of a unit: nothing of it is written, the
// message says so, and the next unit works once the server answers again.
void DataServerTest::saveCutByTheServerLeavesNothing()
{
    NEED_SERVER();
    const QString location = test::laidOutServerDatabase(QStringLiteral("cut"));
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(Name));
    {
        UnitOfWork unit(Name);
        QVERIFY2(unit.ok(), qPrintable(unit.message()));
        QSqlQuery q(db);
        QVERIFY(
            q.exec(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (1, 'First')")));
        QVERIFY(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next());
        const QString pid = q.value(0).toString();
        QCOMPARE(test::onServerAdmin(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)), QString());
        QVERIFY(!q.exec(
            QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (2, 'Second')")));
        const Result<> committed = unit.commit();
        QVERIFY(!committed.ok());
        QVERIFY2(committed.message().startsWith(QLatin1String(LostConnectionPrefix)) &&
                     committed.message().contains(QLatin1String("nothing of this action was saved")),
                 qPrintable(committed.message()));
    }
    {
        UnitOfWork unit(Name);
        QVERIFY2(unit.ok(), qPrintable(unit.message()));
        QSqlQuery q(db);
        QVERIFY(
            q.exec(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (3, 'Third')")));
        QVERIFY(unit.commit().ok());
    }
    QSqlQuery q(db);
    QVERIFY(
        q.exec(QStringLiteral("SELECT string_agg(EMPLOYEE_Name, ',' ORDER BY EMPLOYEE_id) FROM EMPLOYEE")) &&
        q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Third"));
}

// The connection goes inside COMMIT. The program connects again and looks for the unit's token:
// the clerk is told it was saved (the action goes on as saved), that nothing was saved, or, when
// the server cannot be reached again, that nobody can tell yet and what to check.
void DataServerTest::lostCommitIsFoundOut_data()
{
    QTest::addColumn<int>("cut");
    QTest::addColumn<bool>("refuseAfter");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("told"); // empty: the save succeeds
    QTest::newRow("committed, answer lost") << int(ServerRelay::Cut::AfterCommit) << false << true << "";
    QTest::newRow("committed, only the token's answer came")
        << int(ServerRelay::Cut::AfterFirstAnswer) << false << true << "";
    QTest::newRow("never reached the server")
        << int(ServerRelay::Cut::BeforeCommit) << false << false
        << "The connection to the laboratory's data server (%1) was lost; nothing of this action was saved.";
    QTest::newRow("server gone for good")
        << int(ServerRelay::Cut::BeforeCommit) << true << false
        << "The connection to the laboratory's data server (%1) was lost while "
           "this action was being saved, and the server could not be asked whether it was stored. Once the "
           "server answers again, look the action up on its screen";
}

void DataServerTest::lostCommitIsFoundOut()
{
    NEED_SERVER();
    QFETCH(int, cut);
    QFETCH(bool, refuseAfter);
    QFETCH(bool, stored);
    QFETCH(QString, told);
    // A server gone for good is tried again for a fraction of a second (twice), not the program's ten.
    const test::ShortServerWaits waits({.lostCommitReconnectMs = 300});
    const QString direct = test::laidOutServerDatabase(QStringLiteral("lost-commit"));
    ServerRelay relay;
    const QString location = relay.location(databaseOf(direct));
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    for (const char *name : {"First", "Second"}) {
        UnitOfWork unit(Name);
        QVERIFY2(unit.ok(), qPrintable(unit.message()));
        QVERIFY(execStatement(unit.database(),
                              QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_Name) VALUES (?)"),
                              {QLatin1String(name)}));
        if (qstrcmp(name, "Second") == 0)
            relay.arm(ServerRelay::Cut(cut), refuseAfter);
        const Result<> committed = unit.commit();
        if (qstrcmp(name, "First") == 0 || told.isEmpty()) {
            QVERIFY2(committed.ok(), qPrintable(committed.message()));
            continue;
        }
        QVERIFY(!committed.ok());
        QVERIFY2(committed.message().startsWith(told.arg(describeServer(location))),
                 qPrintable(committed.message()));
        QVERIFY2(committed.message().contains(QLatin1String("on server 127.0.0.1:")),
                 qPrintable(committed.message()));
    }
    QVERIFY(relay.cutDone());
    // What the server holds, read past the relay.
    QVERIFY(connectServerDatabase(QStringLiteral("test:direct"), direct).ok());
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("test:direct")));
        QVERIFY(q.exec(QStringLiteral(
                    "SELECT string_agg(EMPLOYEE_Name, ',' ORDER BY EMPLOYEE_id) FROM EMPLOYEE")) &&
                q.next());
        QCOMPARE(q.value(0).toString(), stored ? QStringLiteral("First,Second") : QStringLiteral("First"));
    }
    dropConnection(QStringLiteral("test:direct"));
    if (refuseAfter)
        return;
    // The program goes on over the connection it made again.
    UnitOfWork next(Name);
    QVERIFY2(next.ok(), qPrintable(next.message()));
    QVERIFY(execStatement(next.database(), QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_Name) VALUES (?)"),
                          {QStringLiteral("Third")}));
    QVERIFY(next.commit().ok());
}

// A statement of the unit failed and the store went on: the commit refuses, naming that failure.
void DataServerTest::spoiledUnitSaysWhatFailed()
{
    NEED_SERVER();
    QVERIFY(openDatabaseFile(QLatin1String(Name), test::laidOutServerDatabase(QStringLiteral("spoiled")),
                             DatabaseKind::Data)
                .ok());
    UnitOfWork unit(Name);
    QVERIFY(unit.ok());
    QSqlQuery q(unit.database());
    QVERIFY(execBound(q, QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (?, ?)"),
                      {1, QStringLiteral("Once")}));
    const Result<> twice =
        execBound(q, QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (?, ?)"),
                  {1, QStringLiteral("Twice")});
    QVERIFY(!twice.ok());
    QVERIFY(!execBound(q, QStringLiteral("SELECT count(*) FROM EMPLOYEE")).ok()); // the server ignores it now
    const Result<> committed = unit.commit();
    QVERIFY(!committed.ok());
    QVERIFY2(
        committed.message().startsWith(QLatin1String("A step of this action failed; nothing was saved.")),
        qPrintable(committed.message()));
    QVERIFY2(committed.message().contains(twice.message()), qPrintable(committed.message()));
}

// Another workstation holds a table locked: a read and a write each wait for the server's bound,
// then say the data is busy, without the statement: the write that nothing was saved, the read that
// the data could not be read yet.
void DataServerTest::lockedDataGivesTheBusyMessage_data()
{
    QTest::addColumn<bool>("writing");
    QTest::newRow("read") << false;
    QTest::newRow("write") << true;
}

void DataServerTest::lockedDataGivesTheBusyMessage()
{
    NEED_SERVER();
    QFETCH(bool, writing);
    // The bound shortened to a quarter of a second: what counts is the message after it (its length
    // is checked in laboratoryDatabaseOpens).
    const test::ShortServerWaits waits({.lockTimeoutMs = 250});
    const QString location = test::laidOutServerDatabase(QStringLiteral("locked"));
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    QVERIFY(connectServerDatabase(QStringLiteral("test:other"), location).ok());
    {
        QSqlQuery hold(QSqlDatabase::database(QStringLiteral("test:other")));
        QVERIFY(hold.exec(QStringLiteral("BEGIN")));
        QVERIFY(hold.exec(QStringLiteral("LOCK TABLE PATIENT IN ACCESS EXCLUSIVE MODE")));
        Result<> outcome;
        if (writing) {
            UnitOfWork unit(Name);
            QVERIFY(unit.ok());
            outcome =
                execStatement(unit.database(),
                              QStringLiteral("INSERT INTO PATIENT (PATIENT_Name, labno, PATIENT_Date) VALUES "
                                             "(?, 1, '2025-07-01 00:00:00')"),
                              {QStringLiteral("Waits")});
        } else {
            QSqlQuery q(QSqlDatabase::database(QLatin1String(Name)));
            outcome = readBound(q, QStringLiteral("SELECT count(*) FROM PATIENT WHERE labno = ?"), {1});
        }
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.message(), QString::fromUtf8(writing ? BusyMessage : ReadBusyMessage));
        QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
    }
    dropConnection(QStringLiteral("test:other"));
}

// Another workstation holds the writer lock for a while and a third one a table: the unit waits
// for both within one bound, and says so once.
void DataServerTest::waitsOfAUnitAddUpToOneBound()
{
    NEED_SERVER();
    const test::ShortServerWaits waits({.lockTimeoutMs = 1500});
    const QString location = test::laidOutServerDatabase(QStringLiteral("one-bound"));
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    QVERIFY(connectServerDatabase(QStringLiteral("test:table"), location).ok());
    QSqlQuery table(QSqlDatabase::database(QStringLiteral("test:table")));
    QVERIFY(table.exec(QStringLiteral("BEGIN")));
    QVERIFY(table.exec(QStringLiteral("LOCK TABLE PATIENT IN ACCESS EXCLUSIVE MODE")));
    // The writer lock, held from a thread of its own for most of the bound.
    std::atomic<bool> holding{false};
    std::thread writer([&] {
        const QString name = QStringLiteral("test:writer");
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(QLatin1String(Name), name);
            if (db.open()) {
                QSqlQuery q(db);
                holding = q.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext('orvane data writer'))"));
                std::this_thread::sleep_for(std::chrono::milliseconds(1200));
                q.exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
            }
        }
        QSqlDatabase::removeDatabase(name);
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Result<> outcome;
    int leftMs = 0;
    qint64 waited = 0;
    {
        QElapsedTimer begun;
        begun.start();
        UnitOfWork unit(Name);
        waited = begun.elapsed();
        QVERIFY2(unit.ok(), qPrintable(unit.message()));
        QSqlQuery q(unit.database());
        QVERIFY(q.exec(QStringLiteral("SHOW lock_timeout")) && q.next());
        leftMs = q.value(0).toString().remove(QLatin1String("ms")).toInt();
        outcome =
            execStatement(unit.database(),
                          QStringLiteral("INSERT INTO PATIENT (PATIENT_Name, labno, PATIENT_Date) VALUES "
                                         "(?, 1, '2025-07-01 00:00:00')"),
                          {QStringLiteral("Waits")});
        if (outcome)
            outcome = unit.commit();
    }
    writer.join();
    // What the writer lock took is off the bound of the statements after it.
    QVERIFY(waited >= 300);
    QVERIFY2(leftMs > 0 && leftMs <= 1500 - waited + 100,
             qPrintable(QStringLiteral("%1 ms left after %2 ms").arg(leftMs).arg(waited)));
    QCOMPARE(outcome.message(), QString::fromUtf8(BusyMessage));
    QVERIFY(table.exec(QStringLiteral("ROLLBACK")));
    table = QSqlQuery();
    dropConnection(QStringLiteral("test:table"));
}

// A workstation whose network goes silent in the middle of an action (nothing passes either way,
// nothing is closed) holds the writer lock until the server ends its session. Another workstation
// writes again once it has, within its own lock bound; the cut one, when it comes back, is told that
// nothing of its action was saved. The cut comes between two statements of the unit, or with its
// COMMIT on the way.
void DataServerTest::cutWorkstationHoldsTheOthersNoLonger_data()
{
    QTest::addColumn<bool>("atCommit");
    QTest::newRow("between two statements") << false;
    QTest::newRow("its COMMIT on the way") << true;
}

void DataServerTest::cutWorkstationHoldsTheOthersNoLonger()
{
    NEED_SERVER();
    QFETCH(bool, atCommit);
    // The cut session is ended after a second and a half instead of the program's 30 s; the other
    // workstation keeps the program's own bounds.
    const test::ShortServerWaits waits({.idleInActionMs = 1500});
    const QString direct = test::laidOutServerDatabase(QStringLiteral("cut-off"));
    ServerRelay relay;
    const QString location = relay.location(databaseOf(direct));
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    QProcess other;
    const QString writer = QStringLiteral(ORVANE_BIN_DIR "/../tests/bin/labno_writer");
    Result<> told;
    {
        UnitOfWork unit(Name);
        QVERIFY2(unit.ok(), qPrintable(unit.message()));
        QVERIFY(execStatement(unit.database(),
                              QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_Name) VALUES (?)"),
                              {QStringLiteral("Cut off")}));
        if (atCommit) {
            relay.goSilentAtCommit();
            other.start(writer, {direct, QStringLiteral("1")});
            told = unit.commit(); // back once the server has ended the session
        } else {
            relay.goSilent();
            other.start(writer, {direct, QStringLiteral("1")});
            QVERIFY(other.waitForFinished(60000));
            relay.resume();
            told = unit.commit();
        }
    }
    QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(60000));
    QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
    qInfo("The other workstation's registration took %s ms.",
          other.readAllStandardOutput().trimmed().constData());
    QVERIFY(!told.ok());
    QCOMPARE(told.message(), lostConnectionMessage(describeServer(location)));
    QVERIFY(connectServerDatabase(QStringLiteral("test:direct"), direct).ok());
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("test:direct")));
        QVERIFY(q.exec(QStringLiteral(
                    "SELECT (SELECT count(*) FROM EMPLOYEE), (SELECT count(*) FROM PATIENT)")) &&
                q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(q.value(1).toInt(), 1);
    }
    dropConnection(QStringLiteral("test:direct"));
    // Back on the network, the workstation goes on over a connection made again.
    UnitOfWork next(Name);
    QVERIFY2(next.ok(), qPrintable(next.message()));
    QVERIFY(execStatement(next.database(), QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_Name) VALUES (?)"),
                          {QStringLiteral("Back")}));
    QVERIFY(next.commit().ok());
}

// libpq gives a connection up in words of its own (a network silent for too long, a stream it cannot
// read): the clerk is told that the connection was lost and nothing saved, and the next action
// connects again.
void DataServerTest::connectionGivenUpByLibpqIsLost()
{
    NEED_SERVER();
    const QString direct = test::laidOutServerDatabase(QStringLiteral("given-up"));
    ServerRelay relay;
    const QString location = relay.location(databaseOf(direct));
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    relay.arm(ServerRelay::Cut::Garbage);
    {
        UnitOfWork unit(Name);
        QVERIFY(relay.cutDone());
        QVERIFY(!unit.ok());
        QCOMPARE(unit.message(), lostConnectionMessage(describeServer(location)));
    }
    UnitOfWork next(Name);
    QVERIFY2(next.ok(), qPrintable(next.message()));
    QVERIFY(execStatement(next.database(), QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_Name) VALUES (?)"),
                          {QStringLiteral("Again")}));
    QVERIFY(next.commit().ok());
}

// The server ended a session and the next unit of work opened its connection again: the lost-commit
// check knows that new session, ends it, and so what it tells holds even when the COMMIT it could not
// see reaches the session afterwards.
void DataServerTest::lostCommitOnAConnectionAUnitOpened()
{
    NEED_SERVER();
    const QString direct = test::laidOutServerDatabase(QStringLiteral("reopened"));
    ServerRelay relay;
    const QString location = relay.location(databaseOf(direct));
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(Name), false);
    const auto pidOf = [](const QSqlDatabase &on) {
        QSqlQuery q(on);
        return q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
    };
    const int ended = pidOf(db);
    QCOMPARE(test::onServerAdmin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(ended)),
             QString());
    QVERIFY(!QSqlQuery(db).exec(QStringLiteral("SELECT 1"))); // the driver finds the session gone
    QVERIFY(!db.isOpen());
    Result<> told;
    int live = 0;
    {
        UnitOfWork unit(Name);
        QVERIFY2(unit.ok(), qPrintable(unit.message()));
        live = pidOf(unit.database());
        QVERIFY(live != 0 && live != ended);
        QVERIFY(execStatement(unit.database(),
                              QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_Name) VALUES (?)"),
                              {QStringLiteral("Held")}));
        relay.arm(ServerRelay::Cut::HoldCommit);
        told = unit.commit();
    }
    QVERIFY(relay.cutDone());
    QCOMPARE(told.message(), lostConnectionMessage(describeServer(location)));
    relay.deliverHeld();
    QVERIFY(connectServerDatabase(QStringLiteral("test:direct"), direct).ok());
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("test:direct")));
        // Until the session that was sent the COMMIT is gone or has answered it.
        for (int tries = 0; tries < 200; ++tries) {
            QVERIFY(execBound(q,
                              QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ? AND "
                                             "state = 'idle in transaction'"),
                              {live}));
            QVERIFY(q.next());
            if (q.value(0).toInt() == 0)
                break;
            QTest::qWait(25);
        }
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM EMPLOYEE")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
    dropConnection(QStringLiteral("test:direct"));
}

// The server ends the session while a unit waits for another workstation's writer lock: the
// program's own message, naming the server, in place of the driver's texts.
void DataServerTest::serverGoneWhileWaitingForTheWriter()
{
    NEED_SERVER();
    const QString location = test::laidOutServerDatabase(QStringLiteral("gone"));
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    QVERIFY(connectServerDatabase(QStringLiteral("test:other"), location).ok());
    {
        QSqlQuery hold(QSqlDatabase::database(QStringLiteral("test:other")));
        QVERIFY(hold.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext('orvane data writer'))")));
        LockWaitEnder ender(QStringLiteral("test:other"));
        UnitOfWork unit(Name);
        QVERIFY(ender.ended());
        QVERIFY(!unit.ok());
        QCOMPARE(unit.message(), lostConnectionMessage(describeServer(location)));
        QVERIFY2(unit.message().contains(QStringLiteral("database %1 on server").arg(databaseOf(location))),
                 qPrintable(unit.message()));
        QVERIFY(hold.exec(QStringLiteral("SELECT pg_advisory_unlock_all()")));
    }
    dropConnection(QStringLiteral("test:other"));
    // The next action connects again.
    UnitOfWork next(Name);
    QVERIFY2(next.ok(), qPrintable(next.message()));
}

// A screen keeps its connection while it is open; the server restarts meanwhile. The next use
// connects again instead of failing once with the server's farewell.
void DataServerTest::idleSessionEndedByTheServerIsOpenedAgain()
{
    NEED_SERVER();
    const QString location = test::laidOutServerDatabase(QStringLiteral("idle"));
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(Name));
    QString pid;
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next());
        pid = q.value(0).toString();
    }
    QCOMPARE(test::onServerAdmin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid)),
             QString());
    ConnectionUse use(Name);
    QVERIFY2(use.ok(), qPrintable(use.message()));
    QSqlQuery q(use.database());
    QVERIFY2(q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next(), qPrintable(q.lastError().text()));
    QVERIFY(q.value(0).toString() != pid);
}

// The data connection outlives each action on a server (its process and caches are kept), and a
// session the server ended between two actions is opened again by the next.
void DataServerTest::sessionIsKeptBetweenActions()
{
    NEED_SERVER();
    const QString location = test::laidOutServerDatabase(QStringLiteral("kept"));
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), location, DatabaseKind::Data).ok());
    const auto backend = [] {
        return withData([](QSqlDatabase db) -> Result<QString> {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT pg_backend_pid()")) || !q.next())
                return Result<QString>::failed(q.lastError().text());
            return q.value(0).toString();
        });
    };
    const Result<QString> first = backend();
    QVERIFY2(first.ok(), qPrintable(first.message()));
    QVERIFY(gDataConnection().isOpen());
    CloseDataConnection();
    QCOMPARE(backend().value(), first.value());

    QCOMPARE(test::onServerAdmin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(first.value())),
             QString());
    CloseDataConnection(); // finds the session gone and lets it go
    const Result<QString> after = backend();
    QVERIFY2(after.ok(), qPrintable(after.message()));
    QVERIFY(after.value() != first.value());
    dropConnection(QLatin1String(DataConnectionName));
}

// The backup of a server company is pg_dump's archive inside the day's zip, and restores whole;
// compacting is VACUUM ANALYZE; the repair of damaged files says it does not apply.
void DataServerTest::backupCompactAndRepairOnTheServer()
{
    NEED_SERVER();
    const QString location = test::laidOutServerDatabase(QStringLiteral("backup"));
    QVERIFY(openDatabaseFile(QLatin1String(Name), location, DatabaseKind::Data).ok());
    {
        QSqlQuery q(QSqlDatabase::database(QLatin1String(Name)));
        QVERIFY(
            q.exec(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (7, 'Kept')")));
    }
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Result<QString> archive = BackupDatabase(location, folder.path());
    QVERIFY2(archive.ok(), qPrintable(archive.message()));
    const Result<QStringList> entries = zip::listEntries(archive.value());
    QVERIFY(entries.ok());
    QCOMPARE(entries.value().size(), 1);
    const QString entry = entries.value().first();
    QVERIFY2(entry.endsWith(QLatin1String(".dump")), qPrintable(entry));
    QVERIFY(!QFile::exists(location + QStringLiteral(".lastbackup")));

    // pg_restore reads the dump back into another database.
    const Result<QByteArray> dump = zip::readEntry(archive.value(), entry);
    QVERIFY(dump.ok());
    QVERIFY(dump.value().startsWith("PGDMP"));
    QFile file(folder.filePath(QStringLiteral("restore.dump")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(dump.value()) == dump.value().size());
    file.close();
    const QString copy = test::freshServerDatabase(QStringLiteral("restored"));
    QString restore = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    QVERIFY(!restore.isEmpty());
    QProcess p;
    p.start(restore, {QStringLiteral("--no-owner"), QStringLiteral("--dbname=") + copy, file.fileName()});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QVERIFY(openDatabaseFile(QStringLiteral("test:restored"), copy, DatabaseKind::Data).ok());
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("test:restored")));
        QVERIFY(q.exec(QStringLiteral("SELECT EMPLOYEE_Name FROM EMPLOYEE")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Kept"));
    }
    dropConnection(QStringLiteral("test:restored"));

    const CompactOutcome compacted = compactDatabaseFile(location);
    QVERIFY2(compacted.ok(), qPrintable(compacted.description));
    const RepairOutcome repair = RepairDamagedDatabase(location);
    QVERIFY(!repair.repaired);
    QVERIFY2(repair.description.contains(QLatin1String("does not apply")), qPrintable(repair.description));
    QVERIFY(repair.keptCopy.isEmpty());
}

ORVANE_TEST(DataServerTest)
#include "tst_data_server.moc"
