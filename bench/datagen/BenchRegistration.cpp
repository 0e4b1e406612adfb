// The benchmarks' registration, read from the generated catalogue.
#include "BenchRegistration.h"

#include "BenchInstallation.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace datagen {

// Builds a ready-to-save patient registration from the catalogue of a database, first adding to
// that catalogue the profile it needs when it is absent. Every statement goes through benchRun,
// which binds the values in order; the scalar and list helpers read the first column of its
// result. A failed statement is noted and gives no rows, so building goes on with zeros or empty
// lists instead of stopping.
QSqlQuery benchRun(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    // A failed read gives no rows: what needed them fails in turn, with this told first.
    if (!q.exec())
        noteSetUpFailure(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
    return q;
}

// Invalid when there is no row or the read failed. MIN or MAX over an empty table still gives one
// row holding null, which the callers' toInt turns into 0.
QVariant benchScalar(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = benchRun(db, sql, values);
    return q.next() ? q.value(0) : QVariant();
}

QList<qint32> benchIds(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = benchRun(db, sql, values);
    QList<qint32> list;
    while (q.next())
        list << q.value(0).toInt();
    return list;
}

// Built once for each connection name and then returned as a copy, so `day` counts only on the
// first call for that connection.
orvane::SavePatientRequest benchRegistration(QSqlDatabase db, const QDate &day)
{
    static QHash<QString, orvane::SavePatientRequest> built;
    if (built.contains(db.connectionName()))
        return built.value(db.connectionName());
    orvane::SavePatientRequest request;
    // The ten type P tests with the most TESTDET rows, the lower id first on a tie; the join
    // leaves out tests that have none.
    const QList<qint32> tests =
        benchIds(db, QStringLiteral("SELECT T.TESTMST_CurrentId FROM TESTMST T JOIN TESTDET F "
                                    "ON F.TESTDET_TestMasterID = T.TESTMST_CurrentId "
                                    "WHERE T.Type = 'P' GROUP BY T.TESTMST_CurrentId ORDER BY "
                                    "COUNT(*) DESC, T.TESTMST_CurrentId LIMIT 10"));
    // Looked up by name, so a later run on the same database finds the profile instead of
    // inserting a second one.
    QVariant profile = benchScalar(
        db,
        QStringLiteral("SELECT TESTMST_CurrentId FROM TESTMST WHERE TESTMST_Name = 'Bench profile of 8'"));
    if (!profile.isValid()) {
        // One above the highest id, so 500 gives 501; the PROFDET rows below carry the same id.
        const qint32 id =
            benchScalar(db, QStringLiteral("SELECT MAX(TESTMST_CurrentId) + 1 FROM TESTMST")).toInt();
        benchRun(db,
                 QStringLiteral(
                     "INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_Rate, Active) "
                     "VALUES (?, 'Bench profile of 8', 'R', 900, 'Y')"),
                 {id});
        // Up to eight tests with exactly one TESTDET row each, lowest ids first.
        const QList<qint32> members = benchIds(
            db, QStringLiteral(
                    "SELECT T.TESTMST_CurrentId FROM TESTMST T JOIN TESTDET F ON F.TESTDET_TestMasterID = "
                    "T.TESTMST_CurrentId WHERE T.Type = 'P' GROUP BY T.TESTMST_CurrentId HAVING COUNT(*) = 1 "
                    "ORDER BY T.TESTMST_CurrentId LIMIT 8"));
        for (qint32 m : members)
            benchRun(db, QStringLiteral("INSERT INTO PROFDET (ProfileId, Testid) VALUES (?, ?)"), {id, m});
        profile = id;
    }
    orvane::PatientRecord &p = request.patient;
    p.PATIENT_Name = QStringLiteral("Bench Patient");
    p.PATIENT_Address1 = QStringLiteral("12, Station Road");
    p.PATIENT_Age = QStringLiteral("34;0;0");
    p.PATIENT_SampleCollected =
        benchScalar(db, QStringLiteral("SELECT MIN(CENTER_id) FROM COLLECTIONCENTER")).toInt();
    p.PATIENT_City = QStringLiteral("Pune");
    p.PATIENT_Telno = QStringLiteral("9800000001");
    p.PATIENT_Gender = QStringLiteral("Female");
    p.PATIENT_Date = day;
    p.Sample_Date = day;
    p.PATIENT_Doctorid = benchScalar(db, QStringLiteral("SELECT MIN(DOCTOR_id) FROM DOCTOR")).toInt();
    p.PATIENT_Companyid = 1;
    p.HospType = QStringLiteral("OPD");
    p.blnCommission = true;
    for (qint32 t : tests)
        request.grdTestList.append({QStringLiteral("P"), t, QString(), 100});
    request.grdTestList.append({QStringLiteral("R"), profile.toInt(), QString(), 900});
    // Written out, not summed: ten tests at 100 and the profile at 900 make 1900, so a change to
    // the list above must change this too. With 1000 paid, 900 stays open.
    p.TotalAmount = 1900;
    p.PATIENT_AmountPaid = 1000;
    request.labNoSeries = QStringLiteral("M");
    request.userName = QStringLiteral("bench");
    built.insert(db.connectionName(), request);
    return request;
}

} // namespace datagen
