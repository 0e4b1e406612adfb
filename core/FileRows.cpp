#include "FileRows.h"

#include "BoundQuery.h"

#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <memory>

namespace orvane {

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool FileRow::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 FileRow::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QByteArrayView FileRow::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, text ? sqlite3_column_bytes(m_statement, column) : 0);
}

QString FileRow::text(int column) const
{
    return QString::fromUtf8(utf8(column));
}

QVariant FileRow::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                                   sqlite3_column_bytes(m_statement, column)));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QVariant(text(column));
    }
}

namespace {

// The driver's words for a statement SQLite refused or a row it could not give, so that the failure
// reads as one through the driver does.
QSqlError fileError(sqlite3 *handle, const char *doing, QSqlError::ErrorType type, int code)
{
    return QSqlError(QString::fromLatin1(doing), QString::fromUtf8(sqlite3_errmsg(handle)), type,
                     QString::number(code));
}

// Binds as the driver does for the values a read passes: texts, whole numbers, reals, Null.
int bindValue(sqlite3_stmt *statement, int index, const QVariant &stored, QList<QByteArray> &kept)
{
    const QVariant v = boundValue(stored);
    if (v.isNull())
        return sqlite3_bind_null(statement, index);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return sqlite3_bind_int64(statement, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, v.toDouble());
    case QMetaType::QByteArray:
        kept.append(v.toByteArray());
        return sqlite3_bind_blob(statement, index, kept.last().constData(), int(kept.last().size()),
                                 SQLITE_STATIC);
    default:
        kept.append(v.toString().toUtf8());
        return sqlite3_bind_text(statement, index, kept.last().constData(), int(kept.last().size()),
                                 SQLITE_STATIC);
    }
}

} // namespace

Result<> forEachFileRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                        const std::function<bool(const FileRow &)> &perRow)
{
    sqlite3 *handle = sqliteHandle(db);
    const QSqlDriver *driver = db.driver();
    if (!handle)
        return Result<>::failed(QStringLiteral("The statement needs a data file: %1").arg(sql));
    if (const QString refused = refusedValues(sql, values); !refused.isEmpty())
        return Result<>::failed(refused);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (const int code = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &raw, nullptr);
        code != SQLITE_OK)
        return Result<>::failed(statementFailed(
            driver, fileError(handle, "Unable to execute statement", QSqlError::StatementError, code), sql));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);
    QList<QByteArray> kept;
    kept.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        if (const int code = bindValue(raw, int(i) + 1, values.at(i), kept); code != SQLITE_OK)
            return Result<>::failed(statementFailed(
                driver, fileError(handle, "Unable to bind parameters", QSqlError::StatementError, code),
                sql));
    const FileRow row(raw);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(raw)) == SQLITE_ROW)
        if (!perRow(row))
            return {};
    if (code == SQLITE_DONE)
        return {};
    // Whatever stopped the steps, rows or not, what failed is a read.
    return rowsEnded(driver, fileError(handle, "Unable to fetch row", QSqlError::ConnectionError, code));
}

} // namespace orvane
