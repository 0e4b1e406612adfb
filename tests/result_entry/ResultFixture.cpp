// The result entry test fixture.
#include "ResultFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace orvane::test {

// The first "=" splits the entry: "Ratio=B1/B2" gives the name "Ratio" and the formula "B1/B2",
// and a later "=" would stay in the formula. An entry without "=" is the name as a whole and keeps
// the FieldType a new clsField has. With min and max left out the range is 0 to 0.
clsField numberField(const QString &entry, double min, double max, bool compulsory)
{
    clsField f;
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    f.FieldName = eq < 0 ? entry : entry.left(eq);
    f.FieldStyle = 1;
    f.MinValue = min;
    f.MaxValue = max;
    f.Compulsory = compulsory;
    if (eq >= 0) {
        f.FieldType = clsField::Formula;
        f.formula = entry.mid(eq + 1);
    }
    return f;
}

clsField textField(const QString &name, const QString &defaultValue)
{
    clsField f;
    f.FieldName = name;
    f.DefaultValue = defaultValue;
    return f;
}

// Starts from a text field, so the default value stays empty, and then turns it into a Predefined
// one. Values keep the order of the list, each with 0 as the first member of its pair.
clsField listField(const QString &name, const QStringList &values)
{
    clsField f = textField(name);
    f.FieldType = clsField::Predefined;
    for (const QString &v : values)
        f.PredefinedValues.append({0, v});
    return f;
}

// Static because the constructor calls it in its initialiser list, before m_installation exists;
// it must not touch members of the fixture.
InstallationOptions ResultFixture::options()
{
    InstallationOptions o;
    o.layout = InstallationOptions::Layout::Bare;
    o.connections = DataConnection;
    o.logIn = false;
    o.setHome = false;
    o.now = {};
    o.fatal = true;
    return o;
}

// The installation is made in the initialiser list, so its folder and tables are there when the
// body runs. loginState() is shared by the whole process: each fixture overwrites these values and
// the destructor does not put the old ones back. The company signature set here is the last line
// of the SMS text the tests compare.
ResultFixture::ResultFixture() : m_installation(options())
{
    loginState().gCompanyId = 1;
    loginState().gUserName = QStringLiteral("bench");
    loginState().gDataLocation = m_installation.folder();
    loginState().gReportLocation = m_installation.folder();
    loginState().gSmsSignature = QStringLiteral("City Lab");
    doctorId = addDoctor(QStringLiteral("Dr. Mehta"));
    centreId = addCentre(QStringLiteral("Main Lab"));
    // The id of the second centre is not kept. It is there so that a list of centres has two
    // entries and picking the right one means something.
    addCentre(QStringLiteral("Airport Road"));
}

ResultFixture::~ResultFixture() = default;

// Opens the connection again if something closed it, so a caller does not depend on what an
// earlier step did to it.
QSqlDatabase ResultFixture::db() const
{
    QSqlDatabase d = gDataConnection();
    if (!d.isOpen())
        d.open();
    return d;
}

void ResultFixture::exec(const QString &sql, const QVariantList &values) const
{
    m_installation.exec(sql, values);
}

QVariant ResultFixture::scalar(const QString &sql, const QVariantList &values) const
{
    return m_installation.scalar(sql, values);
}

// Goes through clsTest::Submit instead of plain SQL, so the test is stored the way the program
// stores it. A refused test ends the run at once, and Testid is read after the submit. Position in
// the list decides the field number: the first field is 1.
qint32 ResultFixture::addTest(const QString &name, const QList<clsField> &fields)
{
    clsTest t;
    t.AddEditFlag = clsTest::AddMode;
    t.TestName = name;
    t.PrintFormat = QStringLiteral("FORMAT01");
    t.TestRate = 350;
    t.Active = true;
    t.Fields = fields;
    if (const Result<> o = t.Submit(); !o)
        qFatal("addTest: %s", qPrintable(o.message()));
    return t.Testid;
}

// The id is the highest one plus one; COALESCE makes that 1 on an empty table. Reading and
// inserting are two statements, so this counts on nobody else writing meanwhile. Charges and
// discount are 0, which leaves the bill as the whole amount due.
qint32 ResultFixture::addPatient(const QString &name, const QString &telno, double bill)
{
    const qint32 id = scalar(QStringLiteral("SELECT COALESCE(MAX(PATIENT_id), 0) + 1 FROM PATIENT")).toInt();
    exec(QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Telno, TotalAmount, "
                        "EmergencyCharges, Discount) VALUES (?, ?, ?, ?, 0, 0)"),
         {id, name, telno, bill});
    return id;
}

qint32 ResultFixture::addDoctor(const QString &name)
{
    const qint32 id = scalar(QStringLiteral("SELECT COALESCE(MAX(DOCTOR_id), 0) + 1 FROM DOCTOR")).toInt();
    exec(QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (?, ?)"), {id, name});
    return id;
}

qint32 ResultFixture::addEmployee(const QString &name)
{
    const qint32 id =
        scalar(QStringLiteral("SELECT COALESCE(MAX(EMPLOYEE_id), 0) + 1 FROM EMPLOYEE")).toInt();
    exec(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (?, ?)"), {id, name});
    return id;
}

qint32 ResultFixture::addCentre(const QString &name)
{
    const qint32 id =
        scalar(QStringLiteral("SELECT COALESCE(MAX(CENTER_id), 0) + 1 FROM COLLECTIONCENTER")).toInt();
    exec(QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name) VALUES (?, ?)"), {id, name});
    return id;
}

void ResultFixture::addPayment(qint32 patientId, double amount)
{
    const qint32 id =
        scalar(QStringLiteral("SELECT COALESCE(MAX(Paymentid), 0) + 1 FROM AMOUNTPAID")).toInt();
    exec(QStringLiteral("INSERT INTO AMOUNTPAID (Paymentid, Patientid, AmountPaid) VALUES (?, ?, ?)"),
         {id, patientId, amount});
}

// Apart from the ids, the header is fixed, and tests compare with these very values: sex Female,
// age 34, rate 350, lab number 17, ward W2, three printouts, document date 4 March and sample date
// 3 March 2025. Changing one here breaks the load and save tests. Doctor and centre are those made
// by the constructor.
qint32 ResultFixture::addDocument(qint32 testId, qint32 patientId, const QMap<int, QString> &values)
{
    const qint32 id =
        scalar(QStringLiteral("SELECT COALESCE(MAX(DOCHDR_lDocumentId), 0) + 1 FROM DOCHDR")).toInt();
    exec(
        QStringLiteral(
            "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
            "DOCHDR_sDescription, DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sex, DOCHDR_Age, DOCHDR_Sample, "
            "DOCHDR_Rate, DOCHDR_bCommission, NoOfPrintOuts, MarkComplete, labno, WardNo, HOSPTYPE, "
            "Sample_Date) VALUES (?, ?, ?, ?, 'Fasting sample', '2025-03-04 00:00:00', ?, 'Female', '34', ?, "
            "350, 1, 3, 'Y', 17, 'W2', 'OPD', '2025-03-03 00:00:00')"),
        {id, QStringLiteral("04032025-%1").arg(id), patientId, doctorId, testId, centreId});
    // Only field numbers in the map get a row. Leaving one out makes a document whose test has a
    // field without a stored result, which is a case the loading has to handle.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        exec(QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                            "DOCDET_lTestCatId, DOCDET_tFieldValue1) VALUES (?, ?, ?, ?, '')"),
             {id, it.key(), it.value(), testId});
    return id;
}

QMap<int, QString> ResultFixture::results(qint32 documentId) const
{
    return m_installation.documentResults(documentId);
}

// A column name cannot be bound as a value, so it is put into the text, while the id stays a bound
// value.
QVariant ResultFixture::header(qint32 documentId, const QString &column) const
{
    // The column name comes from the tests themselves.
    return scalar(QStringLiteral("SELECT %1 FROM DOCHDR WHERE DOCHDR_lDocumentId = ?").arg(column),
                  {documentId});
}

} // namespace orvane::test
