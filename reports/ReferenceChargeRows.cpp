// Reference charges: one statement for the documents, one for the patients' items, the fee by
// the rule the dashboard uses.
#include "ReferenceChargeRows.h"

#include "PatientCharges.h"
#include "ReferralFees.h"
#include "RegisterQuery.h"

#include <QSet>

#include <optional>

namespace orvane {

namespace {

// Builds the reference charges from two statements that share one WHERE text and one value list:
// the first reads the documents, the second the charge lines of the patients those documents name.
// The order comes from the mode, and the added columns are then worked out row by row in that
// order. If either statement fails, the read ends with that outcome before a row is built. Null
// numbers stay empty rather than 0 until the fee rule has seen them.
std::optional<double> optionalValue(const ReportTable &rows, int row, int column)
{
    const QVariant &v = rows.value(row, column);
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// The id follows each name, so two doctors or tests of the same name form separate groups instead
// of mixing their rows.
QString orderOf(ReferenceMode mode)
{
    const QString doctor = QStringLiteral("DOCTOR_Name, DOCTOR_id");
    const QString test = QStringLiteral("TESTMST_Name, TESTMST_CurrentId");
    const QString patient = QStringLiteral("PATIENT_Name, PATIENT_id, DOCHDR_dDate, DOCHDR_lDocumentId");
    switch (mode) {
    case ReferenceMode::Doctors:
        return doctor + QStringLiteral(", ") + patient;
    case ReferenceMode::Tests:
        return test + QStringLiteral(", ") + doctor + QStringLiteral(", ") + patient;
    case ReferenceMode::All:
        break;
    }
    return doctor + QStringLiteral(", ") + test + QStringLiteral(", ") + patient;
}

} // namespace

ReferenceMode referenceMode(int lTestType)
{
    if (lTestType == 1)
        return ReferenceMode::Doctors;
    if (lTestType == 2)
        return ReferenceMode::Tests;
    return ReferenceMode::All;
}

Result<ReferenceCharges> ReferenceChargeRows::read(const QList<qint32> &doctorIds,
                                                   const RegisterPeriod &period, ReferenceMode mode) const
{
    QVariantList values;
    // The id marks stand before the two date marks in the text, so the ids must enter `values`
    // before the dates. With no doctors the condition is "1 = 0" and only the dates are bound.
    const QString where = idCondition(QStringLiteral("DOCTOR_id"), doctorIds, values) +
                          QStringLiteral(" AND DOCHDR_dDate >= ? AND DOCHDR_dDate < ?");
    values << period.lowerBound() << period.upperBound();
    Result<ReportTable> read = readTable(m_db,
                                         QStringLiteral("SELECT * FROM QER_PATIENTREPORT WHERE ") + where +
                                             QStringLiteral(" ORDER BY ") + orderOf(mode),
                                         values);
    if (!read)
        return read.outcome();
    const Result<QHash<qint32, PatientCharge>> charges = patientCharges(
        m_db, QStringLiteral("SELECT PATIENT_id FROM QER_PATIENTREPORT WHERE ") + where, values);
    if (!charges)
        return charges.outcome();

    const ReportTable &rows = read.value();
    auto column = [&rows](const char *name) { return rows.columnIndex(QLatin1String(name)); };
    const int patient = column("PATIENT_id"), doctor = column("DOCTOR_id"), flag = column("blnCommission"),
              lumpSum = column("TESTMST_Lumsum"), type = column("Type"), rate = column("DOCHDR_Rate"),
              pathology = column("DOCTOR_Commission"), xray = column("DOCTOR_xCommission"),
              sonography = column("DOCTOR_SCommission"), profile = column("DOCTOR_RCommission");
    QSet<qint32> patients;
    QSet<std::pair<qint32, qint32>> doctorPatients;
    ReferenceCharges out;
    out.rows = withColumns(
        rows,
        {QStringLiteral("Amount"), QStringLiteral("Values"), QStringLiteral("Fee"),
         QStringLiteral("NewPatient")},
        [&](int r) {
            const qint32 id = rows.value(r, patient).toInt();
            patients.insert(id);
            // Keyed by doctor and patient, and dependent on rows being visited from the top. Rows
            // for doctor 4 with patient 9, the same pair again, then doctor 7 with patient 9 give
            // 1, 0, 1, while `patients` holds 9 once. When tests lead the order, the second row
            // gets 0 even under another test.
            const bool first = !doctorPatients.contains({rows.value(r, doctor).toInt(), id});
            doctorPatients.insert({rows.value(r, doctor).toInt(), id});
            const ReferralTest test{rows.value(r, flag).toInt() == 1, rows.value(r, lumpSum).toDouble(),
                                    rows.value(r, type).toString(), optionalValue(rows, r, rate)};
            const ReferralPercentages percentages{
                optionalValue(rows, r, pathology), optionalValue(rows, r, xray),
                optionalValue(rows, r, sonography), optionalValue(rows, r, profile)};
            const PatientCharge charge = charges.value().value(id);
            // The order here must match the column names passed above.
            return QVariantList{charge.amount, charge.values, referralFee(test, percentages), first ? 1 : 0};
        });
    out.patients = int(patients.size());
    return out;
}

} // namespace orvane
