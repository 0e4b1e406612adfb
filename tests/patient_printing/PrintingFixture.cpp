// Lays out an installation as the setup tool does, logs in as the login would and fills a day's work.
#include "PrintingFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/frmViewer.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace orvane::test {

// Sets up one complete installation for a test and collects what the printing routines show. The
// constructor lays out the installation, writes the company row, mirrors its paper settings into
// the shared login state, installs the message and window callbacks, and fills the tables last.
// When a routine opens the report viewer, the window callback exports the report to a PDF, records
// it in previewed and closes the window, so a test reads the paper back after the call returns. If
// the installation or the company update fails, the constructor stops early, so a test checks ok()
// before anything else.
InstallationOptions PrintingFixture::options()
{
    InstallationOptions o;
    o.companyName = QLatin1String(CompanyName);
    o.now = {};
    return o;
}

PrintingFixture::PrintingFixture() : m_installation(options())
{
    // After a failed installation there is no database to fill; callbacks and data stay unset and
    // the test stops at its own ok() check.
    if (!ok())
        return;
    // The company row is reached through the system connection, while the laboratory tables are
    // filled through exec().
    QSqlQuery q(gSystemConnection());
    if (!q.exec(QStringLiteral(
            "UPDATE COMPANY SET COMPANY_Address1 = '14 Station Road', COMPANY_City = 'Lakeside', "
            "COMPANY_PostalCode = '411001', COMPANY_PhoneNumber = '020 2556 1100', "
            "COMPANY_Email = 'lab@riverside.example', COMPANY_Pathologist = 'Dr. S. Iyer', "
            "COMPANY_PathoDegree = 'MD (Pathology)', COMPANY_TopMargin = 1.5, COMPANY_BotMargin = 1.5, "
            "COMPANY_PaperSize = 9"))) {
        // Passing the SQL error to the installation puts it where ok() and message() look, so the
        // test reports it.
        m_installation.fail(q.lastError().text());
        return;
    }
    // The login state has to agree with the row just written, as after a real login. It is shared
    // by the whole program, so each fixture sets these values again; a test that wants another
    // paper size changes gPaperSize after constructing the fixture.
    LoginState &s = loginState();
    s.gTopMargin = 1.5;
    s.gBottomMargin = 1.5;
    s.gPaperSize = 9;

    recorder.onShown = [this](const MessageRequest &m) { messages << m.text; };
    // The callback captures this, so the fixture has to stay alive while windows are shown.
    windows.each = [this](QWidget *w) {
        // Other windows, and a viewer holding no report, add nothing to previewed but are closed
        // just the same.
        if (auto *viewer = qobject_cast<frmViewer *>(w); viewer && viewer->objRep) {
            PreviewedReport shown;
            // The number of windows shown so far goes into the name, which keeps the PDFs of
            // successive previews apart.
            shown.pdf = m_installation.filePath(QStringLiteral("shown-%1.pdf").arg(modalShown.size()));
            shown.printer = viewer->printer.printerName();
            shown.pages = viewer->objRep->pageCount();
            // A failed export leaves the path empty but still records the preview, so the number
            // of previews stays right and the failure appears when the PDF is read.
            if (!viewer->objRep->exportPdf(shown.pdf).ok())
                shown.pdf.clear();
            // ORVANE_KEEP_PDF=folder keeps the papers for a person to look at.
            if (const QString keep = qEnvironmentVariable("ORVANE_KEEP_PDF");
                !keep.isEmpty() && !shown.pdf.isEmpty())
                QFile::copy(shown.pdf, QDir(keep).filePath(QFileInfo(viewer->objRep->fileName()).baseName() +
                                                           QStringLiteral("-%1.pdf").arg(modalShown.size())));
            previewed << shown;
        }
        return 0; // closed without printing
    };
    addData();
}

PrintingFixture::~PrintingFixture() = default;

QString PrintingFixture::reportFolder() const
{
    // Tests delete a report file from this folder to provoke a load failure.
    return loginState().gReportLocation;
}

void PrintingFixture::exec(const QString &sql, const QVariantList &values)
{
    m_installation.exec(sql, values);
}

// Gives -1 when the query fails or the document does not exist, which keeps both apart from a
// document not yet printed. A NULL count reads as 0.
int PrintingFixture::printCount(qint32 documentId) const
{
    ConnectionUse use(DataConnectionName);
    QSqlQuery q(use.database());
    q.prepare(QStringLiteral("SELECT NoOfPrintOuts FROM DOCHDR WHERE DOCHDR_lDocumentId = ?"));
    q.addBindValue(documentId);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

// Master rows go in before the rows that refer to them. The amounts, dates and ids are tied
// together and to the texts the tests expect, so changing one here usually means changing
// expectations there.
void PrintingFixture::addData()
{
    exec(QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (1, 'Dr. A. Mehta')"));
    exec(QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name) VALUES (1, 'Main Centre')"));
    const QString test =
        QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_Alias, "
                       "TESTMST_Rate, TESTMST_PrintFormat) VALUES (?, ?, ?, ?, ?, 'FORMAT01')");
    exec(test, {1, QStringLiteral("Complete Blood Count"), QStringLiteral("P"), QStringLiteral("CBC"), 250});
    exec(test, {2, QStringLiteral("Erythrocyte Sedimentation Rate"), QStringLiteral("P"),
                QStringLiteral("ESR"), 100});
    exec(test, {3, QStringLiteral("Lipid Profile"), QStringLiteral("R"), QStringLiteral("LIPID"), 600});
    // A NULL alias: the urine test is in a label group, yet its label can name only LIPID, and the
    // invoice shows its name followed directly by the rate.
    exec(test, {4, QStringLiteral("Urine Routine"), QStringLiteral("P"), QVariant(), 120});
    exec(test, {5, QStringLiteral("X-Ray Chest PA"), QStringLiteral("X"), QStringLiteral("XRC"), 400});
    // Field numbers start again at 1 for each test, so a result is matched by test and field
    // number together. Tests 3 and 5 have no fields.
    const QString field =
        QStringLiteral("INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, "
                       "TESTDET_FieldName, TESTDET_sUnit, TESTDET_NormalValue) VALUES (?, ?, ?, ?, ?)");
    exec(field, {1, 1, QStringLiteral("Haemoglobin"), QStringLiteral("g/dL"), QStringLiteral("13.0 - 17.0")});
    exec(field,
         {1, 2, QStringLiteral("Total WBC Count"), QStringLiteral("/cumm"), QStringLiteral("4000 - 11000")});
    exec(field,
         {2, 1, QStringLiteral("ESR (Westergren)"), QStringLiteral("mm/hr"), QStringLiteral("0 - 20")});
    exec(field, {4, 1, QStringLiteral("Colour"), QString(), QStringLiteral("Pale yellow")});

    // Group ids beyond 16 bits print like any other.
    exec(QStringLiteral("INSERT INTO LABELGROUP (grpId, grpName, Prefix) VALUES (1, 'EDTA', 'H'), "
                        "(40000, 'Plain', NULL)"));
    // Test 5 is in no group. Asha's X-ray therefore adds no label, and Meera, who has nothing
    // else, gets none at all.
    exec(
        QStringLiteral("INSERT INTO GROUPDET (grpId, testid) VALUES (1, 1), (1, 2), (40000, 3), (40000, 4)"));

    const QString patient = QStringLiteral(
        "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Address1, PATIENT_City, PATIENT_Age, "
        "PATIENT_Gender, PATIENT_Telno, PATIENT_Date, Sample_Date, PATIENT_Doctorid, "
        "PATIENT_SampleCollected, labno, "
        "Wardno, TotalAmount, EmergencyCharges, Discount, PATIENT_AmountPaid) "
        "VALUES (?, ?, ?, 'Lakeside', ?, ?, ?, ?, ?, 1, 1, ?, ?, ?, ?, ?, ?)");
    // 1470 is the sum of the five test rates: 250 + 100 + 600 + 120 + 400. With 50 emergency
    // charges and 20 discount the net is 1500. The 1000 here is only the first payment; with the
    // later 400 in AMOUNTPAID, 1400 is paid and 100 remains.
    exec(patient, {Asha, QLatin1String(AshaName), QStringLiteral("7 Hill View"), QStringLiteral("34 Y"),
                   QStringLiteral("F"), QStringLiteral("9822012345"), QStringLiteral("2025-04-27"),
                   QStringLiteral("2025-04-27"), 7, QStringLiteral("W2"), 1470, 50, 20, 1000});
    // Ravi pays 500 for a test of 250, which leaves room for the refund of 250. His registration
    // date carries a time of day, unlike the others, so both forms are covered.
    exec(patient, {Ravi, QStringLiteral("Ravi Shah"), QStringLiteral("2 Lake Road"), QStringLiteral("51 Y"),
                   QStringLiteral("M"), QStringLiteral("9822054321"), QStringLiteral("2025-04-27 09:15:00"),
                   QStringLiteral("2025-04-27"), 1234, QString(), 250, 0, 0, 500});
    exec(patient, {Meera, QStringLiteral("Meera Nair"), QString(), QStringLiteral("28 Y"),
                   QStringLiteral("F"), QString(), QStringLiteral("2025-04-28"), QStringLiteral("2025-04-28"),
                   8, QString(), 400, 0, 0, 400});

    const QString doc =
        QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, "
                       "DOCHDR_lDoctorId, DOCHDR_dDate, "
                       "DOCHDR_TestCatID, DOCHDR_Sample, DOCHDR_Rate, labno, Profileid, IsProfile) "
                       "VALUES (?, ?, ?, 1, ?, ?, 1, ?, ?, ?, ?)");
    const QString day = QStringLiteral("2025-04-27");
    exec(doc, {101, QStringLiteral("27042025-101"), Asha, day, 1, 250, 7, 0, QStringLiteral("N")});
    exec(doc, {102, QStringLiteral("27042025-102"), Asha, day, 2, 100, 7, 0, QStringLiteral("N")});
    // The profile's own line is marked by IsProfile 'Y' and Profileid -1; the plain tests have 'N'
    // and 0.
    exec(doc, {103, QStringLiteral("27042025-103"), Asha, day, 3, 600, 7, -1, QStringLiteral("Y")});
    exec(doc, {105, QStringLiteral("27042025-105"), Asha, day, 4, 120, 7, 0, QStringLiteral("N")});
    exec(doc, {106, QStringLiteral("27042025-106"), Asha, day, 5, 400, 7, 0, QStringLiteral("N")});
    exec(doc, {201, QStringLiteral("27042025-201"), Ravi, day, 1, 250, 1234, 0, QStringLiteral("N")});
    exec(doc, {301, QStringLiteral("28042025-301"), Meera, QStringLiteral("2025-04-28"), 5, 400, 8, 0,
               QStringLiteral("N")});
    // Documents 103, 106, 201 and 301 get no result lines; the tests use 106 and 301 as documents
    // that exist but have nothing to print.
    const QString value =
        QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                       "DOCDET_lTestCatId) VALUES (?, ?, ?, ?)");
    exec(value, {101, 1, QStringLiteral("14.2"), 1});
    exec(value, {101, 2, QStringLiteral("7600"), 1});
    exec(value, {102, 1, QStringLiteral("12"), 2});
    exec(value, {105, 1, QStringLiteral("Straw"), 4});

    const QString pay = QStringLiteral("INSERT INTO AMOUNTPAID (Paymentid, Patientid, PayDate, AmountPaid, "
                                       "userid) VALUES (?, ?, ?, ?, 'admin')");
    exec(pay, {1, Asha, day, 1000});
    exec(pay, {2, Ravi, day, 500});
    exec(pay, {3, Meera, QStringLiteral("2025-04-28"), 400});
    // The latest payment of Asha, and so the one her balance receipt shows. The payment id is
    // printed as the receipt number, here 4.
    exec(pay, {4, Asha, QStringLiteral("2025-04-29"), 400});
    // A refund is a payment with a negative amount; the receipt prints it as 250.00 without the
    // sign.
    exec(pay, {5, Ravi, QStringLiteral("2025-04-30"), -250});

    // Bill 5 of 5 March 2025 in pathology, and a bill of the same number in X-ray; the lines keep the
    // registration as it stood then, paid in full.
    const QString line = QStringLiteral("INSERT INTO PATIENT_BILL_DETAILS (Bill_Id, Bill_no, PATIENT_Date, "
                                        "Bill_Date, Patient_id, PATIENT_Name, "
                                        "Patient_address2, Patient_Age, Patient_sex, Patient_telno, "
                                        "DoctorName1, DocHdrRate, TestName, BillAmt, "
                                        "Labno, PatientBillDetId, Bill_Category, Emergency_Charge, Discount, "
                                        "TotalAmtPaid) "
                                        "VALUES (?, 5, '2025-04-27', ?, 1, ?, ?, '34 Y', 'F', '9822012345', "
                                        "'Dr. A. Mehta', ?, ?, ?, 7, ?, ?, 50, 20, 1500)");
    // Patient id, name, lab number and registration date, with the bill category added per line:
    // 1/Asha "Anu" Kulkarni/7/27-Apr-2025/P.
    const QString key = QStringLiteral("1/%1/7/27-Apr-2025/").arg(QLatin1String(AshaName));
    // The value after the name goes into Patient_address2, which carries the test's alias on these
    // lines, not an address.
    exec(line, {1, QStringLiteral("2025-03-05 00:00:00"), QLatin1String(AshaName), QStringLiteral("CBC"), 250,
                QStringLiteral("Complete Blood Count"), 250, key + u'P', QStringLiteral("P")});
    exec(line, {2, QStringLiteral("2025-03-05 00:00:00"), QLatin1String(AshaName), QStringLiteral("ESR"), 100,
                QStringLiteral("Erythrocyte Sedimentation Rate"), 100, key + u'P', QStringLiteral("P")});
    // This date has no time while the pathology lines have midnight; a bill must be found by its
    // day in either form.
    exec(line, {3, QStringLiteral("2025-03-05"), QLatin1String(AshaName), QStringLiteral("XRC"), 400,
                QStringLiteral("X-Ray Chest PA"), 400, key + u'X', QStringLiteral("X")});
}

// Codes on one page are joined by a line break into one entry, so comparing the list checks the
// page order and the codes of each page together.
QStringList scannedBarcodes(const QString &pdf)
{
    QStringList codes;
    for (const QStringList &page : pdfBarcodes(pdf))
        codes << page.join(QLatin1Char('\n'));
    return codes;
}

} // namespace orvane::test
