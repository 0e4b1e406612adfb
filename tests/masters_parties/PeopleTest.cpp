// Doctors and employees through their list and edit screens; refused deletes and vanished records of every
// pair.
#include "PartiesFixture.h"

#include "masters/PartyRecords.h"
#include "masters/ui/frmCollectionCenter.h"
#include "masters/ui/frmCollectionCenterList.h"
#include "masters/ui/frmDoctor.h"
#include "masters/ui/frmDoctorList.h"
#include "masters/ui/frmEmployee.h"
#include "masters/ui/frmEmployeeList.h"
#include "masters/ui/frmNarration.h"
#include "masters/ui/frmNarrations.h"

#include "core/LoginState.h"
#include "core/ui/Help.h"
#include "core/ui/ScreenRegistry.h"
#include "masters/ui/MasterScreens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace orvane::test {

namespace {

// A list screen of one of the pairs, by the name its table rows use.
std::unique_ptr<MasterList> makeList(const QString &master)
{
    if (master == QLatin1String("doctor"))
        return std::make_unique<frmDoctorList>();
    if (master == QLatin1String("centre"))
        return std::make_unique<frmCollectionCenterList>();
    if (master == QLatin1String("employee"))
        return std::make_unique<frmEmployeeList>();
    // Any name not matched above means narrations, here and in the helpers below, so a misspelt
    // master would quietly test the wrong pair.
    return std::make_unique<frmNarrations>();
}

qint32 addRecord(PartiesFixture &f, const QString &master, const QString &name)
{
    if (master == QLatin1String("doctor"))
        return f.addDoctor(name);
    if (master == QLatin1String("centre"))
        return f.addCenter(name);
    if (master == QLatin1String("employee"))
        return f.addEmployee(name);
    // The fixture has no helper for narrations, so the key is read back as the highest one. That
    // holds only while keys rise and nothing else inserts between the two statements.
    f.exec(QStringLiteral("INSERT INTO NARRATIONS (NarrationText) VALUES (?)"), {name});
    return f.value(QStringLiteral("SELECT max(NarrationId) FROM NARRATIONS")).toInt();
}

// Table and column names can't be bound as values, so the cases splice this result and that of
// keyOf() into their SQL with arg() and bind only the key.
QString tableOf(const QString &master)
{
    if (master == QLatin1String("doctor"))
        return QStringLiteral("DOCTOR");
    if (master == QLatin1String("centre"))
        return QStringLiteral("COLLECTIONCENTER");
    if (master == QLatin1String("employee"))
        return QStringLiteral("EMPLOYEE");
    return QStringLiteral("NARRATIONS");
}

QString keyOf(const QString &master)
{
    if (master == QLatin1String("doctor"))
        return QStringLiteral("DOCTOR_id");
    if (master == QLatin1String("centre"))
        return QStringLiteral("CENTER_id");
    if (master == QLatin1String("employee"))
        return QStringLiteral("EMPLOYEE_id");
    return QStringLiteral("NarrationId");
}

// Runs Done on whatever edit screen is shown and reports how it ended.
int pressDone(QWidget *w)
{
    // The cast gives null for a window that is no edit screen. The -1 returned then differs from
    // both Accepted (1) and Rejected (0), so it can't pass for a normal ending.
    auto *edit = qobject_cast<MasterEdit *>(w);
    if (!edit)
        return -1;
    edit->cmdDone_Click();
    // After a refused save the result is not Accepted, which is how the cases tell a refusal from
    // a stored record.
    return edit->result();
}

} // namespace

// Each case builds its own PartiesFixture, puts records in by SQL, works a screen through its
// public widgets and click methods, and then checks the messages, the grid and the stored rows.
// Edit screens opened from a list run through the fixture's drive callback, which plays the user
// while the click is still in progress. Slots ending in _data supply the rows for the slot of the
// same name. The fixture is declared before the screens, so they are destroyed first.
class PeopleTest : public QObject
{
    Q_OBJECT
private slots:
    void doctorAddedFromTheListIsStoredAndListed();
    void doctorEditShowsNullFeesAsStoredAndKeepsTheNewId();
    void doctorBlankNameIsRefused_data();
    void doctorBlankNameIsRefused();
    void doctorAddedFromRegistrationHandsBackIdAndName();

    void employeeRoundTrip();
    void employeeDateThatIsNoDateRefusesTheSave_data();
    void employeeDateThatIsNoDateRefusesTheSave();
    void employeeNullColumnsDoNotStopTheFetch();

    void deleteIsRefusedWhileReferenced_data();
    void deleteIsRefusedWhileReferenced();
    void deleteAnsweredNoKeepsTheRecord_data();
    void deleteAnsweredNoKeepsTheRecord();
    void editingARecordDeletedElsewhereWritesNothing_data();
    void editingARecordDeletedElsewhereWritesNothing();
    void fetchOfAMissingRecordOpensNoEditor_data();
    void fetchOfAMissingRecordOpensNoEditor();

    void screensAreRegisteredWithTheirHelp();
};

void PeopleTest::doctorAddedFromTheListIsStoredAndListed()
{
    PartiesFixture f;
    // QVERIFY2 returns from the slot when it fails, so no screen is built on an installation that
    // could not be laid out.
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.addDoctor(QStringLiteral("Zaveri"));
    frmDoctorList list;
    // The list fills itself on construction, so records added beforehand appear without a reload.
    QCOMPARE(columnTexts(list.grdDoctorList, 1), QStringList{QStringLiteral("Zaveri")});
    qint32 handedBack = -1;
    QString nameBack;
    // The callback must return an int, so the QVERIFY macros, which leave with a plain return,
    // can't be used in it. It returns a negative code instead and leaves handedBack at -1, which
    // makes the check on the new id fail.
    f.drive = [&](QWidget *w) {
        auto *d = qobject_cast<frmDoctor *>(w);
        if (!d)
            return -1;
        // A fresh screen: ticked, first tab, empty fees.
        if (!d->chkPermanent->isChecked() || d->SSTab1->currentIndex() != 0 ||
            !d->grdCommission->item(0, 1)->text().isEmpty())
            return -2;
        // The trailing blanks are deliberate: the record must keep them as typed, while the name
        // handed back must lose them.
        d->txtDoctorName->setText(QStringLiteral("Apte  "));
        d->txtQualification->setText(QStringLiteral("MD"));
        d->txtOfficeUrl->setText(QStringLiteral("apte.example"));
        d->txtEmail->setText(QStringLiteral("apte@example.org"));
        // Grid rows follow the fee columns in the SELECT below: row 0 ends in DOCTOR_Commission
        // and row 4 in DOCTOR_HCommission. Rows 1 to 3 stay empty and must be stored as 0.
        d->grdCommission->item(0, 1)->setText(QStringLiteral("12.50"));
        d->grdCommission->item(4, 1)->setText(QStringLiteral("7"));
        d->chkPermanent->setChecked(false);
        const int r = pressDone(d);
        // Read while the screen certainly still exists; the checks run after the click has
        // returned.
        handedBack = d->lngDoctorID;
        nameBack = d->strDoctorName;
        return r;
    };
    list.cmdAdd_Click();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('\n')));
    QCOMPARE(f.modalShown, QStringList{QStringLiteral("frmDoctor")});
    // Zaveri took key 1 in the empty table, so the new doctor gets 2.
    QCOMPARE(handedBack, 2);
    QCOMPARE(nameBack, QStringLiteral("Apte"));
    // The list reloads after the save, in name order.
    QCOMPARE(columnTexts(list.grdDoctorList, 1),
             (QStringList{QStringLiteral("Apte  "), QStringLiteral("Zaveri")}));
    // Joining with || gives Null as soon as one part is Null, so this single comparison also
    // proves that each of these columns was filled.
    QCOMPARE(f.value(QStringLiteral(
                         "SELECT DOCTOR_Name || '|' || DOCTOR_Qualification || '|' || OFFICE_url || '|' || "
                         "DOCTOR_Email || '|' || DOCTOR_Permanent || '|' || DOCTOR_Companyid FROM DOCTOR "
                         "WHERE DOCTOR_id = 2"))
                 .toString(),
             QStringLiteral("Apte  |MD|apte.example|apte@example.org|N|%1").arg(loginState().gCompanyId));
    // The fees as numbers, whichever engine writes them as text.
    QCOMPARE(f.rows(QStringLiteral("SELECT DOCTOR_Commission, DOCTOR_xCommission, DOCTOR_SCommission, "
                                   "DOCTOR_RCommission, DOCTOR_HCommission FROM DOCTOR "
                                   "WHERE DOCTOR_id = 2")),
             QStringList{QStringLiteral("12.5|0|0|0|7")});
    // Empty boxes store empty texts, not Nulls.
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM DOCTOR WHERE DOCTOR_id = 2 AND DOCTOR_City = ''")),
             1);
}

// Edits a row that has Null in four of its five fees, and looks at three moments: what the screen
// shows on opening, what it hands back after Done and what the table holds afterwards.
void PeopleTest::doctorEditShowsNullFeesAsStoredAndKeepsTheNewId()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The key is given as 4 rather than generated, so the later checks can name the record
    // directly.
    f.exec(QStringLiteral(
        "INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name, DOCTOR_City, DOCTOR_Commission, DOCTOR_xCommission, "
        "DOCTOR_SCommission, DOCTOR_RCommission, DOCTOR_HCommission, OFFICE_url, DOCTOR_Permanent) "
        "VALUES (4, 'Kulkarni', NULL, NULL, 2.5, NULL, NULL, NULL, 'k.example', 'N')"));
    frmDoctorList list;
    list.selectRowBlock(0);
    QStringList fees;
    QString url;
    // This and idAfter start at values the checks reject, so a callback that never got as far as
    // reading the screen can't pass.
    bool permanent = true;
    qint32 idAfter = -1;
    f.drive = [&](QWidget *w) {
        auto *d = qobject_cast<frmDoctor *>(w);
        if (!d)
            return -1;
        // Taken before Done, so these are the texts the fetch produced and not the result of a
        // save.
        fees = columnTexts(d->grdCommission, 1);
        url = d->txtOfficeUrl->text();
        permanent = d->chkPermanent->isChecked();
        d->txtDoctorName->setText(QStringLiteral("Kulkarni S."));
        const int r = pressDone(d);
        idAfter = d->lngDoctorID;
        return r;
    };
    list.cmdEdit_Click();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('\n')));
    // Pathology, X-ray and sonography as stored; profiles and histopathology 0 for a Null.
    QCOMPARE(fees, (QStringList{QString(), QStringLiteral("2.50"), QString(), QStringLiteral("0.00"),
                                QStringLiteral("0.00")}));
    QCOMPARE(url, QStringLiteral("k.example"));
    QVERIFY(!permanent);
    QCOMPARE(idAfter, 0); // an edit hands back no new id
    QCOMPARE(f.value(QStringLiteral("SELECT DOCTOR_Name FROM DOCTOR WHERE DOCTOR_id = 4")).toString(),
             QStringLiteral("Kulkarni S."));
    QCOMPARE(f.value(QStringLiteral(
                         "SELECT DOCTOR_Commission + DOCTOR_xCommission + DOCTOR_HCommission FROM DOCTOR "
                         "WHERE DOCTOR_id = 4"))
                 .toDouble(),
             2.5);
    // Still one row: the edit changed the record and did not insert a second one.
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM DOCTOR")), 1);
}

void PeopleTest::doctorBlankNameIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    // A leading blank is enough for a refusal, even with a name after it, whereas trailing blanks
    // are accepted in the cases that add a doctor.
    QTest::newRow("begins with a blank") << QStringLiteral(" Ravi");
}

void PeopleTest::doctorBlankNameIsRefused()
{
    QFETCH(QString, name);
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmDoctor d;
    // No list opens this screen, so the test has to choose the mode before Done is pressed.
    d.AddEditFlag = MasterEdit::AddMode;
    d.txtDoctorName->setText(name);
    d.cmdDone_Click();
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Doctor Name Can Not be left blank")});
    QCOMPARE(f.messages[0].icon, MessageIcon::Information);
    // The message alone would not show that the screen stayed unaccepted, nor the count below that
    // nothing was written.
    QVERIFY(d.result() != QDialog::Accepted);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM DOCTOR")), 0);
}

// Opens the doctor screen the way patient registration does, without a list. It runs once with
// Done and once with Cancel, and the doctor list opened beforehand serves as a witness that nobody
// reloads it.
void PeopleTest::doctorAddedFromRegistrationHandsBackIdAndName()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.addDoctor(QStringLiteral("Bhat"));
    // Built while Bhat is the only doctor; if the add reloaded it, Dr. Sen would show up in the
    // later check.
    frmDoctorList list;
    QString callingForm;
    f.drive = [&](QWidget *w) {
        auto *d = qobject_cast<frmDoctor *>(w);
        if (!d)
            return -1;
        callingForm = d->strCallingForm;
        d->txtDoctorName->setText(QStringLiteral("Dr. Sen  "));
        return pressDone(d);
    };
    // The result tests false when nothing was added, so it must be checked before id and name are
    // read through it.
    const auto added = frmDoctor::addFromRegistration(nullptr);
    QVERIFY(added);
    QCOMPARE(callingForm, QStringLiteral("frmpatient"));
    QCOMPARE(added->id, 2);
    QCOMPARE(added->name, QStringLiteral("Dr. Sen"));
    QCOMPARE(f.value(QStringLiteral("SELECT DOCTOR_Name FROM DOCTOR WHERE DOCTOR_id = 2")).toString(),
             QStringLiteral("Dr. Sen  "));
    // The doctor list is not the caller: it is not reloaded.
    QCOMPARE(columnTexts(list.grdDoctorList, 1), QStringList{QStringLiteral("Bhat")});

    // Cancel hands back nothing and stores nothing.
    f.drive = [](QWidget *w) {
        auto *d = qobject_cast<frmDoctor *>(w);
        d->txtDoctorName->setText(QStringLiteral("Never"));
        d->cmdCancel_Click();
        return d->result();
    };
    QVERIFY(!frmDoctor::addFromRegistration(nullptr));
    // Bhat and Dr. Sen remain; the name typed before Cancel did not reach the table.
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM DOCTOR")), 2);
}

// Adds an employee, compares the stored row, then opens the same record for editing to see what
// comes back. The second save changes only the joining date and the marital status, which checks
// clearing a date along with it.
void PeopleTest::employeeRoundTrip()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmEmployeeList list;
    f.drive = [](QWidget *w) {
        auto *e = qobject_cast<frmEmployee *>(w);
        // A new employee starts with no marital status chosen, which a combo box reports as index
        // -1.
        if (!e || e->cboMaritalStatus->currentIndex() != -1 || e->tab1->currentIndex() != 0)
            return -1;
        e->txtEmployeeName->setText(QStringLiteral("Nisha Pawar"));
        // Slashed dates are read day first: 5/1/1990 is stored as 1990-01-05, the fifth of
        // January. The joining date below shows that year-month-day is taken as well.
        e->txtDob->setText(QStringLiteral("5/1/1990"));
        e->txtDoj->setText(QStringLiteral("2024-03-01"));
        e->cboGender->setCurrentIndex(1);
        // The leading number counts and the words after it are dropped, so 1500.5 is stored.
        e->txtSalary->setText(QStringLiteral("1500.50 per month"));
        e->chkSalaryMode->setChecked(true);
        e->txtCity->setText(QStringLiteral("Nashik"));
        return pressDone(e);
    };
    list.cmdAdd_Click();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('\n')));
    QCOMPARE(columnTexts(list.grdEmployeeList, 1), QStringList{QStringLiteral("Nisha Pawar")});
    // Expects -1 for EMPLOYEE_Status because the combo index is stored as it is, even with nothing
    // chosen. The gender is the index 1 set above.
    QCOMPARE(
        f
            .value(QStringLiteral(
                "SELECT EMPLOYEE_DateofBirth || '|' || EMPLOYEE_DateofJoining || '|' || EMPLOYEE_Status || "
                "'|' || EMPLOYEE_Gender || '|' || EMPLOYEE_Salary || '|' || EMPLOYEE_SalaryType || '|' || "
                "EMPLOYEE_City || '|' || EMPLOYEE_Companyid FROM EMPLOYEE"))
            .toString(),
        QStringLiteral("1990-01-05|2024-03-01|-1|1|1500.5|Y|Nashik|%1").arg(loginState().gCompanyId));

    // Read back in the program's date picture; an emptied date stores no date.
    QStringList shown;
    // Edit works on the selected row, and the employee just added is the only one.
    list.selectRowBlock(0);
    f.drive = [&](QWidget *w) {
        auto *e = qobject_cast<frmEmployee *>(w);
        shown << e->txtDob->text() << e->txtDoj->text()
              << QString::number(e->cboMaritalStatus->currentIndex())
              << QString::number(e->cboGender->currentIndex()) << e->txtSalary->text()
              << (e->chkSalaryMode->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
        // Blanks alone count as an empty date: they raise no refusal and store Null.
        e->txtDoj->setText(QStringLiteral("  "));
        e->cboMaritalStatus->setCurrentIndex(1);
        return pressDone(e);
    };
    list.cmdEdit_Click();
    QCOMPARE(shown,
             (QStringList{QStringLiteral("05-Jan-1990"), QStringLiteral("01-Mar-2024"), QStringLiteral("-1"),
                          QStringLiteral("1"), QStringLiteral("1500.5"), QStringLiteral("Y")}));
    // Both conditions sit in one query, so the cleared date and the new status must be found in
    // the same row.
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM EMPLOYEE WHERE EMPLOYEE_DateofJoining IS NULL AND "
                                    "EMPLOYEE_Status = 1")),
             1);
}

// Each row spoils one date and leaves the other empty, so the box named in the message can only
// come from the spoilt one. An empty date is itself acceptable.
void PeopleTest::employeeDateThatIsNoDateRefusesTheSave_data()
{
    QTest::addColumn<QString>("dob");
    QTest::addColumn<QString>("doj");
    QTest::addColumn<QString>("box");
    QTest::newRow("no such day of birth") << "31-Feb-1990"
                                          << ""
                                          << "Date of Birth";
    QTest::newRow("joining in words") << ""
                                      << "next week"
                                      << "Date of Joining";
    // Dates are read day first, so 12/31/1990 would need a month 31 and is refused rather than
    // swapped round.
    QTest::newRow("month first") << "12/31/1990"
                                 << ""
                                 << "Date of Birth";
}

void PeopleTest::employeeDateThatIsNoDateRefusesTheSave()
{
    QFETCH(QString, dob);
    QFETCH(QString, doj);
    QFETCH(QString, box);
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmEmployee e;
    e.AddEditFlag = MasterEdit::AddMode;
    e.txtEmployeeName->setText(QStringLiteral("Ravi"));
    e.txtDob->setText(dob);
    e.txtDoj->setText(doj);
    e.cmdDone_Click();
    // Exactly one message: the refusal ends the save, with no second complaint after it.
    QCOMPARE(f.messages.size(), 1);
    // The message has to open with the box's name, a blank and a quotation mark, for example: Date
    // of Birth ". This ties the refusal to the right box without fixing the rest of the wording.
    QVERIFY2(f.messages[0].text.startsWith(box + QStringLiteral(" \"")), qPrintable(f.messages[0].text));
    QVERIFY(e.result() != QDialog::Accepted);
    QCOMPARE(e.txtDob->text(), dob); // what was typed stays
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM EMPLOYEE")), 0);
}

// Mixes Null columns with filled ones, so that a fetch which gave up at the first Null would leave
// the qualification and the salary tick unset.
void PeopleTest::employeeNullColumnsDoNotStopTheFetch()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.exec(
        QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name, EMPLOYEE_Email, EMPLOYEE_Status, "
                       "EMPLOYEE_Gender, EMPLOYEE_Qualification, EMPLOYEE_Salary, EMPLOYEE_SalaryType) "
                       "VALUES (3, 'Om', NULL, NULL, NULL, 'MSc', NULL, 'Y')"));
    frmEmployee e;
    // Calls the fetch directly with the key inserted above; no list or modal window takes part.
    QVERIFY(e.FetchEmployee(3));
    // A Null choice shows as nothing chosen, not as the first entry.
    QCOMPARE(e.cboMaritalStatus->currentIndex(), -1);
    QCOMPARE(e.cboGender->currentIndex(), -1);
    // The columns after the Nulls are loaded too.
    QCOMPARE(e.txtQualification->text(), QStringLiteral("MSc"));
    QVERIFY(e.chkSalaryMode->isChecked());
    QCOMPARE(e.txtEmail->text(), QString());
    QVERIFY(f.messages.isEmpty());
}

// Each refusing row plants one reference in one column, so a delete check that forgot that column
// fails under its own row name. The rows named "only" use a patient without a document, which
// shows that the patient table is searched too.
void PeopleTest::deleteIsRefusedWhileReferenced_data()
{
    QTest::addColumn<QString>("master");
    QTest::addColumn<QString>("reference"); // one ? for the key; empty: nothing names the record
    QTest::addColumn<QString>("refusal");   // empty: deleted
    QTest::addColumn<QString>("title");     // the program's own when the message gives none
    const QString doctor =
        QStringLiteral("You can not delete this Doctor Entry ,This Dr. had referred one or more patient !!!");
    const QString centre =
        QStringLiteral("You can not delete this Collection Center ,This Collection Center had "
                       "referred one or more patient !!!");
    const QString employee =
        QStringLiteral("Could not delete, This Employee name is used in one or more reports !!!");
    const QString integrity = QStringLiteral("Referential Integrity");
    QTest::newRow("doctor of a document")
        << "doctor"
        << "INSERT INTO DOCHDR (DOCHDR_lPatientId, DOCHDR_lDoctorId) VALUES (1, ?)" << doctor << "Orvane";
    QTest::newRow("second doctor of a document")
        << "doctor"
        << "INSERT INTO DOCHDR (DOCHDR_lPatientId, Doctorid2) VALUES (1, ?)" << doctor << "Orvane";
    QTest::newRow("doctor of a patient only")
        << "doctor"
        << "INSERT INTO PATIENT (PATIENT_Name, PATIENT_Doctorid) VALUES ('P', ?)" << doctor << "Orvane";
    QTest::newRow("second doctor of a patient")
        << "doctor"
        << "INSERT INTO PATIENT (PATIENT_Name, Doctorid2) VALUES ('P', ?)" << doctor << "Orvane";
    // With no statement to run, the test instead plants a document that names the other record,
    // and the delete must succeed.
    QTest::newRow("doctor named nowhere") << "doctor"
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("centre of a test sent outside")
        << "centre"
        << "INSERT INTO TSTOUTSIDE (Patient_Id, Test_Id, Center_Id) VALUES (1, 1, ?)" << centre << "Orvane";
    QTest::newRow("centre of a document")
        << "centre"
        << "INSERT INTO DOCHDR (DOCHDR_lPatientId, DOCHDR_Sample) VALUES (1, ?)" << centre << "Orvane";
    QTest::newRow("centre of a patient only")
        << "centre"
        << "INSERT INTO PATIENT (PATIENT_Name, PATIENT_SampleCollected) VALUES ('P', ?)" << centre
        << "Orvane";
    QTest::newRow("centre named nowhere") << "centre"
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("employee of a document")
        << "employee"
        << "INSERT INTO DOCHDR (DOCHDR_lPatientId, DOCHDR_lEmployeeid) VALUES (1, ?)" << employee
        << integrity;
    QTest::newRow("employee named nowhere") << "employee"
                                            << ""
                                            << ""
                                            << "";
}

// Adds two records and deletes the second. The outcome is checked in three places: the messages,
// the table and the reloaded list.
void PeopleTest::deleteIsRefusedWhileReferenced()
{
    QFETCH(QString, master);
    QFETCH(QString, reference);
    QFETCH(QString, refusal);
    QFETCH(QString, title);
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    addRecord(f, master, QStringLiteral("Alpha"));
    // Keys start at 1 in the new table, so Alpha is 1 and Beta is 2, and id - 1 below always means
    // Alpha.
    const qint32 id = addRecord(f, master, QStringLiteral("Beta"));
    // A record of another id in the same columns never blocks this one.
    if (!reference.isEmpty()) {
        f.exec(reference, {id});
    } else {
        // The employee column is a foreign key: it names the other record only among employees.
        const QVariant otherEmployee = master == QLatin1String("employee") ? QVariant(id - 1) : QVariant();
        // The document names Alpha's key as both doctor and centre whichever master is tested. A
        // delete check that looked for just any document, without comparing keys, would wrongly
        // refuse Beta here.
        f.exec(QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lPatientId, DOCHDR_lDoctorId, DOCHDR_Sample, "
                              "DOCHDR_lEmployeeid) VALUES (1, ?, ?, ?)"),
               {id - 1, id - 1, otherEmployee});
    }
    auto list = makeList(master);
    // The list is in name order, so Beta stands in row 1.
    list->selectRowBlock(1);
    // Confirms that the selection is on Beta before anything is deleted; otherwise the checks
    // below could judge the wrong record.
    QCOMPARE(list->keyAt(list->activeRow()), id);
    list->cmdDelete_Click();
    // value(0) returns an empty message when none was shown, so the comparison fails cleanly where
    // an index would run past the end.
    QCOMPARE(f.messages.value(0).text, QStringLiteral("Do you want to delete this record ?"));
    const int left = f.count(
        QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(tableOf(master), keyOf(master)), {id});
    // On success the question is the only message, and the title column plays no part.
    if (refusal.isEmpty()) {
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(left, 0);
        QCOMPARE(columnTexts(list->grid(), 1), QStringList{QStringLiteral("Alpha")});
        return;
    }
    // The question comes first and is answered Yes by the fixture; the refusal follows it, so
    // references are reported only after the user has confirmed.
    QCOMPARE(f.messages.size(), 2);
    QCOMPARE(f.messages[1].text, refusal);
    QCOMPARE(f.messages[1].title, title);
    QCOMPARE(f.messages[1].icon, MessageIcon::Information);
    QCOMPARE(left, 1);
    QCOMPARE(columnTexts(list->grid(), 1), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
}

void PeopleTest::deleteAnsweredNoKeepsTheRecord_data()
{
    QTest::addColumn<QString>("master");
    QTest::newRow("doctor") << "doctor";
    QTest::newRow("centre") << "centre";
    QTest::newRow("employee") << "employee";
}

void PeopleTest::deleteAnsweredNoKeepsTheRecord()
{
    QFETCH(QString, master);
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    addRecord(f, master, QStringLiteral("Gamma"));
    auto list = makeList(master);
    list->selectRowBlock(0);
    // Changes the fixture's standing answer, which is Yes, and so must come before the click that
    // asks.
    f.answer = QMessageBox::No;
    list->cmdDelete_Click();
    QCOMPARE(f.texts(), QStringList{QStringLiteral("Do you want to delete this record ?")});
    QCOMPARE(f.messages[0].icon, MessageIcon::Question);
    // Grid and table are checked separately, since a row could vanish from one and stay in the
    // other.
    QCOMPARE(list->grid()->rowCount(), 1);
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM %1").arg(tableOf(master))), 1);
}

void PeopleTest::editingARecordDeletedElsewhereWritesNothing_data()
{
    QTest::addColumn<QString>("master");
    QTest::newRow("doctor") << "doctor";
    QTest::newRow("centre") << "centre";
    QTest::newRow("employee") << "employee";
    QTest::newRow("narration") << "narration";
}

void PeopleTest::editingARecordDeletedElsewhereWritesNothing()
{
    QFETCH(QString, master);
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const qint32 id = addRecord(f, master, QStringLiteral("Delta"));
    auto list = makeList(master);
    list->selectRowBlock(0);
    // Starts at true so that only a callback that ran through Done and was refused can turn it to
    // false.
    bool closed = true;
    f.drive = [&](QWidget *w) {
        auto *edit = qobject_cast<MasterEdit *>(w);
        if (!edit)
            return -1;
        // Another workstation deletes the record while it is on the screen.
        f.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tableOf(master), keyOf(master)), {id});
        const int r = pressDone(edit);
        closed = r == QDialog::Accepted;
        return r;
    };
    list->cmdEdit_Click();
    // One window only: the screen was opened, so the message came from the save and not from a
    // failed fetch.
    QCOMPARE(f.modalShown.size(), 1);
    QCOMPARE(f.texts(), QStringList{vanishedRecordMessage()});
    QVERIFY(!closed); // the screen stays open with what was typed
    // The count is 0, so the save did not bring the deleted record back as a new one.
    QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM %1").arg(tableOf(master))), 0);
}

void PeopleTest::fetchOfAMissingRecordOpensNoEditor_data()
{
    // Borrows the other slot's table of masters, so a row or column changed there changes this
    // test as well.
    editingARecordDeletedElsewhereWritesNothing_data();
}

void PeopleTest::fetchOfAMissingRecordOpensNoEditor()
{
    QFETCH(QString, master);
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const qint32 id = addRecord(f, master, QStringLiteral("Epsilon"));
    // The list must be built before the delete: its grid then still shows a row whose record is
    // gone, which is what Edit has to cope with.
    auto list = makeList(master);
    f.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(tableOf(master), keyOf(master)), {id});
    list->selectRowBlock(0);
    list->cmdEdit_Click();
    // Unlike the case where the record vanishes during editing, the fetch fails first, so the
    // message appears without a window.
    QVERIFY(f.modalShown.isEmpty());
    QCOMPARE(f.texts(), QStringList{vanishedRecordMessage()});
}

void PeopleTest::screensAreRegisteredWithTheirHelp()
{
    PartiesFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Has to come before the loop, which finds each screen by the name registered here.
    registerScreens(masterScreens());
    const QList<QPair<QString, int>> screens{{QStringLiteral("frmDoctorList"), 1012},
                                             {QStringLiteral("frmEmployeeList"), 1013},
                                             {QStringLiteral("frmCollectionCenterList"), 1014},
                                             {QStringLiteral("frmCollectionCenterRateList"), 1015},
                                             {QStringLiteral("frmNarrations"), 1019},
                                             {QStringLiteral("frmRateList"), 1047}};
    // The topics in the list all differ, so a number left from the previous screen can't satisfy
    // the next check.
    int seen = 0;
    f.drive = [&](QWidget *w) {
        seen = helpTopicOf(w);
        return 0;
    };
    for (const auto &[name, topic] : screens) {
        QVERIFY2(isScreenAvailable(name), qPrintable(name));
        openScreen(name, ShowMode::Modal, nullptr);
        // The last window shown is the one just opened. If none was shown at all, value(-1) gives
        // an empty name and the comparison fails.
        QCOMPARE(f.modalShown.value(f.modalShown.size() - 1), name);
        QCOMPARE(seen, topic);
    }
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.texts().join('\n')));
    const std::unique_ptr<QWidget> editors[] = {
        std::make_unique<frmDoctor>(), std::make_unique<frmEmployee>(),
        std::make_unique<frmCollectionCenter>(), std::make_unique<frmNarration>()};
    // Matched to the editors by position, so both arrays must keep the same order and length. Each
    // editor shares the topic of its list: 1012 serves both doctor screens.
    const int topics[] = {1012, 1013, 1014, 1019};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(helpTopicOf(editors[i].get()), topics[i]);
    // The loop saw the doctor list as the registry opens it; this one is built directly and must
    // carry the same topic.
    auto list = makeList(QStringLiteral("doctor"));
    QCOMPARE(helpTopicOf(list.get()), 1012);
}

ORVANE_TEST(PeopleTest)

} // namespace orvane::test

#include "PeopleTest.moc"
