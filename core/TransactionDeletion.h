// Bulk deletion of the patients of a period with everything recorded for them.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace orvane {

struct PatientEntry
{
    qint32 id = 0;
    QString name;
};

struct DeletionReport
{
    int patients = 0;            // PATIENT rows removed
    QStringList filesRemoved;    // Word report files removed after the commit
    QStringList filesNotRemoved; // files that stayed (the rows are gone all the same)
};

class TransactionDeletion
{
public:
    // Ids go to the database in chunks of at most `chunkSize` bound parameters.
    explicit TransactionDeletion(QSqlDatabase db, int chunkSize = 500);

    // Patients registered from `from` to `to`, both days included.
    Result<QList<PatientEntry>> patientsBetween(const QDate &from, const QDate &to) const;

    // Removes the patients' e-mail log, result values, documents, patients, payments,
    // histograms, outside-laboratory entries and bills in one transaction; only after it has
    // committed are the documents' Word report files in reportLocation/"WORD REPORTS" removed.
    Result<DeletionReport> deletePatients(const QList<qint32> &patientIds,
                                          const QString &reportLocation) const;

    // The folder of the Word reports, and the files of one document in it.
    static QString wordReportFolder(const QString &reportLocation);
    static QStringList wordReportFiles(const QString &folder, qint64 documentId);

private:
    QSqlDatabase m_db;
    int m_chunkSize;
};

} // namespace orvane
