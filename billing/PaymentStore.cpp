// The payment rows and the balance view, every value bound.
#include "PaymentStore.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/Money.h"
#include "core/UnitOfWork.h"
#include "registration/RegistrationAmounts.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

namespace {

// Money compares after rounding to two decimals; a leftover below half a paisa is no money.
constexpr double Tolerance = 0.005;

// The order of these columns is fixed by rowOf, which reads them by position: a column added or
// moved here needs the same change there. Both readers of QER_PAYMENTS append their own WHERE to
// this text.
const QString RowColumns = QStringLiteral(
    "SELECT Patient_id, PATIENT_Name, Labno, PATIENT_Date, BillAmount, TotalAmountPaid FROM QER_PAYMENTS");

PaymentRow rowOf(const QSqlQuery &q)
{
    PaymentRow r;
    r.Patient_id = q.value(0).toInt();
    r.PATIENT_Name = q.value(1).toString();
    r.Labno = q.value(2).toString();
    // Only the first ten characters are parsed, so a stored "2024-03-05 14:30:00" gives 5 March
    // 2024. A text that does not start with an ISO date gives an invalid QDate.
    r.PATIENT_Date = QDate::fromString(q.value(3).toString().left(10), Qt::ISODate);
    r.BillAmount = q.value(4).toDouble();
    r.TotalAmountPaid = q.value(5).toDouble();
    return r;
}

} // namespace

// The result keeps its sign: a bill of 500 with 512.50 paid gives -12.50, which marks an overpaid
// registration.
double PaymentRow::balance() const
{
    return roundMoney(BillAmount - TotalAmountPaid);
}

// Builds the statement in steps: the period, then the balance condition unless showAll is set,
// then the order. The two bound dates belong to the period, so the optional condition must add no
// placeholder.
Result<QList<PaymentRow>> PaymentStore::LoadPaymentList(const QDate &from, const QDate &to,
                                                        bool showAll) const
{
    // Stored dates may carry a time: the day after `to` is the first one left out.
    QString sql = RowColumns + QStringLiteral(" WHERE PATIENT_Date >= ? AND PATIENT_Date < ?");
    if (!showAll)
        // NUMERIC: the server rounds no binary floating value to a number of places.
        sql += QStringLiteral(" AND ROUND(CAST(BillAmount - TotalAmountPaid AS NUMERIC), 2) <> 0");
    // The order of the date index, so no sort is needed.
    sql += QStringLiteral(" ORDER BY PATIENT_Date, Labno");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // For 1 to 3 March the bounds are the start of 1 March and the start of 4 March, so a
    // registration late on 3 March is still listed.
    if (Result<> o = execBound(q, sql, {dayStart(from), dayStart(to.addDays(1))}); !o)
        return Result<QList<PaymentRow>>(o);
    QList<PaymentRow> rows;
    const Result<> read = forEachRow(q, [&] { rows.append(rowOf(q)); });
    if (!read)
        return read;
    return rows;
}

Result<PaymentRow> PaymentStore::FetchAmount(qint32 patientId) const
{
    QSqlQuery q(m_db);
    if (Result<> o = execBound(q, RowColumns + QStringLiteral(" WHERE Patient_id = ?"), {patientId}); !o)
        return Result<PaymentRow>(o);
    if (!q.next())
        return Result<PaymentRow>::refused(QStringLiteral("Records Not Found"));
    return rowOf(q);
}

// Checks the request's own values first, then opens the unit of work, reads the stored sums,
// compares and inserts. A refusal or failure returns before the commit. Refused results are for
// input the user can correct, failed ones for errors of the database.
Result<qint64> PaymentStore::AddPayment(const PaymentRequest &request) const
{
    const std::optional<double> amount = enteredAmount(request.amountText);
    if (!amount)
        return Result<qint64>::refused(amountRefusal(request.amountText));
    if (!request.payDate.isValid())
        return Result<qint64>::refused(QStringLiteral("Enter the payment date."));

    UnitOfWork work(m_db);
    if (!work.ok())
        return Result<qint64>::failed(work.message());
    // Read under the write lock: whatever another window or workstation saved counts now.
    const Result<PaymentRow> now = FetchAmount(request.patientId);
    if (!now)
        return Result<qint64>(now.outcome());
    // With a balance of 100.00 an amount of 100.00 passes and 100.01 is refused, as it exceeds
    // 100.005. An overpaid registration has a negative balance and so takes no further payment.
    if (!request.refund && *amount > now.value().balance() + Tolerance)
        return Result<qint64>::refused(OverBalanceMessage());
    if (request.refund && *amount > roundMoney(now.value().TotalAmountPaid) + Tolerance)
        return Result<qint64>::refused(RefundOverPaidMessage());

    QSqlQuery q(m_db);
    // Payments and refunds share the table and differ by sign: a refund of 50 is stored as -50.
    // The amount is above 0 at this point, so the refund flag alone decides the sign.
    if (Result<> o =
            execBound(q,
                      QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid, userid, "
                                     "CurrentDate) VALUES (?, ?, ?, ?, ?) RETURNING Paymentid"),
                      {request.patientId, dayStart(request.payDate), request.refund ? -*amount : *amount,
                       request.userName, isoDateTime(request.now)});
        !o)
        return Result<qint64>(o);
    if (!q.next())
        return Result<qint64>::failed(failureText(q));
    // RETURNING serves both engines; the row read, the statement ends before the commit.
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    if (Result<> o = work.commit(); !o)
        return Result<qint64>(o);
    return id;
}

Result<QList<PaymentHistoryRow>> PaymentStore::ShowPaymentHistory(qint32 patientId) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(
            q,
            QStringLiteral("SELECT userid, CurrentDate, AmountPaid FROM AMOUNTPAID WHERE Patientid = ? "
                           "ORDER BY CurrentDate, Paymentid"),
            {patientId});
        !o)
        return Result<QList<PaymentHistoryRow>>(o);
    QList<PaymentHistoryRow> rows;
    const Result<> read = forEachRow(q, [&] {
        // A moment stored in any other pattern becomes an invalid QDateTime; the row is still
        // listed.
        rows.append({q.value(0).toString(),
                     QDateTime::fromString(q.value(1).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                     q.value(2).toDouble()});
    });
    if (!read)
        return read;
    return rows;
}

std::optional<double> PaymentStore::enteredAmount(const QString &text)
{
    // Accepts "12", "12.", "12.5" and ".5"; refuses ".", "1.234", "-5" and "1,000". The sign never
    // comes from the text but from the refund flag.
    static const QRegularExpression decimal(QStringLiteral("^(\\d+(\\.\\d{0,2})?|\\.\\d{1,2})$"));
    const QString t = text.trimmed();
    if (!decimal.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    // The pattern lets "0" and "0.00" through, so zero is caught here.
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

QString PaymentStore::amountRefusal(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = text.trimmed();
    // This pattern allows any number of decimals, so "0.000" is told to be greater than 0, while
    // "1.234" and "abc" get the message about the format.
    if (t.isEmpty() || (number.match(t).hasMatch() && t.toDouble() == 0))
        return QStringLiteral("Enter Amount greater than 0");
    return QStringLiteral("Enter Amount as a number with at most two decimals");
}

QString PaymentStore::plainAmount(double amount)
{
    QString s = QString::number(std::abs(roundMoney(amount)), 'f', 2);
    // The point ends this loop, so zeros of the whole part survive: "500.00" shrinks to "500." and
    // then to "500", and "12.50" to "12.5".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

const QString &PaymentStore::OverBalanceMessage()
{
    static const QString text = QStringLiteral("Amount can not be greater than Balance Amount");
    return text;
}

const QString &PaymentStore::RefundOverPaidMessage()
{
    static const QString text = QStringLiteral("Refund Amount can not be greater than Amount Paid");
    return text;
}

} // namespace orvane
