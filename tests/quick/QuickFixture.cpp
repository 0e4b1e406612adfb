// Lays out an installation as the setup tool does, logs in as the login would and adds the tests.
#include "QuickFixture.h"

#include "core/LoginState.h"
#include "registration/RegistrationStore.h"

#include <QApplication>

namespace orvane::test {

// Fills a test installation with a small fixed catalogue and offers helpers to add patients,
// documents and values to it. The constructor resets the login state the tests rely on and calls
// addData() for tests, fields, a doctor and a collection centre. A test then calls addPatient(),
// passes the id to addDocument(), and uses that id with setValue() and value(). The order matters,
// since a document copies its fields from the catalogue when it is created.
QuickFixture::QuickFixture()
{
    loginState().gLabNoSeries = QStringLiteral("M");
    gLastPatientId = 0;
    addData();
}

// A destructor's body runs before members and base classes are destroyed, so the windows are gone
// before what they may still use.
QuickFixture::~QuickFixture()
{
    // Windows left open belong to this installation.
    for (QWidget *w : QApplication::topLevelWidgets())
        delete w;
}

// Takes the highest id plus one, so the first patient in an empty table gets 1. A labNo of 0 means
// that the id serves as lab number too.
qint32 QuickFixture::addPatient(const QString &name, const QVariant &age, const QVariant &gender,
                                qint32 labNo)
{
    const qint32 id = scalar(QStringLiteral("SELECT COALESCE(MAX(PATIENT_id), 0) + 1 FROM PATIENT")).toInt();
    exec(QStringLiteral(
             "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Age, PATIENT_Gender, PATIENT_Date, "
             "labno, PATIENT_Doctorid, PATIENT_SampleCollected, PATIENT_Telno, TotalAmount, "
             "PATIENT_AmountPaid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '9800000000', 0, 0)"),
         {id, name, age, gender, QStringLiteral("2025-07-01 10:00:00"), labNo ? labNo : id, drRao,
          cityCentre});
    return id;
}

// With labNo 0 the patient's id is used, which matches addPatient()'s own default. For a patient
// added with lab number 50, pass 50 here too, or document and patient will disagree.
qint32 QuickFixture::addDocument(qint32 patientId, qint32 testId, const QDate &date, qint32 labNo,
                                 qint32 profileId)
{
    const qint32 id = m_nextDocument++;
    exec(QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, "
                        "DOCHDR_lDoctorId, DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, labno, Profileid) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {id, QStringLiteral("01072025-%1").arg(id), patientId, drRao,
          date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"), testId, cityCentre,
          labNo ? labNo : patientId, profileId});
    // Adds one empty value row per field in the catalogue: two for haemoglobin, three for the
    // average count, none for the lipid profile, which has no fields.
    exec(QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                        "DOCDET_lTestCatId) SELECT ?, TESTDET_FieldNo, '', ? FROM TESTDET "
                        "WHERE TESTDET_TestMasterID = ?"),
         {id, testId, testId});
    return id;
}

// Updates an existing row and inserts none, so the field must have been in the catalogue when the
// document was added; otherwise nothing changes. Formula fields are not recalculated here.
void QuickFixture::setValue(qint32 documentId, int fieldNo, const QString &value)
{
    exec(QStringLiteral(
             "UPDATE DOCDET SET DOCDET_tFieldValue = ? WHERE DOCDET_lHeaderId = ? AND DOCDET_lFieldNo = ?"),
         {value, documentId, fieldNo});
}

QString QuickFixture::value(qint32 documentId, int fieldNo) const
{
    return scalar(QStringLiteral("SELECT DOCDET_tFieldValue FROM DOCDET WHERE DOCDET_lHeaderId = ? AND "
                                 "DOCDET_lFieldNo = ?"),
                  {documentId, fieldNo})
        .toString();
}

void QuickFixture::addData()
{
    // Seven columns but six values to bind: Active is fixed to 'Y', so the print format follows
    // directly after the rate.
    const QString test = QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, "
                                        "TESTMST_Rate, Active, TESTMST_PrintFormat, "
                                        "TESTMST_TestType) VALUES (?, ?, ?, ?, 'Y', ?, ?)");
    exec(test, {haemoglobin, QStringLiteral("Haemoglobin"), QStringLiteral("P"), 100,
                QStringLiteral("FORMAT01"), QStringLiteral("H")});
    exec(test, {average, QStringLiteral("Average Count"), QStringLiteral("P"), 80, QStringLiteral("FORMAT01"),
                QStringLiteral("H")});
    exec(test, {glucose, QStringLiteral("Glucose Fasting"), QStringLiteral("P"), 150,
                QStringLiteral("FORMAT01"), QStringLiteral("B")});
    exec(test, {noLayout, QStringLiteral("Bleeding Time"), QStringLiteral("P"), 90,
                QStringLiteral("FORMAT77"), QStringLiteral("H")});
    exec(test, {chestXray, QStringLiteral("Chest X-Ray PA"), QStringLiteral("X"), 300,
                QStringLiteral("FORMATXRAY"), QStringLiteral("X")});
    // A profile has neither print format nor test type, and gets no fields below.
    exec(test, {lipid, QStringLiteral("Lipid Profile"), QStringLiteral("R"), 500, QString(), QString()});
    const QString field = QStringLiteral(
        "INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName, TESTDET_FieldType, "
        "TESTDET_FieldStyle, TESTDET_MinValue, TESTDET_MaxValue, TESTDET_sUnit, TESTDET_NormalValue, "
        "TESTDET_sFormula) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    exec(field, {haemoglobin, 1, QStringLiteral("Haemoglobin"), 0, 1, 12, 16, QStringLiteral("g/dl"),
                 QStringLiteral("12 - 16"), QString()});
    exec(field, {haemoglobin, 2, QStringLiteral("PCV"), 0, 1, 36, 46, QStringLiteral("%"),
                 QStringLiteral("36 - 46"), QString()});
    exec(field, {average, 1, QStringLiteral("First Count"), 0, 1, 0, 0, QString(), QString(), QString()});
    exec(field, {average, 2, QStringLiteral("Second Count"), 0, 1, 0, 0, QString(), QString(), QString()});
    // The one field with a formula, and the one of type 2. With 4 for B1 and 6 for B2 it comes to
    // 5.
    exec(field, {average, 3, QStringLiteral("Mean Count"), 2, 1, 0, 0, QString(), QString(),
                 QStringLiteral("(B1+B2)/2")});
    exec(field, {glucose, 1, QStringLiteral("Glucose"), 0, 1, 70, 110, QStringLiteral("mg/dl"),
                 QStringLiteral("70 - 110"), QString()});
    exec(field, {noLayout, 1, QStringLiteral("Bleeding Time"), 0, 0, 0, 0, QStringLiteral("min"), QString(),
                 QString()});
    exec(field, {chestXray, 1, QStringLiteral("Findings"), 0, 0, 0, 0, QString(), QString(), QString()});
    // addPatient() and addDocument() write this doctor's id and the centre's id below into their
    // rows, so both must exist before a test adds a patient.
    exec(QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name, DOCTOR_Permanent, DOCTOR_Telno) "
                        "VALUES (?, 'Dr. Rao', 'Y', '044-1234')"),
         {drRao});
    exec(QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name, CENTER_Status) VALUES (?, "
                        "'City Centre', 0)"),
         {cityCentre});
}

} // namespace orvane::test
