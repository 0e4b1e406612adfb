// A snapshot of rows bound to one table of a report: column names and values.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

namespace orvane {

class ReportError;

class ReportTable
{
public:
    ReportTable() = default;
    explicit ReportTable(QStringList columns, QList<QVariantList> rows = {});

    // Copies the rows of an executed query; the query may be closed afterwards.
    static ReportTable fromQuery(QSqlQuery &query, ReportError *error = nullptr);

    void appendRow(QVariantList row);

    const QStringList &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    // Column names compare without regard to case, as the queries that fill them do.
    int columnIndex(const QString &name) const;
    const QVariant &value(int row, int column) const;

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
};

} // namespace orvane
