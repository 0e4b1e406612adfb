// The patient list's rows and the patient delete.
#include "PatientListStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/ListRows.h"
#include "core/SqlDialect.h"
#include "core/StoredDay.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

Result<QList<PatientListRow>> PatientListStore::LoadPatientlist(const QDate &from, const QDate &to,
                                                                const QString &StrSearch,
                                                                const QString &StrSearchBy) const
{
    // Stored dates may carry a time: the day after `to` is the first one left out.
    QString sql = QStringLiteral("SELECT PATIENT_id, PATIENT_Name, labno, substr(PATIENT_Date, 1, 10) "
                                 "FROM PATIENT WHERE PATIENT_Date >= ? AND PATIENT_Date < ?");
    QVariantList values = periodValues(from, to);
    if (StrSearch.isEmpty()) {
        sql += QStringLiteral(" ORDER BY PATIENT_id DESC, PATIENT_Date DESC");
    } else if (StrSearchBy == QLatin1String("Patient")) {
        // "+" keeps the name index out: a short prefix matches a large share of all patients,
        // while the period holds a month of them.
        // The expression is plain text on the server, so the likeness says it ignores case.
        sql +=
            QStringLiteral(" AND %1 %2 ? ESCAPE '\\' ORDER BY PATIENT_id DESC, PATIENT_Date DESC")
                .arg(dialectOf(m_db).unindexed(QStringLiteral("PATIENT_Name")), dialectOf(m_db).likeNoCase());
        values << likePrefixPattern(StrSearch);
    } else {
        // The lab number's text equals the search text: 12 finds 12, never 120.
        sql += QStringLiteral(" AND CAST(labno AS TEXT) = ? ORDER BY labno DESC, PATIENT_Date DESC");
        values << StrSearch;
    }
    // On a server the rows come in one answer: row by row, each row is an answer of its own to make
    // and free, and the list reads them all anyway. SQLite's driver would copy every row into a cache.
    QSqlQuery q(m_db);
    q.setForwardOnly(!dialectOf(m_db).isServer());
    // Whatever failed in a statement that only reads is a failed read, its rows' too.
    if (Result<> o = execBound(q, sql, values); !o)
        return q.lastError().isValid() ? rowsEnded(q) : o;
    QList<PatientListRow> rows;
    // The values kept as the driver gives them, the day as a date: a month's cells become texts
    // only in the rows the grid paints.
    const Result<> read = forEachRow(q, [&] {
        const QString stored = q.value(3).toString();
        const QDate date = storedDay(stored);
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2), date,
                     date.isValid() ? QString() : stored});
    });
    if (!read)
        return read;
    return rows;
}

Result<PatientDeletionCheck> PatientListStore::deletionCheck(qint32 patientId) const
{
    QSqlQuery q(m_db);
    if (Result<> o =
            readBound(q,
                      QStringLiteral("SELECT (SELECT COUNT(*) FROM DOCHDR WHERE DOCHDR_lPatientId = ?), "
                                     "(SELECT COUNT(*) FROM PATIENT_BILL_DETAILS WHERE Patient_id = ?)"),
                      {patientId, patientId});
        !o)
        return o;
    if (!q.next())
        return Result<PatientDeletionCheck>::failed(failureText(q));
    return PatientDeletionCheck{q.value(0).toInt(), q.value(1).toInt()};
}

Result<DeletionReport> PatientListStore::deletePatient(qint32 patientId, const QString &reportLocation) const
{
    return TransactionDeletion(m_db).deletePatients({patientId}, reportLocation);
}

QString PatientListStore::secondQuestion(const PatientDeletionCheck &check)
{
    QStringList lines;
    if (check.documents > 0)
        lines << QStringLiteral("The action may delete all tests entered for this patient");
    if (check.bills > 0)
        lines << QStringLiteral("The patient has bills; they are deleted with the patient.");
    if (lines.isEmpty())
        return QString();
    lines << QStringLiteral("Do you want to proceed further ? ");
    return lines.join(QLatin1Char('\n'));
}

} // namespace orvane
