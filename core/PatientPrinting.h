// The rows behind a patient's papers: barcode labels, invoices, documents printed together and bills.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <optional>

namespace orvane {

// One barcode label: one label group of a patient's tests.
struct BarcodeLabel
{
    qint32 GRPID = 0;
    QString GRPNAME;
    QString labno; // the label text the bars encode
    QString PATIENT_Name;
    QString TEST_ALIAS; // every alias of the group's tests, each followed by ", "
    QString PATIENT_Date;
    qint32 PATIENT_id = 0;
    QString WardNo;
};

// The columns of a label row, in the order of the BARCODEPRINT work table.
QStringList barcodeLabelColumns();

// The group's prefix, the registration date as "yyMMdd" and the lab number in at least three digits.
QString barcodeLabelText(const QString &prefix, const QDate &patientDate, qint64 labNo);

// One label per label group of the patient's documents (profile headers included), by ascending
// group id. Read on gDataConnection; nothing is written, so concurrent prints never meet.
Result<QList<BarcodeLabel>> readBarcodeLabels(qint32 patientId);

// "12,15," and "12, 15" give {12, 15}; empty parts are passed over and a repeated id counts once.
// Nothing when a part is not a whole number.
std::optional<QList<qint32>> parseDocumentIds(const QString &idList);

// The statements below are prepared on their connection, every value bound, and executed; the
// query is positioned before its first row.

// The invoice rows of a patient (QER_BILL) on gDataConnection, with RefundAmount: the last
// payment as a positive amount, which the refund receipt prints.
Result<> readInvoiceRows(QSqlQuery &query, qint32 patientId);
// The result lines of the documents (QER_TESTS) on gDataConnection, by document and field number.
Result<> readDocumentLines(QSqlQuery &query, const QList<qint32> &documentIds);
// What a bill states of its registration's money, as SQL over a line of the bill aliased B
// (PATIENT_BILL_DETAILS) and the bill's lines total, emergency charge and concession: the net
// charged, what of it stands paid now and the balance the registration owes on it now (a refund
// since the bill is owed again).
struct BillMoneySql
{
    QString net;
    QString paid;
    QString balance;
};
BillMoneySql billMoneySql(const QString &lines, const QString &emergency, const QString &concession);

// What the bill layout reads beside a bill line's own columns (a line aliased B, its patient P): the
// bill it belongs to as one value (BillGroup), the patient's registered address (Reg_Address1,
// Reg_Address2, Reg_City) and the bill's amounts, the same on each of its lines: Bill_LinesTotal
// (its lines on a category bill, 0 on an All-in-one bill), Bill_TestsTotal (all the registration's
// tests), Bill_Emergency, Bill_Concession, Bill_NetAmount (what the patient was charged),
// Bill_Paid and Bill_Balance (as billMoneySql states them).
QString billPrintColumns();
// The lines of one category bill on gDataConnection, in the order they were written, with the
// columns above.
Result<> readBillLines(QSqlQuery &query, qint32 billNo, const QDate &billDate, const QString &category);
// The patient row of a bill on gDataConnection.
Result<> readPatientRow(QSqlQuery &query, qint32 patientId);

// Adds one to DOCHDR.NoOfPrintOuts of every listed document, in one statement.
Result<> raisePrintCounts(const QList<qint32> &documentIds);

} // namespace orvane
