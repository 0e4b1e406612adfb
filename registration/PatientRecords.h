// The rows a registration leaves: the patient, the ordered items, and the seeding of result fields.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace orvane {

// One ordered item of the test grid (grdTestList): a test ordered by itself or a profile.
struct TestListRow
{
    QString type;      // "P", "X", "S", "H", or "R" for a profile
    qint32 testId = 0; // TESTMST_CurrentId
    QString name;      // the item's name as its list shows it
    double rate = 0;
    // False for an item the lists no longer offer (an inactive test) that a stored
    // registration still orders: shown, and removed only when the user removes its row.
    bool active = true;
};

// The PATIENT row as the registration screen fills it. userid and CurrentDate are written by
// the save from the login state and the clock; PATIENT_id is given by the save.
struct PatientRecord
{
    qint32 PATIENT_id = 0;
    QString PATIENT_Name;
    QString PATIENT_Address1;
    QString PATIENT_Address2;
    QString PATIENT_Age;                // as typed
    qint32 PATIENT_SampleCollected = 0; // CENTER_id, 0 = none
    QString PATIENT_City;
    QString PATIENT_Country; // the e-mail address
    QString PATIENT_State;
    QString PATIENT_Pincode;
    QString PATIENT_Region;
    QString PATIENT_Telno;
    QString PATIENT_Gender; // "Male", "Female" or ""
    QDate PATIENT_Date;
    QDate Sample_Date;
    qint32 PATIENT_Doctorid = 0; // lngFirstDoctorId
    qint32 PATIENT_Companyid = 0;
    qint32 Doctorid2 = 0; // 0 = no second doctor
    qint32 labno = 0;
    QString Wardno;
    QString HospType;           // "OPD", "IPD" or ""
    bool blnCommission = false; // stored "Y" / "N"
    double TotalAmount = 0;
    double EmergencyCharges = 0;
    double EmergencyChargesPecent = 0;
    double Discount = 0;
    double PATIENT_AmountPaid = 0; // the registration payment
    QString Remarks;
    QString userid;
    QString CurrentDate; // as stored, "yyyy-MM-dd HH:mm:ss"
};

// The two value columns a seeded result field starts with.
struct SeededValues
{
    QString DOCDET_tFieldValue;
    QString DOCDET_tFieldValue1;
};

// A field's default placed by the document's type letter: "P" into DOCDET_tFieldValue; any
// other letter into DOCDET_tFieldValue1, with one blank after it in a profile member's document.
SeededValues seededValues(const QString &typeLetter, bool profileMember, const QString &fieldDefault);

// DOCHDR_sDocNo: the saving day as "ddMMyyyy", "-", the document id.
QString documentCode(const QDate &savingDay, qint32 documentId);

// Codes of DOCHDR.Profileid.
inline constexpr qint32 SingleTestProfileId = 0;
inline constexpr qint32 ProfileHeaderProfileId = -1;

} // namespace orvane
