// The guard of row loops over every way of writing a loop over next(): each function of rowLoopForms
// is a loop of its own over a query's rows, which the guard must name, or a read it must let pass.
#include "core/BoundQuery.h"

#include <QRegularExpression>
#include <QSqlQuery>

// clang-format off
namespace rowLoopForms {

int whileNext(QSqlQuery &q)
{
    int n = 0;
    while (q.next())
        ++n;
    return n;
}

int nextOnTheLineAfterWhile(QSqlQuery &q)
{
    int n = 0;
    while (
        q.next())
        ++n;
    return n;
}

int forSecondClause(QSqlQuery &q)
{
    int n = 0;
    for (int i = 1; q.next(); ++i)
        n += i;
    return n;
}

int forThirdClause(QSqlQuery &q)
{
    int n = 0;
    for (q.first(); q.isValid(); q.next())
        ++n;
    return n;
}

int foreverWithBreak(QSqlQuery &q)
{
    int n = 0;
    for (;;) { if (!q.next()) break;
        ++n;
    }
    return n;
}

int spacedCall(QSqlQuery &q)
{
    int n = 0;
    while (q . next())
        ++n;
    return n;
}

int doWhile(QSqlQuery *q)
{
    int n = 0;
    do
        ++n;
    while (q->next());
    return n;
}

// As the value picker read its rows.
int moreFlag(QSqlQuery &q)
{
    int n = 0;
    bool more = q.at() == QSql::BeforeFirstRow ? q.next() : q.first();
    while (more) {
        ++n;
        more = q.next();
    }
    return n;
}

// As a report's table was copied from a query.
int validRowLoop(QSqlQuery &q)
{
    int n = 0;
    if (!q.isValid())
        q.next();
    while (q.isValid()) {
        ++n;
        q.next();
    }
    return n;
}

// A loop of its own inside a row of forEachRow.
int insideARow(QSqlQuery &q, QSqlQuery &detail)
{
    int n = 0;
    orvane::forEachRow(q, [&] {
        while (detail.next())
            ++n;
    }).ignore();
    return n;
}

// Reads the guard lets pass.
int throughForEachRow(QSqlQuery &q)
{
    int n = 0;
    orvane::forEachRow(q, [&n] { ++n; }).ignore();
    return n;
}

int oneRow(QSqlQuery &q)
{
    return q.next() ? q.value(0).toInt() : 0;
}

int notAQuery(const QString &text)
{
    int n = 0;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\d+")).globalMatch(text);
    while (it.hasNext())
        n += it.next().captured(0).toInt();
    return n;
}

} // namespace rowLoopForms
// clang-format on
