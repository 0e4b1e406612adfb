// The shared print routines of a patient's papers: envelope, labels, invoice, receipts, documents, bill.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

class QWidget;

namespace orvane {

// Each routine follows the printing convention (ReportPrinting): preview shows the report window
// modally and returns when it closes; otherwise the report prints at once without a dialog. A
// failure or an empty report is shown through the message seam; the result says whether the
// report was shown or printed.

// "rptEnvelopPatient.rpt" over the patient's invoice rows; default printer.
bool PrintPatientEnvelope(qint32 patientId, bool preview, QWidget *parent = nullptr);
// "rptLabel.rpt" from four formula fields; the given number of copies on the default printer.
bool PrintPatientLabel(const QString &labNo, const QDate &labelDate, const QString &patientName,
                       qint16 copies, bool preview, QWidget *parent = nullptr);
// "rptlabel.rpt": one barcode label per label group of the patient's tests, on "BARCODE".
bool PrintBarcodeLabels(qint32 patientId, bool preview, QWidget *parent = nullptr);
// "rptInvoice.rpt", "rptInvoice_Bal.rpt", "rptInvoice_Refund.rpt" on "Bill".
bool PrintInvoice(qint32 patientId, bool preview, QWidget *parent = nullptr);
bool PrintBalanceInvoice(qint32 patientId, bool preview, QWidget *parent = nullptr);
bool PrintRefundInvoice(qint32 patientId, bool preview, QWidget *parent = nullptr);

// "rptTOG.rpt" over the result lines of the documents, always previewed. Each document counts as
// printed once, after the report was shown. The text form takes ids separated by commas.
bool PrintDocumentsTogether(const QList<qint32> &documentIds, QWidget *parent = nullptr);
bool PrintDocumentsTogether(const QString &documentIds, QWidget *parent = nullptr);

// "rptPathalogyBill.rpt": the lines of one category bill (P, X, S, H or A) under the title,
// with the user who prints it; always previewed.
bool PrintPathologyBill(qint32 billNo, const QDate &billDate, const QString &category, const QString &title,
                        QWidget *parent = nullptr);

} // namespace orvane
