// The balance due of a patient.
#include "PatientBalance.h"

#include "core/BoundQuery.h"

#include <QSqlError>

namespace orvane {

// Gives what a patient still owes by asking the payments view first, and the base tables only when
// the view has no row for the patient. A failed read ends the call and never leads on to the
// second query.
Result<double> patientBalanceDue(QSqlDatabase db, qint32 patientId)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (const Result<> o =
            execBound(q,
                      QStringLiteral("SELECT (BillAmount - TotalAmountPaid) AS due FROM QER_PAYMENTS "
                                     "WHERE PATIENT_id = ?"),
                      {patientId});
        !o)
        return o;
    // A row with a NULL amount counts as 0 and is final.
    if (q.next())
        return q.value(0).isNull() ? 0.0 : q.value(0).toDouble();
    if (q.lastError().isValid())
        return Result<double>::failed(failureText(q));
    q.finish();
    // The view may leave a patient out; the registration and its payments still tell.
    if (const Result<> o = execBound(
            q,
            QStringLiteral("SELECT COALESCE((SELECT COALESCE(TotalAmount, 0) + COALESCE(EmergencyCharges, 0) "
                           "- COALESCE(Discount, 0) FROM PATIENT WHERE PATIENT_id = ?), 0) "
                           "- (SELECT COALESCE(SUM(AmountPaid), 0) FROM AMOUNTPAID WHERE Patientid = ?)"),
            {patientId, patientId});
        !o)
        return o;
    if (!q.next())
        return q.lastError().isValid() ? Result<double>::failed(failureText(q)) : Result<double>(0.0);
    // A bill of 500 with 50 emergency charges, 30 discount and 200 paid gives 320; an overpaid
    // bill gives a negative amount.
    return q.value(0).toDouble();
}

} // namespace orvane
