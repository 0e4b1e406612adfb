// The patients who have result documents in the working period, as the patient trees list them.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace orvane {

enum class PatientTreeOrder {
    ByName,  // by PATIENT_Name; the nodes show the names
    ByLabNo, // by PATIENT_id (registration order); the nodes show the documents' lab numbers
};

// Which documents bring a patient into the tree (profile headers never do).
enum class PatientTreeDocuments {
    Any,       // a document of any test
    Pathology, // a document of a pathology test (TESTMST.Type "P")
};

struct PatientTreeRow
{
    qint32 patientId = 0;
    QString name;
    QString labNo;
    QVariant age;    // PATIENT_Age, null kept
    QVariant gender; // PATIENT_Gender, null kept
};

// The four pictures of a patient tree, numbered as the trees' image lists number them.
enum PatientTreeIcon { ManIcon = 1, RootIcon = 2, WomanIcon = 3, ChildIcon = 4 };

class PatientTreeStore
{
public:
    explicit PatientTreeStore(QSqlDatabase db) : m_db(db) {}

    // One row per distinct (patient, lab number) among the documents dated from `from` to `to`,
    // both days included, in the order asked for. A patient whose documents carry two lab numbers
    // comes twice.
    Result<QList<PatientTreeRow>> patients(const QDate &from, const QDate &to, PatientTreeOrder order,
                                           PatientTreeDocuments documents) const;

    // The years of an age text: the leading number of its part before the first ";", 0 without
    // one; a null or blank age counts as 18.
    static double ageYears(const QVariant &age);
    // Man for exactly "Male" and above 10 years, woman for exactly "Female" and above 10, child
    // for everybody else (10 years itself, any other spelling, no gender).
    static PatientTreeIcon iconFor(const QVariant &age, const QVariant &gender);

private:
    QSqlDatabase m_db;
};

} // namespace orvane
