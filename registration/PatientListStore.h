// The patient list's SQL: the registrations of the working period with the quick search, and the
// deletion of a patient with everything recorded for it.
#pragma once

#include "core/TransactionDeletion.h"
#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orvane {

// What a patient has that its deletion removes, for the questions before it.
struct PatientDeletionCheck
{
    int documents = 0; // DOCHDR rows
    int bills = 0;     // PATIENT_BILL_DETAILS rows
};

// One registration of the list as read; the grid makes its texts when it shows them.
struct PatientListRow
{
    qint32 patientId = 0;
    qint32 nameAt = 0; // where the name starts in the list's names
    qint32 nameLength = 0;
    QVariant labNo;   // as stored
    QDate date;       // the registration's day
    QString dateText; // the stored text when it holds no day, else empty
};

// The rows read, their names one after another in one text: a month of names is then one
// allocation, not one each.
struct PatientList
{
    QList<PatientListRow> rows;
    QString names;

    QString name(const PatientListRow &row) const { return names.mid(row.nameAt, row.nameLength); }
};

class PatientListStore
{
public:
    explicit PatientListStore(QSqlDatabase db) : m_db(db) {}

    // The grid's rows of the registrations dated from `from` to `to`, both days included, newest
    // id first. A non-empty search text filters: `searchBy` "Patient" keeps names beginning with
    // the text (letter case ignored), any other value the lab number equal to the text (by lab
    // number then, highest first).
    Result<PatientList> LoadPatientlist(const QDate &from, const QDate &to, const QString &StrSearch,
                                        const QString &StrSearchBy) const;

    Result<PatientDeletionCheck> deletionCheck(qint32 patientId) const;
    // Every row of the patient (e-mail log, result values, documents, the patient, payments,
    // outside-laboratory entries, histograms, bills) in one unit of work; the documents' Word
    // report files are removed after the commit, and those that stayed are reported.
    Result<DeletionReport> deletePatient(qint32 patientId, const QString &reportLocation) const;

    // The second question before a delete; "" when the patient has neither documents nor bills.
    static QString secondQuestion(const PatientDeletionCheck &check);

private:
    QSqlDatabase m_db;
};

} // namespace orvane

// A month's rows grow the list by moving its memory, not row by row.
Q_DECLARE_TYPEINFO(orvane::PatientListRow, Q_RELOCATABLE_TYPE);
