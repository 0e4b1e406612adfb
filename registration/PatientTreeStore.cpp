// The patient trees' query and their icon rule.
#include "PatientTreeStore.h"

#include "core/BoundQuery.h"
#include "core/SqlDialect.h"
#include "masters/CatalogueNumbers.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

Result<QList<PatientTreeRow>> PatientTreeStore::patients(const QDate &from, const QDate &to,
                                                         PatientTreeOrder order,
                                                         PatientTreeDocuments documents) const
{
    // The documents of the period are the narrow end: CROSS JOIN keeps SQLite from walking the
    // pathology tests one by one through all their documents of every year first.
    QString sql = QStringLiteral("SELECT DISTINCT P.PATIENT_id, P.PATIENT_Name, H.labno, P.PATIENT_Age, "
                                 "P.PATIENT_Gender FROM DOCHDR H ");
    // The server's planner needs no such hint, and has no CROSS JOIN with a condition.
    if (documents == PatientTreeDocuments::Pathology)
        sql += dialectOf(m_db).isServer()
                   ? QStringLiteral("INNER JOIN TESTMST T ON H.DOCHDR_TestCatID = T.TESTMST_CurrentId ")
                   : QStringLiteral("CROSS JOIN TESTMST T ON +H.DOCHDR_TestCatID = T.TESTMST_CurrentId ");
    sql += QStringLiteral("INNER JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId ");
    // Stored dates may carry a time: the day after `to` is the first one left out. A null
    // Profileid counts as a single test, not as a header.
    sql += QStringLiteral(
        "WHERE H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? AND COALESCE(H.Profileid, 0) <> -1 ");
    if (documents == PatientTreeDocuments::Pathology)
        sql += QStringLiteral("AND T.Type = 'P' ");
    // The id and the lab number only settle ties, so that a fill always gives the same tree.
    sql += order == PatientTreeOrder::ByName
               ? QStringLiteral("ORDER BY P.PATIENT_Name, P.PATIENT_id, H.labno")
               : QStringLiteral("ORDER BY P.PATIENT_id, H.labno");

    QSqlQuery q(m_db);
    if (Result<> o = readBound(q, sql, periodValues(from, to)); !o)
        return o;
    QList<PatientTreeRow> rows;
    const Result<> read = forEachRow(q, [&] {
        PatientTreeRow row;
        row.patientId = q.value(0).toInt();
        row.name = q.value(1).toString();
        row.labNo = q.value(2).toString();
        row.age = q.value(3);
        row.gender = q.value(4);
        rows << row;
    });
    if (!read)
        return read;
    return rows;
}

double PatientTreeStore::ageYears(const QVariant &age)
{
    QString text = age.isNull() ? QString() : age.toString();
    if (text.trimmed().isEmpty())
        text = QStringLiteral("18;");
    return CatalogueNumbers::numericValue(text.section(QLatin1Char(';'), 0, 0));
}

PatientTreeIcon PatientTreeStore::iconFor(const QVariant &age, const QVariant &gender)
{
    const double years = ageYears(age);
    const QString sex = gender.isNull() ? QString() : gender.toString();
    if (years > 10 && sex == QLatin1String("Male"))
        return ManIcon;
    if (years > 10 && sex == QLatin1String("Female"))
        return WomanIcon;
    return ChildIcon;
}

} // namespace orvane
