// Reading the rows of list screens.
#include "ListRows.h"

#include "BoundQuery.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orvane {

namespace {

// A value as the list shows it, as QVariant::toString gives it; numbers and texts, most of a
// list's values, without the general conversion.
QString cellText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // The casts below rest on typeId: constData points at exactly the type it names. Other types,
    // such as doubles, take the general conversion.
    switch (value.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString *>(value.constData());
    case QMetaType::LongLong:
        return QString::number(*static_cast<const qlonglong *>(value.constData()));
    case QMetaType::Int:
        return QString::number(*static_cast<const int *>(value.constData()));
    default:
        return value.toString();
    }
}

} // namespace

Result<QList<QStringList>> readRows(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (Result<> o = readBound(q, sql, values); !o)
        return o;
    QList<QStringList> rows;
    // Counted once after the query has run; all its rows have the same columns.
    const int columns = q.record().count();
    const Result<> read = forEachRow(q, [&] {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(cellText(q.value(c)));
        rows.append(std::move(row));
    });
    // Rows gathered before a failure are dropped, so a caller never takes part of a list for the
    // whole.
    if (!read)
        return read;
    return rows;
}

void PatientTexts::read(const QSqlQuery &q, qint32 patientId)
{
    // `m_read` is needed because `m_patientId` starts at 0, and a first row of patient 0 would
    // otherwise pass as read already. Only the last patient is kept: rows of patients 5, 5, 7, 5
    // read the texts three times.
    if (m_read && patientId == m_patientId)
        return;
    m_read = true;
    m_patientId = patientId;
    m_labNo = columnText(q, m_labNoColumn);
    m_name = columnText(q, m_nameColumn);
}

QString likePrefixPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 1);
    for (const QChar c : text) {
        // The backslash is escaped too, being the escape sign itself: 5%_a becomes 5\%\_a and then
        // gets the closing %.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    return escaped + QLatin1Char('%');
}

} // namespace orvane
