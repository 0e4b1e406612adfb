// Every statement of the quick window's radiology page: the patients with X-ray, sonography or
// histopathology documents in the working period, a patient's documents of those tests, and the
// print count of a report.
#pragma once

#include "PatientTreeStore.h"
#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

struct RadiologyDocumentRow
{
    qint32 documentId = 0;
    qint32 testId = 0;
    QString type; // TESTMST.Type
    QString printFormat;
    QString labNo;
    QString testName; // a profile member's with " [ profile ]"
    QString doctorName;
    QDate date;
    bool complete = false; // MarkComplete "Y"
    bool hasValue = false; // a value row with a non-empty value
};

class RadiologyPageStore
{
public:
    explicit RadiologyPageStore(QSqlDatabase db) : m_db(db) {}

    // One row per patient with a document in the period (both days included) whose test is not a
    // pathology test and that is not a profile header; the lab number of the patient's latest such
    // document. In name order, or in registration (patient id) order.
    Result<QList<PatientTreeRow>> patients(const QDate &from, const QDate &to, PatientTreeOrder order) const;
    // The patient's documents of those tests in the period, by test name.
    Result<QList<RadiologyDocumentRow>> documents(qint32 patientId, const QDate &from, const QDate &to) const;
    // The document's patient, or 0 when the document is gone.
    Result<qint32> patientOf(qint32 documentId) const;
    // One print or preview more.
    Result<> countPrint(qint32 documentId) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
