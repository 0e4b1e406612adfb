// Data databases of a test run on the test server: one per data file, made when the file is, and
// made new again for the next file once its test is done with it.
#include "TestServer.h"

#include "KeptSessions.h"
#include "core/Connections.h"
#include "platform/pgsql/PgDriver.h"
#include "schema/SchemaSteps.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace orvane::test {

namespace {

QHash<QString, QString> serverKeys()
{
    QHash<QString, QString> keys;
    const QStringList parts =
        qEnvironmentVariable("ORVANE_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &p : parts) {
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        if (eq > 0)
            keys.insert(p.left(eq), p.mid(eq + 1));
    }
    return keys;
}

// The role the tests' programs log in as, as a laboratory's workstations do: it owns the data
// databases and their tables and is no superuser. Over TCP its password is its name. The run's own
// work (making, renewing and dropping the databases) logs in as the cluster's superuser of
// ORVANE_TEST_PG, which a renewal needs (it sets session_replication_role).
constexpr const char *TestRole = "orvane_test";

// The test server's connect options, on its maintenance database or on `database`, as its superuser
// or as `user`.
QString adminOptions(const QString &database = {}, const QString &user = {})
{
    QStringList options;
    for (auto [key, value] : serverKeys().asKeyValueRange())
        if ((database.isEmpty() || key != QLatin1String("dbname")) &&
            (user.isEmpty() || key != QLatin1String("user")))
            options << key + QLatin1Char('=') + value;
    if (!database.isEmpty())
        options << QStringLiteral("dbname=") + database;
    if (!user.isEmpty())
        options << QStringLiteral("user=") + user;
    return options.join(QLatin1Char(';'));
}

QSqlDatabase addAdmin(const QString &connection, const QString &database = {}, const QString &user = {})
{
    pgsql::registerDriver();
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(pgsql::DriverName), connection);
    db.setConnectOptions(adminOptions(database, user));
    return db;
}

QSqlDatabase admin()
{
    const QString name = QStringLiteral("test:server-admin");
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = addAdmin(name);
    if (!db.open())
        qFatal("the test server (ORVANE_TEST_PG) cannot be reached: %s", qPrintable(db.lastError().text()));
    return db;
}

// A data file by its identity (inode and birth time), so that the installation's move into place and
// a second process of the test (a writer) find the same database for it.
QString fileKey(const QString &path)
{
    struct statx st = {};
    QByteArray key = path.toUtf8();
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_INO | STATX_BTIME, &st) == 0)
        key = QByteArray::number(quint64(st.stx_ino)) + '.' +
              QByteArray::number(qint64(st.stx_btime.tv_sec)) + '.' +
              QByteArray::number(quint64(st.stx_btime.tv_nsec));
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(24));
}

// A database name no other process of the run takes: the process and a random part, then a count.
QString newDatabaseName()
{
    static const QString prefix =
        QStringLiteral("t_%1_%2_")
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::global()->generate() & 0xffff, 4, 16, QLatin1Char('0'));
    static std::atomic_int count{0};
    return prefix + QString::number(++count);
}

// The databases this process made, with the data file each stands for: its own to make new or drop
// when its tests end (another process that opens one of them, a second writer, finds it made).
struct Made
{
    QString database;
    QString key;
    QString path;
};

QList<Made> &madeHere()
{
    static QList<Made> made;
    return made;
}

// Which database stands for which data file, kept on the server's maintenance database so that the
// test's other processes find it too; and here, for the files this process has asked about.
constexpr const char *FilesTableSql =
    "CREATE TABLE IF NOT EXISTS orvane_test_files (file_key TEXT PRIMARY KEY, "
    "database TEXT NOT NULL)";
// The databases made new that no process holds, for the next test program of the run; and how a copy
// of each schema template is made new, learnt once.
constexpr const char *ReadyTableSql =
    "CREATE TABLE IF NOT EXISTS orvane_test_ready (database TEXT PRIMARY KEY, "
    "template TEXT NOT NULL)";
// The databases a test program left when it ended, not yet made new: the next program's housekeeper
// makes one new when it wants a spare, so that no program waits at its end for the renewals.
constexpr const char *LeftTableSql =
    "CREATE TABLE IF NOT EXISTS orvane_test_left (database TEXT PRIMARY KEY, template TEXT NOT NULL)";
constexpr const char *RenewalsTableSql =
    "CREATE TABLE IF NOT EXISTS orvane_test_renewals (template TEXT PRIMARY KEY, definitions TEXT NOT NULL, "
    "newest TEXT NOT NULL, rows_sql TEXT NOT NULL)";
// Enough for the test programs that run at once, made new or left.
constexpr int MaxReadyOnServer = 8;

QHash<QString, QString> &knownFiles()
{
    static QHash<QString, QString> byKey;
    return byKey;
}

QString mappedDatabase(const QString &key)
{
    if (const auto it = knownFiles().constFind(key); it != knownFiles().cend())
        return it.value();
    QSqlQuery q(admin());
    q.prepare(QStringLiteral("SELECT database FROM orvane_test_files WHERE file_key = ?"));
    q.addBindValue(key);
    if (!q.exec())
        qFatal("cannot look up the test database of a data file: %s", qPrintable(q.lastError().text()));
    if (!q.next())
        return {};
    const QString database = q.value(0).toString();
    knownFiles().insert(key, database);
    return database;
}

void mapDatabase(const QString &key, const QString &database)
{
    QSqlQuery q(admin());
    q.prepare(QStringLiteral("INSERT INTO orvane_test_files (file_key, database) VALUES (?, ?) "
                             "ON CONFLICT (file_key) DO UPDATE SET database = excluded.database"));
    q.addBindValue(key);
    q.addBindValue(database);
    if (!q.exec())
        qFatal("cannot note the test database of a data file: %s", qPrintable(q.lastError().text()));
    knownFiles().insert(key, database);
}

void unmapDatabase(const QString &key)
{
    knownFiles().remove(key);
    QSqlQuery q(admin());
    q.prepare(QStringLiteral("DELETE FROM orvane_test_files WHERE file_key = ?"));
    q.addBindValue(key);
    q.exec();
}

// A statement that the server refuses while another session is still in the database it names
// (a session just closed takes a moment to leave): tried again for a few seconds.
bool execWhileBusy(QSqlQuery &q, const QString &sql)
{
    const QDeadlineTimer deadline(10000);
    while (!q.exec(sql)) {
        if (q.lastError().nativeErrorCode() != QLatin1String("55006") || deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// Copied as files: the server's default writes every block of the template through its write-ahead
// log, at least twice the time for a template of a few megabytes.
bool createFrom(QSqlQuery &q, const QString &database, const QString &from)
{
    return execWhileBusy(q, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY OWNER %3")
                                .arg(database, from, QLatin1String(TestRole)));
}

bool dropNow(QSqlQuery &q, const QString &database)
{
    KeptSessions::instance().close(database);
    return q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
}

// Dropped, or said to stay: a run goes on without it.
void dropOrWarn(QSqlQuery &q, const QString &database)
{
    if (!dropNow(q, database))
        qWarning("the test database %s stays: %s", qPrintable(database), qPrintable(q.lastError().text()));
}

// A database that an earlier test program made new and left, now the caller's; empty when none is there.
QString claimFrom(QSqlQuery &q, const char *table, const QString &schemaTemplate)
{
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE database = (SELECT database FROM %1 WHERE template = ? "
                             "ORDER BY database LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING database")
                  .arg(QLatin1String(table)));
    q.addBindValue(schemaTemplate);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

QString claimReady(QSqlQuery &q, const QString &schemaTemplate)
{
    return claimFrom(q, "orvane_test_ready", schemaTemplate);
}

// What a laboratory database holds besides its rows, in a form that changes with every change of
// its tables, columns, views, functions, triggers, constraints, types and schemas (for the objects of
// the database's own: a catalogue row's count and its transaction ids, a relation's definition): a
// database whose test changed any of them is not made new again. A relation's pages and its "has had
// triggers" mark are not its definition.
constexpr const char *DefinitionsSql =
    "concat_ws(',', (SELECT md5(string_agg(concat_ws(':', oid, relname, relnamespace, relkind, relnatts, "
    "relchecks, "
    "relhasrules, relrowsecurity, relacl, reloptions, relpersistence), ',' ORDER BY oid)) FROM pg_class "
    "WHERE oid "
    ">= 16384), "
    "(SELECT count(*) || '/' || sum(xmin::text::bigint) FROM pg_attribute WHERE attrelid >= 16384), "
    "(SELECT count(*) || '/' || sum(xmin::text::bigint) FROM pg_constraint WHERE oid >= 16384), "
    "(SELECT count(*) || '/' || sum(xmin::text::bigint) FROM pg_trigger WHERE oid >= 16384), "
    "(SELECT count(*) || '/' || sum(xmin::text::bigint) FROM pg_proc WHERE oid >= 16384), "
    "(SELECT count(*) || '/' || sum(xmin::text::bigint) FROM pg_rewrite WHERE oid >= 16384), "
    "(SELECT count(*) || '/' || sum(xmin::text::bigint) FROM pg_type WHERE oid >= 16384), "
    "(SELECT count(*) || '/' || sum(xmin::text::bigint) FROM pg_namespace WHERE oid >= 16384))";

// The tables that hold any page (rows, or rows deleted since): only they need emptying.
constexpr const char *UsedTablesSql =
    "(SELECT string_agg(quote_ident(relname), ', ' ORDER BY relname) FROM pg_catalog.pg_class WHERE "
    "relnamespace = 'public'::regnamespace AND relkind = 'r' AND pg_relation_size(oid) > 0)";

// How a copy of the schema template is made new: its definitions as they were, its used tables
// emptied, the template's own rows back and every sequence where the template had it. The emptied
// pages are not given back (no VACUUM): a list reads in the order its statement asks for, never in
// the order its rows happen to lie.
struct Renewal
{
    QString definitions;
    QString newestObject; // the template's newest object id
    QString rowsSql;      // after the deletes
    bool ok() const { return !definitions.isEmpty(); }
};

QString firstText(QSqlQuery &q, const QString &sql)
{
    return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
}

// Read from a copy nobody has used yet.
Renewal renewalOf(QSqlDatabase db)
{
    QSqlQuery q(db);
    Renewal r;
    QStringList inserts;
    QStringList tables;
    if (!q.exec(QStringLiteral("SELECT quote_ident(tablename) FROM pg_catalog.pg_tables WHERE schemaname = "
                               "'public' ORDER BY tablename")))
        return {};
    while (q.next())
        tables << q.value(0).toString();
    for (const QString &table : std::as_const(tables)) {
        const QString rows =
            firstText(q, QStringLiteral("SELECT quote_literal(json_agg(t)::text) FROM %1 AS t").arg(table));
        if (rows.isEmpty())
            continue;
        inserts << QStringLiteral("INSERT INTO %1 SELECT * FROM json_populate_recordset(NULL::%1, %2)")
                       .arg(table, rows);
    }
    const QString sequences = firstText(
        q, QStringLiteral(
               "SELECT string_agg(format('SELECT setval(%L, %s, %s)', quote_ident(schemaname) || '.' || "
               "quote_ident(sequencename), COALESCE(last_value, start_value), CASE WHEN last_value IS NULL "
               "THEN 'false' ELSE 'true' END), "
               "'; ') FROM pg_catalog.pg_sequences WHERE schemaname = 'public'"));
    if (!sequences.isEmpty())
        inserts << sequences;
    r.rowsSql = inserts.join(QStringLiteral("; "));
    r.definitions = firstText(q, QStringLiteral("SELECT ") + QLatin1String(DefinitionsSql));
    r.newestObject = firstText(
        q, QStringLiteral(
               "SELECT CAST(GREATEST((SELECT max(oid) FROM pg_catalog.pg_class), (SELECT max(oid) FROM "
               "pg_catalog.pg_proc), (SELECT max(oid) FROM pg_catalog.pg_type), (SELECT max(oid) FROM "
               "pg_catalog.pg_trigger), (SELECT max(oid) FROM pg_catalog.pg_constraint)) AS text)"));
    if (r.newestObject.isEmpty())
        return {};
    return r;
}

// The server work that need not hold up a test, on a thread of its own with connections of its own
// (a connection belongs to the thread that opened it):
//  - a finished test's database is made new for the next test that lays out a data file: a new
//    database costs two checkpoints of the whole cluster to make and one to drop, and its first
//    sessions start with nothing in their caches; a database made new keeps the sessions of the
//    process (platform/pgsql's kept sessions) warm.
//  - one copy of the schema template is made ahead of time (a spare) while none is ready.
//  - the databases that cannot be made new (their definitions changed, another process still in
//    them) are dropped.
class Housekeeper
{
public:
    static Housekeeper &instance()
    {
        static Housekeeper keeper;
        return keeper;
    }

    void drop(const QString &database) { queue(m_drops, database); }
    void renew(const QString &database) { queue(m_renewals, database); }

    // A database with the schema laid out as the template has it and nothing else, now the caller's;
    // empty when none is ready yet. One being made new is waited for: that takes a few milliseconds,
    // a new one a checkpoint of the cluster and sessions started cold. The next one is made meanwhile.
    QString take(const QString &schemaTemplate)
    {
        QString database;
        {
            std::unique_lock lock(m_mutex);
            m_template = schemaTemplate;
            m_changed.wait_for(lock, std::chrono::seconds(3), [&] {
                return !m_ready.isEmpty() || !m_spares.isEmpty() || (m_renewals.isEmpty() && !m_renewing);
            });
            if (!m_ready.isEmpty())
                database = m_ready.takeLast();
            else if (!m_spares.isEmpty())
                database = m_spares.takeFirst();
            startLocked();
        }
        m_changed.notify_all();
        return database;
    }

    // Every database not handed out left on the server for the next test program (as many as it
    // keeps), or dropped: those made new already as they are, `used` (and those still waiting to be
    // made new) as the tests left them, for the next program to make new. The thread ends (it starts
    // again when asked).
    void finish(const QStringList &used = {})
    {
        {
            const std::lock_guard lock(m_mutex);
            m_renewals << used;
            if (!m_thread.joinable() && m_renewals.isEmpty())
                return;
            m_finishing = true;
            startLocked();
        }
        m_changed.notify_all();
        m_thread.join();
        m_finishing = false;
    }

private:
    ~Housekeeper() { finish(); }

    void queue(QStringList &list, const QString &database)
    {
        {
            const std::lock_guard lock(m_mutex);
            list.append(database);
            startLocked();
        }
        m_changed.notify_all();
    }

    void startLocked()
    {
        if (!m_thread.joinable())
            m_thread = std::thread([this] { work(); });
    }

    bool spareWantedLocked() const
    {
        return !m_finishing && !m_template.isEmpty() && m_spares.isEmpty() && m_ready.isEmpty() &&
               m_renewals.isEmpty() && !m_renewing;
    }

    // One that an earlier test program left made new, or left as it was and made new now, or a new
    // copy of the template.
    QString spare(QSqlQuery &q, const QString &schemaTemplate)
    {
        if (const QString ready = claimReady(q, schemaTemplate); !ready.isEmpty())
            return ready;
        if (const QString left = claimFrom(q, "orvane_test_left", schemaTemplate); !left.isEmpty()) {
            if (!m_learned)
                learnRenewal(q, {});
            if (renewNow(left))
                return left;
            dropOrWarn(q, left);
        }
        const QString made = newDatabaseName();
        if (!createFrom(q, made, schemaTemplate)) {
            qWarning("no spare test database %s: %s", qPrintable(made), qPrintable(q.lastError().text()));
            return {};
        }
        if (!m_learned)
            learnRenewal(q, made);
        return made;
    }

    // Left for the next test program, made new (`table` orvane_test_ready) or as the test left it
    // (orvane_test_left), or dropped when the server holds enough of them.
    void release(QSqlQuery &q, const QString &database, const char *table)
    {
        KeptSessions::instance().close(database);
        q.prepare(
            QStringLiteral("INSERT INTO %1 (database, template) SELECT ?, ? WHERE (SELECT count(*) FROM "
                           "orvane_test_ready WHERE template = ?) + (SELECT count(*) FROM "
                           "orvane_test_left WHERE template = ?) < ?")
                .arg(QLatin1String(table)));
        for (const QVariant &v : QVariantList{database, m_template, m_template, m_template, MaxReadyOnServer})
            q.addBindValue(v);
        if (!q.exec() || q.numRowsAffected() != 1)
            dropOrWarn(q, database);
    }

    // What a database a test is done with holds: whether another process's session is still in it,
    // its definitions and its used tables.
    struct Look
    {
        bool alone = false;
        QString definitions;
        QStringList used;
    };
    static std::optional<Look> look(QSqlQuery &q, const QString &database)
    {
        QStringList kept;
        for (int pid : KeptSessions::instance().pids(database))
            kept << QString::number(pid);
        q.prepare(QStringLiteral("SELECT (SELECT count(*) FROM pg_catalog.pg_stat_activity WHERE datname = "
                                 "current_database() AND pid <> pg_backend_pid() AND "
                                 "pid <> ALL (CAST(? AS integer[]))), ") +
                  QLatin1String(DefinitionsSql) + QStringLiteral(", ") + QLatin1String(UsedTablesSql));
        q.addBindValue(QLatin1Char('{') + kept.join(QLatin1Char(',')) + QLatin1Char('}'));
        if (!q.exec() || !q.next())
            return std::nullopt;
        return Look{q.value(0).toInt() == 0, q.value(1).toString(),
                    q.value(2).toString().split(QStringLiteral(", "), Qt::SkipEmptyParts)};
    }

    // Drops what a test added to the database (a table of its own, a trigger that refuses a write,
    // its function): anything newer than the template's newest object.
    bool undoAdditions(QSqlQuery &q) const
    {
        q.prepare(QStringLiteral(
            "SELECT concat_ws('; ', (SELECT string_agg(format('DROP TRIGGER IF EXISTS %I ON %s', tgname, "
            "tgrelid::regclass), '; ') FROM pg_catalog.pg_trigger WHERE oid > CAST(? AS oid) AND NOT "
            "tgisinternal), "
            "(SELECT string_agg(format('DROP %s IF EXISTS %s CASCADE', CASE relkind WHEN 'v' THEN 'VIEW' "
            "WHEN 'm' "
            "THEN 'MATERIALIZED VIEW' WHEN 'S' THEN 'SEQUENCE' WHEN 'i' THEN 'INDEX' ELSE 'TABLE' END, "
            "oid::regclass), '; ' ORDER BY relkind IN ('i', 'S'), oid) FROM pg_catalog.pg_class WHERE oid > "
            "CAST(? AS oid) AND relnamespace = 'public'::regnamespace AND relkind IN ('r', 'p', 'v', 'm', "
            "'S', "
            "'i')), (SELECT string_agg(format('DROP FUNCTION IF EXISTS %s CASCADE', oid::regprocedure), '; "
            "') "
            "FROM pg_catalog.pg_proc WHERE oid > CAST(? AS oid) AND pronamespace = "
            "'public'::regnamespace))"));
        for (int i = 0; i < 3; ++i)
            q.addBindValue(m_renewal.newestObject);
        if (!q.exec() || !q.next())
            return false;
        const QString drops = q.value(0).toString();
        return drops.isEmpty() || q.exec(QStringLiteral("BEGIN; %1; COMMIT").arg(drops));
    }

    // Made new, or false when it cannot be (it is dropped then). Another process's session may still
    // be leaving it (a writer that just ended): that is waited for a little.
    bool renewNow(const QString &database)
    {
        if (!m_renewal.ok())
            return false;
        const QString name = QStringLiteral("test:server-renewal");
        bool renewed = false;
        {
            QSqlDatabase db = addAdmin(name, database);
            QSqlQuery q(db);
            const QDeadlineTimer deadline(3000);
            std::optional<Look> found;
            while ((db.isOpen() || db.open()) && (found = look(q, database)) && !found->alone &&
                   !deadline.hasExpired())
                QThread::msleep(50);
            if (found && found->alone && found->definitions != m_renewal.definitions && undoAdditions(q))
                found = look(q, database);
            if (found && found->alone && found->definitions == m_renewal.definitions) {
                QStringList rows{QStringLiteral("BEGIN"),
                                 QStringLiteral("SET LOCAL session_replication_role = replica")};
                for (const QString &table : std::as_const(found->used))
                    rows << QStringLiteral("DELETE FROM ") + table;
                rows << m_renewal.rowsSql << QStringLiteral("COMMIT");
                renewed = q.exec(rows.join(QStringLiteral("; ")));
            }
            if (!renewed && q.lastError().isValid())
                qWarning("the test database %s is not made new: %s", qPrintable(database),
                         qPrintable(q.lastError().text()));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return renewed;
    }

    // The template's rows and definitions: as a test program learnt them before, or read from a copy
    // nobody has used yet and noted for the next programs.
    void learnRenewal(QSqlQuery &q, const QString &pristine)
    {
        m_learned = true;
        q.prepare(QStringLiteral(
            "SELECT definitions, newest, rows_sql FROM orvane_test_renewals WHERE template = ?"));
        q.addBindValue(m_template);
        if (q.exec() && q.next()) {
            m_renewal = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
            return;
        }
        if (pristine.isEmpty())
            return;
        const QString name = QStringLiteral("test:server-renewal");
        {
            QSqlDatabase db = addAdmin(name, pristine);
            if (db.open())
                m_renewal = renewalOf(db);
            if (!m_renewal.ok())
                qWarning("the test databases are not made new, only made: %s",
                         qPrintable(db.lastError().text()));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!m_renewal.ok())
            return;
        q.prepare(QStringLiteral("INSERT INTO orvane_test_renewals (template, definitions, newest, rows_sql) "
                                 "VALUES (?, ?, ?, ?) ON CONFLICT (template) DO NOTHING"));
        for (const QString &v :
             {m_template, m_renewal.definitions, m_renewal.newestObject, m_renewal.rowsSql})
            q.addBindValue(v);
        q.exec();
    }

    void work()
    {
        const QString name = QStringLiteral("test:server-housekeeper");
        {
            QSqlDatabase db = addAdmin(name);
            if (!db.open())
                qFatal("the test server (ORVANE_TEST_PG) cannot be reached: %s",
                       qPrintable(db.lastError().text()));
            std::unique_lock lock(m_mutex);
            for (;;) {
                m_changed.wait(lock, [&] {
                    return !m_drops.isEmpty() || !m_renewals.isEmpty() || spareWantedLocked() || m_finishing;
                });
                if (m_finishing) {
                    m_releases << m_spares << m_ready;
                    m_spares.clear();
                    m_ready.clear();
                }
                QSqlQuery q(db);
                if (m_finishing && !m_renewals.isEmpty()) {
                    // Nobody here waits for it any more: the next program makes it new.
                    const QString database = m_renewals.takeFirst();
                    const bool keep = !m_template.isEmpty();
                    lock.unlock();
                    if (keep)
                        release(q, database, "orvane_test_left");
                    else
                        dropOrWarn(q, database);
                    lock.lock();
                } else if (!m_renewals.isEmpty()) {
                    // A test may wait for this one next: it comes before a spare.
                    const QString database = m_renewals.takeFirst();
                    m_renewing = true;
                    lock.unlock();
                    if (!m_learned)
                        learnRenewal(q, {});
                    const bool renewed = renewNow(database);
                    if (!renewed)
                        dropOrWarn(q, database);
                    lock.lock();
                    m_renewing = false;
                    if (renewed)
                        (m_finishing ? m_releases : m_ready).append(database);
                } else if (spareWantedLocked()) {
                    const QString from = m_template;
                    lock.unlock();
                    const QString made = spare(q, from);
                    lock.lock();
                    if (!made.isEmpty())
                        (m_finishing ? m_releases : m_spares).append(made);
                } else if (!m_drops.isEmpty() || !m_releases.isEmpty()) {
                    const bool dropping = !m_drops.isEmpty();
                    const QString database = (dropping ? m_drops : m_releases).takeFirst();
                    lock.unlock();
                    if (dropping)
                        dropOrWarn(q, database);
                    else
                        release(q, database, "orvane_test_ready");
                    lock.lock();
                } else if (m_finishing) {
                    break;
                }
                m_changed.notify_all();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_drops;
    QStringList m_releases;
    QStringList m_renewals;
    QStringList m_ready;
    QStringList m_spares;
    QString m_template;
    Renewal m_renewal; // the housekeeper's own
    bool m_learned = false;
    bool m_renewing = false;
    bool m_finishing = false;
    std::thread m_thread;
};

// Every data database of a run starts as a copy of one database that the schema steps were applied
// to once per cluster and step set: a block copy is far cheaper than every step again for each
// installation a test lays out, and the program finds the steps applied as it would have left them.
QString schemaTemplate()
{
    static QString name;
    if (!name.isEmpty())
        return name;
    QCryptographicHash digest(QCryptographicHash::Sha1);
    for (const schema::Step &s : schema::steps(schema::DatabaseFile::Data, schema::Engine::PostgreSQL))
        digest.addData((s.fileName + s.sql).toUtf8());
    digest.addData(QByteArray(TestRole)); // its tables are the role's
    const QString wanted =
        QStringLiteral("t_schema_") + QString::fromLatin1(digest.result().toHex().left(20));
    QSqlQuery q(admin());
    // One process of the run builds it; the others wait here, then find it made.
    if (!q.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext('orvane test schema template'))")))
        qFatal("cannot lock the test server's schema template: %s", qPrintable(q.lastError().text()));
    auto fail = [&](const QString &what, const QString &why) {
        qFatal("cannot make the test server's schema template %s (%s): %s", qPrintable(wanted),
               qPrintable(what), qPrintable(why));
    };
    for (const char *table : {FilesTableSql, ReadyTableSql, LeftTableSql, RenewalsTableSql})
        if (!q.exec(QLatin1String(table)))
            fail(QStringLiteral("the tables of the test databases"), q.lastError().text());
    if (!q.exec(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = "
                               "'%1') THEN CREATE ROLE %1 LOGIN NOSUPERUSER CREATEDB PASSWORD '%1'; END IF; "
                               "END $$")
                    .arg(QLatin1String(TestRole))))
        fail(QStringLiteral("the role of the tests"), q.lastError().text());
    q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
    q.addBindValue(wanted);
    if (!q.exec())
        fail(QStringLiteral("looking for it"), q.lastError().text());
    if (!q.next()) {
        const QString building = wanted + QStringLiteral("_b");
        QSqlQuery d(admin());
        dropNow(d, building);
        if (!d.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(building, QLatin1String(TestRole))))
            fail(QStringLiteral("creating it"), d.lastError().text());
        const QString connection = QStringLiteral("test:server-template");
        {
            QSqlDatabase db = addAdmin(connection, building, QLatin1String(TestRole));
            if (!db.open())
                fail(QStringLiteral("opening it"), db.lastError().text());
            if (const orvane::Result<> up = schema::upgrade(db, schema::DatabaseFile::Data); !up)
                fail(QStringLiteral("applying the schema steps"), up.message());
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        KeptSessions::instance().close(building);
        if (!execWhileBusy(d, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, wanted)))
            fail(QStringLiteral("naming it"), d.lastError().text());
        // Nobody connects to it any more (nor does autovacuum, on a cluster that runs it): a session
        // in the template would hold up every CREATE DATABASE from it.
        if (!d.exec(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(wanted)))
            fail(QStringLiteral("closing it"), d.lastError().text());
    }
    q.exec(QStringLiteral("SELECT pg_advisory_unlock(hashtext('orvane test schema template'))"));
    name = wanted;
    return name;
}

enum class Contents { Empty, Schema };

QString madeDatabase(const QString &key, const QString &path, Contents contents)
{
    QString database =
        contents == Contents::Schema ? Housekeeper::instance().take(schemaTemplate()) : QString();
    QSqlQuery q(admin());
    if (database.isEmpty() && contents == Contents::Schema)
        database = claimReady(q, schemaTemplate());
    if (database.isEmpty()) {
        database = newDatabaseName();
        if (!createFrom(q, database,
                        contents == Contents::Schema ? schemaTemplate() : QStringLiteral("template1")))
            qFatal("cannot make the test database %s: %s", qPrintable(database),
                   qPrintable(q.lastError().text()));
    }
    mapDatabase(key, database);
    madeHere().append({database, key, path});
    return database;
}

// The database of the data file at `path` (any text for a database of a test's own): the one it has,
// or a new one; `fresh` asks for a new one in place of what it had.
QString recreate(const QString &path, bool fresh, Contents contents)
{
    schemaTemplate();
    const QString key = fileKey(path);
    QString database = mappedDatabase(key);
    const auto known =
        std::find_if(madeHere().begin(), madeHere().end(), [&](const Made &m) { return m.key == key; });
    if (!database.isEmpty() && fresh) {
        unmapDatabase(key);
        if (known != madeHere().end()) {
            Housekeeper::instance().renew(database);
            madeHere().erase(known);
        }
        database.clear();
    } else if (!database.isEmpty() && known != madeHere().end() && !path.isEmpty()) {
        // The file may have moved since (an installation is laid out beside its folder and moved in):
        // its database goes with the folder it stands in now.
        known->path = path;
    }
    if (database.isEmpty())
        database = madeDatabase(key, path, contents);
    return serverDatabaseLocation(database);
}

} // namespace

void useTestServerWhenSet()
{
    if (!onTestServer())
        return;
    // Every test opens and closes its connections: a session kept for the next costs nothing, a new
    // one is a server process started.
    KeptSessions::instance().setOn(true);
    setDataDatabaseRedirect(
        [](const QString &path, bool fresh) { return recreate(path, fresh, Contents::Schema); });
}

QSqlDatabase openWriterDatabase(const QString &name, const char *path)
{
    useTestServerWhenSet();
    if (Result<> o = openDatabaseFile(name, QString::fromLocal8Bit(path), DatabaseKind::Data); !o) {
        std::fprintf(stderr, "%s\n", qPrintable(o.message()));
        return {};
    }
    return QSqlDatabase::database(name);
}

void dropTestServerDatabases()
{
    if (!onTestServer())
        return;
    QStringList used;
    for (const Made &m : std::as_const(madeHere())) {
        unmapDatabase(m.key);
        used << m.database;
    }
    madeHere().clear();
    Housekeeper::instance().finish(used);
    KeptSessions::instance().close();
}

void dropTestServerDatabasesUnder(const QString &folder)
{
    if (!onTestServer() || folder.isEmpty())
        return;
    const QString prefix = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    madeHere().removeIf([&](const Made &m) {
        if (!m.path.startsWith(prefix))
            return false;
        unmapDatabase(m.key);
        Housekeeper::instance().renew(m.database);
        return true;
    });
}

bool onTestServer()
{
    return !qEnvironmentVariable("ORVANE_TEST_PG").isEmpty();
}

QString serverDatabaseLocation(const QString &database, const QString &user)
{
    const QHash<QString, QString> keys = serverKeys();
    QUrlQuery query;
    for (const char *key : {"host", "port"})
        if (keys.contains(QLatin1String(key)))
            query.addQueryItem(QLatin1String(key), keys.value(QLatin1String(key)));
    query.addQueryItem(QStringLiteral("user"), user.isEmpty() ? QLatin1String(TestRole) : user);
    return QStringLiteral("postgresql:///") + database + QLatin1Char('?') +
           query.toString(QUrl::FullyEncoded);
}

QString dataLocationOf(const QString &path)
{
    return onTestServer() ? recreate(QFileInfo(path).absoluteFilePath(), false, Contents::Schema) : path;
}

QString freshServerDatabase(const QString &label)
{
    if (!onTestServer())
        return {};
    return recreate(label + QUuid::createUuid().toString(), true, Contents::Empty);
}

QString laidOutServerDatabase(const QString &label)
{
    if (!onTestServer())
        return {};
    return recreate(label + QUuid::createUuid().toString(), true, Contents::Schema);
}

QString onServerAdmin(const QString &sql)
{
    QSqlQuery q(admin());
    return q.exec(sql) ? QString() : q.lastError().text();
}

} // namespace orvane::test
