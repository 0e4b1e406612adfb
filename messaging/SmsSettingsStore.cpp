// SMS_SET read and written by name; its column order stays as older programs read it.
#include "SmsSettingsStore.h"

#include "core/BoundQuery.h"
#include "core/SqlDialect.h"
#include "core/UnitOfWork.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantList>

namespace orvane {

namespace {

// Loads the first SMS_SET row, saves chosen columns of it, and converts between a port number and
// its text in a port list. Saving counts the rows inside its unit of work, then either inserts a
// whole row or updates just the columns the change carries. An absent value therefore becomes Null
// in a new row but leaves an existing one alone. A value that is present but empty is written as
// an empty text.
QVariant textOrNull(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant(QMetaType::fromType<QString>());
}

} // namespace

Result<SmsSettings> SmsSettingsStore::load() const
{
    QSqlQuery q(m_db);
    const Result<> read = execBound(
        q, QStringLiteral("SELECT S.port, S.settings, S.sign, S.msgcenter, S.emailbody, S.modemdevice "
                          "FROM SMS_SET S ORDER BY %1 LIMIT 1")
               .arg(dialectOf(m_db).insertionOrder(QStringLiteral("S"))));
    if (!read)
        return read;
    SmsSettings s;
    if (!q.next())
        return s;
    // Tells a row full of Nulls from an empty table, which would otherwise read the same.
    s.exists = true;
    // Tested first because toInt() on a Null gives 0, which would look like a stored port.
    if (!q.value(0).isNull())
        s.port = q.value(0).toInt();
    s.settings = columnText(q, 1);
    s.sign = columnText(q, 2);
    s.msgcenter = columnText(q, 3);
    s.emailbody = columnText(q, 4);
    // A device of blanks alone becomes empty and so counts as no modem.
    s.modemdevice = columnText(q, 5).trimmed();
    return s;
}

Result<> SmsSettingsStore::save(const SmsSettingsChange &change) const
{
    UnitOfWork unit(m_db);
    if (!unit.ok())
        return unit.status();
    QSqlQuery q(m_db);
    if (const Result<> counted = execBound(q, QStringLiteral("SELECT COUNT(*) FROM SMS_SET")); !counted)
        return counted;
    const bool exists = q.next() && q.value(0).toLongLong() > 0;
    // The count has been read; the statement is closed before the query is used again and the unit
    // commits.
    q.finish();
    if (!exists) {
        const QVariant port = change.port ? QVariant(*change.port) : QVariant(QMetaType::fromType<int>());
        if (const Result<> inserted = execBound(
                q,
                QStringLiteral(
                    "INSERT INTO SMS_SET (port, settings, sign, msgcenter, emailbody, modemdevice) "
                    "VALUES (?, ?, ?, ?, ?, ?)"),
                {port, textOrNull(change.settings), textOrNull(change.sign), textOrNull(change.msgcenter),
                 textOrNull(change.emailbody), textOrNull(change.modemdevice)});
            !inserted)
            return inserted;
        return unit.commit();
    }
    QStringList assignments;
    QVariantList values;
    // Adds column and value together, since the values are bound by position. A change with port 3
    // and sign "Lab" gives "port = ?, sign = ?" with 3 and "Lab". The column names are literals
    // from the calls below, never input.
    auto set = [&](const char *column, const QVariant &value) {
        assignments << QLatin1String(column) + QStringLiteral(" = ?");
        values << value;
    };
    if (change.port)
        set("port", *change.port);
    if (change.settings)
        set("settings", *change.settings);
    if (change.sign)
        set("sign", *change.sign);
    if (change.msgcenter)
        set("msgcenter", *change.msgcenter);
    if (change.emailbody)
        set("emailbody", *change.emailbody);
    if (change.modemdevice)
        set("modemdevice", *change.modemdevice);
    // An UPDATE without assignments would be invalid SQL, so an empty change on an existing row
    // just ends the unit.
    if (assignments.isEmpty())
        return unit.commit();
    // One row is all the table should hold; every reader takes the first.
    if (const Result<> updated = execBound(
            q, QStringLiteral("UPDATE SMS_SET SET ") + assignments.join(QStringLiteral(", ")), values);
        !updated)
        return updated;
    return unit.commit();
}

std::optional<int> SmsSettingsStore::portOf(const QString &portText)
{
    // Anchored at the start only, so text after the number is ignored: "com12 - Modem" gives 12,
    // "ttyUSB0" nothing. At most four digits are captured, so toInt() cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^\\s*COM\\s*(\\d{1,4})"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = digits.match(portText);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

QString SmsSettingsStore::portText(const std::optional<int> &port)
{
    // portOf() reads this form back: 3 gives "COM 3", which gives 3.
    return port ? QStringLiteral("COM %1").arg(*port) : QString();
}

} // namespace orvane
