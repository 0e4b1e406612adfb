// The result documents of a date range, as the period print run lists and walks them.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

// One result document with its patient and test; nulls read as empty text.
struct PeriodDocument
{
    qint32 documentId = 0;
    qint32 patientId = 0;
    QString labNo;
    QString patientName;
    QDate date;
    QString testName;
    QString printFormat; // TESTMST_PrintFormat
    QString testType;    // TESTMST_TestType, "B" biochemistry
    QString profile;     // the profile's name, for a profile's lines
    QString type;        // TESTMST Type: P, R, X, S, H

    bool isBioChem() const { return testType == QLatin1String("B"); }
    // X-ray, sonography and histopathology print their Word report.
    bool isWordReport() const;
    // What the list's hidden format column holds: "BioChem" or the print format.
    QString formatColumn() const;
};

class PeriodDocumentStore
{
public:
    explicit PeriodDocumentStore(QSqlDatabase db) : m_db(db) {}

    // Every document dated from `from` to `to` (whole days), each patient's together in
    // ascending document id.
    Result<QList<PeriodDocument>> documents(const QDate &from, const QDate &to) const;
    // The documents of one patient in the range, in the same order.
    Result<QList<PeriodDocument>> patientDocuments(qint32 patientId, const QDate &from,
                                                   const QDate &to) const;

private:
    Result<QList<PeriodDocument>> read(const QString &filter, const QVariantList &values) const;

    QSqlDatabase m_db;
};

} // namespace orvane
