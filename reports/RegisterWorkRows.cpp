// Work lines joined to their register's rows by patient or test.
#include "RegisterWorkRows.h"

#include "PatientCharges.h"
#include "RegisterQuery.h"

#include "core/BoundQuery.h"
#include "core/SqlDialect.h"

#include <QHash>
#include <QSqlQuery>

namespace orvane {

namespace {

// Reads the rows of four registers and adds to them a text built in memory per patient or test.
// Each register binds its period as a half-open range, from lowerBound() up to but not including
// upperBound(), and returns the first failure it meets instead of a partial table. workSheet takes
// its lines from fieldLines, resultRegister joins the values row by row, and centreRegister and
// patientLabels look theirs up in the hash from patientCharges. A hash keyed by id ties each line
// to its row, so row order comes from the query or the ticked ids.
const QString FieldBlank = QStringLiteral(" : __________");
// A blank after each comma lets a long line wrap within its column.
const QString ListSeparator = QStringLiteral(", ");

// "Hb : __________, TLC : __________" for every test of `testIds` with aliased fields.
Result<QHash<qint32, QString>> fieldLines(const QSqlDatabase &db, const QList<qint32> &testIds)
{
    QVariantList values;
    const QString tests = idCondition(QStringLiteral("TESTDET_TestMasterID"), testIds, values);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Ordering by test and then by field number makes the appending below put the fields in their
    // numbered order. The alias condition drops empty aliases, and null ones too, because a
    // comparison with null is not true.
    const Result<> ran =
        execBound(q,
                  QStringLiteral("SELECT TESTDET_TestMasterID, TESTDET_sAlias FROM TESTDET WHERE ") + tests +
                      QStringLiteral(" AND TESTDET_sAlias <> '' "
                                     "ORDER BY TESTDET_TestMasterID, TESTDET_FieldNo"),
                  values);
    if (!ran)
        return ran;
    QHash<qint32, QString> lines;
    const Result<> read = forEachRow(q, [&] {
        // operator[] starts a test's line as an empty string at its first field, which is why no
        // separator goes in front there. A test without aliased fields gets no entry.
        QString &line = lines[columnInt(q, 0)];
        line += (line.isEmpty() ? QString() : ListSeparator) + columnText(q, 1) + FieldBlank;
    });
    if (!read)
        return read;
    return lines;
}

} // namespace

Result<ReportTable> RegisterWorkRows::workSheet(const QList<qint32> &testIds, const RegisterPeriod &period,
                                                const std::optional<LabNumberRange> &labNumbers) const
{
    // Placeholders are bound by position, so the values have to be added in the order their
    // conditions stand in the text: test ids, then the optional lab numbers, then the period.
    QVariantList values;
    QString sql = QStringLiteral("SELECT PATIENT_id, TESTMST_Name, PATIENT_Name, PATIENT_Date, labno, "
                                 "TESTMST_CurrentId, DOCHDR_dDate, PATIENT_Age, PATIENT_Gender, DOCTOR_Name "
                                 "FROM QER_PATIENTREPORT WHERE ") +
                  idCondition(QStringLiteral("TESTMST_CurrentId"), testIds, values);
    if (labNumbers) {
        sql += QStringLiteral(" AND labno >= ? AND labno <= ?");
        values << labNumbers->first << labNumbers->last;
    }
    sql += QStringLiteral(" AND DOCHDR_dDate >= ? AND DOCHDR_dDate < ? "
                          "ORDER BY labno, PATIENT_Date, PATIENT_id, TESTMST_Name, DOCHDR_lDocumentId");
    values << period.lowerBound() << period.upperBound();
    Result<ReportTable> read = readTable(m_db, sql, values);
    if (!read)
        return read;
    const Result<QHash<qint32, QString>> lines = fieldLines(m_db, testIds);
    if (!lines)
        return lines.outcome();
    const ReportTable &rows = read.value();
    ReportTable sheet({QStringLiteral("Patient_id"), QStringLiteral("testmst_name"),
                       QStringLiteral("Patient_Name"), QStringLiteral("Patient_Date"),
                       QStringLiteral("Labno"), QStringLiteral("testmst_currentid"), QStringLiteral("Values"),
                       QStringLiteral("DOCHDR_dDate"), QStringLiteral("PATIENT_Age"),
                       QStringLiteral("PATIENT_Gender"), QStringLiteral("DOCTOR_Name")});
    // Copies the ten columns read and puts the test's line in at index 6, so columns 6 to 9 of the
    // query land at 7 to 10. A test missing from the hash gets an empty string.
    for (int r = 0; r < rows.rowCount(); ++r) {
        const qint32 test = rows.value(r, 5).toInt();
        sheet.appendRow({rows.value(r, 0), rows.value(r, 1), rows.value(r, 2), rows.value(r, 3),
                         rows.value(r, 4).toDouble(), test, lines.value().value(test), rows.value(r, 6),
                         rows.value(r, 7), rows.value(r, 8), rows.value(r, 9)});
    }
    return sheet;
}

Result<ReportTable> RegisterWorkRows::resultRegister(const QList<qint32> &patientIds,
                                                     const RegisterPeriod &period) const
{
    // The values of a patient are all of its documents'; its registration date is the period's.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Reads the values of every patient of the period; the ticked ones are picked out below.
    // Ordering by document and field number sets the order of the values within a line.
    const Result<> ran = execBound(
        q,
        QStringLiteral("SELECT R.PATIENT_id, R.PATIENT_Name, R.PATIENT_Date, R.labno, R.rs, P.PATIENT_Age, "
                       "P.PATIENT_Gender, P.Doc1 FROM QER_ResultRegisterReport R "
                       "JOIN QER_PATIENT P ON P.PATIENT_id = R.PATIENT_id "
                       "WHERE P.PATIENT_Date >= ? AND P.PATIENT_Date < ? "
                       "ORDER BY R.PATIENT_id, R.DOCHDR_lDocumentId, R.DOCDET_lFieldNo"),
        {period.lowerBound(), period.upperBound()});
    if (!ran)
        return ran;
    const QSet<qint32> ticked(patientIds.begin(), patientIds.end());
    QHash<qint32, QVariantList> lines;
    const Result<> read = forEachRow(q, [&] {
        const qint32 patient = columnInt(q, 0);
        if (!ticked.contains(patient))
            return;
        auto found = lines.find(patient);
        // A patient's first row supplies the fixed columns, with an empty text at index 4 for
        // Values. Later rows only extend that text: "Hb 12" followed by "TLC 8000" becomes "Hb 12,
        // TLC 8000".
        if (found == lines.end())
            found = lines.insert(patient, {patient, q.value(1), q.value(2), q.value(3), QString(), q.value(5),
                                           q.value(6), q.value(7)});
        const QString line = found->at(4).toString();
        (*found)[4] = (line.isEmpty() ? QString() : line + ListSeparator) + columnText(q, 4);
    });
    if (!read)
        return read;
    ReportTable rows({QStringLiteral("Patient_id"), QStringLiteral("Patient_Name"),
                      QStringLiteral("Patient_Date"), QStringLiteral("Labno"), QStringLiteral("Values"),
                      QStringLiteral("PATIENT_Age"), QStringLiteral("PATIENT_Gender"),
                      QStringLiteral("Doc1")});
    // The hash has no order of its own, so the output follows the ticked ids. A patient without
    // values in the period is skipped.
    for (const qint32 patient : patientIds)
        if (const auto found = lines.constFind(patient); found != lines.constEnd())
            rows.appendRow(*found);
    return rows;
}

Result<ReportTable> RegisterWorkRows::centreRegister(const QList<qint32> &centreIds,
                                                     const RegisterPeriod &period) const
{
    QVariantList values;
    // One condition and one list of values serve two statements, on QER_PATIENT and on PATIENT, so
    // both must have these columns.
    const QString where = idCondition(QStringLiteral("PATIENT_SampleCollected"), centreIds, values) +
                          QStringLiteral(" AND PATIENT_Date >= ? AND PATIENT_Date < ?");
    values << period.lowerBound() << period.upperBound();
    Result<ReportTable> patients =
        readTable(m_db,
                  QStringLiteral("SELECT * FROM QER_PATIENT WHERE ") + where +
                      QStringLiteral(" ORDER BY %1, PATIENT_SampleCollected, PATIENT_Date, labno, PATIENT_id")
                          .arg(dialectOf(m_db).orderNoCase(QStringLiteral("CENTER_Name"))),
                  values);
    // With no patients the table goes back as read, without the Amount and Values columns.
    if (!patients || patients.value().rowCount() == 0)
        return patients;
    const Result<QHash<qint32, PatientCharge>> charges =
        patientCharges(m_db, QStringLiteral("SELECT PATIENT_id FROM PATIENT WHERE ") + where, values);
    if (!charges)
        return charges.outcome();
    const ReportTable &rows = patients.value();
    const int id = rows.columnIndex(QStringLiteral("PATIENT_id"));
    return withColumns(rows, {QStringLiteral("Amount"), QStringLiteral("Values")}, [&](int r) {
        // A patient without an entry gets a default-constructed PatientCharge.
        const PatientCharge charge = charges.value().value(rows.value(r, id).toInt());
        return QVariantList{charge.amount, charge.values};
    });
}

Result<ReportTable> RegisterWorkRows::patientLabels(const QList<qint32> &patientIds,
                                                    const RegisterPeriod &period) const
{
    const QVariantList values{period.lowerBound(), period.upperBound()};
    // DISTINCT folds a patient's documents into one row per doctor, so a patient whose documents
    // name two doctors gets two labels with the same Values.
    Result<ReportTable> read = readTable(
        m_db,
        QStringLiteral(
            "SELECT DISTINCT PATIENT_id, PATIENT_Name, PATIENT_Country, PATIENT_Gender, PATIENT_City, "
            "PATIENT_Telno, labno, PATIENT_Date, PATIENT_Age, DOCTOR_Name FROM QER_PATIENTREPORT "
            "WHERE PATIENT_Date >= ? AND PATIENT_Date < ? ORDER BY PATIENT_Name, PATIENT_id, DOCTOR_Name"),
        values);
    if (!read)
        return read;
    const ReportTable labels = keepIds(read.value(), QStringLiteral("PATIENT_id"),
                                       QSet<qint32>(patientIds.begin(), patientIds.end()));
    if (labels.rowCount() == 0)
        return labels;
    // Charges are read for every patient of the period, with the same two bound values; only those
    // of the kept labels are looked up.
    const Result<QHash<qint32, PatientCharge>> charges = patientCharges(
        m_db, QStringLiteral("SELECT PATIENT_id FROM PATIENT WHERE PATIENT_Date >= ? AND PATIENT_Date < ?"),
        values);
    if (!charges)
        return charges.outcome();
    return withColumns(labels, {QStringLiteral("Values")}, [&](int r) {
        return QVariantList{charges.value().value(labels.value(r, 0).toInt()).values};
    });
}

} // namespace orvane
