// The outside-laboratory register's SQL, every value bound.
#include "OutSourceStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace orvane {

namespace {

} // namespace

// Records which outside laboratory does which test of a patient, and reads that back for the list
// and the export. The choice lives in TSTOUTSIDE, looked up by patient and test. assign stores the
// names and rate it is handed instead of looking them up, and exportRows reads those stored
// values, so a later change in RATELIST, which rateOf reads, does not alter rows already assigned.
Result<QList<OutsideLab>> OutSourceStore::outsideLabs() const
{
    QSqlQuery q(m_db);
    if (Result<> o = readBound(q,
                               QStringLiteral("SELECT CENTER_id, CENTER_Name FROM COLLECTIONCENTER WHERE "
                                              "CENTER_Status = 1 ORDER BY CENTER_Name, CENTER_id"),
                               {});
        !o)
        return o;
    QList<OutsideLab> labs;
    const Result<> read = forEachRow(q, [&] {
        labs << OutsideLab{q.value(0).toInt(), q.value(1).toString()};
    });
    if (!read)
        return read;
    return labs;
}

// Both days count whole, since the upper bound is the day after `to`, excluded. Rows are read by
// position, so the SELECT order and the indexes below must change together.
Result<QList<OutSourceRow>> OutSourceStore::loadList(const QDate &from, const QDate &to,
                                                     qint32 centerId) const
{
    QString sql = QStringLiteral("SELECT PATIENT_id, labno, PATIENT_Date, PATIENT_Name, DOCHDR_TestCatID, "
                                 "TESTMST_Name, Center_Id, CenterName FROM QER_TstOutSide "
                                 "WHERE PATIENT_Date >= ? AND PATIENT_Date < ?");
    QVariantList values{isoDate(from), isoDate(to.addDays(1))};
    // Laboratory 0 means no filter. Otherwise the id is bound third, after the two dates, as its
    // placeholder is appended last.
    if (centerId != 0) {
        sql += QStringLiteral(" AND Center_Id = ?");
        values << centerId;
    }
    sql += QStringLiteral(" ORDER BY PATIENT_Date, labno, DOCHDR_lDocumentId");
    QSqlQuery q(m_db);
    if (Result<> o = readBound(q, sql, values); !o)
        return o;
    QList<OutSourceRow> rows;
    const Result<> read = forEachRow(q, [&] {
        OutSourceRow r;
        r.patientId = q.value(0).toInt();
        r.labNo = q.value(1).toString();
        r.date = dateOf(q.value(2));
        r.patientName = q.value(3).toString();
        r.testId = q.value(4).toInt();
        r.testName = q.value(5).toString();
        r.centerId = q.value(6).toInt();
        r.centerName = q.value(7).toString();
        rows << r;
    });
    if (!read)
        return read;
    return rows;
}

Result<double> OutSourceStore::rateOf(qint32 centerId, qint32 testId) const
{
    QSqlQuery q(m_db);
    if (Result<> o =
            readBound(q, QStringLiteral("SELECT TestRate FROM RATELIST WHERE Centerid = ? AND TestId = ?"),
                      {centerId, testId});
        !o)
        return o;
    // A laboratory without a rate for the test gives 0, which the caller cannot tell from a stored
    // rate of 0.
    return q.next() ? q.value(0).toDouble() : 0.0;
}

// True means a row was written, false that the test already had this laboratory; a failure comes
// back as the outcome instead.
Result<bool> OutSourceStore::assign(const OutSourceAssignment &a, const QString &user,
                                    const QDateTime &now) const
{
    UnitOfWork unit(m_db);
    if (!unit.ok())
        return Result<bool>::failed(unit.message());
    QSqlQuery q(unit.database());
    // Read inside the write, so a choice made meanwhile on another workstation is seen.
    if (Result<> o = readBound(
            q, QStringLiteral("SELECT Center_Id FROM TSTOUTSIDE WHERE Patient_Id = ? AND Test_Id = ?"),
            {a.patientId, a.testId});
        !o)
        return o;
    const bool exists = q.next();
    // Only the laboratory is compared, so a different rate or name with the same laboratory writes
    // nothing. Leaving without a commit is enough here, as only a read has run.
    if (exists && q.value(0).toInt() == a.centerId)
        return false; // unchanged: the day and user of the first choice stay
    // Ends the read before the second query writes to the same table; whether a row was found is
    // already kept in `exists`.
    q.finish();
    const QString day = isoDate(now.date());
    // One list serves both statements: nine column values, then patient and test, which are the
    // WHERE keys of the UPDATE and the last two columns of the INSERT. A column added to one
    // statement must take the same place in the other and here. The day appears twice, for
    // Sample_Date and UDATE.
    const QVariantList values{a.patientName, a.testName,   a.rate,
                              a.centerId,    a.centerName, day,
                              user,          day,          now.time().toString(QStringLiteral("HH:mm:ss")),
                              a.patientId,   a.testId};
    QSqlQuery w(unit.database());
    const QString sql =
        exists ? QStringLiteral(
                     "UPDATE TSTOUTSIDE SET PatientName = ?, TestName = ?, TestRate = ?, Center_Id = ?, "
                     "CenterName = ?, Sample_Date = ?, UID = ?, UDATE = ?, UTIME = ? "
                     "WHERE Patient_Id = ? AND Test_Id = ?")
               : QStringLiteral(
                     "INSERT INTO TSTOUTSIDE (PatientName, TestName, TestRate, Center_Id, CenterName, "
                     "Sample_Date, UID, UDATE, UTIME, Patient_Id, Test_Id) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (Result<> o = readBound(w, sql, values); !o)
        return o;
    if (Result<> o = unit.commit(); !o)
        return o;
    return true;
}

// The period tests the patient's registration date, not Sample_Date: a patient registered on 31
// March whose test is assigned on 2 April belongs to March's sheet, with 2 April shown as the
// sample date. The inner join leaves out assignments whose patient has no row in PATIENT.
Result<QList<OutSourceExportRow>> OutSourceStore::exportRows(qint32 centerId, const QDate &from,
                                                             const QDate &to) const
{
    QSqlQuery q(m_db);
    if (Result<> o =
            readBound(q,
                      QStringLiteral("SELECT P.labno, O.PatientName, O.Sample_Date, O.TestName, O.TestRate "
                                     "FROM TSTOUTSIDE O JOIN PATIENT P ON O.Patient_Id = P.PATIENT_id "
                                     "WHERE P.PATIENT_Date >= ? AND P.PATIENT_Date < ? AND O.Center_Id = ? "
                                     "ORDER BY P.PATIENT_Date, P.labno, O.Test_Id"),
                      {isoDate(from), isoDate(to.addDays(1)), centerId});
        !o)
        return o;
    QList<OutSourceExportRow> rows;
    const Result<> read = forEachRow(q, [&] {
        // The fields are filled by position, so the SELECT must keep the member order of
        // OutSourceExportRow.
        rows << OutSourceExportRow{q.value(0).toString(), q.value(1).toString(), dateOf(q.value(2)),
                                   q.value(3).toString(), q.value(4).toDouble()};
    });
    if (!read)
        return read;
    return rows;
}

} // namespace orvane
