// The list statements: every date and search text bound, names ordered with the id as tie-break.
#include "RegisterLists.h"

#include "core/BoundQuery.h"
#include "core/ListRows.h"
#include "core/SqlDialect.h"

namespace orvane {

// Runs the statements behind the tick lists. Each list method writes its SQL, binds its values in
// the order of the marks and hands both to one shared reader, which takes column 0 as the id and
// column 1 as the name, so a new statement must select them in that order. A failure while running
// or fetching returns the error and drops the entries gathered so far.
Result<TickEntries> RegisterLists::read(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (const Result<> ran = execBound(q, sql, values); !ran)
        return ran;
    TickEntries entries;
    const Result<> rowsRead = forEachRow(q, [&] { entries.append({columnInt(q, 0), columnText(q, 1)}); });
    if (!rowsRead)
        return rowsRead;
    return entries;
}

// The subquery only tests membership, so a patient with several documents in the period is listed
// once, where a join would repeat the name.
Result<TickEntries> RegisterLists::patientsWithDocuments(const RegisterPeriod &period) const
{
    const SqlDialect &dialect = dialectOf(m_db);
    return read(
        QStringLiteral("SELECT PATIENT_id, PATIENT_Name FROM PATIENT WHERE %1 ORDER BY %2, PATIENT_id")
            .arg(dialect.inSubquery(QStringLiteral("PATIENT_id"),
                                    QStringLiteral("SELECT DOCHDR_lPatientId FROM DOCHDR WHERE "
                                                   "DOCHDR_dDate >= ? AND DOCHDR_dDate < ?")),
                 dialect.orderNoCase(QStringLiteral("PATIENT_Name"))),
        {period.lowerBound(), period.upperBound()});
}

// A document whose doctor id is Null or matches no DOCTOR row adds no entry.
Result<TickEntries> RegisterLists::doctorsWithDocuments(const RegisterPeriod &period) const
{
    return read(
        QStringLiteral("SELECT DOCTOR_id, DOCTOR_Name FROM DOCTOR WHERE DOCTOR_id IN "
                       "(SELECT DOCHDR_lDoctorId FROM DOCHDR WHERE DOCHDR_dDate >= ? AND DOCHDR_dDate < ?) "
                       "ORDER BY DOCTOR_Name, DOCTOR_id"),
        {period.lowerBound(), period.upperBound()});
}

// A centre with a Null status is left out too, because a comparison with Null is not true. EXISTS
// keeps a centre with many documents to one row.
Result<TickEntries> RegisterLists::centresWithDocuments(const RegisterPeriod &period) const
{
    return read(
        QStringLiteral("SELECT A.CENTER_id, A.CENTER_Name FROM COLLECTIONCENTER A WHERE A.CENTER_Status <> 1 "
                       "AND EXISTS (SELECT 1 FROM DOCHDR B WHERE B.DOCHDR_Sample = A.CENTER_id "
                       "AND B.DOCHDR_dDate >= ? AND B.DOCHDR_dDate < ?) ORDER BY A.CENTER_Name, A.CENTER_id"),
        {period.lowerBound(), period.upperBound()});
}

// The search condition is placed before the dates, so its pattern must be bound first: three
// values with a search text, two without.
Result<TickEntries> RegisterLists::pathologyTests(const RegisterPeriod &period, const QString &search) const
{
    QString sql =
        QStringLiteral("SELECT T.TESTMST_CurrentId, T.TESTMST_Name FROM TESTMST T WHERE T.Type = 'P' ");
    QVariantList values;
    if (!search.isEmpty()) {
        // The doubled backslash is a single one in the SQL. It must be the character
        // likePrefixPattern escapes with, or a typed "%" would act as a wildcard.
        sql += QStringLiteral("AND T.TESTMST_Name %1 ? ESCAPE '\\' ").arg(dialectOf(m_db).likeNoCase());
        values << likePrefixPattern(search);
    }
    sql += QStringLiteral(
        "AND EXISTS (SELECT 1 FROM DOCHDR H WHERE H.DOCHDR_TestCatID = T.TESTMST_CurrentId "
        "AND H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ?) ORDER BY T.TESTMST_Name, T.TESTMST_CurrentId");
    values << period.lowerBound() << period.upperBound();
    return read(sql, values);
}

Result<TickEntries> RegisterLists::catalogue() const
{
    return read(QStringLiteral("SELECT TESTMST_CurrentId, TESTMST_Name FROM TESTMST ORDER BY TESTMST_Name, "
                               "TESTMST_CurrentId"),
                {});
}

// Goes by the registration date alone: a patient without documents is listed, and one registered
// earlier is not, even with a document in the period.
Result<TickEntries> RegisterLists::patientsRegistered(const RegisterPeriod &period) const
{
    return read(QStringLiteral("SELECT PATIENT_id, PATIENT_Name FROM PATIENT WHERE PATIENT_Date >= ? AND "
                               "PATIENT_Date < ? ORDER BY %1, PATIENT_id")
                    .arg(dialectOf(m_db).orderNoCase(QStringLiteral("PATIENT_Name"))),
                {period.lowerBound(), period.upperBound()});
}

Result<TickEntries> RegisterLists::doctors() const
{
    return read(QStringLiteral("SELECT DOCTOR_id, DOCTOR_Name FROM DOCTOR ORDER BY DOCTOR_Name, DOCTOR_id"),
                {});
}

} // namespace orvane
