// Loading a stored registration for editing: every box back as stored, Nulls read as empty values.
#include "RegistrationFixture.h"
#include "support/TestRunner.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// Every box the screen fills, as "name=value".
QStringList boxes(const PatientRecord &p)
{
    // Texts in a list let QCOMPARE point at the first box that differs, by name. A null text and
    // an empty one give the same entry, and an invalid date gives nothing after the "=", so both
    // sides may differ in that respect. PATIENT_id and userid are left out, as the request does
    // not set them the way the load returns them; roundTrip checks them by themselves.
    return {
        QStringLiteral("PATIENT_Name=") + p.PATIENT_Name,
        QStringLiteral("PATIENT_Address1=") + p.PATIENT_Address1,
        QStringLiteral("PATIENT_Address2=") + p.PATIENT_Address2,
        QStringLiteral("PATIENT_Age=") + p.PATIENT_Age,
        QStringLiteral("PATIENT_SampleCollected=%1").arg(p.PATIENT_SampleCollected),
        QStringLiteral("PATIENT_City=") + p.PATIENT_City,
        QStringLiteral("PATIENT_Country=") + p.PATIENT_Country,
        QStringLiteral("PATIENT_State=") + p.PATIENT_State,
        QStringLiteral("PATIENT_Pincode=") + p.PATIENT_Pincode,
        QStringLiteral("PATIENT_Region=") + p.PATIENT_Region,
        QStringLiteral("PATIENT_Telno=") + p.PATIENT_Telno,
        QStringLiteral("PATIENT_Gender=") + p.PATIENT_Gender,
        QStringLiteral("PATIENT_Date=") + p.PATIENT_Date.toString(Qt::ISODate),
        QStringLiteral("Sample_Date=") + p.Sample_Date.toString(Qt::ISODate),
        QStringLiteral("PATIENT_Doctorid=%1").arg(p.PATIENT_Doctorid),
        QStringLiteral("PATIENT_Companyid=%1").arg(p.PATIENT_Companyid),
        QStringLiteral("Doctorid2=%1").arg(p.Doctorid2),
        QStringLiteral("labno=%1").arg(p.labno),
        QStringLiteral("Wardno=") + p.Wardno,
        QStringLiteral("HospType=") + p.HospType,
        QStringLiteral("blnCommission=%1").arg(p.blnCommission),
        QStringLiteral("TotalAmount=%1").arg(p.TotalAmount),
        QStringLiteral("EmergencyCharges=%1").arg(p.EmergencyCharges),
        QStringLiteral("EmergencyChargesPecent=%1").arg(p.EmergencyChargesPecent),
        QStringLiteral("Discount=%1").arg(p.Discount),
        QStringLiteral("PATIENT_AmountPaid=%1").arg(p.PATIENT_AmountPaid),
        QStringLiteral("Remarks=") + p.Remarks,
    };
}

// One text per grid row as type|test id|name|rate|active, for example "P|7|Glucose|150|1" for a
// test with id 7. The rows keep their order, so a comparison also checks the sorting.
QStringList grid(const QList<TestListRow> &rows)
{
    QStringList list;
    for (const TestListRow &r : rows)
        list << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(r.type)
                    .arg(r.testId)
                    .arg(r.name)
                    .arg(r.rate)
                    .arg(r.active);
    return list;
}

} // namespace

// The tests write through RegistrationStore or plain SQL and read back with FetchPatient. Each one
// builds its own fixture, so none depends on rows another has left behind.
class RegistrationLoadTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void savingTheLoadedRegistrationChangesNothing();
    void inactiveTestIsShownAndKept();
    void nullColumnsReadAsEmpty();
    void missingRegistration();
    void balanceCountsEveryPayment();
};

// Saves tests of all five types in mixed order and compares what FetchPatient returns with the
// request itself, so a value lost by either the save or the load shows up.
void RegistrationLoadTest::roundTrip()
{
    RegistrationFixture f;
    SavePatientRequest r =
        f.registration({f.lipid, f.biopsy, f.glucose, f.chestXray, f.abdomenSono, f.emptyProfile});
    // Index 2 is glucose in the list above; reordering that list would move the typed rate to
    // another test and break the expected rows.
    r.grdTestList[2].rate = 99.5; // a rate typed into the grid
    const SavePatientOutcome out = f.save(r);
    // Later catalogue changes do not reach a stored registration.
    f.exec(QStringLiteral("UPDATE TESTMST SET TESTMST_Rate = 1"));
    const auto loaded = RegistrationStore(f.db()).FetchPatient(out.patientId);
    // Two separate questions: ok() says that the reading worked, has_value() that the registration
    // exists. Both must hold before the value is dereferenced.
    QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
    QVERIFY(loaded.value().has_value());
    const LoadedRegistration &l = *loaded.value();
    QCOMPARE(boxes(l.patient), boxes(r.patient));
    QCOMPARE(l.patient.PATIENT_id, out.patientId);
    QCOMPARE(l.patient.userid, QStringLiteral("clerk"));
    QCOMPARE(l.firstDoctorName, QStringLiteral("Dr. Rao"));
    QCOMPARE(l.secondDoctorName, QStringLiteral("Dr. Iyer"));
    // Pathology, X-ray, sonography, histopathology, then the profiles by name.
    QCOMPARE(grid(l.grdTestList), (QStringList{QStringLiteral("P|%1|Glucose|99.5|1").arg(f.glucose),
                                               QStringLiteral("X|%1|Chest X-ray|300|1").arg(f.chestXray),
                                               QStringLiteral("S|%1|Abdomen|800|1").arg(f.abdomenSono),
                                               QStringLiteral("H|%1|Biopsy|1200|1").arg(f.biopsy),
                                               QStringLiteral("R|%1|Empty profile|250|1").arg(f.emptyProfile),
                                               QStringLiteral("R|%1|Lipid profile|500|1").arg(f.lipid)}));
}

// Opening a registration and saving it untouched must leave the stored data as it was. The edit is
// built from the loaded patient and grid alone, so a field that FetchPatient drops or alters would
// be written back changed and show in the second dump.
void RegistrationLoadTest::savingTheLoadedRegistrationChangesNothing()
{
    RegistrationFixture f;
    const SavePatientOutcome out = f.save(f.registration({f.glucose, f.lipid, f.chestXray}));
    const QStringList stored = f.dump();
    RegistrationStore store(f.db());
    const auto loaded = store.FetchPatient(out.patientId);
    QVERIFY(loaded.ok() && loaded.value().has_value());
    SavePatientRequest edit;
    edit.AddEditFlag = EditMode::Edit;
    edit.lngPatientId = out.patientId;
    edit.patient = loaded.value()->patient;
    edit.grdTestList = loaded.value()->grdTestList;
    edit.labNoSeries = QStringLiteral("M");
    // The same user as the one roundTrip reads back from a saved registration; another name could
    // by itself change the stored row.
    edit.userName = QStringLiteral("clerk");
    const auto saved = store.SavePatient(edit);
    QVERIFY2(saved.ok() && saved.value().saved, qPrintable(saved.message()));
    QCOMPARE(f.dump(), stored);
}

// A test switched off in the catalogue after the registration must not vanish from it. The load
// returns it with active 0, and saving that grid again keeps its document.
void RegistrationLoadTest::inactiveTestIsShownAndKept()
{
    RegistrationFixture f;
    const SavePatientOutcome out = f.save(f.registration({f.glucose, f.chestXray}));
    f.exec(QStringLiteral("UPDATE TESTMST SET Active = 'N' WHERE TESTMST_CurrentId = ?"), {f.chestXray});
    RegistrationStore store(f.db());
    const auto loaded = store.FetchPatient(out.patientId);
    QVERIFY(loaded.ok() && loaded.value().has_value());
    QCOMPARE(grid(loaded.value()->grdTestList),
             (QStringList{QStringLiteral("P|%1|Glucose|150|1").arg(f.glucose),
                          QStringLiteral("X|%1|Chest X-ray|300|0").arg(f.chestXray)}));
    SavePatientRequest edit;
    edit.AddEditFlag = EditMode::Edit;
    edit.lngPatientId = out.patientId;
    edit.patient = loaded.value()->patient;
    edit.grdTestList = loaded.value()->grdTestList;
    edit.userName = QStringLiteral("clerk");
    QVERIFY(store.SavePatient(edit).ok());
    // Exactly one: the edit neither dropped the inactive test's document nor added a second one.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCHDR WHERE DOCHDR_TestCatID = ?"), {f.chestXray})
                 .toInt(),
             1);
}

// Stores a patient with nothing but its id and expects the same boxes as from a
// default-constructed PatientRecord. Its two documents carry no rate, which reads as 0.
void RegistrationLoadTest::nullColumnsReadAsEmpty()
{
    RegistrationFixture f;
    f.exec(QStringLiteral("INSERT INTO PATIENT (PATIENT_id) VALUES (5)"));
    f.exec(QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_TestCatID) "
                          "VALUES (9, 5, ?)"),
           {f.urine});
    // Test 999 is not in the catalogue, which is where the type, name and active state come from:
    // its row reads "|999||0|0", while the urine test keeps type P, its name and active 1.
    f.exec(QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_TestCatID) "
                          "VALUES (10, 5, 999)"));
    const auto loaded = RegistrationStore(f.db()).FetchPatient(5);
    QVERIFY2(loaded.ok(), qPrintable(loaded.message()));
    QVERIFY(loaded.value().has_value());
    const LoadedRegistration &l = *loaded.value();
    PatientRecord empty;
    QCOMPARE(boxes(l.patient), boxes(empty));
    QCOMPARE(l.firstDoctorName, QString());
    QCOMPARE(l.secondDoctorName, QString());
    QCOMPARE(l.trueBalance, 0.0);
    // A document of a test that is gone from the catalogue is still shown, nameless.
    QCOMPARE(grid(l.grdTestList), (QStringList{QStringLiteral("P|%1|Urine routine|0|1").arg(f.urine),
                                               QStringLiteral("|999||0|0")}));
}

void RegistrationLoadTest::missingRegistration()
{
    RegistrationFixture f;
    const auto loaded = RegistrationStore(f.db()).FetchPatient(42);
    // An unknown id is a successful read without a value, not an error, so a caller has to test
    // for both.
    QVERIFY(loaded.ok());
    QVERIFY(!loaded.value().has_value());
}

// The balance comes from all payments, not just the one made at registration: 200 + 300 - 50.5 =
// 449.5 paid against a bill of 650 + 65 - 15 = 700 leaves 250.5.
void RegistrationLoadTest::balanceCountsEveryPayment()
{
    RegistrationFixture f;
    SavePatientRequest r = f.registration({f.glucose, f.lipid}); // total 650, emergency 65, concession 15
    const SavePatientOutcome out = f.save(r);
    // The negative row is a payment too and lowers the sum; skipping it would give 500 paid and a
    // balance of 200.
    f.exec(QStringLiteral(
               "INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid) VALUES (?, '2025-07-03', 300), "
               "(?, '2025-07-04', -50.5)"),
           {out.patientId, out.patientId});
    const auto loaded = RegistrationStore(f.db()).FetchPatient(out.patientId);
    QVERIFY(loaded.ok() && loaded.value().has_value());
    const LoadedRegistration &l = *loaded.value();
    // Later payments do not change this box; it still shows the 200 entered with the registration.
    QCOMPARE(l.patient.PATIENT_AmountPaid, 200.0); // the registration payment
    QCOMPARE(l.paymentsTotal, 449.5);
    QCOMPARE(l.trueBalance, 650 + 65 - 15 - 449.5);
}

ORVANE_TEST(RegistrationLoadTest)
#include "tst_load.moc"
