/*
 * Reads rows straight from the SQLite connection beneath a Qt database and hands them one at a
 * time to a callback. forEachFileRow checks and converts the values, prepares the statement, binds
 * and steps it; the FileRow it passes on is a view of the statement's current row, so what it
 * shows changes with each step. SQLite's failures are turned into QSqlError, the form in which the
 * error helpers take them.
 */
#include "FileRows.h"

#include "BoundQuery.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <memory>

namespace orvane {

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    // The type name is compared before the cast because each driver puts its own kind of handle in
    // the variant. Without a driver, or with another database's handle, the result is null.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool FileRow::isNull(int column) const
{
    // Ask this before reading the column in another form: once SQLite has converted a value, its
    // reported type is undefined.
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 FileRow::integer(int column) const
{
    // A NULL column reads as 0 here; only isNull tells the two apart.
    return sqlite3_column_int64(m_statement, column);
}

QByteArrayView FileRow::utf8(int column) const
{
    // The text is fetched before its length, since fetching may convert the value to UTF-8 and the
    // length must be that of the converted text. The view points into SQLite's own memory and ends
    // with the next step; text() makes a copy that may be kept.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, text ? sqlite3_column_bytes(m_statement, column) : 0);
}

QString FileRow::text(int column) const
{
    return QString::fromUtf8(utf8(column));
}

QVariant FileRow::value(int column) const
{
    // The case follows the type of the value stored in this row, not the column's declared type,
    // so one column can give different types from row to row.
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
        // The length comes in bytes and a QChar takes two: "abc" is 6 bytes, hence 3 characters.
        return QVariant(QString(static_cast<const QChar *>(sqlite3_column_text16(m_statement, column)),
                                sqlite3_column_bytes16(m_statement, column) / 2));
    }
}

QSqlError fileError(sqlite3 *handle, const char *doing, QSqlError::ErrorType type, int code)
{
    // SQLite keeps only the message of the connection's latest failure, so build this before
    // making another call on the handle.
    return QSqlError(QString::fromLatin1(doing), QString::fromUtf8(sqlite3_errmsg(handle)), type,
                     QString::number(code));
}

int bindAsTheDriver(sqlite3_stmt *statement, int index, const QVariant &v)
{
    // Null as the driver takes it: no value, or a null text, bytes, date or time inside one.
    bool null = v.isNull();
    // QVariant::isNull does not look inside the value it holds, so a null QString in a variant
    // would otherwise be bound as empty text.
    switch (v.metaType().id()) {
    case QMetaType::QString:
        null = null || static_cast<const QString *>(v.constData())->isNull();
        break;
    case QMetaType::QByteArray:
        null = null || static_cast<const QByteArray *>(v.constData())->isNull();
        break;
    case QMetaType::QDateTime:
        null = null || static_cast<const QDateTime *>(v.constData())->isNull();
        break;
    case QMetaType::QDate:
        null = null || static_cast<const QDate *>(v.constData())->isNull();
        break;
    case QMetaType::QTime:
        null = null || static_cast<const QTime *>(v.constData())->isNull();
        break;
    default:
        break;
    }
    if (null)
        return sqlite3_bind_null(statement, index);
    switch (v.metaType().id()) {
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(v.constData());
        // SQLITE_STATIC makes no copy: the variant must stay alive and unchanged until the
        // statement is finalized.
        return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, v.toDouble());
    case QMetaType::UInt:
    // An unsigned value such as 3000000000 does not fit a 32-bit int, so it goes in as 64 bits.
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, v.toLongLong());
    case QMetaType::QString: {
        // The text lives as long as the value.
        const auto *text = static_cast<const QString *>(v.constData());
        return sqlite3_bind_text16(statement, index, text->utf16(), int(text->size() * 2), SQLITE_STATIC);
    }
    default: {
        // This text is a local that ends with the return, so SQLite must take its own copy
        // (SQLITE_TRANSIENT). A time of five past two is bound as "14:05:00.000".
        const QString text =
            v.metaType().id() == QMetaType::QDateTime
                ? v.toDateTime().toString(Qt::ISODateWithMs)
                : (v.metaType().id() == QMetaType::QTime ? v.toTime().toString(u"hh:mm:ss.zzz")
                                                         : v.toString());
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }
    }
}

Result<> forEachFileRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                        const std::function<bool(const FileRow &)> &perRow)
{
    sqlite3 *handle = sqliteHandle(db);
    const QSqlDriver *driver = db.driver();
    if (!handle)
        return Result<>::failed(QStringLiteral("The laboratory's data file is not open; nothing was read."));
    if (const QString refused = refusedValues(sql, values); !refused.isEmpty())
        return Result<>::failed(refused);
    // Bound texts are not copied: their values live until the statement is finalized.
    QVariantList bound;
    bound.reserve(values.size());
    for (const QVariant &v : values)
        bound << boundValue(v);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (const int code = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &raw, nullptr);
        code != SQLITE_OK)
        return Result<>::failed(statementFailed(
            driver, fileError(handle, "Unable to execute statement", QSqlError::StatementError, code), sql));
    // Declared after `bound`, so it is destroyed first: the statement is finalized on every return
    // before the values it points to go.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);
    // SQLite numbers parameters from 1, the list from 0.
    for (qsizetype i = 0; i < bound.size(); ++i)
        if (const int code = bindAsTheDriver(raw, int(i) + 1, bound.at(i)); code != SQLITE_OK)
            return Result<>::failed(statementFailed(
                driver, fileError(handle, "Unable to bind parameters", QSqlError::StatementError, code),
                sql));
    const FileRow row(raw);
    int code = SQLITE_ROW;
    // A callback that returns false ends the reading early, and that counts as success.
    while ((code = sqlite3_step(raw)) == SQLITE_ROW)
        if (!perRow(row))
            return {};
    if (code == SQLITE_DONE)
        return {};
    // Whatever stopped the steps, rows or not, what failed is a read.
    return rowsEnded(driver, fileError(handle, "Unable to fetch row", QSqlError::ConnectionError, code));
}

} // namespace orvane
