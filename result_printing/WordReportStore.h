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
    qint32 testId = 0;
};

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
