// A write the database refuses says which master was being written, with the database's text after it.
#include "CatalogueFixture.h"
#include "support/TestRunner.h"

#include "masters/CenterStore.h"
#include "masters/DoctorStore.h"
#include "masters/EmployeeStore.h"
#include "masters/LabelGroupStore.h"
#include "masters/NarrationStore.h"
#include "masters/ProfileStore.h"
#include "masters/RadiologyTestStore.h"
#include "masters/RateListStore.h"
#include "masters/TestStore.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// Proves that every listed store call, when a trigger refuses its SQL, reports a failure that
// opens with its own words and still carries the trigger's text. A data row pairs one of these
// values with the trigger's timing and table and the expected opening words. The test method
// builds a catalogue, seeds it, installs the trigger and hands the value to run, which makes the
// matching store call and reduces its result to a plain Result<>. Seeding has to come before the
// trigger, or a BEFORE INSERT trigger would refuse the seed rows too.
enum class Write {
    RateListSave,
    RateListCopy,
    RateListDelete,
    LabelGroupSave,
    LabelGroupDelete,
    ProfileSave,
    ProfileDelete,
    TestSave,
    TestDelete,
    RadiologyTestSave,
    DoctorSave,
    DoctorDelete,
    CenterSave,
    CenterDelete,
    EmployeeSave,
    EmployeeDelete,
    NarrationSave,
    NarrationDelete,
};

// The seeded rate row belongs to this centre; the copy goes from it to Centre + 1, that is from 3
// to 4, which seed leaves without rates.
constexpr qint32 Centre = 3;
// Matches the 7 written out in seed's LABELGROUP row; change both together.
constexpr qint32 Company = 7;

// The rows the deletes and the copy find, written before the trigger goes in.
void seed(Catalogue &c, qint32 testId)
{
    // The rate list save relies on this pair being there: its trigger is BEFORE UPDATE, so the
    // store must find a row to update. The copy and the delete need it as well, since a row
    // trigger does not fire when no row is touched.
    c.exec(QStringLiteral("INSERT INTO RATELIST (Centerid, Testid, TestRate, Discount) VALUES (?, ?, 10, 0)"),
           {Centre, testId});
    c.exec(QStringLiteral("INSERT INTO LABELGROUP (grpId, grpName, Active, Companyid, Prefix) "
                          "VALUES (1, 'Serum', 'Y', 7, 'S')"));
    // Id 1 here and in the rows below is the id run passes to the remove calls.
    c.exec(QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (1, 'Dr. Rao')"));
    c.exec(QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name) VALUES (1, 'Andheri')"));
    c.exec(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (1, 'Asha')"));
    c.exec(QStringLiteral("INSERT INTO NARRATIONS (NarrationId, NarrationText) VALUES (1, 'Fasting')"));
}

// Saves that return more than success or failure go through outcome(), so that one return type
// serves every case.
Result<> run(Write write, QSqlDatabase db, qint32 testId, qint32 profileId)
{
    switch (write) {
    case Write::RateListSave:
        return RateListStore(db).save(Centre, {{testId, 25, 5}});
    case Write::RateListCopy:
        return RateListStore(db).copy(Centre, Centre + 1);
    case Write::RateListDelete:
        return RateListStore(db).remove(Centre);
    case Write::LabelGroupSave:
        // Id 0 asks for a new group, which gives the insert that the BEFORE INSERT trigger
        // refuses.
        return LabelGroupStore(db)
            .save(0, {QStringLiteral("Plasma"), true, QString()}, {}, Company)
            .outcome();
    case Write::LabelGroupDelete:
        return LabelGroupStore(db).remove(1);
    case Write::ProfileSave: {
        ProfileRecord r;
        r.TestName = QStringLiteral("Diabetic");
        // The trigger for this case sits on PROFDET, not on TESTMST, so the profile needs at least
        // one member test; with an empty list no PROFDET row would be refused.
        return ProfileStore(db).save(0, r, {testId}, Company).outcome();
    }
    case Write::ProfileDelete:
        return ProfileStore(db).remove(profileId);
    case Write::TestSave: {
        clsTest t;
        // Add mode makes this an insert into TESTMST, where the trigger waits.
        t.AddEditFlag = clsTest::AddMode;
        t.TestName = QStringLiteral("Urea");
        return TestStore(db).submit(t, Company);
    }
    case Write::TestDelete:
        return TestStore(db).removeItem(testId);
    case Write::RadiologyTestSave: {
        RadiologyTest t;
        t.name = QStringLiteral("Chest PA");
        t.type = QStringLiteral("X");
        // One template is needed to get a TEST_Format_DET row, the table this case's trigger
        // guards.
        t.templates = {QStringLiteral("Chest.docx")};
        return RadiologyTestStore(db).save(t, true, 0).outcome();
    }
    case Write::DoctorSave:
        return DoctorStore(db).save({}, Company).outcome();
    case Write::DoctorDelete:
        return DoctorStore(db).remove(1);
    case Write::CenterSave:
        return CenterStore(db).save({}, Company).outcome();
    case Write::CenterDelete:
        return CenterStore(db).remove(1);
    case Write::EmployeeSave:
        return EmployeeStore(db).save({}, Company).outcome();
    case Write::EmployeeDelete:
        return EmployeeStore(db).remove(1);
    case Write::NarrationSave:
        return NarrationStore(db).save(0, QStringLiteral("Fasting")).outcome();
    case Write::NarrationDelete:
        return NarrationStore(db).remove(1);
    }
    // Reached only by a value without a case. Its text lacks "forced", so such a row fails the
    // test instead of passing unnoticed.
    return Result<>::failed(QStringLiteral("no such write"));
}

} // namespace

class TestStoreFailures : public QObject
{
    Q_OBJECT
private slots:
    void aRefusedWriteSaysWhatWasBeingDone_data()
    {
        // write: the store call; timing and table: where the database refuses; doing: the words before
        // the database's text.
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("timing");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("doing");
        // The cells must be streamed in column order and with the column types, hence the
        // conversion of the literals to QString.
        const auto row = [](const char *name, Write write, const char *timing, const char *table,
                            const char *doing) {
            QTest::newRow(name) << write << QString::fromLatin1(timing) << QString::fromLatin1(table)
                                << QString::fromLatin1(doing);
        };
        row("rate list save", Write::RateListSave, "BEFORE UPDATE", "RATELIST", "Saving the rate list");
        row("rate list copy", Write::RateListCopy, "BEFORE INSERT", "RATELIST", "Copying the rate list");
        row("rate list delete", Write::RateListDelete, "BEFORE DELETE", "RATELIST", "Deleting the rate list");
        row("label group save", Write::LabelGroupSave, "BEFORE INSERT", "LABELGROUP",
            "Saving the label group");
        row("label group delete", Write::LabelGroupDelete, "BEFORE DELETE", "LABELGROUP",
            "Deleting the label group");
        row("profile save", Write::ProfileSave, "BEFORE INSERT", "PROFDET", "Saving the profile");
        // A profile is itself a TESTMST row, so its delete is refused there.
        row("profile delete", Write::ProfileDelete, "BEFORE DELETE", "TESTMST", "Deleting the profile");
        row("test save", Write::TestSave, "BEFORE INSERT", "TESTMST", "Saving the test");
        row("test delete", Write::TestDelete, "BEFORE DELETE", "TESTMST", "Deleting the test");
        row("radiology test save", Write::RadiologyTestSave, "BEFORE INSERT", "TEST_Format_DET",
            "Saving the radiology test");
        row("doctor save", Write::DoctorSave, "BEFORE INSERT", "DOCTOR", "Saving the doctor");
        row("doctor delete", Write::DoctorDelete, "BEFORE DELETE", "DOCTOR", "Deleting the doctor");
        row("centre save", Write::CenterSave, "BEFORE INSERT", "COLLECTIONCENTER",
            "Saving the collection center");
        row("centre delete", Write::CenterDelete, "BEFORE DELETE", "COLLECTIONCENTER",
            "Deleting the collection center");
        row("employee save", Write::EmployeeSave, "BEFORE INSERT", "EMPLOYEE", "Saving the employee");
        row("employee delete", Write::EmployeeDelete, "BEFORE DELETE", "EMPLOYEE", "Deleting the employee");
        row("narration save", Write::NarrationSave, "BEFORE INSERT", "NARRATIONS", "Saving the narration");
        row("narration delete", Write::NarrationDelete, "BEFORE DELETE", "NARRATIONS",
            "Deleting the narration");
    }

    void aRefusedWriteSaysWhatWasBeingDone()
    {
        QFETCH(Write, write);
        QFETCH(QString, timing);
        QFETCH(QString, table);
        QFETCH(QString, doing);
        Catalogue c;
        // Both items are added before the trigger goes in, because several rows refuse inserts
        // into TESTMST or deletes from it.
        const qint32 testId = c.addTest(QStringLiteral("Sugar"));
        const qint32 profileId = c.addItem(QStringLiteral("Liver Profile"), QStringLiteral("R"));
        seed(c, testId);
        // An empty string means the trigger was installed; otherwise the comparison prints the
        // error text.
        QCOMPARE(
            addRefusingTrigger(c.db(), QStringLiteral("refuse"), timing, table, QStringLiteral("forced")),
            QString());

        const Result<> outcome = run(write, c.db(), testId, profileId);
        // Failed is a different outcome from refused: a refusal is the store's own rule, a failure
        // comes from the database.
        QVERIFY(outcome.isFailed());
        // For the test save the message must start with "Saving the test: ". The trigger's text is
        // only searched for, because the driver may put words of its own around it.
        QVERIFY2(outcome.message().startsWith(doing + QStringLiteral(": ")) &&
                     outcome.message().contains(QLatin1String("forced")),
                 qPrintable(outcome.message()));
    }
};

ORVANE_TEST(TestStoreFailures)
#include "tst_store_failures.moc"
