// The registration test fixture.
#include "RegistrationFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "registration/TestPricing.h"

#include <QDir>
#include <QTest>

namespace orvane::test {

// Static because the constructor calls it in the initialiser of m_installation, before its own
// body runs, so it must depend on no member of the fixture.
InstallationOptions RegistrationFixture::options()
{
    InstallationOptions o;
    o.layout = InstallationOptions::Layout::Bare;
    o.connections = DataConnection;
    o.logIn = false;
    o.setHome = false;
    // A fixed clock keeps results repeatable. It stands one day after the default date of
    // registration(), 1 July 2025.
    o.now = QDateTime(QDate(2025, 7, 2), QTime(10, 30, 0));
    o.fatal = true;
    return o;
}

RegistrationFixture::RegistrationFixture() : m_installation(options())
{
    QDir(m_installation.folder()).mkpath(QStringLiteral("Reports/WORD REPORTS"));
    // registration() fills in the same company 7 and user "clerk", so keep the two places in step.
    loginState().gCompanyId = 7;
    loginState().gUserName = QStringLiteral("clerk");
    loginState().gReportLocation = reportFolder();
    // This global outlives a fixture. It is cleared here and again in the destructor, so no test
    // starts with a value left behind by another.
    gLastPatientId = 0;

    // Order matters from here on: each key is the table's highest plus one, and profiles and rates
    // need the keys of the rows they refer to. The null QString() gives glucose a first field
    // whose default is NULL, unlike an empty text.
    glucose = addItem(QStringLiteral("Glucose"), QStringLiteral("P"), 150,
                      {QString(), QStringLiteral("mg/dl"), QStringLiteral("Fasting")});
    haemoglobin =
        addItem(QStringLiteral("Haemoglobin"), QStringLiteral("P"), 100, {QString(), QStringLiteral("13")});
    urine = addItem(QStringLiteral("Urine routine"), QStringLiteral("P"), 50);
    chestXray = addItem(QStringLiteral("Chest X-ray"), QStringLiteral("X"), 300,
                        {QStringLiteral("Both lung fields are clear.")});
    abdomenSono = addItem(QStringLiteral("Abdomen"), QStringLiteral("S"), 800, {QString()});
    biopsy = addItem(QStringLiteral("Biopsy"), QStringLiteral("H"), 1200, {QStringLiteral("Gross:")});
    // A profile carries its own rate: 500 here, although its members add up to 100 + 300 = 400.
    lipid = addProfile(QStringLiteral("Lipid profile"), 500, {haemoglobin, chestXray});
    emptyProfile = addProfile(QStringLiteral("Empty profile"), 250, {});
    drRao = addDoctor(QStringLiteral("Dr. Rao"), true);
    drIyer = addDoctor(QStringLiteral("Dr. Iyer"), false);
    cityCentre = addCentre(QStringLiteral("City Centre"));
    northCentre = addCentre(QStringLiteral("North"));
    outsideLab = addCentre(QStringLiteral("Outside lab"), 1);
    setRate(cityCentre, glucose, 120);
    setRate(cityCentre, lipid, 450);
    setRate(northCentre, glucose, 130);
}

RegistrationFixture::~RegistrationFixture()
{
    gLastPatientId = 0;
}

QSqlDatabase RegistrationFixture::db() const
{
    return gDataConnection();
}

QString RegistrationFixture::dataFile() const
{
    return m_installation.dataFile();
}

QString RegistrationFixture::reportFolder() const
{
    return m_installation.reportFolder();
}

void RegistrationFixture::exec(const QString &sql, const QVariantList &values) const
{
    m_installation.exec(sql, values);
}

QVariant RegistrationFixture::scalar(const QString &sql, const QVariantList &values) const
{
    return m_installation.scalar(sql, values);
}

QStringList RegistrationFixture::rows(const QString &sql, const QVariantList &values) const
{
    return m_installation.rows(sql, values);
}

QStringList RegistrationFixture::dump() const
{
    // Each table contributes its heading even when it has no rows, and sorting by the first two
    // columns keeps two dumps comparable. A table name cannot be a bound value, hence the text
    // substitution from this fixed list.
    QStringList all;
    for (const char *table : {"PATIENT", "AMOUNTPAID", "DOCHDR", "DOCDET", "KEYFLOOR"})
        all << QString::fromLatin1(table) + QLatin1Char(':')
            << rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QString::fromLatin1(table)));
    return all;
}

// Each row goes in one statement with its key (a server answers every statement in a round trip).
qint32 RegistrationFixture::addItem(const QString &name, const QString &type, double rate,
                                    const QStringList &defaults, bool active)
{
    // MAX without GROUP BY yields one row even for an empty table, where COALESCE turns its NULL
    // into 0, so the first key is 1. With a highest key of 4 the new row gets 5, and RETURNING
    // hands it back without a second query.
    const qint32 id =
        scalar(QStringLiteral(
                   "INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_Rate, Active) "
                   "SELECT COALESCE(MAX(TESTMST_CurrentId), 0) + 1, ?, ?, ?, ? FROM TESTMST "
                   "RETURNING TESTMST_CurrentId"),
               {name, type, rate, active ? QStringLiteral("Y") : QStringLiteral("N")})
            .toInt();
    // An item without fields must stop here, since a VALUES list with no rows is not valid SQL.
    if (defaults.isEmpty())
        return id;
    // From here to the end of the method this name hides the member function rows(). It collects
    // one placeholder group per field.
    QStringList rows;
    QVariantList values;
    for (int i = 0; i < defaults.size(); ++i) {
        rows << QStringLiteral("(?, ?, ?, ?)");
        // The four values must follow the column order of the INSERT below. Field numbers start at
        // 1, so the second glucose field is stored as number 2, named "Glucose 2", with default
        // "mg/dl". A null string becomes a typed NULL, while an empty one stays a text.
        values << id << i + 1 << QStringLiteral("%1 %2").arg(name).arg(i + 1)
               << (defaults.at(i).isNull() ? QVariant(QMetaType::fromType<QString>())
                                           : QVariant(defaults.at(i)));
    }
    exec(QStringLiteral("INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName, "
                        "TESTDET_sDefault) VALUES ") +
             rows.join(QStringLiteral(", ")),
         values);
    return id;
}

qint32 RegistrationFixture::addProfile(const QString &name, double rate, const QList<qint32> &members)
{
    // The profile is an ordinary item of type R without fields, linked to its members by one
    // PROFDET row each. An empty member list leaves just the item.
    const qint32 id = addItem(name, QStringLiteral("R"), rate);
    for (qint32 member : members)
        exec(QStringLiteral("INSERT INTO PROFDET (ProfileId, Testid) VALUES (?, ?)"), {id, member});
    return id;
}

qint32 RegistrationFixture::addDoctor(const QString &name, bool permanent)
{
    return scalar(QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name, DOCTOR_Permanent) SELECT "
                                 "COALESCE(MAX(DOCTOR_id), 0) + 1, ?, ? FROM DOCTOR RETURNING DOCTOR_id"),
                  {name, permanent ? QStringLiteral("Y") : QStringLiteral("N")})
        .toInt();
}

qint32 RegistrationFixture::addCentre(const QString &name, int status)
{
    return scalar(QStringLiteral(
                      "INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name, CENTER_Status) SELECT "
                      "COALESCE(MAX(CENTER_id), 0) + 1, ?, ? FROM COLLECTIONCENTER RETURNING CENTER_id"),
                  {name, status})
        .toInt();
}

void RegistrationFixture::setRate(qint32 centre, qint32 test, const QVariant &rate)
{
    // Setting a rate twice replaces the first one instead of failing; this needs a unique key over
    // Centerid and Testid. An existing row keeps its Discount, as the update touches TestRate
    // alone.
    exec(QStringLiteral("INSERT INTO RATELIST (Centerid, Testid, TestRate, Discount) VALUES (?, ?, ?, 0) "
                        "ON CONFLICT (Centerid, Testid) DO UPDATE SET TestRate = excluded.TestRate"),
         {centre, test, rate});
}

TestListRow RegistrationFixture::row(qint32 testId) const
{
    TestListRow r;
    r.testId = testId;
    // For glucose the query gives "P|Glucose", split into type and name. An unknown id gives no
    // row, and value() then returns empty strings instead of reading past the end.
    const QStringList item =
        rows(QStringLiteral("SELECT Type, TESTMST_Name FROM TESTMST WHERE TESTMST_CurrentId = ?"), {testId})
            .value(0)
            .split(QLatin1Char('|'));
    r.type = item.value(0);
    r.name = item.value(1);
    // Centre keys start at 1, so 0 matches no centre added here. A failed lookup shows up as a
    // rate of -1.
    r.rate = TestPricing(db()).GetTestRate(0, testId).valueOr(-1);
    return r;
}

SavePatientRequest RegistrationFixture::registration(const QList<qint32> &items, const QDate &date) const
{
    SavePatientRequest r;
    PatientRecord &p = r.patient;
    // The apostrophe would break a statement that pasted the name between single quotes.
    p.PATIENT_Name = QStringLiteral("Asha O'Neil");
    p.PATIENT_Address1 = QStringLiteral("12, Station Road");
    p.PATIENT_Address2 = QStringLiteral("Near the market");
    p.PATIENT_Age = QStringLiteral(" 34;0;0 ");
    p.PATIENT_SampleCollected = cityCentre;
    p.PATIENT_City = QStringLiteral("Pune");
    p.PATIENT_Country = QStringLiteral("asha@example.com");
    p.PATIENT_State = QStringLiteral("MH");
    p.PATIENT_Pincode = QStringLiteral("411001");
    p.PATIENT_Region = QStringLiteral("West");
    p.PATIENT_Telno = QStringLiteral("9800000001");
    p.PATIENT_Gender = QStringLiteral("Female");
    p.PATIENT_Date = date;
    // With the default date the sample falls on 30 June, so the two dates lie in different months.
    p.Sample_Date = date.addDays(-1);
    p.PATIENT_Doctorid = drRao;
    p.PATIENT_Companyid = 7;
    p.Doctorid2 = drIyer;
    p.labno = 17;
    p.Wardno = QStringLiteral("W-3");
    p.HospType = QStringLiteral("IPD");
    p.blnCommission = true;
    p.Remarks = QStringLiteral("Fasting sample");
    for (qint32 item : items)
        r.grdTestList.append(row(item));
    // The total uses catalogue rates even though the patient's centre has its own: glucose and
    // lipid give 150 + 500 = 650, not 120 + 450 = 570. No items give 0, while the discount and the
    // amount paid below stay fixed.
    double total = 0;
    for (const TestListRow &t : r.grdTestList)
        total += t.rate;
    p.TotalAmount = total;
    p.EmergencyChargesPecent = 10;
    // Must change together with the percentage above: 10 percent of 650 is 65.
    p.EmergencyCharges = total / 10;
    p.Discount = 15;
    p.PATIENT_AmountPaid = 200;
    r.labNoSeries = QStringLiteral("M");
    r.userName = QStringLiteral("clerk");
    return r;
}

SavePatientOutcome RegistrationFixture::save(const SavePatientRequest &request) const
{
    const auto saved = RegistrationStore(db()).SavePatient(request);
    // Two outcomes stop the run: an error, reported with its message, and a call that succeeded
    // without storing, reported as "asks". The error is tested first, so value() is read only from
    // a successful result.
    if (!saved || !saved.value().saved)
        qFatal("the save did not store: %s",
               qPrintable(saved.ok() ? QStringLiteral("asks") : saved.message()));
    return saved.value();
}

} // namespace orvane::test
