// The rows of the registers that print straight from the saved queries.
#pragma once

#include "RegisterPeriod.h"

#include "platform/base/Result.h"
#include "platform/report/ReportTable.h"

#include <QList>
#include <QSqlDatabase>

namespace orvane {

class RegisterRows
{
public:
    explicit RegisterRows(QSqlDatabase db) : m_db(std::move(db)) {}

    // Registrations of the period (QER_DAILYREGISTER), by date and lab number.
    Result<ReportTable> dailyRegister(const RegisterPeriod &period) const;
    // Payments and refunds entered in the period, with the patient's name and lab number, by
    // the patient's registration date; Received and Refunded split the amount for the totals.
    Result<ReportTable> accountBook(const RegisterPeriod &period) const;
    // The daily-register lines of the centres' patients registered in the period, by centre.
    Result<ReportTable> centreBill(const QList<qint32> &centreIds, const RegisterPeriod &period) const;
    // The ticked patients' documents dated in the period (detail), or their registrations of
    // the period (summary), by name and date.
    Result<ReportTable> patientWise(const QList<qint32> &patientIds, const RegisterPeriod &period,
                                    bool summary) const;
    // One row per single test or profile ordered in the period among the ticked items; profile
    // members are not counted. OPD and IPD are 1 or 0 for the counts.
    Result<ReportTable> testCount(const QList<qint32> &testIds, const RegisterPeriod &period) const;
    // Every column of the ticked doctors, by name.
    Result<ReportTable> doctorLabels(const QList<qint32> &doctorIds) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
