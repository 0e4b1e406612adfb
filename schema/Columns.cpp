// Statements over the named columns.
#include "Columns.h"

namespace schema {

// Builds the column list and the INSERT text from a span of columns, whose order alone decides
// which bound value goes to which column.
QStringList columnNames(std::span<const Column> columns)
{
    QStringList names;
    names.reserve(qsizetype(columns.size()));
    for (const Column &c : columns)
        names << QString::fromLatin1(c.name.data(), qsizetype(c.name.size()));
    return names;
}

QString insertStatement(std::string_view table, std::span<const Column> columns, qsizetype rows)
{
    const QString row =
        QLatin1Char('(') +
        QStringList(qsizetype(columns.size()), QStringLiteral("?")).join(QStringLiteral(", ")) +
        QLatin1Char(')');
    // One arg call with all three texts fills the places in a single pass, so inserted text is not
    // searched for markers again.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(QString::fromLatin1(table.data(), qsizetype(table.size())),
             columnNames(columns).join(QStringLiteral(", ")),
             QStringList(rows, row).join(QStringLiteral(", ")));
}

} // namespace schema
