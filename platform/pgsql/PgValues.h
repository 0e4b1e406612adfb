// The texts libpq sends and receives for the driver: placeholders, bound values, column values and
// the connection's parameters.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtSql/qtsqlglobal.h>

#include <optional>
#include <vector>

namespace orvane::pgsql {

// The statement with each "?" outside quotes, identifiers and comments numbered as the server
// wants it ("$1", "$2" ...), in UTF-8; `count` takes how many there were.
QByteArray numberedPlaceholders(const QString &sql, int *count = nullptr);
int placeholderCount(const QString &sql);

// Why a statement is not run with the values it was given, worded the same on both engines: their
// count is not its placeholders', or a text holds a NUL, which a server's text cannot (libpq sends a
// text up to its first NUL: the rest would be lost without a word). Value numbers count from 0.
QString valueCountMessage(const QString &statement, int placeholders, qsizetype given);
QString nulTextMessage(const QString &statement, qsizetype value);
// A database's own words for a failure, with the statement they are about: among statements sent
// together they do not say which one failed. A text that names it already stays as it is.
QString failedStatementMessage(const QString &failure, const QString &statement);

// A bound value as the server's text for it, sent without a type so that the statement's own
// context decides it, as for a literal; nothing for SQL NULL (a null variant, or a null string,
// byte array, date or time inside one).
std::optional<QByteArray> parameterText(const QVariant &value);

// A statement's values as libpq takes them: their texts, and a pointer to each (null for NULL) into
// `texts`, which must stay as it is while they are used. `nulAt`: the first value whose text holds a
// NUL (the statement is then not to be sent), or -1.
struct ParameterTexts
{
    std::vector<std::optional<QByteArray>> texts;
    std::vector<const char *> pointers;
    qsizetype nulAt = -1;
};
ParameterTexts parameterTexts(const QList<QVariant> &values);

// What a column of the server's type `oid` reads as, and its value from the server's text
// (`length` bytes); a null is a null variant of that type. A NUMERIC reads as the query's precision
// policy asks, as Qt's drivers read it: a text of every digit (HighPrecision), its whole part
// (LowPrecisionInt32, LowPrecisionInt64) or a double; its column says double whatever the policy.
QMetaType columnType(unsigned int oid);
QVariant columnValue(unsigned int oid, const char *text, int length,
                     QSql::NumericalPrecisionPolicy = QSql::LowPrecisionDouble);

// The keywords and values of libpq's connection call, from what QSqlDatabase holds: the database,
// user, password, host and port where set, then every "key=value" of the connect options
// (separated by ";", values quoted in libpq's way where they need it). The driver's own session
// settings (UTF-8, ISO dates, UTC) come last, merged into any "options" given; for a service of
// pg_service.conf, whose own options they would replace, the dates and times are statements to run.
struct ConnectionParameters
{
    QList<QByteArray> keywords;
    QList<QByteArray> values;
    QByteArray settingsSql; // for a new session, when not empty
    QString error;          // an option that is not "key=value"
    // One text for the whole, the same for the same parameters: what an idle session is kept by.
    QByteArray key() const;
};
ConnectionParameters connectionParameters(const QString &database, const QString &user,
                                          const QString &password, const QString &host, int port,
                                          const QString &connectOptions);

} // namespace orvane::pgsql
