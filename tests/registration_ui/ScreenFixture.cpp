// Lays out an installation as the setup tool does, logs in as the login would and adds a catalogue.
#include "ScreenFixture.h"

#include "registration/ui/frmPatient.h"

#include "core/LoginState.h"
#include "registration/RegistrationStore.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

namespace orvane::test {

// Builds the state that a screen test starts from and drives a registration screen through its own
// widgets. The base installation exists before this constructor body runs, so the body only resets
// login values and inserts the catalogue. The ids are members bound into the inserts, so a test
// names a row by its member and not by a number. A test then opens a screen with newRegistration
// and completes it with fillRequired, which goes through tick and pickFirstDoctor.
ScreenFixture::ScreenFixture()
{
    loginState().gLabNoSeries = QStringLiteral("M");
    // The last patient id is a global, so without this reset the id of an earlier test would still
    // be there.
    gLastPatientId = 0;
    addData();
}

// This body runs before the members and the base are destroyed, so the screens go while the
// installation and the recorders still exist. A list that a test keeps on the stack below its
// fixture is already gone by then.
ScreenFixture::~ScreenFixture()
{
    // Screens left open belong to this installation.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmPatient") ||
            w->objectName() == QLatin1String("frmPatientLIst"))
            delete w;
}

void ScreenFixture::addData()
{
    const QString test = QStringLiteral(
        "INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_Rate, Active, TESTMST_Alias) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    exec(test, {glucose, QStringLiteral("Glucose Fasting"), QStringLiteral("P"), 150, QStringLiteral("Y"),
                QStringLiteral("GLU")});
    exec(test, {haemoglobin, QStringLiteral("Haemoglobin"), QStringLiteral("P"), 100, QStringLiteral("Y"),
                QStringLiteral("HB")});
    exec(test, {chestXray, QStringLiteral("Chest X-Ray PA"), QStringLiteral("X"), 300, QStringLiteral("Y"),
                QStringLiteral("CXR")});
    exec(test, {abdomenSono, QStringLiteral("Abdomen Sonography"), QStringLiteral("S"), 800,
                QStringLiteral("Y"), QStringLiteral("USG")});
    exec(test, {biopsy, QStringLiteral("Biopsy Small"), QStringLiteral("H"), 1200, QStringLiteral("Y"),
                QStringLiteral("BX")});
    exec(test, {lipid, QStringLiteral("Lipid Profile"), QStringLiteral("R"), 500, QStringLiteral("Y"),
                QStringLiteral("LIPID")});
    // The one row with Active set to N.
    exec(test, {oldTest, QStringLiteral("Bleeding Time"), QStringLiteral("P"), 90, QStringLiteral("N"),
                QStringLiteral("BT")});
    const QString field = QStringLiteral("INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, "
                                         "TESTDET_FieldName, TESTDET_sDefault) VALUES (?, ?, ?, ?)");
    // Field numbers count from 1 within a test; haemoglobin has two, so a test with several fields
    // is covered.
    exec(field, {glucose, 1, QStringLiteral("Glucose"), QString()});
    exec(field, {haemoglobin, 1, QStringLiteral("Haemoglobin"), QString()});
    exec(field, {haemoglobin, 2, QStringLiteral("PCV"), QString()});
    exec(field, {chestXray, 1, QStringLiteral("Findings"), QStringLiteral("Lungs clear.")});
    // One statement adds two rows. The values alternate profile and test, so the profile 6 gets
    // the tests 2 and 1.
    exec(QStringLiteral("INSERT INTO PROFDET (ProfileId, Testid) VALUES (?, ?), (?, ?)"),
         {lipid, haemoglobin, lipid, glucose});
    const QString doctor =
        QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name, DOCTOR_Permanent) VALUES (?, ?, ?)");
    exec(doctor, {drRao, QStringLiteral("Dr. Rao"), QStringLiteral("Y")});
    exec(doctor, {drIyer, QStringLiteral("Dr. Iyer"), QStringLiteral("N")});
    const QString centre = QStringLiteral(
        "INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name, CENTER_Status) VALUES (?, ?, ?)");
    exec(centre, {cityCentre, QStringLiteral("City Centre"), 0});
    exec(centre, {northCentre, QStringLiteral("North Centre"), 0});
    exec(centre, {outsideLab, QStringLiteral("Apex Outside Lab"), 1});
    // A centre's rate differs from the catalogue's: glucose is 150 there, 120 at City Centre and
    // 130 at North Centre. Haemoglobin has no row here for either centre, and the outside
    // laboratory has no rates at all.
    const QString rate =
        QStringLiteral("INSERT INTO RATELIST (Centerid, Testid, TestRate, Discount) VALUES (?, ?, ?, 0)");
    exec(rate, {cityCentre, glucose, 120});
    exec(rate, {cityCentre, lipid, 450});
    exec(rate, {northCentre, glucose, 130});
    exec(QStringLiteral("INSERT INTO LABELGROUP (grpId, grpName, Prefix) VALUES (1, 'Fluoride', 'F')"));
    // The group id 1 is written out in both statements and has to stay the same in them.
    exec(QStringLiteral("INSERT INTO GROUPDET (grpId, testid) VALUES (1, ?)"), {glucose});
}

// The screen lives on the heap and deletes itself when closed. A caller that keeps the pointer
// past a close needs a QPointer; one that leaves the screen open may delete it directly.
frmPatient *ScreenFixture::newRegistration()
{
    auto *screen = new frmPatient;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->load();
    screen->startNewRegistration();
    screen->show();
    return screen;
}

// Goes through the five lists and stops at the first item whose user data is the id, so the caller
// need not know which list holds the test. The state is set, not toggled, so ticking a ticked item
// leaves it ticked.
void ScreenFixture::tick(frmPatient *screen, qint32 testId, bool ticked)
{
    for (QListWidget *list : {screen->panel->lstLists, screen->panel->lstXrays, screen->panel->lstSonography,
                              screen->panel->lstProfiles, screen->panel->lstHistoPathology})
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == testId) {
                list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
                return;
            }
    // QFAIL returns from this helper only. The test is marked as failed, but the caller carries on
    // with its next line.
    QFAIL("no list item of that id");
}

void ScreenFixture::pickFirstDoctor(frmPatient *screen, const QString &name)
{
    // The handler is registered before the key press below, because that press brings up the
    // picker. The name is captured by value, so the handler keeps its own copy.
    windows.expect(QStringLiteral("frmValpick"), [name](QWidget *w) {
        auto *grid = w->findChild<QTableWidget *>(QStringLiteral("grdValpick"));
        // Without a grid the loop does not start and the result is 0, the same as for a name that
        // is not listed.
        for (int r = 0; grid && r < grid->rowCount(); ++r)
            if (grid->item(r, 1)->text() == name) {
                // The row is made current first, so that the select command called by name next
                // finds it.
                grid->setCurrentCell(r, 1);
                QMetaObject::invokeMethod(w, "cmdSelect_Click");
                return 1;
            }
        return 0;
    });
    QTest::keyClick(screen->panel->txtDoctorName, Qt::Key_Return);
}

void ScreenFixture::fillRequired(frmPatient *screen, const QString &name)
{
    RegistrationPanel *p = screen->panel;
    p->txtPatientName->setText(name);
    tick(screen, glucose);
    p->cboGender->setCurrentIndex(1);
    pickFirstDoctor(screen, QStringLiteral("Dr. Rao"));
    // findText gives -1 for a text that is not in the box, and that index would leave no centre
    // chosen. The text has to match the name inserted by addData.
    p->cboCollectionCenter->setCurrentIndex(p->cboCollectionCenter->findText(QStringLiteral("City Centre")));
}

} // namespace orvane::test
