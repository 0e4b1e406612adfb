// Data databases of a test run on the test server: one per data file path, made when the file is.
#include "TestServer.h"

#include "core/Connections.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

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

QSqlDatabase admin()
{
    const QString name = QStringLiteral("test:server-admin");
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    QStringList options;
    for (auto [key, value] : serverKeys().asKeyValueRange())
        options << key + QLatin1Char('=') + value;
    db.setConnectOptions(options.join(QLatin1Char(';')));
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

// The databases this process made: its own to drop when its tests end (another process that
// opens one of them, a second writer, finds it made and leaves it).
QStringList &madeHere()
{
    static QStringList made;
    return made;
}

QString recreate(const QString &database, bool fresh)
{
    QSqlQuery q(admin());
    if (fresh)
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
    if (q.exec(QStringLiteral("CREATE DATABASE %1").arg(database))) {
        if (!madeHere().contains(database))
            madeHere() << database;
    } else if (q.lastError().nativeErrorCode() != QLatin1String("42P04")) {
        qFatal("cannot make the test database %s: %s", qPrintable(database),
               qPrintable(q.lastError().text()));
    }
    return serverDatabaseLocation(database);
}

} // namespace

void useTestServerWhenSet()
{
    if (onTestServer())
        setDataDatabaseRedirect(
            [](const QString &path, bool fresh) { return recreate(databaseFor(path), fresh); });
}

void dropTestServerDatabases()
{
    if (!onTestServer())
        return;
    QSqlQuery q(admin());
    for (const QString &database : std::as_const(madeHere()))
        if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database)))
            qWarning("the test database %s stays: %s", qPrintable(database),
                     qPrintable(q.lastError().text()));
    madeHere().clear();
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
    return recreate(databaseFor(label + QUuid::createUuid().toString()), true);
}

QString onServerAdmin(const QString &sql)
{
    QSqlQuery q(admin());
    return q.exec(sql) ? QString() : q.lastError().text();
}

} // namespace orvane::test
