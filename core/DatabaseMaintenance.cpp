// Compact and repair through VACUUM INTO a temporary file and an atomic rename.
#include "DatabaseMaintenance.h"

#include "Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>

namespace orvane {

namespace {
class ScratchConnection
{
public:
    explicit ScratchConnection(const QString &path)
        : m_name(QStringLiteral("maintenance:") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        m_open = db.open();
    }
    ~ScratchConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool open() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
};
} // namespace

bool isDamagedDatabaseError(const QString &nativeErrorCode)
{
    // SQLITE_CORRUPT (11) and SQLITE_NOTADB (26).
    const int code = nativeErrorCode.toInt() & 0xff;
    return code == 11 || code == 26;
}

Result<QString> CopyDamagedFileAside(const QString &databasePath)
{
    const QString copy = databasePath + QStringLiteral(".damaged-") +
                         Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (QFile::exists(copy) || !QFile::copy(databasePath, copy))
        return Result<QString>::failure(QStringLiteral("Could not copy %1 to %2.").arg(databasePath, copy));
    return copy;
}

Outcome CompactAndRepairDatabase(const QString &databasePath)
{
    if (!QFileInfo::exists(databasePath))
        return Outcome::failure(QStringLiteral("Could not find file '%1'.").arg(databasePath));
    const QString temporary = QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("chngMe.mdb"));
    QFile::remove(temporary);
    {
        ScratchConnection source(databasePath);
        if (!source.open())
            return Outcome::failure(source.db().lastError().text());
        QSqlQuery q(source.db());
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(temporary);
        if (!q.exec()) {
            QFile::remove(temporary);
            return Outcome::failure(q.lastError().text());
        }
    }
    {
        ScratchConnection copy(temporary);
        QSqlQuery q(copy.db());
        if (!copy.open() || !q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next() ||
            q.value(0).toString() != QLatin1String("ok")) {
            const QString message = q.lastError().text();
            QFile::remove(temporary);
            return Outcome::failure(
                QStringLiteral("The compacted copy failed its integrity check. %1").arg(message).trimmed());
        }
        // The copy carries no WAL; the live file's WAL and shared memory must not outlive it.
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    // rename(2) replaces the original in one step: there is no moment without a database.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(databasePath).constData()) != 0) {
        QFile::remove(temporary);
        return Outcome::failure(QStringLiteral("Could not replace %1 with the compacted copy.").arg(databasePath));
    }
    QFile::remove(databasePath + QStringLiteral("-wal"));
    QFile::remove(databasePath + QStringLiteral("-shm"));
    return {};
}

} // namespace orvane
