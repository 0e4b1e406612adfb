// The COMPANY table's statements, every value bound.
#include "CompanyStore.h"

#include "core/BoundQuery.h"
#include "core/UnitOfWork.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The columns in table order; the SELECT, INSERT and UPDATE all follow it.
const QStringList kColumns = {
    QStringLiteral("COMPANY_Setupid"),
    QStringLiteral("COMPANY_Name"),
    QStringLiteral("COMPANY_Address1"),
    QStringLiteral("COMPANY_Address2"),
    QStringLiteral("COMPANY_City"),
    QStringLiteral("COMPANY_State"),
    QStringLiteral("COMPANY_PostalCode"),
    QStringLiteral("COMPANY_Country"),
    QStringLiteral("COMPANY_PhoneNumber"),
    QStringLiteral("COMPANY_FaxNumber"),
    QStringLiteral("COMPANY_Email"),
    QStringLiteral("COMPANY_Url"),
    QStringLiteral("COMPANY_DataLoc"),
    QStringLiteral("COMPANY_Username"),
    QStringLiteral("COMPANY_Password"),
    QStringLiteral("COMPANY_ReportLoc"),
    QStringLiteral("COMPANY_Series"),
    QStringLiteral("COMPANY_Pathologist"),
    QStringLiteral("COMPANY_PathoDegree"),
    QStringLiteral("COMPANY_Radiologist"),
    QStringLiteral("COMPANY_RadDegree"),
    QStringLiteral("COMPANY_SonoLogist"),
    QStringLiteral("COMPANY_SonoDegree"),
    QStringLiteral("COMPANY_Abnormal"),
    QStringLiteral("Remarks"),
    QStringLiteral("COMPANY_TopMargin"),
    QStringLiteral("COMPANY_BotMargin"),
    QStringLiteral("COMPANY_PaperSize"),
    QStringLiteral("COMPANY_DataServer"),
};

// Must list its 29 values in the order of kColumns, because the placeholders are matched by
// position alone. Two swapped entries would store values in each other's columns without an error.
// paperSizeReadable is no column and is left out.
QVariantList valuesOf(const CompanyRecord &r)
{
    return {r.COMPANY_Setupid,
            r.COMPANY_Name,
            r.COMPANY_Address1,
            r.COMPANY_Address2,
            r.COMPANY_City,
            r.COMPANY_State,
            r.COMPANY_PostalCode,
            r.COMPANY_Country,
            r.COMPANY_PhoneNumber,
            r.COMPANY_FaxNumber,
            r.COMPANY_Email,
            r.COMPANY_Url,
            r.COMPANY_DataLoc,
            r.COMPANY_Username,
            r.COMPANY_Password,
            r.COMPANY_ReportLoc,
            r.COMPANY_Series,
            r.COMPANY_Pathologist,
            r.COMPANY_PathoDegree,
            r.COMPANY_Radiologist,
            r.COMPANY_RadDegree,
            r.COMPANY_SonoLogist,
            r.COMPANY_SonoDegree,
            r.COMPANY_Abnormal,
            r.Remarks,
            r.COMPANY_TopMargin,
            r.COMPANY_BotMargin,
            r.COMPANY_PaperSize,
            r.COMPANY_DataServer};
}

// Reads the columns by position, so the query has to select them in the order of kColumns, as
// fetch does.
CompanyRecord recordOf(const QSqlQuery &q)
{
    CompanyRecord r;
    int i = 0;
    r.COMPANY_Setupid = q.value(i++).toInt();
    // The 24 text columns lie together at positions 1 to 24. The loop below moves i past them,
    // leaving 25 and 26 for the margins, 27 for the paper size and 28 for the data server. A new
    // text column needs its place both here and in kColumns.
    QString *texts[] = {
        &r.COMPANY_Name,        &r.COMPANY_Address1,    &r.COMPANY_Address2,    &r.COMPANY_City,
        &r.COMPANY_State,       &r.COMPANY_PostalCode,  &r.COMPANY_Country,     &r.COMPANY_PhoneNumber,
        &r.COMPANY_FaxNumber,   &r.COMPANY_Email,       &r.COMPANY_Url,         &r.COMPANY_DataLoc,
        &r.COMPANY_Username,    &r.COMPANY_Password,    &r.COMPANY_ReportLoc,   &r.COMPANY_Series,
        &r.COMPANY_Pathologist, &r.COMPANY_PathoDegree, &r.COMPANY_Radiologist, &r.COMPANY_RadDegree,
        &r.COMPANY_SonoLogist,  &r.COMPANY_SonoDegree,  &r.COMPANY_Abnormal,    &r.Remarks};
    for (QString *t : texts)
        *t = orvane::columnText(q, i++);
    r.COMPANY_TopMargin = q.value(i++).toDouble();
    r.COMPANY_BotMargin = q.value(i++).toDouble();
    const QVariant paper = q.value(i++);
    bool ok = false;
    // Goes through text because the column may hold something other than a number. A stored \" 9
    // \" gives 9, while \"A4\" or a null gives 0 with paperSizeReadable false, which tells it from
    // a real 0.
    const int code = paper.toString().trimmed().toInt(&ok);
    r.paperSizeReadable = !paper.isNull() && ok;
    r.COMPANY_PaperSize = r.paperSizeReadable ? code : 0;
    r.COMPANY_DataServer = orvane::columnText(q, i++);
    return r;
}

} // namespace

CompanyStore::CompanyStore(QSqlDatabase db) : m_db(std::move(db)) {}

orvane::Result<QList<CompanyListEntry>> CompanyStore::list() const
{
    using R = orvane::Result<QList<CompanyListEntry>>;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The id as second key keeps companies with the same name in a fixed order.
    if (!q.exec(QStringLiteral(
            "SELECT COMPANY_SetupID,COMPANY_Name FROM COMPANY Order By COMPANY_Name, COMPANY_SetupID")))
        return R::failed(orvane::failureText(q));
    QList<CompanyListEntry> rows;
    const orvane::Result<> read = orvane::forEachRow(q, [&] {
        rows.append({q.value(0).toInt(), orvane::columnText(q, 1)});
    });
    // Reading can stop halfway with an error, so the rows collected so far are returned only after
    // this check.
    if (!read)
        return read;
    return rows;
}

orvane::Result<std::optional<CompanyRecord>> CompanyStore::fetch(qint32 id) const
{
    using R = orvane::Result<std::optional<CompanyRecord>>;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (orvane::Result<> o = orvane::execBound(
            q, QStringLiteral("SELECT %1 FROM COMPANY WHERE COMPANY_SetupID = ?").arg(kColumns.join(u',')),
            {id});
        !o)
        return R(o);
    // An unknown id is a success holding nothing, so the caller can tell a missing company from a
    // failed statement.
    if (!q.next())
        return std::optional<CompanyRecord>{};
    return std::optional<CompanyRecord>{recordOf(q)};
}

// Gives the highest number in the column plus one: 1, 2 and 5 give 6, and gaps are not filled.
// Once the highest row is deleted, its number is given out again.
orvane::Result<qint32> CompanyStore::NextId(QSqlDatabase db, const QString &fieldName,
                                            const QString &tableName)
{
    using R = orvane::Result<qint32>;
    // Names, not values: they come from the code, never from a user.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    Q_ASSERT(identifier.match(fieldName).hasMatch() && identifier.match(tableName).hasMatch());
    // Q_ASSERT disappears from release builds, so the test is repeated here. Names cannot be bound
    // as parameters and go into the statement as text, hence the strict pattern.
    if (!identifier.match(fieldName).hasMatch() || !identifier.match(tableName).hasMatch())
        return R::failed(QStringLiteral("Not a column or table name"));
    QSqlQuery q(db);
    // Max returns one row even for an empty table, with a null in it. No row at all is therefore a
    // failure, and the null below starts the numbering at 1.
    if (!q.exec(QStringLiteral(" SELECT Max(%1) FROM %2").arg(fieldName, tableName)) || !q.next())
        return R::failed(orvane::failureText(q));
    return q.value(0).isNull() ? 1 : q.value(0).toInt() + 1;
}

// Stores the record under a new number and returns that number; the id in the passed record is
// ignored.
orvane::Result<qint32> CompanyStore::add(const CompanyRecord &record)
{
    using R = orvane::Result<qint32>;
    // The unit of work spans both the search for the next number and the insert that uses it, so
    // it has to begin before NextId.
    orvane::UnitOfWork tx(m_db);
    if (!tx.ok())
        return R::failed(tx.message());
    const auto id = NextId(m_db, QStringLiteral("COMPANY_Setupid"), QStringLiteral("COMPANY"));
    if (!id)
        return R::failed(id.message());
    CompanyRecord row = record;
    row.COMPANY_Setupid = id.value();
    QStringList marks;
    // One placeholder per column, so the statement grows with kColumns; valuesOf must grow with
    // it.
    for (int i = 0; i < kColumns.size(); ++i)
        marks.append(QStringLiteral("?"));
    QSqlQuery q(m_db);
    if (orvane::Result<> o = orvane::execBound(
            q,
            QStringLiteral("INSERT INTO COMPANY (%1) VALUES (%2)").arg(kColumns.join(u','), marks.join(u',')),
            valuesOf(row));
        !o)
        return R(o);
    const auto committed = tx.commit();
    if (!committed)
        return R::failed(committed.message());
    // The number is handed out only after the commit succeeded, so the caller does not get an id
    // whose row was not stored.
    return row.COMPANY_Setupid;
}

orvane::Result<> CompanyStore::update(const CompanyRecord &record)
{
    QStringList sets;
    // Starts at 1 to leave the id, the first column, out of the SET list.
    for (int i = 1; i < kColumns.size(); ++i)
        sets.append(kColumns.at(i) + QStringLiteral(" = ?"));
    QSqlQuery q(m_db);
    QVariantList values = valuesOf(record);
    // The values are shifted to fit the statement: the id leaves the front and goes to the end,
    // where the WHERE clause expects it. That makes 28 values to set and one to search by, 29 in
    // all.
    values.removeFirst();
    values.append(record.COMPANY_Setupid);
    if (orvane::Result<> o = orvane::execBound(
            q, QStringLiteral("UPDATE COMPANY SET %1 WHERE COMPANY_Setupid = ?").arg(sets.join(u',')),
            values);
        !o)
        return o;
    // An UPDATE that matches no row is no SQL error, so a company deleted in the meantime is
    // recognised by the row count.
    if (q.numRowsAffected() == 0)
        return orvane::Result<>::failed(QStringLiteral("This company no longer exists in the company list."));
    return {};
}

// Unlike update, this does not look at the number of rows affected, so an id already gone is not
// reported here.
orvane::Result<> CompanyStore::remove(qint32 id)
{
    QSqlQuery q(m_db);
    return orvane::execBound(q, QStringLiteral("DELETE FROM COMPANY WHERE COMPANY_Setupid = ?"), {id});
}
