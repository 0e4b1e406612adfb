// What the Word report of a result document is built from: its header row and its test's templates.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

struct WordReportHeader
{
    QString labNo;
    QDate patientDate;
    QString patientName;
    QString age;
    QString sex;
    QString doctorName; // the patient's doctor
    QString centerName; // the patient's collection centre
    QString printFormat;
    QString reportHeading;
    QString testType; // TESTMST.Type: "X" X-ray, "S" sonography, "H" histopathology
    qint32 testId = 0;
};

// A histopathology report is signed by the company's pathologist alone: its PATHOLOGY and RADIOLOGY
// values carry no other doctor's name, whatever letterhead the test prints on.
bool isHistopathology(const QString &testType);
// What a report takes from the company's row of the system file: its letterhead details and its
// pathologist. A company without a row gives empty values.
struct WordCompany
{
    QString name;
    QString address; // address lines, city, state and postal code, joined by ", "
    QString phone;
    QString email;
    QString pathologist;
    // The signatories' qualifications.
    QString pathologistDegree;
    QString radiologistDegree;
    QString sonologistDegree;
};
Result<WordCompany> companyOf(qint32 companyId);

class WordReportStore
{
public:
    explicit WordReportStore(QSqlDatabase db) : m_db(db) {}

    // The document with its patient and test; nothing when one of the three is missing. A patient
    // without a doctor or centre gives empty names.
    Result<std::optional<WordReportHeader>> header(qint32 documentId);
    // The template file names attached to a test, in their list order (a missing name as "").
    Result<QStringList> templates(qint32 testId);

private:
    QSqlDatabase m_db;
};

} // namespace orvane
