// Opening a data database on a PostgreSQL server through our libpq driver (platform/pgsql).
#include "DataServer.h"

#include "Connections.h"
#include "DateFormat.h"
#include "platform/pgsql/PgDriver.h"
#include "schema/SchemaSteps.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <libpq-fe.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace orvane {

namespace {

struct ServerTarget
{
    QString host;
    QString port;
    QString database;
    QString user;
    QString service;
    QStringList options; // key=value pairs of libpq, values quoted
};

// libpq's quoting of a value in a key=value connection string.
QString quoted(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

bool isUri(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

// libpq's key=value form: it starts with a keyword and "=".
bool isKeywordForm(const QString &text)
{
    static const QRegularExpression keyword(QStringLiteral("^\\s*[A-Za-z_]+\\s*="));
    return keyword.match(text).hasMatch();
}

const QString &passwordMessage()
{
    static const QString m =
        QStringLiteral("The server setting holds a password. Remove it: the password belongs in the "
                       "password file of libpq (~/.pgpass or the file PGPASSFILE names).");
    return m;
}

// The secrets a setting may spell, found without libpq (which may not read the setting at all):
// the password of a URI's user part, wherever a URI stands in it, every password or sslpassword
// value, and a password among the server settings of an `options` value, written out or encoded.
QStringList secretsOf(const QString &setting)
{
    static const QRegularExpression uriPassword(QStringLiteral("postgres(?:ql)?://([^@/?#\\s']*)@"));
    static const QRegularExpression option(
        QStringLiteral("(?:^|[\\s&?'])(?:ssl)?password\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'?|[^\\s&#']*)"));
    static const QRegularExpression serverSetting(
        QStringLiteral("(?:^|[\\s'=])-(?:-|[A-Za-z]*c\\s*)[\\w.-]*password\\s*=\\s*([^\\s&#'\\\\]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList secrets;
    for (auto it = uriPassword.globalMatch(setting); it.hasNext();) {
        const QString userInfo = it.next().captured(1);
        if (const qsizetype colon = userInfo.indexOf(QLatin1Char(':')); colon >= 0)
            secrets << userInfo.mid(colon + 1);
    }
    for (auto it = option.globalMatch(setting); it.hasNext();) {
        QString value = it.next().captured(1);
        if (value.startsWith(QLatin1Char('\'')))
            value = value.mid(1).chopped(value.endsWith(QLatin1Char('\'')) && value.size() > 1 ? 1 : 0);
        secrets << value;
    }
    for (const QString &text : {setting, QUrl::fromPercentEncoding(setting.toUtf8())})
        for (auto it = serverSetting.globalMatch(text); it.hasNext();)
            secrets << it.next().captured(1);
    QStringList found;
    for (const QString &s : std::as_const(secrets))
        if (!s.isEmpty()) {
            found << s;
            const QString decoded = QUrl::fromPercentEncoding(s.toUtf8());
            if (decoded != s)
                found << decoded;
        }
    return found;
}

// A text that libpq wrote about the setting, with the setting's secrets blanked out.
QString withoutSecrets(QString text, const QString &setting)
{
    for (const QString &secret : secretsOf(setting))
        text.replace(secret, QStringLiteral("****"));
    return text;
}

QString unreadableMessage(const QString &why)
{
    return QStringLiteral("The server setting is not one that libpq can read (%1). Write it as "
                          "postgresql://host:port/database?option=value, as host=... dbname=... user=..., "
                          "or as the name of a service.")
        .arg(why);
}

// What libpq makes of a connection string: its options, or why it cannot read it (secrets blanked).
struct Parsed
{
    PQconninfoOption *options = nullptr;
    QString why;
    explicit Parsed(const QString &text)
    {
        char *error = nullptr;
        options = PQconninfoParse(text.toUtf8().constData(), &error);
        if (!options)
            why = withoutSecrets(error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory"),
                                 text);
        PQfreemem(error);
    }
    ~Parsed() { PQconninfoFree(options); }
    Parsed(const Parsed &) = delete;
    Parsed &operator=(const Parsed &) = delete;
};

// Where libpq would read a connection string inside a value (a dbname, in the calls that expand it).
bool looksLikeConnectionString(const QString &value)
{
    return isUri(value) || value.contains(QLatin1Char('='));
}

// The server settings that an `options` value carries, each "name=value", read as the server reads
// its words: split at blanks (a backslash keeps the character after it), "-c name=value" or
// "-cname=value", "--name=value", and flags written together before them ("-ec name=value").
QStringList serverSettingsOf(const QString &options)
{
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QChar c = options[i];
        if (c.isSpace()) {
            if (inWord)
                words << std::exchange(word, QString());
            inWord = false;
            continue;
        }
        inWord = true;
        word += c == QLatin1Char('\\') && i + 1 < options.size() ? options[++i] : c;
    }
    if (inWord)
        words << word;
    // The server's switches that take a value; any other letter is a flag.
    static const QString takingValue = QStringLiteral("BCcDdfhkNprStvW-");
    QStringList settings;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &w = words.at(i);
        if (w.size() < 2 || w[0] != QLatin1Char('-'))
            continue;
        for (qsizetype j = 1; j < w.size(); ++j) {
            if (!takingValue.contains(w[j]))
                continue;
            const QString value = j + 1 < w.size() ? w.mid(j + 1) : words.value(++i);
            if (w[j] == QLatin1Char('c') || w[j] == QLatin1Char('-'))
                settings << value;
            break;
        }
    }
    return settings;
}

// A server setting that holds a password, by its name without case ("password", a custom
// "ext.password"; not "password_encryption", which holds none).
bool isPasswordSetting(const QString &setting)
{
    const QString name = setting.section(QLatin1Char('='), 0, 0).trimmed().toLower();
    return name.endsWith(QLatin1String("password"));
}

// Whether a connection string spells a password, looking into a dbname or service that is itself
// one (a tool that expands it would send that password) and into the server settings of its
// options; for one libpq cannot read, by its text.
bool holdsPassword(const QString &text)
{
    const Parsed parsed(text);
    if (!parsed.options)
        return !secretsOf(text).isEmpty();
    for (const PQconninfoOption *o = parsed.options; o->keyword; ++o) {
        if (!o->val || !*o->val)
            continue;
        const QLatin1String key(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (key == QLatin1String("password") || key == QLatin1String("sslpassword"))
            return true;
        if (key == QLatin1String("options")) {
            const QStringList settings = serverSettingsOf(value);
            if (std::any_of(settings.cbegin(), settings.cend(), isPasswordSetting))
                return true;
        }
        if ((key == QLatin1String("dbname") || key == QLatin1String("service")) &&
            looksLikeConnectionString(value) && holdsPassword(value))
            return true;
    }
    return false;
}

// The setting as libpq reads it, so that every form libpq takes is checked the same way.
Result<ServerTarget> parse(const QString &location)
{
    using R = Result<ServerTarget>;
    if (holdsPassword(location))
        return R::failed(passwordMessage());
    const Parsed parsed(location);
    if (!parsed.options)
        return R::failed(unreadableMessage(parsed.why));
    ServerTarget t;
    for (const PQconninfoOption *o = parsed.options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QLatin1String key(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (key == QLatin1String("password") || key == QLatin1String("sslpassword"))
            continue; // empty: holdsPassword let it pass
        if (key == QLatin1String("host"))
            t.host = value;
        else if (key == QLatin1String("port"))
            t.port = value;
        else if (key == QLatin1String("dbname"))
            t.database = value;
        else if (key == QLatin1String("user"))
            t.user = value;
        else {
            if (key == QLatin1String("service"))
                t.service = value;
            t.options << QString(key) + QLatin1Char('=') + quoted(value);
        }
    }
    // A service's name holds no "=" ("lab port=5433" is a connection string libpq cannot read); a
    // dbname holding a connection string is taken by libpq for the database's whole name, never as
    // an address.
    if (t.service.contains(QLatin1Char('='))) {
        const Parsed asString(t.service);
        return R::failed(unreadableMessage(
            asString.why.isEmpty() ? QStringLiteral("the name of a service holds no \"=\"") : asString.why));
    }
    if (looksLikeConnectionString(t.database))
        return R::failed(QStringLiteral("The server setting names as its database a whole connection string "
                                        "(dbname=%1...), which libpq takes for the name of a database. Write "
                                        "the address itself, as postgresql://host:port/database.")
                             .arg(isUri(t.database)
                                      ? t.database.section(QLatin1String("://"), 0, 0) + QLatin1String("://")
                                      : t.database.section(QLatin1Char('='), 0, 0) + QLatin1Char('=')));
    return t;
}

// What a message names: the server and the database as the setting gives them.
struct Names
{
    QString server;
    QString database;
};

Names namesOf(const QString &location)
{
    const Result<ServerTarget> t = parse(location);
    if (!t)
        return {QStringLiteral("(a refused server setting)"), QString()};
    if (t.value().host.isEmpty() && t.value().database.isEmpty() && !t.value().service.isEmpty())
        return {QStringLiteral("of the service %1").arg(t.value().service),
                QStringLiteral("(of the service)")};
    QString server = t.value().host.isEmpty() ? QStringLiteral("localhost") : t.value().host;
    if (!t.value().port.isEmpty())
        server += QLatin1Char(':') + t.value().port;
    return {server, t.value().database.isEmpty() ? QStringLiteral("(the user's own)") : t.value().database};
}

QHash<QString, QString> &locations()
{
    static QHash<QString, QString> byConnection;
    return byConnection;
}

// TCP keepalives that give a silent connection up after about `ms`: first probe after a third of
// it, then four probes in the rest.
struct Silence
{
    int idleS;
    int intervalS;
    int count;
};

Silence silenceOf(int ms)
{
    const int seconds = std::max(3, ms / 1000);
    return {std::max(1, seconds / 3), std::max(1, seconds / 6), 4};
}

QSqlDatabase addServer(const QString &connectionName, const ServerTarget &t)
{
    if (QSqlDatabase::contains(connectionName))
        dropConnection(connectionName);
    pgsql::registerDriver();
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(pgsql::DriverName), connectionName);
    if (!t.host.isEmpty())
        db.setHostName(t.host);
    QStringList options = t.options;
    bool portIsNumber = false;
    if (const int port = t.port.toInt(&portIsNumber); portIsNumber && port > 0)
        db.setPort(port);
    else if (!t.port.isEmpty())
        options << QStringLiteral("port=") + quoted(t.port); // one per host of a list
    db.setDatabaseName(t.database);
    db.setUserName(t.user);
    // What the setting gives stands; the rest is ours.
    const auto unlessGiven = [&options](const char *key, const QString &value) {
        const QString prefix = QLatin1String(key) + QLatin1Char('=');
        if (std::none_of(options.cbegin(), options.cend(),
                         [&prefix](const QString &o) { return o.startsWith(prefix); }))
            options << prefix + value;
    };
    // A server that does not answer is reported after a while rather than hanging the window.
    unlessGiven("connect_timeout", QStringLiteral("10"));
    // A server gone silent (a cable or the Wi-Fi cut) is given up after a bounded time, instead of
    // the hours the operating system waits; the lost-commit check then asks what became of the action.
    const Silence silence = silenceOf(serverWaits().silentConnectionMs);
    unlessGiven("keepalives", QStringLiteral("1"));
    unlessGiven("keepalives_idle", QString::number(silence.idleS));
    unlessGiven("keepalives_interval", QString::number(silence.intervalS));
    unlessGiven("keepalives_count", QString::number(silence.count));
    unlessGiven("tcp_user_timeout", QString::number(serverWaits().silentConnectionMs));
    options << QStringLiteral("application_name=orvane");
    // The registers and lists are statements of milliseconds over a few thousand rows: compiling
    // them (the server's JIT) cost more than running them, up to a third of a month's register.
    unlessGiven("options", quoted(QStringLiteral("-c jit=off")));
    db.setConnectOptions(options.join(QLatin1Char(';')));
    return db;
}

// libpq's texts are the only thing that tells these apart before a connection stands.
Result<> fromConnectError(const QSqlError &error, const Names &n)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const QString oneLine = text.simplified();
    if (oneLine.contains(QLatin1String("password authentication failed")) ||
        oneLine.contains(QLatin1String("no pg_hba.conf entry")) ||
        oneLine.contains(QLatin1String("no password supplied")) ||
        oneLine.contains(QRegularExpression(QStringLiteral("role \"[^\"]*\" does not exist"))) ||
        oneLine.contains(QLatin1String("authentication failed")) ||
        oneLine.contains(QLatin1String("permission denied for database")))
        return Result<>::failed(
            QStringLiteral("The server %1 refused the login to the database %2 (%3). Check the user name of "
                           "the company's server setting and its password in the password file (~/.pgpass), "
                           "or ask the server's administrator for access.")
                .arg(n.server, n.database, oneLine));
    if (oneLine.contains(QRegularExpression(QStringLiteral("database \"[^\"]*\" does not exist"))))
        return Result<>::failed(
            QStringLiteral("The database %2 does not exist on the server %1. Create it on the server "
                           "(createdb), or correct the company's server setting.")
                .arg(n.server, n.database));
    // The server runs and answers; it only will not encrypt the connection the setting asks for.
    if (oneLine.contains(QLatin1String("does not support SSL")))
        return Result<>::failed(
            QStringLiteral("The server %1 does not offer encrypted connections (TLS), which the company's "
                           "server setting asks for (sslmode). Turn TLS on at the server (ssl = on, with its "
                           "certificate), or ask its administrator; do not lower sslmode unless the network "
                           "between this workstation and the server is trusted.")
                .arg(n.server));
    if (oneLine.contains(QLatin1String("certificate")) || oneLine.contains(QLatin1String("SSL")))
        return Result<>::failed(
            QStringLiteral("The encrypted connection to the server %1 could not be made (%2). Check the "
                           "certificate settings of the company's server setting with the server's "
                           "administrator.")
                .arg(n.server, oneLine));
    return Result<>::failed(
        QStringLiteral("The server %1 cannot be reached for the database %2 (%3). Check that "
                       "the server is running and that this workstation reaches it over "
                       "the network, then try again.")
            .arg(n.server, n.database, oneLine));
}

// Who a connection's server session is: the unit whose COMMIT was lost asks after it.
struct ServerSession
{
    int pid = 0;
    QString started;
};

ServerWaits &currentServerWaits()
{
    static ServerWaits waits;
    return waits;
}

QHash<QString, ServerSession> &sessions()
{
    static QHash<QString, ServerSession> byConnection;
    return byConnection;
}

// Every statement of a session waits for another session's lock for a bounded time, reads as
// writes; the unit of work sets the same bound for its transaction. A session left inside an
// unfinished action (its workstation cut off) is ended by the server, and the server gives up a
// silent connection as the workstation does, so that nobody holds the writer lock for long. The
// session's own start is read from the statistics function, not the view: this is a new session's
// first statement, and the view's joins with the catalogues would cost it several milliseconds.
Result<> startSession(QSqlDatabase db)
{
    const ServerWaits &waits = serverWaits();
    const Silence silence = silenceOf(waits.silentConnectionMs);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT set_config('lock_timeout', '%1ms', false), "
                               "set_config('idle_in_transaction_session_timeout', '%2ms', false), "
                               "set_config('tcp_keepalives_idle', '%3', false), "
                               "set_config('tcp_keepalives_interval', '%4', false), "
                               "set_config('tcp_keepalives_count', '%5', false), "
                               "set_config('tcp_user_timeout', '%6', false), pg_backend_pid(), "
                               "(SELECT CAST(backend_start AS TEXT) "
                               "FROM pg_catalog.pg_stat_get_activity(pg_backend_pid()))")
                    .arg(waits.lockTimeoutMs)
                    .arg(waits.idleInActionMs)
                    .arg(silence.idleS)
                    .arg(silence.intervalS)
                    .arg(silence.count)
                    .arg(waits.silentConnectionMs)) ||
        !q.next())
        return Result<>::failed(q.lastError().text());
    sessions().insert(db.connectionName(), {q.value(6).toInt(), q.value(7).toString()});
    return {};
}

// The location of each open server connection by its driver, for the messages of statements
// that know only their driver (read from any thread without asking QSqlDatabase for a connection).
QHash<const QSqlDriver *, QString> &locationsByDriver()
{
    static QHash<const QSqlDriver *, QString> byDriver;
    return byDriver;
}

Result<> openAndStart(QSqlDatabase db, const Names &n)
{
    locationsByDriver().insert(db.driver(), locations().value(db.connectionName()));
    if (!db.open())
        return fromConnectError(db.lastError(), n);
    if (const Result<> started = startSession(db); !started) {
        db.close();
        return fromConnectError(db.lastError().isValid() ? db.lastError() : QSqlError(started.message()), n);
    }
    return {};
}

// What the database holds besides the laboratory's tables: the relations of every schema but
// the server's own, so that another program's tables in a schema of their own count.
constexpr const char *UserRelationsSql =
    "SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
    "AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp\\_%'";

enum class Contents { Laboratory, Empty, Foreign, Unknown };

Contents contentsOf(QSqlDatabase db)
{
    // A laboratory's database, every time but the first, is known by its step table alone: the
    // catalogue count is planned only for the others.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT to_regclass('schema_step') IS NOT NULL")) || !q.next())
        return Contents::Unknown;
    if (q.value(0).toBool())
        return Contents::Laboratory;
    if (!q.exec(QLatin1String(UserRelationsSql)) || !q.next())
        return Contents::Unknown;
    return q.value(0).toLongLong() == 0 ? Contents::Empty : Contents::Foreign;
}

void dropQuietly(QSqlDatabase &db, const QString &connectionName)
{
    db = QSqlDatabase(); // no handle may outlive the connection's removal
    dropConnection(connectionName);
    sessions().remove(connectionName);
    locations().remove(connectionName);
}

} // namespace

QString serverLocation(const QString &companySetting)
{
    const QString s = companySetting.trimmed();
    if (s.isEmpty() || isUri(s) || isKeywordForm(s))
        return s;
    static const QRegularExpression plain(QStringLiteral("^[^\\s'\\\\]+$"));
    return QStringLiteral("service=") + (plain.match(s).hasMatch() ? s : quoted(s));
}

bool isServerLocation(const QString &location)
{
    return isUri(location) || isKeywordForm(location) || !secretsOf(location).isEmpty();
}

QString describeServer(const QString &location)
{
    const Names n = namesOf(location);
    if (n.database.isNull())
        return n.server;
    return QStringLiteral("database %1 on server %2").arg(n.database, n.server);
}

Result<> checkServerSetting(const QString &companySetting)
{
    if (companySetting.trimmed().isEmpty())
        return {};
    const Result<ServerTarget> t = parse(serverLocation(companySetting));
    return t ? Result<>() : Result<>::failed(t.message());
}

Result<> addServerDatabase(const QString &connectionName, const QString &location)
{
    const Result<ServerTarget> t = parse(location);
    if (!t)
        return Result<>::failed(t.message());
    addServer(connectionName, t.value());
    locations().insert(connectionName, location);
    return {};
}

Result<> connectServerDatabase(const QString &connectionName, const QString &location)
{
    if (Result<> added = addServerDatabase(connectionName, location); !added)
        return added;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (const Result<> opened = openAndStart(db, namesOf(location)); !opened) {
        dropQuietly(db, connectionName);
        return opened;
    }
    return {};
}

Result<> openServerDatabase(const QString &connectionName, const QString &location)
{
    if (Result<> connected = connectServerDatabase(connectionName, location); !connected)
        return connected;
    const Names n = namesOf(location);
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    auto refuse = [&](const Result<> &why) {
        dropQuietly(db, connectionName);
        return why;
    };
    const Contents found = contentsOf(db);
    if (found == Contents::Empty)
        return refuse(Result<>::failed(
            QStringLiteral("The database %2 on the server %1 is empty: nobody could log in to it. %3")
                .arg(n.server, n.database, QLatin1String(EmptyDatabaseRoute))));
    if (found == Contents::Foreign)
        return refuse(Result<>::failed(
            QStringLiteral("The database %2 on the server %1 holds the tables of another program. Give the "
                           "company a database of its own, or correct its server setting.")
                .arg(n.server, n.database)));
    if (const Result<> upgraded = upgradeSchema(db, schema::DatabaseFile::Data); !upgraded) {
        if (upgraded.message().contains(QLatin1String(schema::ForeignDatabaseMessage)))
            return refuse(Result<>::failed(
                QStringLiteral(
                    "The database %2 on the server %1 holds the tables of another program. Give the "
                    "company a database of its own, or correct its server setting.")
                    .arg(n.server, n.database)));
        return refuse(
            Result<>::failed(QStringLiteral("The database %2 on the server %1 could not be brought up "
                                            "to date: %3")
                                 .arg(n.server, n.database, upgraded.message())));
    }
    // Tokens of units whose programs ended without clearing them; a week is long past any doubt.
    QSqlQuery old(db);
    old.prepare(QStringLiteral("DELETE FROM UNITOUTCOME WHERE Written < ?"));
    old.addBindValue(isoDateTime(QDateTime::currentDateTime().addDays(-7)));
    old.exec();
    return {};
}

Result<QString> testServerDatabase(const QString &companySetting)
{
    if (const Result<> ok = checkServerSetting(companySetting); !ok)
        return Result<QString>::failed(ok.message());
    const QString location = serverLocation(companySetting);
    if (location.isEmpty())
        return Result<QString>::failed(QStringLiteral("No server is set: the company's data is the file of "
                                                      "its data folder."));
    // Through the one open path, so that its statements wait for a lock no longer than a session's.
    const QString name = QStringLiteral("company:server-test");
    const Names n = namesOf(location);
    if (const Result<> connected = connectServerDatabase(name, location); !connected)
        return Result<QString>::failed(connected.message());
    QSqlDatabase db = QSqlDatabase::database(name, false);
    QString found;
    {
        QSqlQuery q(db);
        QString version;
        if (q.exec(QStringLiteral("SHOW server_version")) && q.next())
            version = q.value(0).toString();
        const Contents contents = contentsOf(db);
        const int step = contents == Contents::Laboratory ? schema::currentVersion(db) : 0;
        qint64 patients = -1;
        if (step > 0 && q.exec(QStringLiteral("SELECT count(*) FROM PATIENT")) && q.next())
            patients = q.value(0).toLongLong();
        if (contents == Contents::Laboratory)
            found = QStringLiteral(
                        "Connected to the database %1 on the server %2 (PostgreSQL %3): a laboratory's "
                        "data, schema step %4, %5 patients.")
                        .arg(n.database, n.server, version)
                        .arg(step)
                        .arg(patients);
        else if (contents == Contents::Empty)
            found =
                QStringLiteral("Connected to the database %1 on the server %2 (PostgreSQL %3): it is empty. "
                               "%4")
                    .arg(n.database, n.server, version, QLatin1String(EmptyDatabaseRoute));
        else
            found =
                QStringLiteral("Connected to the database %1 on the server %2 (PostgreSQL %3), but it holds "
                               "the tables of another program: give the company a database of its own.")
                    .arg(n.database, n.server, version);
    }
    dropQuietly(db, name);
    return found;
}

QString lostConnectionMessage(const QString &server)
{
    return QStringLiteral("%1%2 was lost; nothing of this action was saved. Check that the server is running "
                          "and this workstation reaches it, then try again.")
        .arg(QLatin1String(LostConnectionPrefix),
             server.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(server));
}

QString lostReadMessage(const QString &server)
{
    return QStringLiteral("%1%2 was lost; the data could not be read. Check that the server is running and "
                          "this workstation reaches it, then try again.")
        .arg(QLatin1String(LostConnectionPrefix),
             server.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(server));
}

QString serverOfConnection(const QSqlDriver *driver)
{
    if (const auto it = locationsByDriver().constFind(driver); driver && it != locationsByDriver().cend())
        return describeServer(it.value());
    const QString data = locations().value(QLatin1String(DataConnectionName));
    return data.isEmpty() ? QString() : describeServer(data);
}

bool serverConnectionLost(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid() || !pgsql::isServerConnection(db) || !db.isOpen())
        return false;
    QSqlQuery q(db);
    return !q.exec(QStringLiteral("SELECT 1"));
}

bool serverSessionEnded(const QSqlDatabase &db)
{
    PGconn *conn = pgsql::connectionOf(db);
    if (!conn)
        return false;
    // libpq learns of a closed session only when it reads: the first read takes the server's
    // farewell, the second finds the end of the stream.
    for (int i = 0; i < 2 && PQstatus(conn) == CONNECTION_OK; ++i)
        PQconsumeInput(conn);
    return PQstatus(conn) == CONNECTION_BAD;
}

Result<> reopenServerConnection(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    db.close();
    return openAndStart(db, namesOf(locations().value(connectionName)));
}

const ServerWaits &serverWaits()
{
    return currentServerWaits();
}

void setServerWaits(const ServerWaits &waits)
{
    currentServerWaits() = waits;
}

Result<> outcomeOfLostCommit(const QString &connectionName, const QString &token)
{
    const QString server = describeServer(locations().value(connectionName));
    const ServerSession lost = sessions().value(connectionName);
    const QString unknown =
        QStringLiteral(
            "%1 (%2) was lost while this action was being saved, and the server could not be "
            "asked whether it was stored. Once the server answers again, look the action up on its "
            "screen (for example the patient in the day's list) before doing it again.")
            .arg(QLatin1String(LostConnectionPrefix), server);
    QElapsedTimer waited;
    waited.start();
    Result<> back = reopenServerConnection(connectionName);
    while (!back && waited.elapsed() < serverWaits().lostCommitReconnectMs) {
        QThread::msleep(250);
        back = reopenServerConnection(connectionName);
    }
    if (!back)
        return Result<>::failed(unknown);
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    auto stored = [&]() -> std::optional<bool> {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM UNITOUTCOME WHERE Token = ?"));
        q.addBindValue(token);
        if (!q.exec())
            return std::nullopt;
        return q.next();
    };
    std::optional<bool> saved = stored();
    if (saved && *saved)
        return {};
    // Not found yet: the lost session may still be running the COMMIT, or still wait for it.
    // Ended (and waited for), its transaction is committed or rolled back for good.
    if (saved && lost.pid > 0) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_catalog.pg_stat_activity "
                                 "WHERE pid = ? AND CAST(backend_start AS TEXT) = ?"));
        q.addBindValue(lost.pid);
        q.addBindValue(lost.started);
        const bool asked = q.exec();
        const bool ended = asked && (!q.next() || q.value(0).toBool());
        if (!ended)
            return Result<>::failed(unknown);
        saved = stored();
        if (saved && *saved)
            return {};
    }
    if (!saved || lost.pid <= 0)
        return Result<>::failed(unknown);
    return Result<>::failed(lostConnectionMessage(server));
}

} // namespace orvane
