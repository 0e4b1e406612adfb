// The installation as the setup tool lays it out, logged in as the login would, with its data.
#include "BillFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/Seams.h"

#include <QApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orvane::test {

namespace {

// Builds the data that the bill tests run against: an installation with a fixed clock and working
// period, patients, tests, documents, laboratories and bills inserted through plain SQL. The
// constructor lays out the installation first and then fills it, so a finished fixture can be
// queried at once. Bill lines and expected keys both come from the one patient table, which keeps
// names, lab numbers and dates consistent between them. Tests change the data through exec() or
// billLine() and read it back with rows() and exports(). The destructor clears leftover windows
// before the installation goes.
struct PatientRow
{
    int id;
    const char *name;
    const char *address;
    const char *city;
    int labNo;
    // Kept as yyyy-MM-dd, because keyOf() parses it as an ISO date and the inserts store the text
    // unchanged.
    const char *date;
};

// The ids must stay equal to the Patient enum. Asha and Kiran share lab number 1 but registered on
// different days, so a lab number alone does not identify a patient.
const PatientRow Patients[] = {
    {1, "Asha Rao", "7 Hill View", "Pune", 1, "2025-07-01"},
    {2, "Ravi Kumar", "12 Lake Road", "Nashik", 2, "2025-07-01"},
    {3, "Meera Shah", "3 Park Lane", "Satara", 3, "2025-06-20"},
    {4, "Kiran Patil", "9 Fort Road", "Pune", 1, "2025-07-02"},
};

} // namespace

// Static, because the constructor calls it in the initialiser list while the fixture is still
// being built. The fixed clock keeps results tied to the financial year of 15 July 2025 whenever
// the tests run.
InstallationOptions BillFixture::options()
{
    InstallationOptions o;
    o.now = QDateTime(QDate(2025, 7, 15), QTime(10, 30));
    o.fromDate = QDate(2025, 7, 1);
    o.toDate = QDate(2025, 7, 31);
    return o;
}

BillFixture::BillFixture() : m_installation(options())
{
    // Records the path instead of opening it and reports success. The lambda holds this, so it
    // must not be called once the fixture is gone.
    setDesktopHandler([this](const QString &path) {
        opened << path;
        return true;
    });
    addData();
}

BillFixture::~BillFixture()
{
    // Runs before the members are destroyed, so the installation still exists while these windows
    // close. A screen on the stack has to be declared after the fixture: it is then already gone
    // here and is not deleted a second time.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmPatientBillLIst") ||
            w->objectName() == QLatin1String("frmOutSource"))
            delete w;
}

void BillFixture::exec(const QString &sql, const QVariantList &values)
{
    m_installation.exec(sql, values);
}

QStringList BillFixture::rows(const QString &sql, const QVariantList &values) const
{
    return m_installation.rows(sql, values, QStringLiteral("~"));
}

QStringList BillFixture::exports() const
{
    QDir dir(m_installation.filePath(QStringLiteral("Exports")));
    QStringList files;
    // Sorted by name, so the order does not depend on the file system; without any workbook the
    // list is empty.
    for (const QString &f : dir.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name))
        files << dir.filePath(f);
    return files;
}

// Asha with category P gives "1/Asha Rao/1/01-Jul-2025/P". The key holds neither bill number nor
// bill date, so all her pathology bills share it and a single bill needs those two as well. An
// unknown id gives an empty string.
QString BillFixture::keyOf(int patient, const QString &category)
{
    for (const PatientRow &p : Patients)
        if (p.id == patient)
            return QStringLiteral("%1/%2/%3/%4/%5")
                .arg(p.id)
                .arg(QLatin1String(p.name))
                .arg(p.labNo)
                .arg(QDate::fromString(QLatin1String(p.date), Qt::ISODate)
                         .toString(QStringLiteral("dd-MMM-yyyy")),
                     category);
    return {};
}

// The patient must be an id from the table, since name, address, city, lab number and date are
// taken from that row. One call adds one line; calls with the same key, bill number and date form
// one bill.
void BillFixture::billLine(int lineId, int billNo, const QString &billDate, int patient,
                           const QString &category, const QString &alias, const QString &testName,
                           double amount, const QString &payMode)
{
    const PatientRow *p = nullptr;
    for (const PatientRow &row : Patients)
        if (row.id == patient)
            p = &row;
    // Some values go into columns with unrelated names: the alias into Patient_address2 and the
    // pay mode into patient_Pincode. The amount is bound twice, for DocHdrRate and BillAmt, and
    // TotalAmtPaid stays NULL. The order of the bound values must follow the question marks.
    exec(QStringLiteral(
             "INSERT INTO PATIENT_BILL_DETAILS (Bill_Id, Bill_no, PATIENT_Date, Bill_Date, Patient_id, "
             "Patientno, PATIENT_Name, Patient_address1, Patient_address2, Patient_City, Patient_Age, "
             "Patient_sex, patient_Pincode, Patient_Collection_Center, DoctorName1, DocHdrRate, TestName, "
             "BillAmt, Labno, TotalAmtPaid, PatientBillDetId, Bill_Category) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '34 Y', 'F', ?, 'City Centre', 'Dr. A. Mehta', ?, ?, "
             "?, ?, NULL, ?, ?)"),
         {lineId, billNo, QLatin1String(p->date), billDate, patient, p->labNo, QLatin1String(p->name),
          QLatin1String(p->address), alias, QLatin1String(p->city), payMode, amount, testName, amount,
          p->labNo, keyOf(patient, category), category});
}

// Ids are written out rather than generated, so tests can name single rows such as Bill_Id 4 or
// 11.
void BillFixture::addData()
{
    for (const PatientRow &p : Patients)
        exec(QStringLiteral(
                 "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Address1, PATIENT_City, labno, "
                 "PATIENT_Date, PATIENT_Gender, TotalAmount) VALUES (?, ?, ?, ?, ?, ?, 'Female', 0)"),
             {p.id, QLatin1String(p.name), QLatin1String(p.address), QLatin1String(p.city), p.labNo,
              QLatin1String(p.date)});
    const QString test =
        QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_Rate, "
                       "Active, TESTMST_Alias) VALUES (?, ?, ?, ?, 'Y', ?)");
    exec(test, {Glucose, QStringLiteral("Glucose Fasting"), QStringLiteral("P"), 150, QStringLiteral("GLU")});
    exec(test, {Haemoglobin, QStringLiteral("Haemoglobin"), QStringLiteral("P"), 100, QStringLiteral("HB")});
    exec(test,
         {ChestXray, QStringLiteral("Chest X-Ray PA"), QStringLiteral("X"), 300, QStringLiteral("CXR")});
    exec(test, {Sono, QStringLiteral("Abdomen Sonography"), QStringLiteral("S"), 800, QStringLiteral("USG")});
    exec(test, {Biopsy, QStringLiteral("Biopsy Small"), QStringLiteral("H"), 1200, QStringLiteral("BX")});
    exec(test, {Lipid, QStringLiteral("Lipid Profile"), QStringLiteral("R"), 500, QStringLiteral("LIPID")});

    // Documents: Asha a glucose, a haemoglobin and a lipid profile (its header and one member);
    // Ravi a chest X-ray; Meera (June) a glucose; Kiran a glucose.
    const QString doc =
        QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_dDate, "
                       "DOCHDR_TestCatID, labno, Profileid, IsProfile) VALUES (?, ?, ?, ?, ?, ?, ?)");
    exec(doc, {1, Asha, QStringLiteral("2025-07-01 00:00:00"), Glucose, 1, 0, QStringLiteral("N")});
    exec(doc, {2, Asha, QStringLiteral("2025-07-01 00:00:00"), Haemoglobin, 1, 0, QStringLiteral("N")});
    // A profile header has Profileid -1 and IsProfile Y, while a test ordered by itself has 0 and
    // N.
    exec(doc, {3, Asha, QStringLiteral("2025-07-01 00:00:00"), Lipid, 1, -1, QStringLiteral("Y")});
    // The member names its profile in Profileid, so Asha has two glucose documents, this one and
    // document 1.
    exec(doc, {4, Asha, QStringLiteral("2025-07-01 00:00:00"), Glucose, 1, Lipid, QStringLiteral("N")});
    exec(doc, {5, Ravi, QStringLiteral("2025-07-01 00:00:00"), ChestXray, 2, 0, QStringLiteral("N")});
    exec(doc, {6, Meera, QStringLiteral("2025-06-20 00:00:00"), Glucose, 3, 0, QStringLiteral("N")});
    exec(doc, {7, Kiran, QStringLiteral("2025-07-02 00:00:00"), Glucose, 1, 0, QStringLiteral("N")});

    // A collection centre named like an outside laboratory, listed first by id.
    const QString centre =
        QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name, CENTER_Status) "
                       "VALUES (?, ?, ?)");
    exec(centre, {City, QStringLiteral("City Centre"), 0});
    exec(centre, {MetroCollection, QStringLiteral("Metro Lab"), 0});
    exec(centre, {Metro, QStringLiteral("Metro Lab"), 1});
    exec(centre, {Apex, QStringLiteral("Apex Lab"), 1});
    const QString rate = QStringLiteral("INSERT INTO RATELIST (Centerid, Testid, TestRate) VALUES (?, ?, ?)");
    // The rate 999 stands out against the 120 of the real laboratory, so picking the centre by
    // name alone shows in the result.
    exec(rate, {MetroCollection, Glucose, 999});
    exec(rate, {Metro, Glucose, 120});
    exec(rate, {Metro, Haemoglobin, 80});
    exec(rate, {Metro, ChestXray, 250});

    // Bills of July, one of April (this financial year) and two of earlier years.
    billLine(1, 1, QStringLiteral("2025-07-02 00:00:00"), Asha, QStringLiteral("P"), QStringLiteral("GLU"),
             QStringLiteral("Glucose Fasting"), 150);
    billLine(2, 1, QStringLiteral("2025-07-02 00:00:00"), Asha, QStringLiteral("P"), QStringLiteral("HB"),
             QStringLiteral("Haemoglobin"), 100);
    billLine(3, 2, QStringLiteral("2025-07-03 00:00:00"), Ravi, QStringLiteral("P"), QStringLiteral("GLU"),
             QStringLiteral("Glucose Fasting"), 150, QStringLiteral("CHEQUE"));
    // The X-ray bill of the same patient with the same number as her pathology bill.
    billLine(4, 1, QStringLiteral("2025-07-02 00:00:00"), Asha, QStringLiteral("X"), QStringLiteral("CXR"),
             QStringLiteral("Chest X-Ray PA"), 300);
    billLine(5, 1, QStringLiteral("2025-07-04 00:00:00"), Ravi, QStringLiteral("S"), QStringLiteral("USG"),
             QStringLiteral("Abdomen Sonography"), 800, QStringLiteral("Cheque"));
    billLine(6, 1, QStringLiteral("2025-07-05 00:00:00"), Asha, QStringLiteral("A"), QStringLiteral("GLU"),
             QStringLiteral("Glucose Fasting"), 150, QStringLiteral("CASHLESS"));
    billLine(7, 1, QStringLiteral("2025-07-05 00:00:00"), Asha, QStringLiteral("A"), QStringLiteral("CXR"),
             QStringLiteral("Chest X-Ray PA"), 300, QStringLiteral("CASHLESS"));
    billLine(8, 1, QStringLiteral("2025-07-06 00:00:00"), Meera, QStringLiteral("H"), QStringLiteral("BX"),
             QStringLiteral("Biopsy Small"), 1200);
    // Counts in the year's pathology total but stays off the July list.
    billLine(9, 1, QStringLiteral("2025-04-10 00:00:00"), Meera, QStringLiteral("P"), QStringLiteral("GLU"),
             QStringLiteral("Glucose Fasting"), 150);
    // The last day of the financial year before; counted by mistake, it would lift the pathology
    // total from 630 to 1629.
    billLine(10, 9, QStringLiteral("2025-03-31 00:00:00"), Meera, QStringLiteral("P"), QStringLiteral("HB"),
             QStringLiteral("Haemoglobin"), 999);
    // Asha's key with Ravi's bill number, and her bill number of a year before: neither is ticked
    // when her bill 1 and Ravi's bill 2 are.
    billLine(11, 2, QStringLiteral("2025-07-09 00:00:00"), Asha, QStringLiteral("P"), QStringLiteral(""),
             QStringLiteral("Urine Routine"), 80);
    billLine(12, 1, QStringLiteral("2024-07-02 00:00:00"), Asha, QStringLiteral("P"), QStringLiteral("ESR"),
             QStringLiteral("Erythrocyte Sedimentation Rate"), 60);
}

} // namespace orvane::test
