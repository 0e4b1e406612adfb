// The plain registers' statements: periods as whole days, ticked ids bound or kept in memory.
#include "RegisterRows.h"

#include "RegisterQuery.h"

#include "core/SqlDialect.h"

namespace orvane {

namespace {

// Reads the plain registers, each with one statement whose sorting the result keeps. Ticked
// centres, tests and doctors are bound into the SQL through idCondition, while ticked patients are
// filtered after the read by keepIds. Where ids and dates are both bound, their order in the value
// list follows the SQL text and differs between methods, so moving a condition means moving its
// values as well.
QSet<qint32> idSet(const QList<qint32> &ids)
{
    return QSet<qint32>(ids.begin(), ids.end());
}

} // namespace

Result<ReportTable> RegisterRows::dailyRegister(const RegisterPeriod &period) const
{
    return readTable(
        m_db,
        QStringLiteral("SELECT * FROM QER_DAILYREGISTER WHERE Patient_Date >= ? AND Patient_Date < ? "
                       "ORDER BY Patient_Date, labno, PATIENT_id"),
        {period.lowerBound(), period.upperBound()});
}

// Selects payments by the day they were entered but sorts by the patient's registration date
// first. The signed amount is split into two columns that are not negative: 500 gives Received 500
// and Refunded 0, -200 gives 0 and 200. A payment without a matching patient drops out of the
// join.
Result<ReportTable> RegisterRows::accountBook(const RegisterPeriod &period) const
{
    return readTable(m_db,
                     QStringLiteral("SELECT P.PATIENT_Name, P.labno, P.PATIENT_Date, A.*, "
                                    "CASE WHEN A.AmountPaid > 0 THEN A.AmountPaid ELSE 0 END AS Received, "
                                    "CASE WHEN A.AmountPaid < 0 THEN -A.AmountPaid ELSE 0 END AS Refunded "
                                    "FROM AMOUNTPAID A JOIN PATIENT P ON A.Patientid = P.PATIENT_id "
                                    "WHERE A.CurrentDate >= ? AND A.CurrentDate < ? "
                                    "ORDER BY P.PATIENT_Date, A.CurrentDate, A.Paymentid"),
                     {period.lowerBound(), period.upperBound()});
}

Result<ReportTable> RegisterRows::centreBill(const QList<qint32> &centreIds,
                                             const RegisterPeriod &period) const
{
    QVariantList values;
    // The centre condition comes before the dates in the statement, so its ids are bound first.
    const QString centres = idCondition(QStringLiteral("Patient_SampleCollected"), centreIds, values);
    values << period.lowerBound() << period.upperBound();
    return readTable(
        m_db,
        QStringLiteral("SELECT * FROM QER_DAILYREGISTER WHERE ") + centres +
            QStringLiteral(" AND Patient_Date >= ? AND Patient_Date < ? "
                           "ORDER BY %1, Patient_SampleCollected, Patient_Date, labno, PATIENT_id")
                .arg(dialectOf(m_db).orderNoCase(QStringLiteral("CENTER_Name"))),
        values);
}

// The summary picks rows by registration date, the detailed form by document date, so the same
// period and ticks can give different patients. An empty tick list gives a table with columns but
// no rows.
Result<ReportTable> RegisterRows::patientWise(const QList<qint32> &patientIds, const RegisterPeriod &period,
                                              bool summary) const
{
    const QString name = dialectOf(m_db).orderNoCase(QStringLiteral("PATIENT_Name"));
    const QString sql =
        summary
            ? QStringLiteral("SELECT * FROM QER_PATIENTSUMMARY WHERE PATIENT_Date >= ? AND PATIENT_Date < ? "
                             "ORDER BY %1, PATIENT_id, PATIENT_Date")
                  .arg(name)
            : QStringLiteral("SELECT * FROM QER_PATIENTREPORT WHERE DOCHDR_dDate >= ? AND DOCHDR_dDate < ? "
                             "ORDER BY %1, PATIENT_id, DOCHDR_dDate, DOCHDR_lDocumentId")
                  .arg(name);
    Result<ReportTable> rows = readTable(m_db, sql, {period.lowerBound(), period.upperBound()});
    if (!rows)
        return rows;
    return keepIds(rows.value(), QStringLiteral("PATIENT_id"), idSet(patientIds));
}

Result<ReportTable> RegisterRows::testCount(const QList<qint32> &testIds, const RegisterPeriod &period) const
{
    // Here the dates come first, because the id condition ends the WHERE clause.
    QVariantList values{period.lowerBound(), period.upperBound()};
    const QString tests = idCondition(QStringLiteral("T.TESTMST_CurrentId"), testIds, values);
    // Each row counts 1 in either OPD or IPD, never both. "ipd" in any case counts as IPD; another
    // type, a Null one or a document without a patient row, which the LEFT JOIN keeps, counts as
    // OPD. Rows with a Null Profileid fail the "< 1" test and are left out.
    return readTable(
        m_db,
        QStringLiteral("SELECT T.TESTMST_CurrentId, T.TESTMST_Name, H.DOCHDR_dDate, H.DOCHDR_lPatientId, "
                       "P.HospType AS HOSPTYPE, "
                       "CASE WHEN UPPER(P.HospType) = 'IPD' THEN 0 ELSE 1 END AS OPD, "
                       "CASE WHEN UPPER(P.HospType) = 'IPD' THEN 1 ELSE 0 END AS IPD "
                       "FROM DOCHDR H JOIN TESTMST T ON H.DOCHDR_TestCatID = T.TESTMST_CurrentId "
                       "LEFT JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
                       "WHERE H.Profileid < 1 AND H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? AND ") +
            tests +
            QStringLiteral(
                " ORDER BY T.TESTMST_Name, T.TESTMST_CurrentId, H.DOCHDR_dDate, H.DOCHDR_lDocumentId"),
        values);
}

// Labels come out by name, not in the order ticked, and a doctor id given twice still yields one
// row.
Result<ReportTable> RegisterRows::doctorLabels(const QList<qint32> &doctorIds) const
{
    QVariantList values;
    const QString doctors = idCondition(QStringLiteral("DOCTOR_id"), doctorIds, values);
    return readTable(m_db,
                     QStringLiteral("SELECT * FROM DOCTOR WHERE ") + doctors +
                         QStringLiteral(" ORDER BY DOCTOR_Name, DOCTOR_id"),
                     values);
}

} // namespace orvane
