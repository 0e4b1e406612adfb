// The fixtures.
#include "Fixtures.h"

#include "core/Connections.h"
#include "installation/TestInstallation.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Creates a fresh data database in a temporary folder, registers it under the caller's connection
// name and gives tests small helpers to run SQL on it. The ready flag is set only after the folder
// and the open both succeed, so a test can check isReady() before it relies on exec() or count().
DataDatabase::DataDatabase(const QString &connectionName) : m_connection(connectionName)
{
    m_path = m_dir.filePath(QStringLiteral("Quelvar.mdb"));
    if (!m_dir.isValid())
        return;
    const orvane::Result<> opened =
        orvane::test::openDataDatabase(connectionName, m_path, orvane::test::DataDatabase::Fresh);
    if (!opened) {
        qWarning() << opened.message();
        return;
    }
    m_ready = true;
}

DataDatabase::~DataDatabase()
{
    // The destructor body runs before the members are destroyed, so the connection is dropped
    // before QTemporaryDir removes the folder under it.
    orvane::dropConnection(m_connection);
}

QSqlDatabase DataDatabase::db() const
{
    return QSqlDatabase::database(m_connection);
}

bool DataDatabase::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(db());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    return true;
}

int DataDatabase::count(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(db());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    // A query without a row gives -1 like a failed one, which keeps both apart from a real count
    // of 0.
    if (!q.exec() || !q.next()) {
        qWarning() << sql << q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

// The listeners are on loopback; a proxy from the environment must not stand between.
ORVANE_TEST_SETUP
{
    for (const char *name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
}
