// Every statement of the patient-wise result entry: a patient's pathology documents, the patient
// and doctor shown above the grid, the save of the changed values and the documents a print run
// takes.
#pragma once

#include "platform/base/Result.h"
#include "registration/PathologyResultStore.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orvane {

struct PatientDocument
{
    qint32 documentId = 0;
    qint32 testId = 0;
};

struct PatientContact
{
    QString name;
    QString telno;
    bool hasDoctor = false;
    QString doctorName;
    QString doctorTelno;
};

// One value to write: the cell of a field of a document.
using ChangedResult = StoredResultValue;

// A document of a print run, with what decides its path.
struct ReportRunDocument
{
    qint32 documentId = 0;
    QString testName;
    QString type;     // TESTMST.Type: P, R, X, S, H
    QString testType; // the category letter, "B" for biochemistry
    QString printFormat;
    qint32 profileId = 0;

    bool isBioChemistry() const { return testType == QLatin1String("B"); }
    // The pathology runs print pathology reports only: no print format, a radiology,
    // sonography or histopathology test, or a profile's header line are passed over, neither
    // counted nor printed.
    bool passedOver() const;
};

class PatientWiseStore
{
public:
    explicit PatientWiseStore(QSqlDatabase db) : m_db(db) {}

    // Every pathology document of the patient, whatever its date, in document order.
    Result<QList<PatientDocument>> pathologyDocuments(qint32 patientId);
    // Nothing when the patient is gone; a patient whose doctor is gone has hasDoctor false.
    Result<std::optional<PatientContact>> contact(qint32 patientId);
    // In one unit of work (joined when one is open): each value into its own DOCDET row, the
    // row added for a field the test gained after the patient was registered. A document that
    // is not there any more fails the whole save, so nothing of it is written.
    Result<> saveValues(const QList<ChangedResult> &values);
    // Every document of the patient dated in the period, of every type, by test name.
    Result<QList<ReportRunDocument>> reportRunDocuments(qint32 patientId, const QDate &from, const QDate &to);

private:
    QSqlDatabase m_db;
};

} // namespace orvane
