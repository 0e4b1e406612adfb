// Applies the compiled-in schema steps to a database file.
#include "SchemaSteps.h"

#include "platform/pgsql/PgDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>

namespace schema {

static QString folderOf(DatabaseFile file)
{
    switch (file) {
    case DatabaseFile::System:
        return QStringLiteral("system");
    case DatabaseFile::Data:
        return QStringLiteral("data");
    case DatabaseFile::Session:
        return QStringLiteral("session");
    case DatabaseFile::Settings:
        return QStringLiteral("settings");
    }
    return {};
}

Engine engineOf(const QSqlDatabase &db)
{
    return orvane::pgsql::isServerConnection(db) ? Engine::PostgreSQL : Engine::SQLite;
}

namespace {

QList<Step> stepsIn(const QString &folder)
{
    static const QRegularExpression stepName(QStringLiteral("^(\\d{4})_[A-Za-z0-9_]+\\.sql$"));
    const QDir dir(folder);
    QList<Step> result;
    const QStringList names = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const auto match = stepName.match(name);
        Q_ASSERT_X(match.hasMatch(), "schema::steps", "step files are named NNNN_what.sql");
        if (!match.hasMatch())
            continue;
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        result.append({match.captured(1).toInt(), name, QString::fromUtf8(f.readAll())});
    }
    return result;
}

} // namespace

QList<Step> steps(DatabaseFile file, Engine engine)
{
    const QString folder = QStringLiteral(":/schema/") + folderOf(file);
    QList<Step> result = stepsIn(folder);
    if (engine == Engine::PostgreSQL) {
        // The server's own text of a step replaces the common one; a step only the server has is added.
        for (const Step &own : stepsIn(folder + QStringLiteral("/postgresql"))) {
            const auto common = std::find_if(result.begin(), result.end(),
                                             [&](const Step &s) { return s.number == own.number; });
            if (common != result.end())
                *common = own;
            else
                result.append(own);
        }
    }
    std::sort(result.begin(), result.end(), [](const Step &a, const Step &b) { return a.number < b.number; });
    return result;
}

int latestVersion(DatabaseFile file, Engine engine)
{
    const auto all = steps(file, engine);
    return all.isEmpty() ? 0 : all.last().number;
}

QStringList splitStatements(const QString &script)
{
    QStringList out;
    QString pending;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        pending += line;
        pending += QLatin1Char('\n');
        const QByteArray utf8 = pending.toUtf8();
        if (sqlite3_complete(utf8.constData())) {
            const QString statement = pending.trimmed();
            // A statement of comments only is complete too; skip it.
            QString body = statement;
            body.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
            if (!body.trimmed().isEmpty() && body.trimmed() != QLatin1String(";"))
                out.append(statement);
            pending.clear();
        }
    }
    if (!pending.trimmed().isEmpty()) {
        QString body = pending;
        body.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
        if (!body.trimmed().isEmpty())
            out.append(pending.trimmed());
    }
    return out;
}

namespace {

bool hasStepTable(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT to_regclass('schema_step') IS NOT NULL")) && q.next() &&
           q.value(0).toBool();
}

constexpr const char *ServerUpgradeLock = "hashtext('orvane schema')";

// One try at the upgrade's lock, a read of one row: true when it was taken. A function of its own,
// so that the loop that tries again holds no read of rows.
[[gnu::noinline]] orvane::Result<bool> tryServerUpgradeLock(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(
            QStringLiteral("SELECT pg_try_advisory_xact_lock(%1)").arg(QLatin1String(ServerUpgradeLock))) ||
        !q.next())
        return orvane::Result<bool>::failed(q.lastError().text());
    return q.value(0).toBool();
}

// The upgrade's lock. Without a waiting hook it is waited for as any lock (the session's lock
// time-out); with one, asked for again and again, so that the person is told and the wait outlasts
// the time-out.
orvane::Result<> takeServerUpgradeLock(QSqlDatabase db, const UpgradeHooks &hooks)
{
    using R = orvane::Result<>;
    QSqlQuery q(db);
    if (!hooks.waiting) {
        if (!q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(QLatin1String(ServerUpgradeLock))))
            return R::failed(q.lastError().text());
        return {};
    }
    QElapsedTimer waited;
    for (;;) {
        const orvane::Result<bool> taken = tryServerUpgradeLock(db);
        if (!taken)
            return R::failed(taken.message());
        if (taken.value())
            return {};
        if (!waited.isValid()) {
            waited.start();
            hooks.waiting();
        } else if (waited.elapsed() > UpgradeWaitMs) {
            return R::failed(QStringLiteral("Another program has been bringing the database up to date for "
                                            "%1 minutes; try again when it has finished.")
                                 .arg(UpgradeWaitMs / 60000));
        }
        if (hooks.pulse)
            hooks.pulse();
        QThread::msleep(100);
    }
}

// The server's steps inside a transaction the caller holds; the caller rolls back on failure.
orvane::Result<> applyServerSteps(QSqlDatabase db, DatabaseFile file, const QString &where,
                                  const UpgradeHooks &hooks = {})
{
    using R = orvane::Result<>;
    if (file != DatabaseFile::Data)
        return R::failed(QStringLiteral("Only the data database can live on a server."));
    if (R locked = takeServerUpgradeLock(db, hooks); !locked)
        return locked;
    QSqlQuery q(db);
    if (!hasStepTable(db)) {
        if (!q.exec(
                QStringLiteral("SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                               "ON n.oid = c.relnamespace WHERE n.nspname NOT IN ('pg_catalog', "
                               "'information_schema') AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname "
                               "NOT LIKE 'pg\\_temp\\_%' AND c.relkind IN ('r', 'v')")) ||
            !q.next())
            return R::failed(q.lastError().text());
        if (q.value(0).toLongLong() > 0)
            return R::failed(
                QStringLiteral("The database %1 %2.").arg(where, QLatin1String(ForeignDatabaseMessage)));
        if (!q.exec(
                QStringLiteral("CREATE TABLE SCHEMA_STEP (Step INTEGER PRIMARY KEY, FileName TEXT NOT NULL, "
                               "Applied TEXT NOT NULL DEFAULT to_char(now(), 'YYYY-MM-DD HH24:MI:SS'))")))
            return R::failed(q.lastError().text());
    }
    const int have = currentVersion(db);
    if (have < 0)
        return R::failed(QStringLiteral("Cannot read the schema version of %1.").arg(where));
    QList<Step> missing;
    for (const Step &s : steps(file, Engine::PostgreSQL))
        if (s.number > have)
            missing.append(s);
    int done = 0;
    if (hooks.progress && !missing.isEmpty())
        hooks.progress(0, int(missing.size()));
    for (const Step &s : std::as_const(missing)) {
        // A server step is one script: function bodies hold semicolons of their own.
        QSqlQuery st(db);
        if (!st.exec(s.sql))
            return R::failed(QStringLiteral("Schema step %1 failed on %2: %3")
                                 .arg(s.fileName, where, st.lastError().text()));
        QSqlQuery v(db);
        v.prepare(QStringLiteral("INSERT INTO SCHEMA_STEP (Step, FileName) VALUES (?, ?)"));
        v.addBindValue(s.number);
        v.addBindValue(s.fileName);
        if (!v.exec())
            return R::failed(v.lastError().text());
        if (hooks.progress)
            hooks.progress(++done, int(missing.size()));
    }
    return {};
}

QString serverName(const QSqlDatabase &db)
{
    return db.databaseName().isEmpty() ? QStringLiteral("the server database") : db.databaseName();
}

// One transaction for every missing step; an advisory lock makes a second workstation that
// upgrades at the same moment wait, then find the steps applied.
orvane::Result<> upgradeServer(QSqlDatabase db, DatabaseFile file, const UpgradeHooks &hooks)
{
    // Every step there already (each open but the first after an update): nothing to lock. Steps
    // are only ever added, so a version read outside the lock can be trusted when it is the newest.
    if (file == DatabaseFile::Data && currentVersion(db) >= latestVersion(file, Engine::PostgreSQL))
        return {};
    const QString where = serverName(db);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN")))
        return orvane::Result<>::failed(
            QStringLiteral("Cannot upgrade %1: %2").arg(where, q.lastError().text()));
    auto rollback = [&](const QString &message) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return orvane::Result<>::failed(message);
    };
    if (const orvane::Result<> applied = applyServerSteps(db, file, where, hooks); !applied)
        return rollback(applied.message());
    if (!q.exec(QStringLiteral("COMMIT")))
        return rollback(QStringLiteral("Cannot upgrade %1: %2").arg(where, q.lastError().text()));
    return {};
}

} // namespace

orvane::Result<> upgradeWithinTransaction(QSqlDatabase db, DatabaseFile file)
{
    if (engineOf(db) != Engine::PostgreSQL)
        return orvane::Result<>::failed(
            QStringLiteral("Only a server database is upgraded within a transaction."));
    return applyServerSteps(db, file, serverName(db));
}

int currentVersion(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (engineOf(db) == Engine::PostgreSQL) {
        if (!hasStepTable(db))
            return 0;
        if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(Step), 0) FROM SCHEMA_STEP")) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

int missingSteps(QSqlDatabase db, DatabaseFile file)
{
    const int have = currentVersion(db);
    if (have < 0)
        return -1;
    int missing = 0;
    for (const Step &s : steps(file, engineOf(db)))
        if (s.number > have)
            ++missing;
    return missing;
}

namespace {

bool busy(const QSqlError &error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// The file's write lock for the upgrade. With a waiting hook the busy time-out is cut short, the
// person told, and the lock asked for until the other program lets it go.
bool beginUpgrade(QSqlDatabase db, QSqlQuery &q, const UpgradeHooks &hooks)
{
    if (!hooks.waiting)
        return q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    QSqlQuery setting(db);
    const int busyTimeout =
        setting.exec(QStringLiteral("PRAGMA busy_timeout")) && setting.next() ? setting.value(0).toInt() : 0;
    setting.finish();
    setting.exec(QStringLiteral("PRAGMA busy_timeout = 100"));
    QElapsedTimer waited;
    bool begun = false;
    while (!(begun = q.exec(QStringLiteral("BEGIN IMMEDIATE")))) {
        if (!busy(q.lastError()))
            break;
        if (!waited.isValid()) {
            waited.start();
            hooks.waiting();
        } else if (waited.elapsed() > UpgradeWaitMs) {
            break;
        }
        if (hooks.pulse)
            hooks.pulse();
    }
    setting.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeout));
    return begun;
}

// Calls the pulse hook every tenth of a second or so while SQLite works through a step.
class StepPulse
{
public:
    StepPulse(const QSqlDatabase &db, const UpgradeHooks &hooks)
        : m_handle(handleOf(db)), m_pulse(hooks.pulse)
    {
        if (!m_handle || !m_pulse)
            return;
        m_since.start();
        sqlite3_progress_handler(m_handle, 10000, &StepPulse::tick, this);
    }
    ~StepPulse()
    {
        if (m_handle && m_pulse)
            sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    }
    StepPulse(const StepPulse &) = delete;
    StepPulse &operator=(const StepPulse &) = delete;

private:
    static int tick(void *self)
    {
        auto *p = static_cast<StepPulse *>(self);
        if (p->m_since.elapsed() >= 100) {
            p->m_since.restart();
            p->m_pulse();
        }
        return 0;
    }

    sqlite3 *m_handle;
    std::function<void()> m_pulse;
    QElapsedTimer m_since;
};

} // namespace

orvane::Result<> upgrade(QSqlDatabase db, DatabaseFile file, const UpgradeHooks &hooks)
{
    if (engineOf(db) == Engine::PostgreSQL)
        return upgradeServer(db, file, hooks);
    const int have = currentVersion(db);
    if (have < 0)
        return orvane::Result<>::failed(QStringLiteral("Cannot read the schema version of %1: %2")
                                            .arg(db.databaseName(), db.lastError().text()));
    const QList<Step> all = steps(file);
    QList<Step> missing;
    for (const Step &s : all)
        if (s.number > have)
            missing.append(s);
    if (missing.isEmpty())
        return {};

    // BEGIN IMMEDIATE so a second program upgrading at the same moment waits instead of
    // applying the same steps twice; it then sees the new version and has nothing to do.
    QSqlQuery q(db);
    if (!beginUpgrade(db, q, hooks))
        return orvane::Result<>::failed(
            QStringLiteral("Cannot upgrade %1: %2").arg(db.databaseName(), q.lastError().text()));
    auto rollback = [&](const QString &message) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return orvane::Result<>::failed(message);
    };
    const int again = currentVersion(db);
    QList<Step> toApply;
    for (const Step &s : std::as_const(missing))
        if (s.number > again)
            toApply.append(s);
    int done = 0;
    if (hooks.progress && !toApply.isEmpty())
        hooks.progress(0, int(toApply.size()));
    const StepPulse pulse(db, hooks);
    for (const Step &s : std::as_const(toApply)) {
        for (const QString &statement : splitStatements(s.sql)) {
            QSqlQuery st(db);
            if (!st.exec(statement))
                return rollback(QStringLiteral("Schema step %1 failed on %2: %3")
                                    .arg(s.fileName, db.databaseName(), st.lastError().text()));
        }
        QSqlQuery v(db);
        if (!v.exec(QStringLiteral("PRAGMA user_version = %1").arg(s.number)))
            return rollback(v.lastError().text());
        if (hooks.progress)
            hooks.progress(++done, int(toApply.size()));
    }
    if (!q.exec(QStringLiteral("COMMIT")))
        return rollback(QStringLiteral("Cannot upgrade %1: %2").arg(db.databaseName(), q.lastError().text()));
    return {};
}

} // namespace schema
