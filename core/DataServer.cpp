// Opening a data database on a PostgreSQL server through QtSql's QPSQL driver.
#include "DataServer.h"

#include "Connections.h"
#include "schema/SchemaSteps.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

namespace orvane {

namespace {

struct ServerTarget
{
    QString host;
    int port = -1;
    QString database;
    QString user;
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

Result<ServerTarget> parse(const QString &location)
{
    static const QRegularExpression key(QStringLiteral("^[a-z_]+$"));
    ServerTarget t;
    if (location.startsWith(QLatin1String("service="))) {
        t.options << QStringLiteral("service=") + quoted(location.mid(8));
        return t;
    }
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid())
        return Result<ServerTarget>::failed(
            QStringLiteral("The server setting \"%1\" is not a valid address: %2")
                .arg(location, url.errorString()));
    if (!url.password().isEmpty())
        return Result<ServerTarget>::failed(
            QStringLiteral("The server setting holds a password. Remove it: the password belongs in the "
                           "password file of libpq (~/.pgpass or the file PGPASSFILE names)."));
    t.host = url.host();
    t.port = url.port();
    t.database = url.path().mid(1);
    t.user = url.userName();
    const QUrlQuery query(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!key.match(name).hasMatch())
            return Result<ServerTarget>::failed(
                QStringLiteral("The server setting names an unknown option \"%1\".").arg(name));
        if (name == QLatin1String("password"))
            return Result<ServerTarget>::failed(
                QStringLiteral("The server setting holds a password. Remove it: the password belongs in the "
                               "password file of libpq (~/.pgpass or the file PGPASSFILE names)."));
        if (name == QLatin1String("host") && t.host.isEmpty())
            t.host = value;
        else if (name == QLatin1String("port") && t.port < 0)
            t.port = value.toInt();
        else if (name == QLatin1String("dbname") && t.database.isEmpty())
            t.database = value;
        else if (name == QLatin1String("user") && t.user.isEmpty())
            t.user = value;
        else
            t.options << name + QLatin1Char('=') + quoted(value);
    }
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
        return {location, QString()};
    if (t.value().host.isEmpty() && t.value().database.isEmpty())
        return {QStringLiteral("of the service %1").arg(location.mid(8)), QStringLiteral("(of the service)")};
    QString server = t.value().host.isEmpty() ? QStringLiteral("localhost") : t.value().host;
    if (t.value().port > 0)
        server += QLatin1Char(':') + QString::number(t.value().port);
    return {server, t.value().database.isEmpty() ? QStringLiteral("(the user's own)") : t.value().database};
}

QHash<QString, QString> &locations()
{
    static QHash<QString, QString> byConnection;
    return byConnection;
}

QSqlDatabase addServer(const QString &connectionName, const ServerTarget &t)
{
    if (QSqlDatabase::contains(connectionName))
        dropConnection(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!t.host.isEmpty())
        db.setHostName(t.host);
    if (t.port > 0)
        db.setPort(t.port);
    db.setDatabaseName(t.database);
    db.setUserName(t.user);
    // A server that does not answer is reported after a while rather than hanging the window.
    QStringList options = t.options;
    if (!std::any_of(options.cbegin(), options.cend(),
                     [](const QString &o) { return o.startsWith(QLatin1String("connect_timeout=")); }))
        options << QStringLiteral("connect_timeout=10");
    options << QStringLiteral("application_name=orvane");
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
    return Result<>::failed(
        QStringLiteral("The server %1 cannot be reached for the database %2 (%3). Check that "
                       "the server is running and that this workstation reaches it over "
                       "the network, then try again.")
            .arg(n.server, n.database, oneLine));
}

} // namespace

QString serverLocation(const QString &companySetting)
{
    const QString s = companySetting.trimmed();
    if (s.isEmpty() || isUri(s) || s.startsWith(QLatin1String("service=")))
        return s;
    return QStringLiteral("service=") + s;
}

bool isServerLocation(const QString &location)
{
    return isUri(location) || location.startsWith(QLatin1String("service="));
}

QString describeServer(const QString &location)
{
    const Names n = namesOf(location);
    return QStringLiteral("database %1 on server %2").arg(n.database, n.server);
}

Result<> checkServerSetting(const QString &companySetting)
{
    if (companySetting.trimmed().isEmpty())
        return {};
    const Result<ServerTarget> t = parse(serverLocation(companySetting));
    return t ? Result<>() : Result<>::failed(t.message());
}

Result<> connectServerDatabase(const QString &connectionName, const QString &location)
{
    const Result<ServerTarget> t = parse(location);
    if (!t)
        return Result<>::failed(t.message());
    QSqlDatabase db = addServer(connectionName, t.value());
    locations().insert(connectionName, location);
    if (!db.open()) {
        const Result<> why = fromConnectError(db.lastError(), namesOf(location));
        dropConnection(connectionName);
        return why;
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
        dropConnection(connectionName);
        return why;
    };
    if (const Result<> upgraded = schema::upgrade(db, schema::DatabaseFile::Data); !upgraded) {
        if (upgraded.message().contains(QLatin1String(schema::ForeignDatabaseMessage)))
            return refuse(Result<>::failed(
                QStringLiteral(
                    "The database %2 on the server %1 holds the tables of another program. Give the "
                    "company an empty database of its own (createdb), or correct its server setting.")
                    .arg(n.server, n.database)));
        return refuse(
            Result<>::failed(QStringLiteral("The database %2 on the server %1 could not be brought up "
                                            "to date: %3")
                                 .arg(n.server, n.database, upgraded.message())));
    }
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
    const QString name = QStringLiteral("company:server-test");
    const Result<ServerTarget> t = parse(location);
    const Names n = namesOf(location);
    QSqlDatabase db = addServer(name, t.value());
    if (!db.open()) {
        const Result<> why = fromConnectError(db.lastError(), n);
        dropConnection(name);
        return Result<QString>::failed(why.message());
    }
    QString found;
    {
        QSqlQuery q(db);
        QString version;
        if (q.exec(QStringLiteral("SHOW server_version")) && q.next())
            version = q.value(0).toString();
        const int step = schema::currentVersion(db);
        qint64 tables = 0;
        if (q.exec(QStringLiteral(
                "SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()")) &&
            q.next())
            tables = q.value(0).toLongLong();
        qint64 patients = -1;
        if (step > 0 && q.exec(QStringLiteral("SELECT count(*) FROM PATIENT")) && q.next())
            patients = q.value(0).toLongLong();
        if (step > 0)
            found = QStringLiteral(
                        "Connected to the database %1 on the server %2 (PostgreSQL %3): a laboratory's "
                        "data, schema step %4, %5 patients.")
                        .arg(n.database, n.server, version)
                        .arg(step)
                        .arg(patients);
        else if (tables == 0)
            found =
                QStringLiteral("Connected to the database %1 on the server %2 (PostgreSQL %3): it is empty; "
                               "the first login makes the laboratory's tables.")
                    .arg(n.database, n.server, version);
        else
            found = QStringLiteral(
                        "Connected to the database %1 on the server %2 (PostgreSQL %3), but it holds "
                        "the tables of another program: give the company an empty database of its own.")
                        .arg(n.database, n.server, version);
    }
    dropConnection(name);
    return found;
}

bool serverConnectionLost(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid() || db.driverName() != QLatin1String("QPSQL") || !db.isOpen())
        return false;
    QSqlQuery q(db);
    return !q.exec(QStringLiteral("SELECT 1"));
}

bool serverSessionEnded(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QPSQL") || !db.isOpen() || !db.driver())
        return false;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return false;
    PGconn *conn = *static_cast<PGconn *const *>(h.constData());
    if (!conn)
        return true;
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
    if (db.open())
        return {};
    return fromConnectError(db.lastError(), namesOf(locations().value(connectionName)));
}

} // namespace orvane
