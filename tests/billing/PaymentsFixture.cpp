// Lays out an installation as the setup tool does, logs in as the login would and registers a few patients.
#include "PaymentsFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/frmViewer.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orvane::test {

namespace {

// Builds a small billing database and captures what the code under test shows, so nothing waits
// for a person. The constructor creates the installation from fixed options, hooks the message
// recorder and the window handler, and then inserts the rows. Message texts and complaints about
// unexpected windows collect in `messages`, while each report viewer adds one entry to `shown`.
// The query helpers pass through to the same installation that `addData` fills.
const QString OtherConnection = QStringLiteral("otherWorkstation");

} // namespace

// The clock is pinned to 15 June 2025 and the period to April 2025, so results don't depend on the
// day of the run. The rows in `addData` are dated to suit: most patients fall on 27 April, and Old
// on 2 March lies before the period.
InstallationOptions PaymentsFixture::options()
{
    InstallationOptions o;
    o.now = QDateTime(QDate(2025, 6, 15), QTime(10, 30, 0));
    o.userName = QStringLiteral("cashier");
    o.fromDate = QDate(2025, 4, 1);
    o.toDate = QDate(2025, 4, 30);
    return o;
}

PaymentsFixture::PaymentsFixture() : m_installation(options())
{
    // Both handlers capture `this` and write to members, so they are valid only while this object
    // stays alive at the same address.
    recorder.onShown = [this](const MessageRequest &m) { messages << m.text; };
    windows.each = [this](QWidget *w) {
        auto *viewer = qobject_cast<frmViewer *>(w);
        // A window that is no report viewer, or a viewer with no report loaded, is noted among the
        // messages, so a check on `messages` also reveals a stray window.
        if (!viewer || !viewer->objRep) {
            messages << QStringLiteral("unexpected window ") + w->objectName();
            return 0;
        }
        ShownReport report;
        report.file = QFileInfo(viewer->objRep->fileName()).fileName();
        // The number is the count before this report is appended: the first goes to shown-0.pdf,
        // the second to shown-1.pdf. Appending must stay after this line.
        report.pdf = m_installation.filePath(QStringLiteral("shown-%1.pdf").arg(shown.size()));
        report.printer = viewer->printer.printerName();
        // A failed export leaves the path empty but the entry is still added, so `shown` counts
        // windows, not successful PDFs.
        if (!viewer->objRep->exportPdf(report.pdf).ok())
            report.pdf.clear();
        // ORVANE_KEEP_PDF=folder keeps the papers for a person to look at.
        if (const QString keep = qEnvironmentVariable("ORVANE_KEEP_PDF");
            !keep.isEmpty() && !report.pdf.isEmpty())
            QFile::copy(report.pdf, QDir(keep).filePath(
                                        QFileInfo(report.file).baseName() +
                                        QStringLiteral("-%1.pdf").arg(QDateTime::currentMSecsSinceEpoch())));
        shown << report;
        return 0; // closed without printing
    };
    addData();
}

PaymentsFixture::~PaymentsFixture() = default;

// The connection name is the same on every call, so callers don't get separately named
// workstations.
QSqlDatabase PaymentsFixture::otherWorkstation()
{
    return m_installation.openOther(OtherConnection);
}

void PaymentsFixture::exec(const QString &sql, const QVariantList &values)
{
    m_installation.exec(sql, values);
}

// Takes the first entry that `rows` returns. No rows gives an invalid QVariant, and any other
// result holds text, so numbers need converting before they are compared.
QVariant PaymentsFixture::scalar(const QString &sql, const QVariantList &values)
{
    const QStringList r = rows(sql, values);
    return r.isEmpty() ? QVariant() : QVariant(r.first());
}

QStringList PaymentsFixture::rows(const QString &sql, const QVariantList &values)
{
    return m_installation.rows(sql, values, QString());
}

void PaymentsFixture::addData()
{
    exec(QStringLiteral(
        "INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (1, 'Dr. A. Mehta'), (2, 'Dr. R. Rao')"));
    exec(QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name) VALUES (1, 'Main Centre')"));
    const QString test =
        QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_Alias, "
                       "TESTMST_Rate, TESTMST_PrintFormat) VALUES (?, ?, ?, ?, ?, 'FORMAT01')");
    // Values follow the placeholders: id, name, type, alias, rate. The ids and types are relied on
    // by the documents below, where test 3 is the profile and test 4 its member.
    const QList<QVariantList> tests{
        {1, QStringLiteral("Complete Blood Count"), QStringLiteral("P"), QStringLiteral("CBC"), 250},
        {2, QStringLiteral("Erythrocyte Sedimentation Rate"), QStringLiteral("P"), QStringLiteral("ESR"),
         100},
        {3, QStringLiteral("Lipid Profile"), QStringLiteral("R"), QStringLiteral("LIPID"), 600},
        {4, QStringLiteral("Cholesterol"), QStringLiteral("P"), QStringLiteral("CHOL"), 150},
        {5, QStringLiteral("X-Ray Chest PA"), QStringLiteral("X"), QStringLiteral("XRC"), 400},
        {6, QStringLiteral("Doppler Study"), QStringLiteral("D"), QStringLiteral("DOP"), 300},
        {7, QStringLiteral("Panoramic X-Ray"), QStringLiteral("PR"), QStringLiteral("OPG"), 350},
        {8, QStringLiteral("USG Abdomen"), QStringLiteral("S"), QStringLiteral("USG"), 800},
        {9, QStringLiteral("Colour Doppler"), QStringLiteral("CD"), QStringLiteral("CDS"), 900},
        {10, QStringLiteral("Biopsy Small"), QStringLiteral("H"), QStringLiteral("BX"), 1200},
    };
    for (const QVariantList &t : tests)
        exec(test, t);

    // The nine bound values are id, name, gender, patient date, sample date, labno, total,
    // discount and paid. The total is before discount: Meera has 250 - 50 - 200 = 0 left to pay.
    const QString patient = QStringLiteral(
        "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Address1, PATIENT_City, PATIENT_Age, "
        "PATIENT_Gender, PATIENT_Telno, PATIENT_Date, Sample_Date, PATIENT_Doctorid, Doctorid2, "
        "PATIENT_SampleCollected, labno, TotalAmount, EmergencyCharges, Discount, PATIENT_AmountPaid) "
        "VALUES (?, ?, '7 Hill View', 'Lakeside', '34;0;0', ?, '9822012345', ?, ?, 1, 2, 1, ?, ?, 0, ?, ?)");
    const QString day = QStringLiteral("2025-04-27 00:00:00");
    exec(patient,
         {Asha, QStringLiteral("Asha Kulkarni"), QStringLiteral("Female"), day, day, 7, 4900, 0, 4000});
    // Part paid: 650 - 150 leaves 500 due.
    exec(patient, {Ravi, QStringLiteral("Ravi Shah"), QStringLiteral("Male"), day, day, 8, 650, 0, 150});
    exec(patient, {Meera, QStringLiteral("Meera Nair"), QStringLiteral("Female"), day, day, 9, 250, 50, 200});
    // The apostrophe in the name reaches the database as a bound value here, and gives tests a
    // name that would break SQL built by joining strings.
    exec(patient,
         {Obrien, QStringLiteral("Liam O'Brien"), QStringLiteral("Male"), day, day, 10, 600, 0, 600});
    // Overpaid: 350 against a total of 300, a balance of -50.
    exec(patient, {Kiran, QStringLiteral("Kiran Rao"), QStringLiteral("Male"), day, day, 11, 300, 0, 350});
    // Nothing paid, so 250 is due, and no payment row is added for this patient below.
    exec(patient,
         {Old, QStringLiteral("Raghav Old"), QStringLiteral("Male"), QStringLiteral("2025-03-02 00:00:00"),
          QStringLiteral("2025-03-02 00:00:00"), 3, 250, 0, 0});

    const QString doc =
        QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, "
                       "DOCHDR_lDoctorId, DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, DOCHDR_Rate, "
                       "labno, Profileid, IsProfile) VALUES (?, ?, ?, 1, ?, ?, 1, ?, ?, ?, ?)");
    // `profile` is 0 for a single test, which stores N; any other value stores Y. The profile's
    // own line passes -1 and carries the whole price, while its member passes the profile's test
    // id, 3, at rate 0, so the price counts once. Rates for a patient must add up to the total in
    // the patient row: Asha's ten lines give 4900.
    const auto document = [&](qint32 id, qint32 patientId, qint32 testId, double rate, qint32 labno,
                              qint32 profile = 0) {
        exec(doc, {id, QStringLiteral("27042025-%1").arg(id), patientId, day, testId, rate, labno, profile,
                   profile == 0 ? QStringLiteral("N") : QStringLiteral("Y")});
    };
    // Asha: a single test of every category after a profile of two lines.
    document(101, Asha, 1, 250, 7);
    document(102, Asha, 2, 100, 7);
    document(103, Asha, 3, 600, 7, -1);
    document(104, Asha, 4, 0, 7, 3);
    document(105, Asha, 5, 400, 7);
    document(106, Asha, 6, 300, 7);
    document(107, Asha, 7, 350, 7);
    document(108, Asha, 8, 800, 7);
    document(109, Asha, 9, 900, 7);
    document(110, Asha, 10, 1200, 7);
    document(201, Ravi, 1, 250, 8);
    document(202, Ravi, 5, 400, 8);
    document(301, Meera, 1, 250, 9);
    document(401, Obrien, 3, 600, 10, -1);
    document(402, Obrien, 4, 0, 10, 3);
    document(501, Kiran, 2, 100, 11);
    // Charged at 200 although the test list says 400, so a report that reads the list price
    // instead of the document's rate gives a different figure. With 100 for the other line it
    // makes Kiran's 300.
    document(502, Kiran, 5, 200, 11);
    document(601, Old, 1, 250, 3);

    const QString pay =
        QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid, userid, CurrentDate) "
                       "VALUES (?, ?, ?, 'admin', ?)");
    // The first payment of each paying patient equals the paid amount in the patient row, so the
    // two tables agree for 27 April.
    exec(pay, {Asha, day, 4000, QStringLiteral("2025-04-27 09:00:00")});
    exec(pay, {Ravi, day, 150, QStringLiteral("2025-04-27 09:10:00")});
    exec(pay, {Meera, day, 200, QStringLiteral("2025-04-27 09:20:00")});
    exec(pay, {Obrien, day, 600, QStringLiteral("2025-04-27 09:30:00")});
    exec(pay, {Kiran, day, 350, QStringLiteral("2025-04-27 09:40:00")});
    // A later payment settles Asha's remaining 900. The patient row still says 4000 while the
    // payments add up to 4900, so the two sources differ for her.
    exec(pay, {Asha, QStringLiteral("2025-04-29 00:00:00"), 900, QStringLiteral("2025-04-29 11:00:00")});
}

} // namespace orvane::test
