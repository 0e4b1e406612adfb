// The dashboard's laboratory.
#include "DashboardFixture.h"

#include "core/Connections.h"

#include <QSqlQuery>

namespace orvane::test {

// Static, since the constructor calls it to build m_installation, the first member. The fixed
// clock, 10 January 2026 at 10:30, keeps the expected figures valid on whatever day the tests run.
InstallationOptions DashboardFixture::options()
{
    InstallationOptions o;
    o.layOutOnce = true;
    o.now = QDateTime(today(), QTime(10, 30));
    return o;
}

// The counters get their start value 1 after m_installation and before this body, so addData() can
// already hand out ids.
DashboardFixture::DashboardFixture() : m_installation(options())
{
    addData();
}

QSqlDatabase DashboardFixture::db() const
{
    return gDataConnection();
}

void DashboardFixture::exec(const QString &sql, const QVariantList &values)
{
    m_installation.exec(sql, values);
}

bool DashboardFixture::dropDailyRegister()
{
    // Unprepared: the server takes no schema change as a prepared statement.
    const ConnectionUse use(DataConnectionName);
    QSqlQuery q(use.database());
    // QER_PATIENTSUMMARY is built on QER_DAILYREGISTER, so it has to go first. The first failure
    // ends the chain and yields false.
    return use.ok() && q.exec(QStringLiteral("DROP VIEW QER_PATIENTSUMMARY")) &&
           q.exec(QStringLiteral("DROP VIEW QER_DAILYREGISTER"));
}

// Numbers come from the fixture's own counters, so the order of the calls fixes them: Gita Patil,
// added second, gets id 2 and lab number 102, which the tests expect in their rows. A doctor of 0
// is stored as NULL. Payments go to AMOUNTPAID only; PATIENT_AmountPaid stays 0.
qint32 DashboardFixture::addPatient(const QString &name, const QDate &day, qint32 doctor, qint32 centre,
                                    double total, double emergency, double discount,
                                    const QList<Document> &documents, const QList<Payment> &payments)
{
    const qint32 id = m_nextPatient++;
    const QString date = day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    exec(QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, Sample_Date, "
                        "PATIENT_Doctorid, PATIENT_SampleCollected, labno, TotalAmount, EmergencyCharges, "
                        "Discount, PATIENT_AmountPaid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
         {id, name, date, date, doctor > 0 ? QVariant(doctor) : QVariant(), centre, 100 + id, total,
          emergency, discount});
    // Set when a profile's header is met, so the header has to stand before its members in the
    // list. Hari Menon's documents are 5 to 8: the header 5 is stored with Profileid -1, the
    // members 6 and 7 with 5, the scan 8 with 0.
    qint32 header = 0;
    for (const Document &d : documents) {
        const qint32 doc = m_nextDocument++;
        if (d.profile == -1)
            header = doc;
        // Below 0 the patient's doctor is taken, 0 leaves the document without one (NULL), and a
        // positive id names another: Asha for the scan of a patient of Bimal.
        const qint32 docDoctor = d.doctor < 0 ? doctor : d.doctor;
        exec(QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
                            "DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, DOCHDR_Rate, DOCHDR_bCommission, "
                            "labno, Profileid, IsProfile) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {doc, id, docDoctor > 0 ? QVariant(docDoctor) : QVariant(), date, d.test, centre, d.rate,
              d.referred ? 1 : 0, 100 + id, d.profile > 0 ? header : d.profile,
              d.profile == -1 ? QStringLiteral("Y") : QStringLiteral("N")});
    }
    // The first ten characters of the moment make the pay date: 2026-01-04 23:59:59 is stored as
    // PayDate 2026-01-04 00:00:00, while CurrentDate keeps the second.
    for (const Payment &p : payments)
        exec(QStringLiteral("INSERT INTO AMOUNTPAID (Paymentid, Patientid, PayDate, AmountPaid, userid, "
                            "CurrentDate) VALUES (?, ?, ?, ?, 'admin', ?)"),
             {m_nextPayment++, id, p.entered.left(10) + QStringLiteral(" 00:00:00"), p.amount, p.entered});
    return id;
}

// The lookup tables are filled first, then seven patients, whose order gives them the ids 1 to 7.
// A patient added between them would shift the ids and lab numbers the tests compare, such as 6
// and 106 for After Window.
void DashboardFixture::addData()
{
    exec(QStringLiteral(
        "INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name, DOCTOR_Commission, DOCTOR_xCommission, "
        "DOCTOR_SCommission, DOCTOR_RCommission, DOCTOR_HCommission) VALUES "
        "(1, 'Dr. Asha Rao', 7.5, 20, 30, 5, 50), (2, 'Dr. Bimal Das', 10, 10, 10, 10, 10), "
        "(3, 'Dr. Chitra Iyer', 10, 10, 10, 10, 10), (4, 'Dr. Dev Kumar', 10, 10, 10, 10, 10)"));
    // No patient below belongs to centre 3, and the expected centre rows have no line for it.
    exec(QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name) VALUES (1, 'Main Centre'), "
                        "(2, 'North Centre'), (3, 'Idle Centre')"));
    exec(QStringLiteral(
        "INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_Rate, TESTMST_Lumsum, "
        "TESTMST_TestCost) VALUES (1, 'Complete Blood Count', 'P', 250, 0, 40), (2, 'ESR', 'P', 100, 0, 10), "
        "(3, 'Lipid Profile', 'R', 600, 0, 100), (4, 'Cholesterol', 'P', 150, 0, 20), "
        "(5, 'X-Ray Chest', 'X', 400, 0, 50), (6, 'USG Abdomen', 'S', 800, 0, 100), "
        "(7, 'Biopsy', 'H', 1200, 0, 200), (8, 'Thyroid Panel', 'P', 900, 150, 300), "
        "(9, 'Large Biopsy', 'H', 1500, 200, 250), (10, 'Culture', 'P', 300, NULL, 30)"));

    const QDate before = start().addDays(-1), after = end().addDays(1);
    // The day before the window: paid a second before its midnight.
    addPatient(QStringLiteral("Before Window"), before, Asha, 1, 250, 0, 0, {{1, 250, true}},
               {{250, QStringLiteral("2026-01-04 23:59:59")}});
    // The first day: paid at its midnight; owes 600.
    addPatient(QStringLiteral("Gita Patil"), start(), Asha, 1, 1550, 100, 50,
               {{1, 250, true}, {5, 400, true}, {8, 900, true}},
               {{1000, QStringLiteral("2026-01-05 00:00:00")}});
    // A profile of Dr. Das with a scan that Dr. Rao referred; 200 refunded; owes 200.
    addPatient(
        QStringLiteral("Hari Menon"), start(), Bimal, 2, 1400, 0, 0,
        {{3, 600, true, -1, -1}, {4, 0, false, -1, 1}, {2, 0, false, -1, 1}, {6, 800, false, Asha}},
        {{1400, QStringLiteral("2026-01-06 10:00:00")}, {-200, QStringLiteral("2026-01-06 12:00:00")}});
    // The last day: histopathology with and without a lump sum; paid 100 more than billed.
    addPatient(QStringLiteral("Indu Shah"), end(), Bimal, 1, 3000, 0, 0,
               {{7, 1200, true}, {9, 1500, true}, {10, 300, false}},
               {{3100, QStringLiteral("2026-01-06 23:59:59")}});
    // Without a doctor and without any payment.
    addPatient(QStringLiteral("Jaya Roy"), end(), 0, 2, 100, 0, 0, {{2, 100, true}}, {});
    // The day after: paid at the midnight after the window; owes 150.
    addPatient(QStringLiteral("After Window"), after, Asha, 1, 250, 0, 0, {{1, 250, true}},
               {{100, QStringLiteral("2026-01-07 00:00:00")}});
    // Long ago, still owing.
    addPatient(QStringLiteral("Kamal Old"), QDate(2025, 12, 1), Chitra, 1, 500, 0, 0, {{2, 500, false}}, {});
}

} // namespace orvane::test
