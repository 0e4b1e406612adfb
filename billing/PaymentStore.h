// Balances, payments and refunds: the balance list, one payment or refund, a patient's history.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orvane {

// One registration with what it was billed and what has been paid on it (QER_PAYMENTS).
struct PaymentRow
{
    qint32 Patient_id = 0;
    QString PATIENT_Name;
    QString Labno;
    QDate PATIENT_Date;
    double BillAmount = 0;
    double TotalAmountPaid = 0;
    // Bill less paid, rounded to two decimals: what the list shows and the checks compare.
    double balance() const;
};

// One AMOUNTPAID row as the history shows it.
struct PaymentHistoryRow
{
    QString userid;
    QDateTime CurrentDate;
    double AmountPaid = 0;
};

struct PaymentRequest
{
    qint32 patientId = 0;
    QDate payDate;
    QString amountText; // as typed
    bool refund = false;
    QString userName;
    QDateTime now;
};

class PaymentStore
{
public:
    explicit PaymentStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The registrations of the period, registration date from..to (whole days). Without showAll
    // only those whose balance is not zero; an overpaid one stays.
    Result<QList<PaymentRow>> LoadPaymentList(const QDate &from, const QDate &to, bool showAll) const;

    // The row of one registration; refused with "Records Not Found" when it is not stored.
    Result<PaymentRow> FetchAmount(qint32 patientId) const;

    // Writes one payment (or refund, negated) in its own unit of work. The amount must be a
    // decimal text above 0 with at most two decimals; the balance and what was paid are read
    // again inside the write, so a payment taken meanwhile elsewhere counts. Gives the new
    // row's Paymentid; a refusal carries the message for the user.
    Result<qint64> AddPayment(const PaymentRequest &request) const;

    // Every row of the patient in order of entry, the registration payment included.
    Result<QList<PaymentHistoryRow>> ShowPaymentHistory(qint32 patientId) const;

    // The amount an amount box holds: digits with at most one "." and two decimals, above 0.
    // Nothing for any other text.
    static std::optional<double> enteredAmount(const QString &text);
    // Why enteredAmount refused a text, for the user.
    static QString amountRefusal(const QString &text);
    // The amount of the confirmation question: rounded to two decimals, without sign and
    // without trailing zeros (500, 12.5, 0.46).
    static QString plainAmount(double amount);

    static const QString &OverBalanceMessage();
    static const QString &RefundOverPaidMessage();

private:
    QSqlDatabase m_db;
};

} // namespace orvane
