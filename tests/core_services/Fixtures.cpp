// The fixtures.
#include "Fixtures.h"

#include "core/Connections.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

DataDatabase::DataDatabase(const QString &connectionName) : m_connection(connectionName)
{
    m_path = m_dir.filePath(QStringLiteral("Quelvar.mdb"));
    if (!m_dir.isValid())
        return;
    const orvane::Result<> created = orvane::createDatabaseFile(m_path, orvane::DatabaseKind::Data);
    if (!created) {
        qWarning() << created.message();
        return;
    }
    const orvane::Result<> opened =
        orvane::openDatabaseFile(connectionName, m_path, orvane::DatabaseKind::Data);
    if (!opened) {
        qWarning() << opened.message();
        return;
    }
    m_ready = true;
}

DataDatabase::~DataDatabase()
{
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
    if (!q.exec() || !q.next()) {
        qWarning() << sql << q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

MessageRecorder::MessageRecorder()
{
    orvane::setMessageHandler([this](const orvane::MessageRequest &request) {
        shown << request;
        if (request.buttons & QMessageBox::Yes)
            return answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
        return QMessageBox::Ok;
    });
}

MessageRecorder::~MessageRecorder()
{
    orvane::setMessageHandler({});
}

QStringList MessageRecorder::texts() const
{
    QStringList list;
    for (const auto &m : shown)
        list << m.text;
    return list;
}

int runTestClass(QObject *test, int argc, char **argv)
{
    static const QStringList withValue = {QStringLiteral("-o"),          QStringLiteral("-maxwarnings"),
                                          QStringLiteral("-eventdelay"), QStringLiteral("-keydelay"),
                                          QStringLiteral("-mousedelay"), QStringLiteral("-seed")};
    QList<char *> kept{argv[0]};
    bool namedAny = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1Char('-'))) {
            kept << argv[i];
            if (withValue.contains(arg) && i + 1 < argc)
                kept << argv[++i];
            continue;
        }
        namedAny = true;
        const QByteArray function = arg.section(QLatin1Char(':'), 0, 0).toLatin1() + "()";
        if (test->metaObject()->indexOfMethod(function.constData()) >= 0)
            kept << argv[i];
    }
    if (namedAny && kept.size() == 1)
        return 0;
    return QTest::qExec(test, int(kept.size()), kept.data());
}
