// Data databases of a test run on the test server: one per data file path, made when the file is.
#include "TestServer.h"

#include "core/Connections.h"
#include "schema/SchemaSteps.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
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

QString adminOptions()
{
    QStringList options;
    for (auto [key, value] : serverKeys().asKeyValueRange())
        options << key + QLatin1Char('=') + value;
    return options.join(QLatin1Char(';'));
}

QSqlDatabase admin()
{
    const QString name = QStringLiteral("test:server-admin");
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setConnectOptions(adminOptions());
    if (!db.open())
        qFatal("the test server (ORVANE_TEST_PG) cannot be reached: %s", qPrintable(db.lastError().text()));
    return db;
}

// One database per data file, named from the file's identity (inode and birth time), so that the
// installation's move into place and a second process of the test (a writer) reach the same one.
QString databaseFor(const QString &path)
{
    struct statx st = {};
    QByteArray key = path.toUtf8();
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_INO | STATX_BTIME, &st) == 0)
        key = QByteArray::number(quint64(st.stx_ino)) + '.' +
              QByteArray::number(qint64(st.stx_btime.tv_sec)) + '.' +
              QByteArray::number(quint64(st.stx_btime.tv_nsec));
    return QStringLiteral("t_") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(24));
}

// The databases this process made, with the data file each stands for: its own to drop when its
// tests end (another process that opens one of them, a second writer, finds it made and leaves it).
struct Made
{
    QString database;
    QString path;
};

QList<Made> &madeHere()
{
    static QList<Made> made;
    return made;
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
    return execWhileBusy(
        q, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(database, from));
}

bool dropNow(QSqlQuery &q, const QString &database)
{
    return q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
}

// The server work that need not hold up a test, on a thread of its own with a connection of its own
// (a connection belongs to the thread that opened it):
//  - the databases of finished tests are dropped there. A test has just closed its connections when
//    its database goes, and their sessions take a moment to leave the server: DROP DATABASE then
//    waits for them in steps of a tenth of a second.
//  - the next test's database is copied from the schema template ahead of time (a spare), and
//    renamed for the test when it asks: CREATE DATABASE waits for two checkpoints of the whole
//    cluster, which the other test programs' own creations and drops keep busy.
class Housekeeper
{
public:
    static Housekeeper &instance()
    {
        static Housekeeper keeper;
        return keeper;
    }

    void drop(const QString &database)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_drops.append(database);
            startLocked();
        }
        m_changed.notify_all();
    }

    // A database about to be made again under the same name must not be dropped after that.
    void forget(const QString &database)
    {
        std::unique_lock lock(m_mutex);
        m_drops.removeAll(database);
        m_changed.wait(lock, [&] { return m_busyWith != database; });
    }

    // A copy of `schemaTemplate` made ahead of time, now the caller's to rename; empty when none is
    // ready yet. The next one is made meanwhile.
    QString takeSpare(const QString &schemaTemplate)
    {
        QString spare;
        {
            const std::lock_guard lock(m_mutex);
            m_template = schemaTemplate;
            if (!m_spares.isEmpty())
                spare = m_spares.takeFirst();
            startLocked();
        }
        m_changed.notify_all();
        return spare;
    }

    // Every queued database and every spare dropped; the thread ends (it starts again when asked).
    void finish()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_thread.joinable())
                return;
            m_finishing = true;
        }
        m_changed.notify_all();
        m_thread.join();
        m_finishing = false;
    }

private:
    ~Housekeeper() { finish(); }

    void startLocked()
    {
        if (!m_thread.joinable())
            m_thread = std::thread([this] { work(); });
    }

    bool spareWantedLocked() const { return !m_finishing && !m_template.isEmpty() && m_spares.isEmpty(); }

    void work()
    {
        const QString name = QStringLiteral("test:server-housekeeper");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setConnectOptions(adminOptions());
            if (!db.open())
                qFatal("the test server (ORVANE_TEST_PG) cannot be reached: %s",
                       qPrintable(db.lastError().text()));
            std::unique_lock lock(m_mutex);
            for (;;) {
                m_changed.wait(lock,
                               [&] { return !m_drops.isEmpty() || spareWantedLocked() || m_finishing; });
                if (m_finishing) {
                    m_drops << m_spares;
                    m_spares.clear();
                }
                QSqlQuery q(db);
                if (spareWantedLocked()) {
                    // A test waits for this one next: it comes before the drops.
                    const QString spare = QStringLiteral("t_spare_%1_%2")
                                              .arg(QCoreApplication::applicationPid())
                                              .arg(++m_spareCount);
                    const QString from = m_template;
                    m_busyWith = spare;
                    lock.unlock();
                    const bool made = createFrom(q, spare, from);
                    if (!made)
                        qWarning("no spare test database %s: %s", qPrintable(spare),
                                 qPrintable(q.lastError().text()));
                    lock.lock();
                    if (made)
                        (m_finishing ? m_drops : m_spares).append(spare);
                } else if (!m_drops.isEmpty()) {
                    m_busyWith = m_drops.takeFirst();
                    lock.unlock();
                    if (!dropNow(q, m_busyWith))
                        qWarning("the test database %s stays: %s", qPrintable(m_busyWith),
                                 qPrintable(q.lastError().text()));
                    lock.lock();
                } else if (m_finishing) {
                    break;
                }
                m_busyWith.clear();
                m_changed.notify_all();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_drops;
    QStringList m_spares;
    QString m_template;
    QString m_busyWith;
    int m_spareCount = 0;
    bool m_finishing = false;
    std::thread m_thread;
};

void drop(const QString &database)
{
    Housekeeper::instance().drop(database);
}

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
    q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
    q.addBindValue(wanted);
    if (!q.exec())
        fail(QStringLiteral("looking for it"), q.lastError().text());
    if (!q.next()) {
        const QString building = wanted + QStringLiteral("_b");
        QSqlQuery d(admin());
        dropNow(d, building);
        if (!d.exec(QStringLiteral("CREATE DATABASE %1").arg(building)))
            fail(QStringLiteral("creating it"), d.lastError().text());
        const QString connection = QStringLiteral("test:server-template");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            QStringList options;
            for (auto [key, value] : serverKeys().asKeyValueRange())
                if (key != QLatin1String("dbname"))
                    options << key + QLatin1Char('=') + value;
            options << QStringLiteral("dbname=") + building;
            db.setConnectOptions(options.join(QLatin1Char(';')));
            if (!db.open())
                fail(QStringLiteral("opening it"), db.lastError().text());
            if (const orvane::Result<> up = schema::upgrade(db, schema::DatabaseFile::Data); !up)
                fail(QStringLiteral("applying the schema steps"), up.message());
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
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

QString recreate(const QString &database, const QString &path, bool fresh, Contents contents)
{
    Housekeeper::instance().forget(database);
    QSqlQuery q(admin());
    bool made = false;
    bool exists = false;
    if (fresh) {
        dropNow(q, database);
    } else {
        // Opened again (another connection, another process of the test): it is there already.
        q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        q.addBindValue(database);
        if (!q.exec())
            qFatal("cannot look for the test database %s: %s", qPrintable(database),
                   qPrintable(q.lastError().text()));
        exists = q.next();
    }
    if (!exists && contents == Contents::Schema) {
        if (const QString spare = Housekeeper::instance().takeSpare(schemaTemplate()); !spare.isEmpty()) {
            made = execWhileBusy(q, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(spare, database));
            if (!made) {
                if (q.lastError().nativeErrorCode() != QLatin1String("42P04"))
                    qFatal("cannot make the test database %s: %s", qPrintable(database),
                           qPrintable(q.lastError().text()));
                exists = true; // another process of the test made it meanwhile
                drop(spare);
            }
        }
    }
    if (!exists && !made) {
        made = createFrom(q, database,
                          contents == Contents::Schema ? schemaTemplate() : QStringLiteral("template1"));
        if (!made && q.lastError().nativeErrorCode() != QLatin1String("42P04"))
            qFatal("cannot make the test database %s: %s", qPrintable(database),
                   qPrintable(q.lastError().text()));
    }
    // The file may have moved since (an installation is laid out beside its folder and moved in):
    // its database goes with the folder it stands in now.
    const auto known = std::find_if(madeHere().begin(), madeHere().end(),
                                    [&](const Made &m) { return m.database == database; });
    if (known != madeHere().end()) {
        if (!path.isEmpty())
            known->path = path;
    } else if (made) {
        madeHere().append({database, path});
    }
    return serverDatabaseLocation(database);
}

} // namespace

void useTestServerWhenSet()
{
    if (onTestServer())
        setDataDatabaseRedirect([](const QString &path, bool fresh) {
            return recreate(databaseFor(path), path, fresh, Contents::Schema);
        });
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
    for (const Made &m : std::as_const(madeHere()))
        drop(m.database);
    madeHere().clear();
    Housekeeper::instance().finish();
}

void dropTestServerDatabasesUnder(const QString &folder)
{
    if (!onTestServer() || folder.isEmpty())
        return;
    const QString prefix = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    madeHere().removeIf([&](const Made &m) {
        if (!m.path.startsWith(prefix))
            return false;
        drop(m.database);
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
    query.addQueryItem(QStringLiteral("user"), user.isEmpty() ? keys.value(QStringLiteral("user")) : user);
    return QStringLiteral("postgresql:///") + database + QLatin1Char('?') +
           query.toString(QUrl::FullyEncoded);
}

QString dataLocationOf(const QString &path)
{
    return onTestServer() ? serverDatabaseLocation(databaseFor(QFileInfo(path).absoluteFilePath())) : path;
}

QString freshServerDatabase(const QString &label)
{
    if (!onTestServer())
        return {};
    return recreate(databaseFor(label + QUuid::createUuid().toString()), {}, true, Contents::Empty);
}

QString laidOutServerDatabase(const QString &label)
{
    if (!onTestServer())
        return {};
    return recreate(databaseFor(label + QUuid::createUuid().toString()), {}, true, Contents::Schema);
}

QString onServerAdmin(const QString &sql)
{
    QSqlQuery q(admin());
    return q.exec(sql) ? QString() : q.lastError().text();
}

} // namespace orvane::test
