// Keys and number series, each looked up through an index on the period of the date.
#include "NumberSeries.h"

#include "BoundQuery.h"
#include "SqlDialect.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>

namespace orvane {

namespace {

bool isIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

// The number a nextIdSql-like part works out, read on its own.
Result<qint32> selected(QSqlDatabase db, const SqlPart &part)
{
    QSqlQuery q(db);
    if (Result<> o = readBound(q, QStringLiteral("SELECT ") + part.sql, part.values); !o)
        return o;
    if (!q.next())
        return Result<qint32>::failed(failureText(q));
    return static_cast<qint32>(q.value(0).toLongLong());
}

// Whether the database behind `db` keeps KEYFLOOR. A yes is remembered on the connection's driver
// (every connection is made for one file or server database): the table, once there, stays, and a
// key is read at every save.
Result<bool> hasKeyFloors(QSqlDatabase db)
{
    static const char *const Known = "orvane.keyFloorsOn";
    QSqlDriver *driver = db.driver();
    if (driver && driver->property(Known).toBool())
        return true;
    QSqlQuery q(db);
    if (Result<> o = readBound(q, dialectOf(db).tableExists(), {QStringLiteral("KEYFLOOR")}); !o)
        return o;
    if (!q.next())
        return false;
    if (driver)
        driver->setProperty(Known, true);
    return true;
}

} // namespace

Result<SeriesWindow> seriesWindow(const QString &seriesLetter, const QDate &date)
{
    const QString letter = seriesLetter.trimmed().toUpper();
    if (!date.isValid())
        return Result<SeriesWindow>::failed(QStringLiteral("No date was given for the number series."));
    SeriesWindow w;
    if (letter == QLatin1String("D")) {
        w = {QLatin1Char('D'), date, date, date.toString(QStringLiteral("yyyy-MM-dd"))};
    } else if (letter == QLatin1String("M")) {
        const QDate first(date.year(), date.month(), 1);
        w = {QLatin1Char('M'), first, first.addMonths(1).addDays(-1),
             date.toString(QStringLiteral("yyyy-MM"))};
    } else if (letter == QLatin1String("Y")) {
        w = {QLatin1Char('Y'), QDate(date.year(), 1, 1), QDate(date.year(), 12, 31),
             QString::number(date.year())};
    } else if (letter == QLatin1String("A")) {
        const int startYear = date.month() > 3 ? date.year() : date.year() - 1;
        w = {QLatin1Char('A'), QDate(startYear, 4, 1), QDate(startYear + 1, 3, 31),
             QStringLiteral("%1").arg(startYear, 4, 10, QLatin1Char('0'))};
    } else {
        return Result<SeriesWindow>::failed(
            QStringLiteral("The number series \"%1\" is not known: use D (day), M (month), Y (year) or A "
                           "(financial year).")
                .arg(seriesLetter));
    }
    return w;
}

Result<SqlPart> nextIdSql(const QString &column, const QString &table, QSqlDatabase db)
{
    Q_ASSERT(isIdentifier(column) && isIdentifier(table));
    if (!isIdentifier(column) || !isIdentifier(table))
        return Result<SqlPart>::failed(QStringLiteral("Invalid key column or table name."));
    // A table whose top rows were deleted keeps its highest key in KEYFLOOR (data files): read in
    // the same statement as the table's own.
    const Result<bool> floors = hasKeyFloors(db);
    if (!floors)
        return Result<SqlPart>::failed(floors.message());
    if (!floors.value())
        return SqlPart{QStringLiteral("(SELECT COALESCE(Max(%1), 0) + 1 FROM %2)").arg(column, table), {}};
    return SqlPart{
        QStringLiteral("(SELECT COALESCE(Max(k), 0) + 1 FROM (SELECT Max(%1) AS k FROM %2 UNION ALL "
                       "SELECT LastId FROM KEYFLOOR WHERE TableName = ?) AS keys)")
            .arg(column, table),
        {table}};
}

// The period's highest number is the first entry of the period's index read backwards from the
// period's key: only that index gives the order asked for. Asked as Max(labno) of the period, a
// server planning for any period read the lab number's own index backwards until a row of the
// period turned up, every patient of the other periods in a period that has none yet.
Result<SqlPart> nextLabNoSql(const SeriesWindow &window, QSqlDatabase db)
{
    const QString period = dialectOf(db).seriesPeriod(window.letter, QStringLiteral("PATIENT_Date"));
    return SqlPart{QStringLiteral("(SELECT COALESCE(Max(labno), 0) + 1 FROM (SELECT %1 AS period, labno FROM "
                                  "PATIENT WHERE %1 <= ? AND labno IS NOT NULL ORDER BY %1 DESC, labno DESC "
                                  "LIMIT 1) AS top_number WHERE period = ?)")
                       .arg(period),
                   {window.key, window.key}};
}

Result<SqlPart> nextBillNoSql(const QString &seriesLetter, const QDate &billDate, const QString &billCategory,
                              QSqlDatabase db)
{
    const auto window = seriesWindow(seriesLetter, billDate);
    if (!window)
        return Result<SqlPart>::failed(window.message());
    return SqlPart{QStringLiteral("(SELECT COALESCE(Max(Bill_No), 0) + 1 FROM PATIENT_BILL_DETAILS WHERE "
                                  "Bill_Category = ? AND %1 = ?)")
                       .arg(dialectOf(db).seriesPeriod(window.value().letter, QStringLiteral("Bill_Date"))),
                   {billCategory, window.value().key}};
}

Result<qint32> NextId(const QString &column, const QString &table, QSqlDatabase db)
{
    const Result<SqlPart> next = nextIdSql(column, table, db);
    if (!next)
        return Result<qint32>::failed(next.message());
    return selected(db, next.value());
}

Result<qint32> NextLabNo(const QString &seriesLetter, const QDate &labDate, QSqlDatabase db)
{
    const auto window = seriesWindow(seriesLetter, labDate);
    if (!window)
        return Result<qint32>::failed(window.message());
    const Result<SqlPart> next = nextLabNoSql(window.value(), db);
    if (!next)
        return Result<qint32>::failed(next.message());
    return selected(db, next.value());
}

Result<qint32> NextBillNo(const QString &seriesLetter, const QDate &billDate, const QString &billCategory,
                          QSqlDatabase db)
{
    const Result<SqlPart> next = nextBillNoSql(seriesLetter, billDate, billCategory, db);
    if (!next)
        return Result<qint32>::failed(next.message());
    return selected(db, next.value());
}

} // namespace orvane
