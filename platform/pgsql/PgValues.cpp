// Placeholders, bound values, column values and connection parameters in libpq's texts.
#include "PgValues.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <QUuid>

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace orvane::pgsql {

namespace {

// The server's type numbers (pg_type.oid) that read as something other than text. The reg* types
// (regproc, regclass ...) are names, read as the text the server sends, as psql shows them.
enum TypeOid : unsigned int {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
    Xid8Oid = 5069,
};

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The end (one past) of a dollar-quoting tag starting at `at` ("$$" or "$name$"), or -1.
qsizetype dollarTagEnd(const QString &sql, qsizetype at)
{
    qsizetype i = at + 1;
    if (i < sql.size() && (sql[i].isLetter() || sql[i] == QLatin1Char('_')))
        while (i < sql.size() && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_')))
            ++i;
    return i < sql.size() && sql[i] == QLatin1Char('$') ? i + 1 : -1;
}

template <typename Number> QByteArray shortestText(Number n)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, n);
    return error == std::errc() ? QByteArray(text, end - text) : QByteArray::number(double(n), 'g', 17);
}

QByteArray floatingText(double d)
{
    if (std::isnan(d))
        return QByteArrayLiteral("NaN");
    if (std::isinf(d))
        return d < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity");
    return shortestText(d);
}

// libpq's quoting of a value in a connection string.
QString quotedOption(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// The connect options as libpq's own "key=value" text: the ";" between them made blanks (those
// inside a quoted value stay).
QString optionsText(const QString &options)
{
    QString text;
    text.reserve(options.size());
    bool quoted = false;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QChar c = options[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < options.size()) {
            text += c;
            text += options[++i];
            continue;
        }
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        text += !quoted && c == QLatin1Char(';') ? QLatin1Char(' ') : c;
    }
    return text;
}

// The placeholders outside quotes, identifiers and comments counted and, with `out`, numbered.
int scanPlaceholders(const QString &sql, QString *out)
{
    if (out)
        out->reserve(sql.size() + 16);
    int n = 0;
    const qsizetype size = sql.size();
    qsizetype i = 0;
    auto copyUntil = [&](qsizetype end) {
        if (out)
            *out += QStringView(sql).sliced(i, end - i);
        i = end;
    };
    while (i < size) {
        const QChar c = sql[i];
        if (c == QLatin1Char('?')) {
            ++n;
            if (out)
                *out += QLatin1Char('$') + QString::number(n);
            ++i;
        } else if (c == QLatin1Char('\'')) {
            // E'...' takes backslash escapes; a plain string only doubled quotes.
            const bool escapes = i > 0 &&
                                 (sql[i - 1] == QLatin1Char('E') || sql[i - 1] == QLatin1Char('e')) &&
                                 (i < 2 || !isIdentifierChar(sql[i - 2]));
            qsizetype j = i + 1;
            while (j < size) {
                if (escapes && sql[j] == QLatin1Char('\\')) {
                    j += 2;
                    continue;
                }
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < size && sql[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            copyUntil(std::min(j, size));
        } else if (c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < size &&
                   !(sql[j] == QLatin1Char('"') && (j + 1 >= size || sql[j + 1] != QLatin1Char('"'))))
                j += sql[j] == QLatin1Char('"') ? 2 : 1;
            copyUntil(std::min(j + 1, size));
        } else if (c == QLatin1Char('-') && i + 1 < size && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            copyUntil(end < 0 ? size : end);
        } else if (c == QLatin1Char('/') && i + 1 < size && sql[i + 1] == QLatin1Char('*')) {
            int depth = 0;
            qsizetype j = i;
            do {
                if (sql[j] == QLatin1Char('/') && j + 1 < size && sql[j + 1] == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else if (sql[j] == QLatin1Char('*') && j + 1 < size && sql[j + 1] == QLatin1Char('/')) {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            } while (depth > 0 && j < size);
            copyUntil(std::min(j, size));
        } else if (c == QLatin1Char('$') && (i == 0 || !isIdentifierChar(sql[i - 1]))) {
            const qsizetype tagEnd = dollarTagEnd(sql, i);
            if (tagEnd < 0) {
                copyUntil(i + 1);
                continue;
            }
            const QStringView tag = QStringView(sql).sliced(i, tagEnd - i);
            const qsizetype close = sql.indexOf(tag, tagEnd);
            copyUntil(close < 0 ? size : close + tag.size());
        } else {
            copyUntil(i + 1);
        }
    }
    return n;
}

// The statement as a message names it: on one line, a long one cut.
QString shownStatement(const QString &statement)
{
    constexpr qsizetype Longest = 200;
    const QString line = statement.simplified();
    return line.size() > Longest ? line.left(Longest) + QStringLiteral(" ...") : line;
}

// A NUMERIC, float4 or float8 as a double; NaN and the infinities by their words.
QVariant floatingValue(QByteArrayView text)
{
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (ok)
        return d;
    if (text.compare("NaN", Qt::CaseInsensitive) == 0)
        return std::nan("");
    if (text.compare("Infinity", Qt::CaseInsensitive) == 0)
        return HUGE_VAL;
    if (text.compare("-Infinity", Qt::CaseInsensitive) == 0)
        return -HUGE_VAL;
    return QVariant(QMetaType::fromType<double>());
}

// A NUMERIC's whole part under an integer policy, its fraction dropped as Qt's drivers drop it,
// read from the text so that no digit goes through a double; one that does not fit (or NaN, an
// infinity) is a null of the policy's type, never a number it is not.
QVariant wholePart(QByteArrayView text, QSql::NumericalPrecisionPolicy policy)
{
    const qsizetype point = text.indexOf('.');
    bool ok = false;
    const qlonglong whole = (point < 0 ? text : text.first(point)).toLongLong(&ok);
    if (policy == QSql::LowPrecisionInt64)
        return ok ? QVariant(whole) : QVariant(QMetaType::fromType<qlonglong>());
    if (!ok || whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return QVariant(QMetaType::fromType<int>());
    return int(whole);
}

// "HH:mm:ss" with up to six digits of a second's fraction, to the millisecond.
QTime timeOfDay(QByteArrayView text)
{
    return QTime::fromString(QString::fromLatin1(text.first(std::min<qsizetype>(text.size(), 12))),
                             Qt::ISODateWithMs);
}

} // namespace

QByteArray numberedPlaceholders(const QString &sql, int *count)
{
    QString out;
    const int n = scanPlaceholders(sql, &out);
    if (count)
        *count = n;
    return out.toUtf8();
}

int placeholderCount(const QString &sql)
{
    return scanPlaceholders(sql, nullptr);
}

QString valueCountMessage(const QString &statement, int placeholders, qsizetype given)
{
    return QStringLiteral("The statement has %1 placeholders but was given %2 values; it was not run: %3")
        .arg(placeholders)
        .arg(given)
        .arg(shownStatement(statement));
}

QString nulTextMessage(const QString &statement, qsizetype value)
{
    return QStringLiteral("Value %1 of the statement is a text with a NUL character (code 0), which the "
                          "data cannot hold; the statement was not run, nothing of it was stored: %2")
        .arg(value + 1)
        .arg(shownStatement(statement));
}

QString failedStatementMessage(const QString &failure, const QString &statement)
{
    const QString shown = shownStatement(statement);
    if (failure.contains(shown)) // a refusal of the driver's, which names it already
        return failure;
    return QStringLiteral("%1; the statement that failed: %2").arg(failure, shown);
}

std::optional<QByteArray> parameterText(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString &s = *static_cast<const QString *>(value.constData());
        if (s.isNull())
            return std::nullopt;
        return s.toUtf8();
    }
    case QMetaType::QByteArray: {
        const QByteArray &b = *static_cast<const QByteArray *>(value.constData());
        if (b.isNull())
            return std::nullopt;
        return QByteArrayLiteral("\\x") + b.toHex(); // bytea's hex input form
    }
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
        return QByteArray::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QByteArray::number(value.toULongLong());
    case QMetaType::Double:
        return floatingText(value.toDouble());
    case QMetaType::Float: {
        const float f = value.toFloat();
        return std::isfinite(f) ? shortestText(f) : floatingText(f);
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (!d.isValid())
            return std::nullopt;
        return d.toString(Qt::ISODate).toLatin1();
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        if (!t.isValid())
            return std::nullopt;
        return t.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return std::nullopt;
        // In UTC, as the session's times are: a `timestamp` column drops an offset, so a local
        // time sent with its own would be stored as its wall time and read back hours off.
        return dt.toUTC().toString(Qt::ISODateWithMs).toLatin1();
    }
    case QMetaType::QUuid: {
        const QUuid u = value.toUuid();
        return u.toString(QUuid::WithoutBraces).toLatin1();
    }
    default:
        return value.toString().toUtf8();
    }
}

ParameterTexts parameterTexts(const QList<QVariant> &values)
{
    ParameterTexts p;
    p.texts.reserve(size_t(values.size()));
    p.pointers.reserve(size_t(values.size()));
    for (const QVariant &v : values) {
        p.texts.push_back(parameterText(v));
        // libpq sends a text parameter up to its first NUL (it takes no length for texts).
        if (p.nulAt < 0 && p.texts.back() && p.texts.back()->contains('\0'))
            p.nulAt = qsizetype(p.texts.size()) - 1;
        p.pointers.push_back(p.texts.back() ? p.texts.back()->constData() : nullptr);
    }
    return p;
}

QMetaType columnType(unsigned int oid)
{
    switch (oid) {
    case BoolOid:
        return QMetaType::fromType<bool>();
    case Int8Oid:
        return QMetaType::fromType<qlonglong>();
    case Xid8Oid:
        return QMetaType::fromType<qulonglong>(); // unsigned 64-bit
    case Int2Oid:
    case Int4Oid:
        return QMetaType::fromType<int>();
    case OidOid:
    case XidOid:
    case CidOid:
        return QMetaType::fromType<uint>(); // unsigned 32-bit numbers on the server
    case NumericOid:
    case Float4Oid:
    case Float8Oid:
        return QMetaType::fromType<double>();
    case DateOid:
        return QMetaType::fromType<QDate>();
    case TimeOid:
    case TimeTzOid:
        return QMetaType::fromType<QTime>();
    case TimestampOid:
    case TimestampTzOid:
        return QMetaType::fromType<QDateTime>();
    case ByteaOid:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

QVariant columnValue(unsigned int oid, const char *text, int length, QSql::NumericalPrecisionPolicy policy)
{
    if (!text)
        return QVariant(columnType(oid));
    const QByteArrayView bytes(text, length);
    switch (oid) {
    case BoolOid:
        return length > 0 && text[0] == 't';
    case Int8Oid:
        return bytes.toLongLong();
    case Xid8Oid:
        return bytes.toULongLong();
    case Int2Oid:
    case Int4Oid:
        return bytes.toInt();
    case OidOid:
    case XidOid:
    case CidOid:
        return bytes.toUInt();
    case NumericOid:
        if (policy == QSql::HighPrecision)
            return QString::fromLatin1(bytes); // every digit the server has
        if (policy == QSql::LowPrecisionInt32 || policy == QSql::LowPrecisionInt64)
            return wholePart(bytes, policy);
        return floatingValue(bytes);
    case Float4Oid:
    case Float8Oid:
        return floatingValue(bytes);
    case DateOid:
        return QDate::fromString(QString::fromLatin1(bytes), Qt::ISODate);
    case TimeOid:
        return timeOfDay(bytes);
    case TimeTzOid: {
        // "10:00:00+05:30": the time of day in UTC, as the session gives its times.
        const qsizetype sign = std::max(bytes.lastIndexOf('+'), bytes.lastIndexOf('-'));
        const QTime time = timeOfDay(sign < 0 ? bytes : bytes.first(sign));
        if (sign < 0 || !time.isValid())
            return time;
        int offset = 0;
        int unit = 3600;
        for (const QByteArray &part : bytes.sliced(sign + 1).toByteArray().split(':')) {
            bool ok = false;
            offset += unit * part.toInt(&ok);
            if (!ok || unit < 1)
                return QTime();
            unit /= 60;
        }
        return time.addSecs(bytes[sign] == '+' ? -offset : offset);
    }
    case TimestampOid:
    case TimestampTzOid: {
        // The session runs in UTC: a value without an offset is a UTC one.
        QString s = QString::fromLatin1(bytes);
        const QStringView time = QStringView(s).sliced(std::min<qsizetype>(11, s.size()));
        if (!time.contains(QLatin1Char('+')) && !time.contains(QLatin1Char('-')) &&
            !s.endsWith(QLatin1Char('Z')))
            s += QLatin1Char('Z');
        return QDateTime::fromString(s, Qt::ISODateWithMs);
    }
    case ByteaOid: {
        size_t size = 0;
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        if (!raw)
            return QVariant(QMetaType::fromType<QByteArray>());
        QByteArray b(reinterpret_cast<const char *>(raw), qsizetype(size));
        PQfreemem(raw);
        return b;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

QByteArray ConnectionParameters::key() const
{
    QByteArray k;
    for (qsizetype i = 0; i < keywords.size(); ++i)
        k += keywords.at(i) + '=' + values.at(i) + '\n';
    return k;
}

ConnectionParameters connectionParameters(const QString &database, const QString &user,
                                          const QString &password, const QString &host, int port,
                                          const QString &connectOptions)
{
    QStringList parts;
    if (!host.isEmpty())
        parts << QStringLiteral("host=") + quotedOption(host);
    if (!database.isEmpty())
        parts << QStringLiteral("dbname=") + quotedOption(database);
    if (!user.isEmpty())
        parts << QStringLiteral("user=") + quotedOption(user);
    if (!password.isEmpty())
        parts << QStringLiteral("password=") + quotedOption(password);
    if (port != -1)
        parts << QStringLiteral("port=") + quotedOption(QString::number(port));
    if (!connectOptions.trimmed().isEmpty())
        parts << optionsText(connectOptions);

    ConnectionParameters p;
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(parts.join(QLatin1Char(' ')).toUtf8().constData(), &error);
    if (!options) {
        p.error = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory");
        PQfreemem(error);
        return p;
    }
    QByteArray sessionOptions;
    bool service = false;
    for (const PQconninfoOption *o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QByteArray key(o->keyword);
        if (key == "options") {
            sessionOptions = o->val;
            continue;
        }
        if (key == "client_encoding")
            continue;
        service = service || key == "service";
        p.keywords << key;
        p.values << QByteArray(o->val);
    }
    PQconninfoFree(options);
    // Texts in UTF-8, dates read back in ISO form and times in UTC, whatever the server's defaults.
    // A service's own options (pg_service.conf) would give way to any given here: with a service,
    // the settings are statements of the new session instead.
    p.keywords << QByteArrayLiteral("client_encoding");
    p.values << QByteArrayLiteral("UTF8");
    if (service) {
        if (!sessionOptions.isEmpty()) {
            p.keywords << QByteArrayLiteral("options");
            p.values << sessionOptions;
        }
        p.settingsSql = QByteArrayLiteral("SET DateStyle TO ISO; SET TimeZone TO 'UTC'");
        return p;
    }
    if (!sessionOptions.isEmpty())
        sessionOptions += ' ';
    sessionOptions += "-c DateStyle=ISO -c TimeZone=UTC";
    p.keywords << QByteArrayLiteral("options");
    p.values << sessionOptions;
    return p;
}

} // namespace orvane::pgsql
