// The register fixture's laboratory, written straight into the data database.
#include "RegisterFixture.h"

#include "core/LoginState.h"
#include "core/ui/Seams.h"
#include "core/ui/frmViewer.h"
#include "platform/report/Report.h"
#include "support/ToolOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace orvane::test {

namespace {

// Fixes the installation's now at 18:00 on 2 July 2025, the last day of the period, so the rows
// dated by dayAfter() lie later than that moment.
InstallationOptions options()
{
    InstallationOptions o;
    o.layOutOnce = true;
    o.now = QDateTime(RegisterFixture::end(), QTime(18, 0));
    return o;
}

} // namespace

RegisterFixture::RegisterFixture() : m_installation(options())
{
    // After a failed installation neither the handlers nor the rows are set up. The constructor
    // reports nothing itself, so a test has to ask ok() before it reads any data.
    if (!ok())
        return;
    LoginState &s = loginState();
    s.gTopMargin = 0.5;
    s.gBottomMargin = 0.5;
    s.gPaperSize = 9;
    // Every message is recorded and answered with Ok at once, so the code under test goes on
    // without waiting for a person. The lambda writes to this fixture's list, hence the reset in
    // the destructor.
    setMessageHandler([this](const MessageRequest &m) {
        messages.append({m.text, m.title});
        return QMessageBox::Ok;
    });
    // Only a frmViewer that holds a report is recorded. Any other modal widget passes through
    // without an entry, and all of them get 0 as their result.
    setModalHandler([this](QWidget *w) {
        if (auto *viewer = qobject_cast<frmViewer *>(w); viewer && viewer->objRep) {
            ShownRegister r;
            // The bare file name is kept, so a test can compare the layout without knowing the
            // folder it was loaded from.
            r.layout = QFileInfo(viewer->objRep->fileName()).fileName();
            // Numbered from the list before the entry is added: the first report becomes
            // shown-1.pdf, the second shown-2.pdf.
            r.pdf = m_installation.filePath(QStringLiteral("shown-%1.pdf").arg(shown.size() + 1));
            // A failed export clears the path but the entry is still added, so the report counts
            // as shown. keepPdf returns early on such an empty path.
            if (!viewer->objRep->exportPdf(r.pdf).ok())
                r.pdf.clear();
            shown << r;
        }
        return 0;
    });
    addLaboratory();
}

// Both handlers captured this and append to its lists. The body runs before the members are
// destroyed, so the handlers are gone by the time the lists are.
RegisterFixture::~RegisterFixture()
{
    setMessageHandler({});
    setModalHandler({});
}

QStringList RegisterFixture::messageTexts() const
{
    QStringList texts;
    for (const ShownMessage &m : messages)
        texts << m.text;
    return texts;
}

// Writes the catalogue tables first, then patients, documents, values and payments that refer to
// them by id. The ids repeat between tables: Mehta, CityCentre and Asha are all 1, so an id means
// something only together with its column.
void RegisterFixture::addLaboratory()
{
    const QString doctor = QStringLiteral(
        "INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name, DOCTOR_Qualification, DOCTOR_Address1, DOCTOR_City, "
        "DOCTOR_Pincode, DOCTOR_State, DOCTOR_Commission, DOCTOR_xCommission, DOCTOR_SCommission, "
        "DOCTOR_RCommission, DOCTOR_HCommission) VALUES (?, ?, ?, ?, ?, ?, 'Maharashtra', ?, ?, ?, ?, ?)");
    // The last five numbers fill the commission columns in the order of the statement: 10, x 20, S
    // 15, R 5, H 10. The expected fees rest on them: the lipid profile's 500 at 5 % gives 25, the
    // X-ray's 300 at 20 % gives 60.
    exec(doctor,
         {Mehta, "Dr. A. Mehta", "MD (Medicine)", "12 Lake Road", "Pune", "411001", 10, 20, 15, 5, 10});
    exec(doctor, {Rao, "Dr. B. Rao", "MBBS", "4 Hill View", "Pune", "411004", 20, 0, 0, 0, 0});
    exec(doctor, {Shah, "Dr. C. Shah", "MS", "9 Market Lane", "Satara", "415001", 0, 0, 0, 0, 0});

    const QString centre = QStringLiteral(
        "INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name, CENTER_Status) VALUES (?, ?, ?)");
    exec(centre, {CityCentre, "City Centre", 0});
    exec(centre, {NorthCentre, "North Centre", 0});
    // Status 1 sets the outside laboratory apart from the two centres with 0. The tick list of
    // centres is expected to leave it out although Sunil's document falls in the period.
    exec(centre, {OutsideLab, "Outside Lab", 1});

    const QString test =
        QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_Alias, "
                       "TESTMST_Rate, TESTMST_Lumsum) VALUES (?, ?, ?, ?, ?, ?)");
    exec(test, {Haemoglobin, "Haemoglobin", "P", "HB", 100, 0});
    exec(test, {SugarFasting, "Blood Sugar Fasting", "P", "BSF", 80, 0});
    exec(test, {LipidProfile, "Lipid Profile", "R", "LIPID", 500, 0});
    // The two members of the lipid profile cost 0 because the profile carries the whole 500.
    // Asha's items therefore add up to 100 + 80 + 500 = 680.
    exec(test, {Cholesterol, "Serum Cholesterol", "P", "CHOL", 0, 0});
    exec(test, {Triglycerides, "Triglycerides", "P", "TG", 0, 0});
    exec(test, {ChestXray, "X-Ray Chest PA View", "X", "XRC", 300, 0});
    // The name holds both LIKE wildcards, % and _, for the search cases, and the alias is bound as
    // NULL to show that a joined list of aliases skips it.
    exec(test, {OddName, "100% Test_A", "P", QVariant(), 50, 0});

    const QString field = QStringLiteral("INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, "
                                         "TESTDET_FieldName, TESTDET_sAlias) VALUES (?, ?, ?, ?)");
    // Field numbers out of name order: the work sheet follows the numbers.
    exec(field, {Haemoglobin, 2, "Haemoglobin", "Hb"});
    exec(field, {Haemoglobin, 1, "Remarks", ""});
    exec(field, {Haemoglobin, 3, "Packed Cell Volume", "PCV"});
    exec(field, {SugarFasting, 1, "Glucose Fasting", "FBS"});
    exec(field, {Cholesterol, 1, "Total Cholesterol", "Chol"});
    exec(field, {Triglycerides, 1, "Triglycerides", "TG"});
    // Remarks has no alias: the register names it by the field's name.
    exec(QStringLiteral("INSERT INTO TESTREGISTER (TESTMST_ID, TESTDET_Fieldno) VALUES (?, ?)"),
         {Haemoglobin, 1});
    exec(QStringLiteral("INSERT INTO TESTREGISTER (TESTMST_ID, TESTDET_Fieldno) VALUES (?, ?)"),
         {Haemoglobin, 2});
    // Haemoglobin's field 3 is not entered in this table. Asha's packed cell volume of 38 is
    // stored below, yet the result register is expected to leave it out.
    exec(QStringLiteral("INSERT INTO TESTREGISTER (TESTMST_ID, TESTDET_Fieldno) VALUES (?, ?)"),
         {SugarFasting, 1});

    const QString patient = QStringLiteral(
        "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Age, PATIENT_Gender, PATIENT_City, "
        "PATIENT_Telno, "
        "PATIENT_Country, PATIENT_Date, PATIENT_Doctorid, PATIENT_SampleCollected, labno, HospType, "
        "TotalAmount, "
        "EmergencyCharges, Discount) VALUES (?, ?, ?, ?, 'Pune', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Midnight is written out as text, for example "2025-07-01 00:00:00", so the dates have the
    // same form as the payments' moments.
    auto day = [](const QDate &d) { return d.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"); };
    // The bill is total plus emergency charges less discount: 680 + 0 - 30 = 650 for Asha and 400
    // + 50 - 0 = 450 for Ravi.
    exec(patient, {Asha, "Asha Kulkarni", "34;0;0", "F", "9822000001", "asha@example.in", day(start()), Mehta,
                   CityCentre, 5, "OPD", 680, 0, 30});
    exec(patient, {Ravi, "Ravi Deshmukh", "52;0;0", "M", "9822000002", "", day(end()), Rao, NorthCentre, 20,
                   "IPD", 400, 50, 0});
    exec(patient, {Meena, "Meena Patil", "8;0;0", "F", "9822000003", "", day(dayBefore()), Mehta, CityCentre,
                   7, "OPD", 80, 0, 0});
    // The total of 100 differs on purpose from Kiran's two documents, 100 + 50 = 150: an amount of
    // 150 in a register can only come from the documents.
    exec(patient, {Kiran, "Kiran Joshi", "27;0;0", "M", "9822000004", "", day(dayAfter()), Rao, CityCentre, 3,
                   "OPD", 100, 0, 0});
    exec(patient, {Sunil, "Sunil More", "61;0;0", "M", "9822000005", "", day(start()), Mehta, OutsideLab, 6,
                   "OPD", 100, 0, 0});

    const QString document = QStringLiteral(
        "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_lDoctorId, DOCHDR_dDate, "
        "DOCHDR_TestCatID, DOCHDR_Sample, DOCHDR_Rate, DOCHDR_bCommission, labno, Profileid, IsProfile) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)");
    exec(document, {101, Asha, Mehta, day(start()), Haemoglobin, CityCentre, 100, 5, 0, "N"});
    exec(document, {102, Asha, Mehta, day(start()), SugarFasting, CityCentre, 80, 5, 0, "N"});
    // The profile's own row has Profileid -1 and IsProfile "Y". Its members, 104 and 105, name the
    // profile's test id in Profileid, and a test ordered by itself has 0 there.
    exec(document, {103, Asha, Mehta, day(start()), LipidProfile, CityCentre, 500, 5, -1, "Y"});
    exec(document, {104, Asha, Mehta, day(start()), Cholesterol, CityCentre, 0, 5, LipidProfile, "N"});
    exec(document, {105, Asha, Mehta, day(start()), Triglycerides, CityCentre, 0, 5, LipidProfile, "N"});
    exec(document, {201, Ravi, Rao, day(end()), Haemoglobin, NorthCentre, 100, 20, 0, "N"});
    // Ravi was registered under Rao, but this document names Mehta, so he turns up under both
    // doctors wherever rows follow the document's doctor.
    exec(document, {202, Ravi, Mehta, day(end()), ChestXray, NorthCentre, 300, 20, 0, "N"});
    exec(document, {301, Meena, Mehta, day(start()), SugarFasting, CityCentre, 80, 7, 0, "N"});
    exec(document, {401, Kiran, Rao, day(dayAfter()), Haemoglobin, CityCentre, 100, 3, 0, "N"});
    exec(document, {402, Kiran, Rao, day(dayAfter()), OddName, CityCentre, 50, 3, 0, "N"});
    exec(document, {501, Sunil, Mehta, day(start()), Haemoglobin, OutsideLab, 100, 6, 0, "N"});

    const QString value =
        QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                       "DOCDET_lTestCatId) VALUES (?, ?, ?, ?)");
    exec(value, {101, 1, "Normal", Haemoglobin});
    exec(value, {101, 2, "12.5", Haemoglobin});
    exec(value, {101, 3, "38", Haemoglobin});
    exec(value, {102, 1, "95", SugarFasting});
    exec(value, {201, 2, "10.2", Haemoglobin});
    exec(value, {301, 1, "110", SugarFasting});

    const QString payment =
        QStringLiteral("INSERT INTO AMOUNTPAID (Paymentid, Patientid, PayDate, AmountPaid, userid, "
                       "CurrentDate) VALUES (?, ?, ?, ?, 'admin', ?)");
    // Payments 1 and 2 lie one second apart across the midnight that opens the period, and
    // payments 3 and 5 do the same at its close. Any slip in a day limit moves one of them.
    exec(payment, {1, Asha, "2025-06-30", 200, "2025-06-30 23:59:59"});
    exec(payment, {2, Asha, "2025-07-01", 300, "2025-07-01 00:00:00"});
    exec(payment, {3, Ravi, "2025-07-02", 150, "2025-07-02 23:59:59"});
    // A refund is a payment row with a negative amount, which leaves Ravi with 150 - 50 = 100
    // paid.
    exec(payment, {4, Ravi, "2025-07-02", -50, "2025-07-02 12:00:00"});
    exec(payment, {5, Meena, "2025-07-03", 80, "2025-07-03 00:00:00"});
    exec(payment, {6, Meena, "2025-07-01", 40, "2025-07-01 10:00:00"});
}

// Adds to the small laboratory and is meant to be called once, since the ids are fixed: patients
// 1001 to 1099 and documents 10001 to 10099, clear of the ids used there.
void RegisterFixture::addLargeDay()
{
    exec(QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_Alias, "
                        "TESTMST_Rate, TESTMST_Lumsum) VALUES (?, 'Genome Panel', 'P', 'WGP', ?, ?)"),
         {GenomePanel, LargeAmount, LargeAmount});
    const QString day = start().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    const QString paidAt = start().toString(Qt::ISODate) + QStringLiteral(" 09:00:00");
    QList<QVariantList> patients, documents, payments;
    for (int i = 1; i <= LargeDay; ++i) {
        const int id = 1000 + i;
        patients << QVariantList{id,          QStringLiteral("Patient %1").arg(id),
                                 "40;0;0",    "F",
                                 day,         Mehta,
                                 CityCentre,  id,
                                 "OPD",       LargeAmount,
                                 LargeAmount, LargeAmount};
        documents << QVariantList{10000 + i,   id, Mehta, day, GenomePanel, CityCentre,
                                  LargeAmount, 1,  id,    0,   "N"};
        // 99 / 2 + 1 is 50 in whole numbers, so patients 1001 to 1050 pay in full and 49 owe
        // everything. Both sums, 4999999999.50 and 4899999999.51, have ten digits before the
        // point.
        if (i <= LargeDay / 2 + 1)
            payments << QVariantList{1000 + i, id, day, LargeAmount, "admin", paidAt};
        // For the first 24 patients a second payment and its refund cancel out. What they have
        // paid stays the same, while the sums received and refunded both grow.
        if (i <= LargeDay / 4) {
            payments << QVariantList{2000 + i, id, day, LargeAmount, "admin", paidAt};
            payments << QVariantList{3000 + i, id, day, -LargeAmount, "admin", paidAt};
        }
    }
    // One statement a table, its rows' values bound.
    auto insert = [this](const QString &head, const QList<QVariantList> &rows) {
        QStringList marks;
        QVariantList values;
        for (const QVariantList &row : rows) {
            // One mark for each value of the row, so a patient's twelve values give twelve marks
            // in one pair of brackets.
            QStringList one(row.size(), QStringLiteral("?"));
            marks << QLatin1Char('(') + one.join(QStringLiteral(", ")) + QLatin1Char(')');
            // Appends the row's values one by one, not the list as a single value, which keeps
            // them in step with the marks. The rows must not be empty, or nothing would follow
            // VALUES.
            values << row;
        }
        exec(head + QStringLiteral(" VALUES ") + marks.join(QStringLiteral(", ")), values);
    };
    insert(QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Age, PATIENT_Gender, "
                          "PATIENT_Date, PATIENT_Doctorid, PATIENT_SampleCollected, labno, HospType, "
                          "TotalAmount, EmergencyCharges, Discount)"),
           patients);
    insert(QStringLiteral(
               "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
               "DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, DOCHDR_Rate, DOCHDR_bCommission, labno, "
               "Profileid, IsProfile)"),
           documents);
    insert(QStringLiteral(
               "INSERT INTO AMOUNTPAID (Paymentid, Patientid, PayDate, AmountPaid, userid, CurrentDate)"),
           payments);
}

void keepPdf(const QString &pdf, const QString &name)
{
    const QString folder = qEnvironmentVariable("ORVANE_KEEP_PDF");
    if (folder.isEmpty() || pdf.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(name);
    // QFile::copy does not overwrite, so a PDF kept by an earlier run has to go first.
    QFile::remove(target + QStringLiteral(".pdf"));
    QFile::copy(pdf, target + QStringLiteral(".pdf"));
    // Renders page 1 alone at 60 dots per inch. The target is passed without an extension because
    // pdftoppm adds the page number and .png itself.
    toolOutput(QStringLiteral("pdftoppm"),
               {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, target});
}

} // namespace orvane::test
