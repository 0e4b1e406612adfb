// The patients of a sample-date range who have a phone number, each with the "report is ready"
// message, and the run that sends the ticked ones.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

struct BulkSmsRow
{
    qint32 PATIENT_id = 0;
    QString PATIENT_Name;
    QString PATIENT_Telno;
    QString sms; // the message, CR LF and the signature
    QString labno;
};

// One result document of a patient, as the report print of the bulk SMS screen walks them.
struct BulkSmsDocument
{
    qint32 DOCHDR_lDocumentId = 0;
    QString TESTMST_TestType;
    QString TESTMST_PrintFormat;
};

class BulkSmsStore
{
public:
    explicit BulkSmsStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Patients whose Sample_Date lies on a day from `start` to `end` (both included) and whose
    // number is not empty, by patient id.
    Result<QList<BulkSmsRow>> LoadSmsList(const QDate &start, const QDate &end,
                                          const QString &signature) const;

    // The patient's documents dated from `start` to `end` (days, both included), by document id.
    Result<QList<BulkSmsDocument>> patientDocuments(qint32 patientId, const QDate &start,
                                                    const QDate &end) const;

    // "Dear, <name>,  Your report is ready. ..." then CR LF and the signature; without a name only
    // CR LF and the signature.
    static QString message(const QString &name, bool nameIsNull, const QString &signature);

private:
    QSqlDatabase m_db;
};

} // namespace orvane
