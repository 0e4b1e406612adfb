// The dashboard's statements and the rules that turn their rows into figures.
#include "DashboardStore.h"

#include "ReferralFees.h"

#include "core/BoundQuery.h"
#include "core/DateFormat.h"
#include "core/SqlDialect.h"

#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

namespace orvane {

namespace {

// A balance or an excess smaller than half a cent is the float noise of a settled bill.
constexpr double HalfCent = 0.005;

// The order is that of chart columns 1 to 5: setChartLabels() writes them by position, and
// compute() places the amounts by the same positions. A change here needs the same change in
// chartColumnOfCategory.
const QString SeriesNames[] = {QStringLiteral("Pathology"), QStringLiteral("X-Rays"),
                               QStringLiteral("Sonography"), QStringLiteral("Emergency"),
                               QStringLiteral("HistoPathology")};

// Keeps "no value" apart from zero. SUM over no rows gives NULL in SQL, which becomes an empty
// optional here and not 0.
std::optional<double> optionalDouble(const QSqlQuery &q, int column)
{
    if (q.isNull(column))
        return std::nullopt;
    return q.value(column).toDouble();
}

// A window of whole days as bound values: from the first day's midnight to before the midnight
// after the last day.
QVariantList window(const QDate &start, const QDate &end)
{
    // For 1 to 31 March the values are 1 March and 1 April, to be used as >= and <. Rows with a
    // time of day on 31 March are therefore counted.
    return {isoDate(start), isoDate(end.addDays(1))};
}

// The position in DashboardCategories is also the index into routineTests, specialTests and
// categoryAmounts. A type outside the list gives -1, which callers must test before indexing.
int categoryIndex(const QString &type)
{
    for (int i = 0; i < int(DashboardCategories.size()); ++i)
        if (type == QLatin1String(DashboardCategories[i]))
            return i;
    return -1;
}

// Names as the lists order them, the same on both engines: without case, a row without a name
// first, one name's doctors by id.
template <typename Row> void sortByName(QList<Row> &rows, bool descending)
{
    // Descending turns the whole comparison round, the id order within one name included. Equal
    // rows give false both ways, as std::sort requires.
    std::sort(rows.begin(), rows.end(), [descending](const Row &a, const Row &b) {
        int c = a.name.compare(b.name, Qt::CaseInsensitive);
        if (c == 0)
            c = a.doctorId < b.doctorId ? -1 : (a.doctorId > b.doctorId ? 1 : 0);
        return descending ? c > 0 : c < 0;
    });
}

// One row of single values: the statement's first row, or a failure.
Result<> singleRow(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    // Forward-only has to be set before the statement runs to have an effect; it spares the driver
    // from keeping rows for scrolling back.
    q.setForwardOnly(true);
    if (Result<> o = execBound(q, sql, values); !o)
        return o;
    // On success the query is left standing on its row, so the caller reads the columns straight
    // from q.
    if (!q.next())
        return Result<>::failed(QStringLiteral("No row from: ") + sql);
    return {};
}

} // namespace

ChartTable emptyChartValues()
{
    // Two rows of six cells, all holding an empty string: row 0 for the labels and row 1 for the
    // figures. Cells without a figure stay empty text and do not turn into 0.
    return ChartTable(2, QList<QVariant>(6, QString()));
}

void setChartLabels(ChartTable &chartValues)
{
    // Shifted by one because column 0 is the row heading: SeriesNames[0] goes to column 1 and
    // SeriesNames[4] to column 5. The table must already have its six columns.
    for (int i = 0; i < 5; ++i)
        chartValues[0][i + 1] = SeriesNames[i];
}

std::optional<double> CentreFigures::balance() const
{
    // A centre missing either sum has no balance at all, which is different from a balance of 0.
    // readCentres() adds such a centre to the total as 0.
    if (!amount || !paid)
        return std::nullopt;
    return *amount - *paid;
}

double DoctorFigures::balance() const
{
    // With 500 billed, 300 paid and a discount of 50 the balance is 150. With 600 paid,
    // balanceCounts() is false and the result is 0, so an overpaid doctor does not lower the
    // total.
    return balanceCounts() ? amount.value_or(0) - paid - discount : 0;
}

bool DoctorFigures::balanceCounts() const
{
    return amount.value_or(0) - paid >= 0;
}

qint64 DashboardFigures::testCount() const
{
    // Adds the routine and special tests of the four categories. Tests that readCounts() put in
    // neither group are not part of it.
    qint64 n = 0;
    for (int i = 0; i < 4; ++i)
        n += routineTests[i] + specialTests[i];
    return n;
}

bool DashboardStore::datesValid(const QDate &start, const QDate &end, const QDate &today)
{
    // Compares each date with today, not the two with each other. Today itself is allowed.
    return start <= today && end <= today;
}

QString DashboardStore::periodText(const QDate &start, const QDate &end)
{
    if (start == end)
        return QStringLiteral(" Collection: ") + formatShortDate(end);
    return QStringLiteral("Collection: From ") + formatShortDate(start) + QStringLiteral(" To ") +
           formatShortDate(end);
}

QString DashboardStore::patientsCaption(const QDate &end)
{
    return QStringLiteral(" Patients for the month of") +
           QLocale::c().toString(end, QStringLiteral("MMMM yyyy"));
}

// Gathers all figures through one statement after another and returns the first failure, so a
// caller gets either a complete set or none. The pending balances cover all dates; the other
// figures depend on the start and end given.
Result<DashboardFigures> DashboardStore::compute(QDate start, const QDate &end, DashboardMode mode) const
{
    // A single day is handled as a period that starts and ends on the same date, so the steps
    // below need no case of their own for it.
    if (mode == DashboardMode::Day)
        start = end;
    DashboardFigures f;
    f.start = start;
    f.end = end;
    f.chartValues = emptyChartValues();

    // Covers the month of the end date up to that date, whatever the start is.
    Result<ChartTable> perDay = patientsPerDay(end);
    if (!perDay)
        return perDay.outcome();
    f.patientsPerDay = std::move(perDay).value();
    f.patientsCaption = patientsCaption(end);

    // The order matters for the last two: readDocuments() fills f.doctors, and readDoctors() sorts
    // and completes that list. Run the other way round, readDoctors() would find it empty and
    // return at once.
    for (auto step : {&DashboardStore::readCounts, &DashboardStore::readAmounts, &DashboardStore::readCentres,
                      &DashboardStore::readDocuments, &DashboardStore::readDoctors})
        if (Result<> o = (this->*step)(f); !o)
            return o;

    Result<QList<PendingDoctor>> pending = pendingBalances(false);
    if (!pending)
        return pending.outcome();
    f.pending = std::move(pending).value();
    for (const PendingDoctor &d : f.pending)
        f.pendingTotal += d.balance;
    // The pending balance is the grid's total: the same patients in one pass.
    if (!f.pending.isEmpty())
        f.pendingBalance = f.pendingTotal;

    // The labels and the period go in first, then the amounts. A category without an amount is
    // skipped, so its cell keeps the empty string from emptyChartValues().
    setChartLabels(f.chartValues);
    f.chartValues[1][0] = periodText(start, end);
    const int chartColumnOfCategory[] = {1, 2, 3, 5}; // P, X, S, H; emergency charges in 4
    for (int i = 0; i < 4; ++i)
        if (f.categoryAmounts[i])
            f.chartValues[1][chartColumnOfCategory[i]] = *f.categoryAmounts[i];
    if (f.emergencyCharges)
        f.chartValues[1][4] = *f.emergencyCharges;
    return f;
}

Result<> DashboardStore::readCounts(DashboardFigures &f) const
{
    // Profile headers (type R) are in no count; their members count under their own types.
    // The window's documents are read in date order (the type is tested row by row), so that a
    // month's rows come from neighbouring pages.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Groups the tests by type and by the sign of the lump sum: kind 0 for zero, 1 for above zero,
    // 2 for the rest, NULL included. The CASE is repeated in GROUP BY so that each kind gives one
    // row per type.
    const QString sql =
        QStringLiteral("SELECT T.Type, CASE WHEN T.TESTMST_Lumsum = 0 THEN 0 WHEN T.TESTMST_Lumsum > 0 THEN "
                       "1 ELSE 2 END, "
                       "COUNT(*), SUM(H.DOCHDR_Rate) "
                       "FROM DOCHDR H JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
                       "WHERE H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? AND %1 IN ('P', 'X', 'S', 'H') "
                       "GROUP BY T.Type, CASE WHEN T.TESTMST_Lumsum = 0 THEN 0 WHEN T.TESTMST_Lumsum > 0 "
                       "THEN 1 ELSE 2 END")
            .arg(dialectOf(m_db).unindexed(QStringLiteral("T.Type")));
    if (Result<> o = execBound(q, sql, window(f.start, f.end)); !o)
        return o;
    return forEachRow(q, [&] {
        const int c = categoryIndex(q.value(0).toString());
        if (c < 0)
            return;
        // Rows (P, 0, 12, 900) and (P, 1, 3, 600) give 12 routine and 3 special pathology tests
        // and an amount of 1500. Kind 2 raises neither count, but its rates still go into the
        // amount.
        const int kind = q.value(1).toInt();
        if (kind == 0)
            f.routineTests[c] += q.value(2).toLongLong();
        else if (kind == 1)
            f.specialTests[c] += q.value(2).toLongLong();
        if (const std::optional<double> rates = optionalDouble(q, 3))
            f.categoryAmounts[c] = f.categoryAmounts[c].value_or(0) + *rates;
    });
}

// Runs four statements on one query object, each replacing the result of the one before. The
// columns must therefore be copied into f before the next statement starts.
Result<> DashboardStore::readAmounts(DashboardFigures &f) const
{
    const QVariantList days = window(f.start, f.end);
    QSqlQuery q(m_db);
    if (Result<> o = singleRow(
            q,
            QStringLiteral("SELECT COUNT(PATIENT_id), SUM(TotalAmount), SUM(EmergencyCharges), "
                           "SUM(Discount) FROM PATIENT WHERE PATIENT_Date >= ? AND PATIENT_Date < ?"),
            days);
        !o)
        return o;
    // The count is 0 for a window without patients, while the sums are then NULL and stay empty
    // optionals.
    f.patients = q.value(0).toLongLong();
    f.amount = optionalDouble(q, 1);
    f.emergencyCharges = optionalDouble(q, 2);
    f.discount = optionalDouble(q, 3);

    if (Result<> o = singleRow(
            q,
            QStringLiteral(
                "SELECT SUM(AmountPaid) FROM AMOUNTPAID WHERE CurrentDate >= ? AND CurrentDate < ?"),
            days);
        !o)
        return o;
    // Payments are taken by their own CurrentDate, not by the registration date. Money received in
    // the window for an earlier patient counts here, though that patient is not in the amounts
    // above.
    f.collected = optionalDouble(q, 0);

    // Balance and excess per patient, so that one patient's excess never hides another's due; a
    // patient whose bill and payments agree has no row of dues.
    if (Result<> o =
            singleRow(q,
                      QStringLiteral("SELECT SUM(CASE WHEN U.Due >= ? THEN U.Due END), "
                                     "SUM(CASE WHEN U.Due <= ? THEN -U.Due END) "
                                     "FROM PATIENT P JOIN PATIENTDUE U ON U.PATIENT_id = P.PATIENT_id "
                                     "WHERE P.PATIENT_Date >= ? AND P.PATIENT_Date < ?"),
                      {HalfCent, -HalfCent, days[0], days[1]});
        !o)
        return o;
    // With one patient owing 100 and another 20 in excess, the balance is 100 and the excess 20,
    // not a net 80. A due of 0.003 falls in neither sum.
    f.balance = optionalDouble(q, 0);
    f.excess = optionalDouble(q, 1);

    if (Result<> o = singleRow(q,
                               QStringLiteral("SELECT SUM(AmountPaid) FROM AMOUNTPAID "
                                              "WHERE AmountPaid < 0 AND PayDate >= ? AND PayDate < ?"),
                               days);
        !o)
        return o;
    // Refunds are stored as negative payments, so the sign is turned: -50 and -30 give a refund of
    // 80. Without any refund the field is not set.
    if (const std::optional<double> refunds = optionalDouble(q, 0))
        f.refund = -*refunds;
    return {};
}

// Lists the centres by the dates of their documents, then adds what their patients were billed and
// paid by the dates of registration. A centre can thus be listed without having sums.
Result<> DashboardStore::readCentres(DashboardFigures &f) const
{
    const QVariantList days = window(f.start, f.end);
    // The centres that sent a sample in the window, by name.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(q,
                               QStringLiteral("SELECT C.CENTER_id, C.CENTER_Name FROM COLLECTIONCENTER C "
                                              "WHERE EXISTS (SELECT 1 FROM DOCHDR H WHERE H.DOCHDR_Sample = "
                                              "C.CENTER_id AND H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ?) "
                                              "ORDER BY C.CENTER_Name, C.CENTER_id"),
                               days);
        !o)
        return o;
    const Result<> listed = forEachRow(q, [&] {
        f.centres.append({q.value(0).toInt(), columnText(q, 1), {}, {}});
    });
    if (!listed)
        return listed;
    // With no centre to show, the second statement is not needed and the totals keep their initial
    // values.
    if (f.centres.isEmpty())
        return {};

    // What the patients registered in the window from each centre were billed and paid.
    if (Result<> o = execBound(q,
                               QStringLiteral("SELECT PATIENT_SampleCollected, SUM(TotalAmount - Discount), "
                                              "SUM(TotalAmountPaid) FROM QER_DAILYREGISTER "
                                              "WHERE PATIENT_Date >= ? AND PATIENT_Date < ? "
                                              "GROUP BY PATIENT_SampleCollected"),
                               days);
        !o)
        return o;
    // Holds the sums by centre id, so the centres can keep the name order of the first statement.
    // Patients without a centre have a NULL key and are left out.
    QHash<qint32, std::pair<std::optional<double>, std::optional<double>>> byCentre;
    const Result<> read = forEachRow(q, [&] {
        if (!q.isNull(0))
            byCentre.insert(q.value(0).toInt(), {optionalDouble(q, 1), optionalDouble(q, 2)});
    });
    if (!read)
        return read;
    for (CentreFigures &c : f.centres) {
        const auto found = byCentre.constFind(c.centreId);
        // A centre with no patient registered in the window is not found here. Its amount and paid
        // stay empty and add 0 to the totals.
        if (found != byCentre.constEnd())
            std::tie(c.amount, c.paid) = *found;
        f.centreAmountTotal += c.amount.value_or(0);
        f.centrePaidTotal += c.paid.value_or(0);
        f.centreBalanceTotal += c.balance().value_or(0);
    }
    return {};
}

// Makes one row per doctor, with 0 standing for documents without a doctor. The list it leaves in
// f.doctors is the one that readDoctors() goes on with.
Result<> DashboardStore::readDocuments(DashboardFigures &f) const
{
    // Every document of the window, summed per document's doctor: the tests, and of the referred
    // ones (by the document's own flag) the test cost and the referral fees. The documents of
    // QER_PATIENTREPORT: those of a registration, of a known test.
    const QString fee =
        referralFeeSql({QStringLiteral("H.DOCHDR_bCommission"), QStringLiteral("T.TESTMST_Lumsum"),
                        QStringLiteral("T.Type"), QStringLiteral("H.DOCHDR_Rate"),
                        QStringLiteral("D.DOCTOR_Commission"), QStringLiteral("D.DOCTOR_xCommission"),
                        QStringLiteral("D.DOCTOR_SCommission"), QStringLiteral("D.DOCTOR_RCommission")});
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The LEFT JOIN keeps documents whose doctor is missing from DOCTOR. MAX is there because the
    // name is not a grouping column; a group has at most one name if ids are unique.
    if (Result<> o = execBound(
            q,
            QStringLiteral(
                "SELECT COALESCE(H.DOCHDR_lDoctorId, 0), MAX(D.DOCTOR_Name), COUNT(H.DOCHDR_TestCatID), "
                "SUM(CASE WHEN H.DOCHDR_bCommission = 1 THEN T.TESTMST_TestCost END), SUM(%1) "
                "FROM DOCHDR H JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId "
                "JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
                "LEFT JOIN DOCTOR D ON D.DOCTOR_id = H.DOCHDR_lDoctorId "
                "WHERE H.DOCHDR_dDate >= ? AND H.DOCHDR_dDate < ? "
                "GROUP BY COALESCE(H.DOCHDR_lDoctorId, 0)")
                .arg(fee),
            window(f.start, f.end));
        !o)
        return o;
    return forEachRow(q, [&] {
        DoctorFigures d;
        d.doctorId = q.value(0).toInt();
        d.name = columnText(q, 1);
        d.tests = q.value(2).toLongLong();
        f.doctors.append(d);
        // The cost stays unset until some doctor has referred documents with a cost. The fee below
        // is a plain sum, in which a NULL reads as 0.
        if (const std::optional<double> cost = optionalDouble(q, 3))
            f.testCost = f.testCost.value_or(0) + *cost;
        f.referralAmount += q.value(4).toDouble();
    });
}

// Completes the doctors found by readDocuments() with their patients' sums. Patients belong to a
// doctor here by the patient's own doctor, while the tests were counted by the document's doctor,
// so the two can differ for one patient.
Result<> DashboardStore::readDoctors(DashboardFigures &f) const
{
    if (f.doctors.isEmpty())
        return {};
    sortByName(f.doctors, false);

    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Patients and amounts by the patient's doctor, summed over the window's patients only; a
    // patient without payments counts as having paid nothing. What the patients were billed is
    // their documents' rates, of every date, joined per doctor rather than summed per patient.
    const QVariantList days = window(f.start, f.end);
    // The inner queries S and R are grouped separately and joined afterwards. Joined in one step,
    // a patient with three documents would have the payments and the discount counted three times.
    if (Result<> o = execBound(
            q,
            QStringLiteral(
                "SELECT S.DoctorId, S.Patients, R.Amount, S.Paid, S.Discount FROM "
                "(SELECT COALESCE(P.PATIENT_Doctorid, 0) AS DoctorId, COUNT(P.PATIENT_id) AS Patients, "
                "SUM((SELECT COALESCE(SUM(A.AmountPaid), 0) FROM AMOUNTPAID A "
                "WHERE A.Patientid = P.PATIENT_id)) AS Paid, SUM(P.Discount) AS Discount "
                "FROM PATIENT P WHERE P.PATIENT_Date >= ? AND P.PATIENT_Date < ? "
                "GROUP BY COALESCE(P.PATIENT_Doctorid, 0)) S LEFT JOIN "
                "(SELECT COALESCE(P.PATIENT_Doctorid, 0) AS DoctorId, "
                "SUM(COALESCE(H.DOCHDR_Rate, 0)) AS Amount "
                "FROM PATIENT P JOIN DOCHDR H ON H.DOCHDR_lPatientId = P.PATIENT_id "
                "JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
                "WHERE P.PATIENT_Date >= ? AND P.PATIENT_Date < ? "
                "GROUP BY COALESCE(P.PATIENT_Doctorid, 0)) R ON R.DoctorId = S.DoctorId"),
            days + days);
        !o)
        return o;
    struct PatientSums
    {
        qint64 patients = 0;
        // Stays empty for a doctor whose patients have no documents, because the LEFT JOIN then
        // finds no row in R.
        std::optional<double> amount;
        double paid = 0;
        double discount = 0;
    };
    QHash<qint32, PatientSums> byDoctor;
    // The statement has two date windows, one in S and one in R, which is why the two bounds are
    // passed twice.
    const Result<> read = forEachRow(q, [&] {
        byDoctor.insert(q.value(0).toInt(), {q.value(1).toLongLong(), optionalDouble(q, 2),
                                             q.value(3).toDouble(), q.value(4).toDouble()});
    });
    if (!read)
        return read;
    for (DoctorFigures &d : f.doctors) {
        // A doctor who has documents in the window but no patients registered in it is not in the
        // hash. value() then gives a default PatientSums: no patients, nothing paid and no amount.
        const PatientSums s = byDoctor.value(d.doctorId);
        d.patients = s.patients;
        d.amount = s.amount;
        d.paid = s.paid;
        d.discount = s.discount;
        f.doctorPatientsTotal += d.patients;
        f.doctorTestsTotal += d.tests;
        f.doctorAmountTotal += d.amount.value_or(0);
        // A doctor whose patients paid more than was billed is left out of the balance total, but
        // still counts in the patients, tests and amounts.
        if (d.balanceCounts())
            f.doctorBalanceTotal += d.balance();
    }
    return {};
}

Result<QList<PendingDoctor>> DashboardStore::pendingBalances(bool descending) const
{
    // Each patient's due, summed per doctor; all patients, of whom only those whose bill and
    // payments differ have a row of dues.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Dues below half a cent, and excesses with them, are dropped before the sum, so one patient's
    // overpayment does not reduce what others owe the same doctor. Doctor 0 collects the patients
    // without one.
    if (Result<> o = execBound(
            q,
            QStringLiteral("SELECT G.DoctorId, D.DOCTOR_Name, G.Balance FROM "
                           "(SELECT COALESCE(PATIENT_Doctorid, 0) AS DoctorId, SUM(Due) AS Balance "
                           "FROM PATIENTDUE WHERE Due >= ? GROUP BY COALESCE(PATIENT_Doctorid, 0)) G "
                           "LEFT JOIN DOCTOR D ON D.DOCTOR_id = G.DoctorId"),
            {HalfCent});
        !o)
        return o;
    QList<PendingDoctor> rows;
    const Result<> read = forEachRow(q, [&] {
        rows.append({q.value(0).toInt(), columnText(q, 1), q.value(2).toDouble()});
    });
    if (!read)
        return read;
    // Sorted here and not in SQL, so that both database engines give the same order.
    sortByName(rows, descending);
    return rows;
}

Result<QList<PendingPatient>>
DashboardStore::pendingPatients(qint32 doctorId, std::optional<std::pair<QDate, QDate>> window) const
{
    // The due is worked out in the inner SELECT so that the outer WHERE can use it by name. The
    // text stays open after the doctor's condition, so that the date condition can still be added
    // inside it.
    QString sql =
        QStringLiteral("SELECT PATIENT_id, PATIENT_Name, PATIENT_Date, labno, Due FROM "
                       "(SELECT PATIENT_id, PATIENT_Name, PATIENT_Date, labno, PATIENT_Doctorid, "
                       "BillAmount - TotalAmountPaid AS Due FROM QER_PAYMENTS WHERE PATIENT_Doctorid = ?");
    QVariantList values{doctorId};
    // The parameter hides the window() function of this file, so the bounds are written out here.
    // They follow the same rule: from the first day to before the day after the last.
    if (window) {
        sql += QStringLiteral(" AND PATIENT_Date >= ? AND PATIENT_Date < ?");
        values << isoDate(window->first) << isoDate(window->second.addDays(1));
    }
    sql += QStringLiteral(") M WHERE Due >= ? ORDER BY PATIENT_id");
    // The values are bound by position, so the half cent has to come after the optional dates, as
    // its placeholder does in the text.
    values << HalfCent;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (Result<> o = execBound(q, sql, values); !o)
        return o;
    QList<PendingPatient> rows;
    const Result<> read = forEachRow(q, [&] {
        // The first ten characters of the stored text are the date; cutting off the rest drops a
        // time of day before parsing.
        rows.append({q.value(0).toInt(), columnText(q, 1),
                     QDate::fromString(columnText(q, 2).left(10), Qt::ISODate), columnText(q, 3),
                     q.value(4).toDouble()});
    });
    if (!read)
        return read;
    return rows;
}

// Gives one row for each day from the 1st to the end date, including days without patients. For 5
// March that is five rows, labelled 1 to 5.
Result<ChartTable> DashboardStore::patientsPerDay(const QDate &end) const
{
    const QDate first(end.year(), end.month(), 1);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Cutting the stored date to ten characters puts all registrations of a day in one group,
    // whatever their time. Days without a registration give no row here.
    if (Result<> o =
            execBound(q,
                      QStringLiteral("SELECT substr(PATIENT_Date, 1, 10), COUNT(PATIENT_id) FROM PATIENT "
                                     "WHERE PATIENT_Date >= ? AND PATIENT_Date < ? "
                                     "GROUP BY substr(PATIENT_Date, 1, 10)"),
                      window(first, end));
        !o)
        return o;
    QHash<QString, qint64> byDay;
    const Result<> read =
        forEachRow(q, [&] { byDay.insert(q.value(0).toString(), q.value(1).toLongLong()); });
    if (!read)
        return read;
    ChartTable rows;
    // The database returns just the days that have patients, so the calendar is walked here and a
    // day missing from the hash becomes 0. The lookup needs isoDate() to give the same ten
    // characters as the key.
    for (int k = 1; k <= end.day(); ++k)
        rows.append({QStringLiteral(" %1 ").arg(k), byDay.value(isoDate(first.addDays(k - 1)))});
    return rows;
}

} // namespace orvane
