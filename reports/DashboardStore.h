// The dashboard's figures: one press of OK read into one value, and the doctors' pending balances
// with the patients behind them. Reads only.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace orvane {

enum class DashboardMode { Day, Period };

// The test categories of the count grid and the category amounts, in the grid's row order.
inline constexpr std::array<const char *, 4> DashboardCategories = {"P", "X", "S", "H"};

// A chart's data as a table: text cells of the first row name the series, text cells of the
// first column label the points, numbers are values and an empty text is no value.
using ChartTable = QList<QList<QVariant>>;

// The test-wise chart's two rows: series names, then the period text and the five amounts.
ChartTable emptyChartValues();
// SetChartLabels: the five series names into the first row.
void setChartLabels(ChartTable &chartValues);

struct CentreFigures
{
    qint32 centreId = 0;
    QString name;
    std::optional<double> amount; // billed less the concession
    std::optional<double> paid;
    std::optional<double> balance() const;
};

struct DoctorFigures
{
    qint32 doctorId = 0; // 0: documents without a doctor
    QString name;
    qint64 patients = 0; // registered with this doctor as the patient's doctor
    qint64 tests = 0;    // documents that name this doctor
    std::optional<double> amount;
    double paid = 0;
    double discount = 0;
    // 0 when more was paid than billed; else what is billed less paid and the concession.
    double balance() const;
    // Whether the row's balance enters the total (only when not more was paid than billed).
    bool balanceCounts() const;
};

struct PendingDoctor
{
    qint32 doctorId = 0; // 0: patients without a doctor
    QString name;
    double balance = 0;
};

struct PendingPatient
{
    qint32 patientId = 0;
    QString name;
    QDate date;
    QString labNo;
    double balance = 0;
};

struct DashboardFigures
{
    QDate start;
    QDate end;

    qint64 patients = 0;
    // Per category (DashboardCategories): routine tests (no lump sum), special tests (a lump sum).
    std::array<qint64, 4> routineTests{};
    std::array<qint64, 4> specialTests{};
    qint64 testCount() const;

    // Account details; empty when nothing matched.
    std::optional<double> amount;
    std::optional<double> collected;
    std::optional<double> emergencyCharges;
    std::optional<double> discount;
    std::optional<double> balance;
    std::optional<double> excess;
    std::optional<double> refund;
    std::optional<double> pendingBalance;
    std::array<std::optional<double>, 4> categoryAmounts; // DashboardCategories order

    QList<CentreFigures> centres;
    double centreAmountTotal = 0;
    double centrePaidTotal = 0;
    double centreBalanceTotal = 0;

    std::optional<double> testCost;
    double referralAmount = 0;

    QList<DoctorFigures> doctors;
    qint64 doctorPatientsTotal = 0;
    qint64 doctorTestsTotal = 0;
    double doctorAmountTotal = 0;
    double doctorBalanceTotal = 0;

    QList<PendingDoctor> pending; // by doctor name, ascending
    double pendingTotal = 0;

    ChartTable chartValues;    // the test-wise chart
    ChartTable patientsPerDay; // one row per day of the end date's month up to the end date
    QString patientsCaption;   // the patients chart's frame caption
};

class DashboardStore
{
public:
    explicit DashboardStore(QSqlDatabase db) : m_db(db) {}

    // Neither date may lie after today.
    static bool datesValid(const QDate &start, const QDate &end, const QDate &today);
    // What the test-wise chart's period cell says.
    static QString periodText(const QDate &start, const QDate &end);
    // " Patients for the month ofDecember 2026".
    static QString patientsCaption(const QDate &end);

    // Every figure of the dashboard; in day mode the window is the end date alone. Patients and
    // sums over registrations take PATIENT_Date in the window, payments the moments entered from
    // the first day's midnight to before the midnight after the last day.
    Result<DashboardFigures> compute(QDate start, const QDate &end, DashboardMode mode) const;

    // Every doctor whose patients owe (all patients, any date), by name; descending when asked.
    Result<QList<PendingDoctor>> pendingBalances(bool descending) const;
    // The patients of a doctor who owe; with a window, only those registered in it.
    Result<QList<PendingPatient>> pendingPatients(qint32 doctorId,
                                                  std::optional<std::pair<QDate, QDate>> window = {}) const;

    // The patients registered on each day of the end date's month up to the end date.
    Result<ChartTable> patientsPerDay(const QDate &end) const;

private:
    Result<> readCounts(DashboardFigures &f) const;
    Result<> readAmounts(DashboardFigures &f) const;
    Result<> readCentres(DashboardFigures &f) const;
    Result<> readDocuments(DashboardFigures &f) const;
    Result<> readDoctors(DashboardFigures &f) const;

    QSqlDatabase m_db;
};

} // namespace orvane
