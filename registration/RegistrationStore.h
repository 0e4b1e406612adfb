// The registration's SQL: the save of a patient with its documents, the load for editing, and the
// lists the registration screen offers.
#pragma once

#include "PatientRecords.h"
#include "core/EditMode.h"

#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// The id of the registration the last successful save stored (0 when none since start);
// set only after the commit. Save & New clears it before it saves.
inline qint32 gLastPatientId = 0;

// What the registration screen hands to the save.
struct SavePatientRequest
{
    EditMode AddEditFlag = EditMode::Add; // anything but Add edits lngPatientId
    qint32 lngPatientId = 0;              // the registration being edited
    PatientRecord patient;          // PATIENT_id is ignored: the save gives it (add) or takes lngPatientId
    QList<TestListRow> grdTestList; // top to bottom
    QString labNoSeries;            // gLabNoSeries: the period a lab number must be unique in
    QString userName;               // gUserName
    // Documents holding results that the user agreed to remove (ids from an earlier
    // outcome's toConfirm). A document holding results that is not listed here stops the save.
    QList<qint32> confirmedRemovals;
};

// A document an edit would remove although it holds a value, is complete or was printed.
struct RemovedDocument
{
    qint32 documentId = 0;
    qint32 testId = 0;
    QString testName;
    QString profileName; // the profile a member document belongs to; "" for a single test
    bool hasValue = false;
    bool complete = false; // MarkComplete "Y"
    bool printed = false;  // NoOfPrintOuts above 0
};

struct SavePatientOutcome
{
    // False when nothing was written because toConfirm lists documents to ask about.
    bool saved = false;
    qint32 patientId = 0;
    qint32 labno = 0;                // the lab number stored
    bool labNoReplaced = false;      // the asked number was taken in its period meanwhile
    qint32 requestedLabNo = 0;       // the number the request carried
    QList<qint32> insertedDocuments; // ids of the documents this save added, in order
    QList<RemovedDocument> toConfirm;
};

// The registration as stored, for the edit screen.
struct LoadedRegistration
{
    PatientRecord patient;
    QString firstDoctorName;  // DOCTOR_Name of PATIENT_Doctorid, "" when none or gone
    QString secondDoctorName; // "" when none or gone
    // The ordered items (single tests and profile headers) with their stored rates: pathology,
    // X-ray, sonography, histopathology, then profiles, each in name order; items no longer
    // active included (active false).
    QList<TestListRow> grdTestList;
    double paymentsTotal = 0; // every AMOUNTPAID row of the patient, refunds included
    // The bill (total + emergency charges - concession) minus every payment and refund.
    double trueBalance = 0;
};

// An item the test lists offer: an active TESTMST row.
struct OrderableItem
{
    qint32 testId = 0;
    QString name;
    QString type; // P, X, S, H or R
};

// A collection centre the registration offers.
struct CentreChoice
{
    qint32 CENTER_id = 0;
    QString CENTER_Name;
};

class RegistrationStore
{
public:
    explicit RegistrationStore(QSqlDatabase db) : m_db(db) {}

    // Stores the registration in one unit of work: the patient row, the registration payment,
    // the documents with their seeded fields (add), or in an edit the patient row and payment
    // rewritten, documents of items no longer ordered removed, kept documents brought up to date
    // (date, doctors, copies of the patient's details, rate) and newly ordered ones added. An
    // edit that would remove documents holding results writes nothing and lists them in
    // toConfirm, unless the request confirms every one of them. A failure writes nothing.
    Result<SavePatientOutcome> SavePatient(const SavePatientRequest &request) const;

    // The stored registration; nothing when there is no PATIENT row of that id.
    Result<std::optional<LoadedRegistration>> FetchPatient(qint32 alPatientid) const;

    // Active items in name order (the five test lists).
    Result<QList<OrderableItem>> orderableItems() const;
    // Centres other than outside laboratories, by name.
    Result<QList<CentreChoice>> collectionCentres() const;
    // Rows (id, name) for the doctor pickers: permanent doctors only for the first doctor.
    Result<QList<QStringList>> doctorChoices(bool permanentOnly) const;
    // DOCTOR_Name of a doctor; "" when there is none of that id.
    Result<QString> doctorName(qint32 doctorId) const;

    // The question asked before an edit removes documents holding results.
    static QString removalQuestion(const QList<RemovedDocument> &documents);
    // What the user is told when the save took another lab number.
    static QString labNoReplacedMessage(qint32 requested, qint32 stored);

private:
    QSqlDatabase m_db;
};

} // namespace orvane
