// The patient's papers on the report engine, each through the one printing convention.
#include "PatientPrinting.h"

#include "ReportPrinting.h"
#include "Seams.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/PatientPrinting.h"
#include "core/ReportRows.h"
#include "core/ResultMarks.h"
#include "platform/report/ReportTable.h"

#include <QVariantList>

namespace orvane {

namespace {

const QString NoData = QStringLiteral("No Data In Report");

// Declared before the job, so the data connection closes after the report is done with it.
struct CloseDataAtEnd
{
    ~CloseDataAtEnd() { CloseDataConnection(); }
};

bool output(ReportPrinting &job, bool preview, QWidget *parent)
{
    return preview ? job.preview(parent) : job.print(1);
}

// Binds an executed query as a table; a failed read is shown like any other failure of the job.
bool bindRead(ReportPrinting &job, int table, QSqlQuery &query, const Result<> &read,
              ReportPrinting::EmptyRows empty)
{
    if (!job.ok())
        return false;
    if (!read) {
        showMessage(read.message());
        return false;
    }
    return job.bindQuery(table, query, empty);
}

// The invoice and the two receipts differ only in their file and their page.
bool printInvoiceFile(const QString &fileName, ReportKind kind, qint32 patientId, bool preview,
                      QWidget *parent)
{
    CloseDataAtEnd close;
    ReportPrinting job(fileName, kind);
    if (!job.ok())
        return false;
    QSqlQuery rows;
    const Result<> read = readInvoiceRows(rows, patientId);
    if (!bindRead(job, 1, rows, read, ReportPrinting::EmptyRows::Refused))
        return false;
    job.usePrinter(QStringLiteral("Bill"));
    return output(job, preview, parent);
}

} // namespace

bool PrintPatientEnvelope(qint32 patientId, bool preview, QWidget *parent)
{
    CloseDataAtEnd close;
    ReportPrinting job(QStringLiteral("rptEnvelopPatient.rpt"), ReportKind::OwnPage,
                       ReportPrinting::CompanyHeader::None);
    if (!job.ok())
        return false;
    QSqlQuery rows;
    const Result<> read = readInvoiceRows(rows, patientId);
    if (!bindRead(job, 1, rows, read, ReportPrinting::EmptyRows::Refused))
        return false;
    return output(job, preview, parent);
}

bool PrintPatientLabel(const QString &labNo, const QDate &labelDate, const QString &patientName,
                       qint16 copies, bool preview, QWidget *parent)
{
    // A preview shows the one label whatever the count; a print of no copies says so.
    if (!preview && copies < 1) {
        showMessage(QStringLiteral("No label printed: the number of copies must be 1 or more."),
                    QMessageBox::Ok, MessageIcon::Information, {}, parent);
        return false;
    }
    ReportPrinting job(QStringLiteral("rptLabel.rpt"), ReportKind::OwnPage,
                       ReportPrinting::CompanyHeader::None);
    if (!job.setFormula(QStringLiteral("LabNoBar"), labNo) ||
        !job.setFormula(QStringLiteral("LabNo"), labNo) ||
        !job.setFormula(QStringLiteral("Name"), patientName) ||
        !job.setFormula(QStringLiteral("PatDate"), formatShortDate(labelDate)))
        return false;
    if (preview)
        return job.preview(parent);
    return job.print(copies);
}

bool PrintBarcodeLabels(qint32 patientId, bool preview, QWidget *parent)
{
    CloseDataAtEnd close;
    ReportPrinting job(QStringLiteral("rptlabel.rpt"), ReportKind::OwnPage,
                       ReportPrinting::CompanyHeader::None);
    if (!job.ok())
        return false;
    // Built here and handed over as table 1: no shared work table, so two workstations printing
    // at the same time each get their own patient's labels.
    const Result<QList<BarcodeLabel>> labels = readBarcodeLabels(patientId);
    if (!labels) {
        showMessage(labels.message());
        return false;
    }
    ReportTable rows(barcodeLabelColumns());
    for (const BarcodeLabel &l : labels.value())
        rows.appendRow(QVariantList{l.GRPID, l.GRPNAME, l.labno, l.PATIENT_Name, l.TEST_ALIAS, l.PATIENT_Date,
                                    l.PATIENT_id, l.WardNo});
    if (!job.bindRows(1, rows, ReportPrinting::EmptyRows::Refused))
        return false;
    job.usePrinter(QStringLiteral("BARCODE"));
    return output(job, preview, parent);
}

bool PrintInvoice(qint32 patientId, bool preview, QWidget *parent)
{
    return printInvoiceFile(QStringLiteral("rptInvoice.rpt"), ReportKind::OwnPage, patientId, preview,
                            parent);
}

bool PrintBalanceInvoice(qint32 patientId, bool preview, QWidget *parent)
{
    return printInvoiceFile(QStringLiteral("rptInvoice_Bal.rpt"), ReportKind::Register, patientId, preview,
                            parent);
}

bool PrintRefundInvoice(qint32 patientId, bool preview, QWidget *parent)
{
    return printInvoiceFile(QStringLiteral("rptInvoice_Refund.rpt"), ReportKind::Register, patientId, preview,
                            parent);
}

bool PrintDocumentsTogether(const QList<qint32> &documentIds, QWidget *parent)
{
    if (documentIds.isEmpty()) {
        showMessage(NoData);
        return false;
    }
    CloseDataAtEnd close;
    {
        ReportPrinting job(QStringLiteral("rptTOG.rpt"), ReportKind::ResultDocument);
        if (!job.ok())
            return false;
        QSqlQuery lines;
        if (const Result<> read = readDocumentLines(lines, documentIds); !read) {
            showMessage(read.message());
            return false;
        }
        // Marked as every result report marks them: out-of-range values bold, with H or L.
        const Result<MarkedLines> marked = markedResultLines(lines);
        if (!marked) {
            showMessage(marked.message());
            return false;
        }
        const ReportTable rows(marked.value().columns, marked.value().rows);
        if (!job.bindRows(1, rows, ReportPrinting::EmptyRows::Refused) || !job.preview(parent))
            return false;
    }
    // Counted only once the report was built and shown, whether or not it was then printed.
    if (Result<> o = raisePrintCounts(documentIds); !o) {
        showMessage(o.message());
        return false;
    }
    return true;
}

bool PrintDocumentsTogether(const QString &documentIds, QWidget *parent)
{
    const std::optional<QList<qint32>> ids = parseDocumentIds(documentIds);
    if (!ids) {
        showMessage(QStringLiteral("Invalid document id list : ") + documentIds);
        return false;
    }
    return PrintDocumentsTogether(*ids, parent);
}

bool PrintPathologyBill(qint32 billNo, const QDate &billDate, const QString &category, const QString &title,
                        QWidget *parent)
{
    CloseDataAtEnd close;
    ReportPrinting job(QStringLiteral("rptPathalogyBill.rpt"), ReportKind::OwnPaper);
    if (!job.setFormula(QStringLiteral("PrintBy"),
                        QStringLiteral("Printed By : ") + loginState().gUserName.toUpper()))
        return false;
    job.setTitle(title);

    QSqlQuery read;
    if (Result<> o = readBillLines(read, billNo, billDate, category); !o) {
        showMessage(o.message());
        return false;
    }
    const Result<ReportTable> read_ = reportRows(read);
    if (!read_) {
        showMessage(read_.message());
        return false;
    }
    const ReportTable &lines = read_.value();
    // A bill without lines names no patient: nothing to show.
    if (!job.bindRows(1, lines, ReportPrinting::EmptyRows::Refused))
        return false;
    const qint32 patientId = lines.value(0, lines.columnIndex(QStringLiteral("Patient_id"))).toInt();
    QSqlQuery patient;
    const Result<> patientRead = readPatientRow(patient, patientId);
    // The lines carry the patient's name and age themselves, so a bill outlives its registration.
    if (!bindRead(job, 3, patient, patientRead, ReportPrinting::EmptyRows::Allowed))
        return false;
    return job.preview(parent);
}

} // namespace orvane
