// The register of tests sent to outside laboratories: the tests of a period with their assigned
// laboratory, the laboratories, a laboratory's rate for a test, the assignment and the export rows.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

struct OutsideLab
{
    qint32 id = 0;
    QString name;
};

// One listed test of a registered patient.
struct OutSourceRow
{
    qint32 patientId = 0;
    QString labNo;
    QDate date; // the registration's
    QString patientName;
    qint32 testId = 0;
    QString testName;
    qint32 centerId = 0; // 0: not assigned
    QString centerName;
};

// What a choice in a row saves.
struct OutSourceAssignment
{
    qint32 patientId = 0;
    QString patientName;
    qint32 testId = 0;
    QString testName;
    qint32 centerId = 0;
    QString centerName;
    double rate = 0;
};

struct OutSourceExportRow
{
    QString labNo;
    QString patientName;
    QDate sampleDate;
    QString testName;
    double rate = 0;
};

class OutSourceStore
{
public:
    explicit OutSourceStore(QSqlDatabase db) : m_db(db) {}

    // The outside laboratories (centres of status 1) by name.
    Result<QList<OutsideLab>> outsideLabs() const;
    // The tests of the patients registered from `from` to `to` (both whole days), by registration
    // date and lab number; a laboratory id other than 0 keeps only the tests assigned to it.
    Result<QList<OutSourceRow>> loadList(const QDate &from, const QDate &to, qint32 centerId) const;
    // The laboratory's rate for the test from its rate list; 0 when it has none.
    Result<double> rateOf(qint32 centerId, qint32 testId) const;
    // Writes the patient's test to the laboratory with the rate, the user and the moment, unless
    // the test is already assigned to that laboratory; true when a row was written.
    Result<bool> assign(const OutSourceAssignment &a, const QString &user, const QDateTime &now) const;
    // The tests assigned to a laboratory whose patients were registered from `from` to `to`, by
    // registration date and lab number.
    Result<QList<OutSourceExportRow>> exportRows(qint32 centerId, const QDate &from, const QDate &to) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
