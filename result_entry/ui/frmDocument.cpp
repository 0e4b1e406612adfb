// The single-test result screen.
#include "frmDocument.h"

#include "CollectionCentreList.h"
#include "PatientHeaderLayout.h"
#include "ResultDocumentPicker.h"
#include "ResultDocumentPrinting.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "core/ui/SmsSenderMessages.h"
#include "masters/CatalogueNumbers.h"
#include "masters/FormulaEvaluator.h"
#include "masters/ui/ResultGrid.h"
#include "result_entry/ResultValueRules.h"
#include "result_entry/clsNode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace orvane {

namespace {

// Shows a result document, with patient details above a grid of its test's fields, and saves it
// through a clsNode. openDocument reads the test and the document, then applyTest and
// applyDocument fill the screen in that order, because the document's heading and values build on
// the test. m_loading keeps this filling from counting as an edit, while m_dirty remembers the
// user's edits until a save or the next load. The save, print, preview and SMS buttons share
// checkAndSave, which checks the entries, confirms a change of patient and saves before anything
// else happens.
constexpr int HelpTopic = 1023;
constexpr const char *TagProperty = "tag";

// The pointer does not own the screen. It is set in the constructor and becomes null when the
// screen is destroyed, so it can be tested at any time to learn whether a screen is open.
QPointer<frmDocument> &theScreen()
{
    static QPointer<frmDocument> screen;
    return screen;
}

QLineEdit *makeBox(QWidget *parent, const char *name, const QString &toolTip)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(toolTip);
    return box;
}

// Today's date is set here, before the constructor connects dateChanged, so building the screen
// does not mark it as changed.
QDateEdit *makeDate(QWidget *parent, const char *name)
{
    auto *box = new QDateEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(QStringLiteral("Select the Date"));
    box->setDisplayFormat(QLatin1String(ShortDateFormat));
    box->setCalendarPopup(true);
    box->setDate(Clock::today());
    return box;
}

QLabel *makeLabel(QWidget *parent, const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &toolTip)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    button->setAutoDefault(true); // Enter on a focused button runs it
    return button;
}

// Selects the entry whose text matches, letter case aside; none when no entry does.
void selectText(QComboBox *box, const QString &text)
{
    // An empty text gives no selection even in the OPD / IPD box, which has a blank entry of its
    // own; buildNode turns both states into an empty string.
    box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text, Qt::MatchFixedString));
}

} // namespace

// Builds the boxes first, then the layouts, then the connections, and reads the collection centres
// last. The screen holds no test or document yet; those come from applyTest and applyDocument.
frmDocument::frmDocument(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDocument"));
    setWindowTitle(QStringLiteral("Documents"));
    theScreen() = this;

    lblname = new QLabel(this);
    lblname->setObjectName(QStringLiteral("lblname"));
    setHeadingFont(lblname, 1.25);

    fraPatient = new QGroupBox(QStringLiteral("Patient Details"), this);
    fraPatient->setObjectName(QStringLiteral("fraPatient"));
    txtPatientName = makeBox(fraPatient, "txtPatientName", QStringLiteral("Enter the Name of the Patient"));
    txtAge = makeBox(fraPatient, "txtAge", QStringLiteral("Enter the Age of the Patient"));
    cboGender = new QComboBox(fraPatient);
    cboGender->setObjectName(QStringLiteral("cboGender"));
    cboGender->setToolTip(QStringLiteral("Select the Gender of the Patient"));
    cboGender->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    cboGender->setCurrentIndex(-1);
    txtcontact = makeBox(fraPatient, "txtcontact", QStringLiteral("Enter the contact number of the Patient"));
    txtLabno = makeBox(fraPatient, "txtLabno", QStringLiteral("Enter the Lab No."));
    dtpDate = makeDate(fraPatient, "dtpDate");
    dtpSampleDate = makeDate(fraPatient, "dtpSampleDate");
    cboCollectionCenter = new QComboBox(fraPatient);
    cboCollectionCenter->setObjectName(QStringLiteral("cboCollectionCenter"));
    cboCollectionCenter->setToolTip(QStringLiteral("Select Collection Centre"));
    const QString doctorTip = QStringLiteral("Select the Name of the Doctor By pressing F2 Key");
    txtDoctorName = makeBox(fraPatient, "txtDoctorName", doctorTip);
    txtDoc2 = makeBox(fraPatient, "txtDoc2", doctorTip);
    txtEmployeeName = makeBox(fraPatient, "txtEmployeeName",
                              QStringLiteral("Select the Name of the Employee By pressing F2 Key"));
    txtDescription = makeBox(fraPatient, "txtDescription", QStringLiteral("Enter the Descrption"));
    txtRate = makeBox(fraPatient, "txtRate", QStringLiteral("Enter the Rate of The Test"));
    installNumericKeyFilter(txtRate);
    chkCommission = new QCheckBox(QStringLiteral("Commission ?"), fraPatient);
    chkCommission->setObjectName(QStringLiteral("chkCommission"));
    chkCommission->setToolTip(QStringLiteral("Check if commission to be calculated !"));
    chkMarkComplete = new QCheckBox(QStringLiteral("Mark &Complete"), fraPatient);
    chkMarkComplete->setObjectName(QStringLiteral("chkMarkComplete"));
    chkMarkComplete->setToolTip(QStringLiteral("Check if Complete "));

    // The layout takes the boxes from this object by member name, so all of them must have been
    // created above this call.
    layOutPatientHeader(fraPatient, *this, QStringLiteral("Narration"));

    fraHospital = new QGroupBox(QStringLiteral("Hospitalization Details"), this);
    fraHospital->setObjectName(QStringLiteral("fraHospital"));
    cboOpdIpd = new QComboBox(fraHospital);
    cboOpdIpd->setObjectName(QStringLiteral("cboOpdIpd"));
    cboOpdIpd->setToolTip(QStringLiteral("Select IPD / OPD"));
    cboOpdIpd->addItems({QString(), QStringLiteral("OPD"), QStringLiteral("IPD")});
    cboOpdIpd->setCurrentIndex(-1);
    txtWardNo = makeBox(fraHospital, "txtWardNo", QStringLiteral("Enter the Ward No"));
    Check1 = new QCheckBox(QStringLiteral("Send SMS"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setToolTip(QStringLiteral("Select if want to send SMS to patient."));
    auto *hospital = new QHBoxLayout(fraHospital);
    hospital->addWidget(makeLabel(fraHospital, QStringLiteral("OPD / IPD"), cboOpdIpd));
    hospital->addWidget(cboOpdIpd);
    hospital->addSpacing(12);
    hospital->addWidget(makeLabel(fraHospital, QStringLiteral("Ward No"), txtWardNo));
    hospital->addWidget(txtWardNo);
    hospital->addStretch(1);

    grdFields = new ResultGrid(this);
    grdFields->setObjectName(QStringLiteral("grdFields"));
    grdFields->setToolTip(QStringLiteral("click here to Enter test value"));
    using Content = ResultGridModel::Content;
    // The last four columns are given no width: they carry the rules of each field beside the
    // three columns the user works with.
    grdFields->setColumns({{Content::FieldName, QString(), 18.25},
                           {Content::Value, QStringLiteral("Values"), 40.5},
                           {Content::NormalValues, QStringLiteral("Normal Values"), 20.25},
                           {Content::Compulsory, QString(), 0},
                           {Content::MinValue, QString(), 0},
                           {Content::MaxValue, QString(), 0},
                           {Content::FieldType, QString(), 0}});
    grdFields->horizontalHeader()->setStretchLastSection(false);

    Label2 = new QLabel(QStringLiteral("Press F11 to clear the cell content or F12 to read the cell content"),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));

    cmdSave = makeButton(this, "cmdSave", QStringLiteral("&Save"),
                         QStringLiteral("Click here to Save entered test value of selected patient."));
    cmdPrint = makeButton(
        this, "cmdPrint", QStringLiteral("Save && &Print"),
        QStringLiteral("Click here to Save the patient details and test value and print the report."));
    cmdReport = makeButton(
        this, "cmdReport", QStringLiteral("Save && Print Previe&w"),
        QStringLiteral("Click here to Save the patient details and test value and show the print preview."));
    cmdSaveNext =
        makeButton(this, "cmdSaveNext", QStringLiteral("Save && S&MS"),
                   QStringLiteral("Click here to Save entered test value and SMS to the selected  patient."));
    cmdCancel =
        makeButton(this, "cmdCancel", QStringLiteral("&Cancel"), QStringLiteral("Click here to Cancel."));
    cmdSaveNew = makeButton(this, "cmdSaveNew", QStringLiteral("Save && &New"), QString());
    cmdSaveNew->setVisible(false);
    cmdSaveNew->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {cmdSave, cmdPrint, cmdReport, cmdSaveNext, cmdCancel, cmdSaveNew})
        buttons->addWidget(b);

    auto *top = new QHBoxLayout;
    top->addWidget(fraHospital, 1);
    top->addWidget(Check1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblname);
    layout->addWidget(fraPatient);
    layout->addLayout(top);
    layout->addWidget(grdFields, 1);
    layout->addWidget(Label2);
    layout->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, &frmDocument::cmdSave_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmDocument::cmdPrint_Click);
    connect(cmdReport, &QPushButton::clicked, this, &frmDocument::cmdReport_Click);
    connect(cmdSaveNext, &QPushButton::clicked, this, &frmDocument::cmdSaveNext_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDocument::cmdCancel_Click);
    // After the last row the focus goes to Save, so a user who works with Enter alone can go from
    // the last value straight to saving.
    connect(grdFields, &ResultGrid::lastRowEntered, this,
            [this] { cmdSave->setFocus(Qt::OtherFocusReason); });
    connect(grdFields, &ResultGrid::valueEdited, this, &frmDocument::markChanged);

    // Whatever a person changes in a box counts as a change to save.
    for (QLineEdit *box : findChildren<QLineEdit *>(Qt::FindChildrenRecursively))
        if (box->parent() == fraPatient || box->parent() == fraHospital)
            connect(box, &QLineEdit::textEdited, this, &frmDocument::markChanged);
    // The signals for typing, choosing and clicking come from the user alone, so filling these
    // boxes from code does not raise them.
    for (QComboBox *box : {cboGender, cboCollectionCenter, cboOpdIpd})
        connect(box, &QComboBox::activated, this, &frmDocument::markChanged);
    for (QCheckBox *box : {chkCommission, chkMarkComplete})
        connect(box, &QCheckBox::clicked, this, &frmDocument::markChanged);
    // Unlike those signals, dateChanged is also raised by setDate, so loading a document would
    // look like an edit without the test of m_loading.
    for (QDateEdit *box : {dtpDate, dtpSampleDate})
        connect(box, &QDateEdit::dateChanged, this, [this] {
            if (!m_loading)
                markChanged();
        });
    // These five boxes answer F2 with a picker. eventFilter acts on any line edit watched here,
    // and pickInto treats one it does not know as the narration, so a new box needs its own kind
    // there.
    for (QLineEdit *box : {txtDoctorName, txtDoc2, txtEmployeeName, txtPatientName, txtDescription})
        box->installEventFilter(this);

    installHelp(this, HelpTopic);
    // The tab order follows the layouts, so this has to come after they are complete.
    setTabOrderByLayout(this);
    // Enter keeps its meaning in the grid; Escape cancels as the Cancel button does.
    setEnterAndEscapeButtons(this, nullptr, cmdCancel);
    resize(1000, 680);

    // A failure is shown but the screen still opens. Its centre box is then empty, and checksPass
    // refuses to save because no centre can be selected.
    if (const Result<> o = fillCollectionCentres(cboCollectionCenter); !o)
        showMessage(o.message());
}

// The pointer is cleared here rather than left to QPointer, so instance() no longer returns this
// screen while its base class is being destroyed. The comparison keeps an older screen from
// clearing the entry of a newer one.
frmDocument::~frmDocument()
{
    if (theScreen() == this)
        theScreen() = nullptr;
}

frmDocument *frmDocument::instance()
{
    return theScreen();
}

// The id behind a name is kept as a property of the box itself. A box that was never given one
// yields 0, because an invalid QVariant converts to 0.
qint32 frmDocument::tagOf(const QLineEdit *box)
{
    return box->property(TagProperty).toInt();
}

void frmDocument::setTag(QLineEdit *box, qint32 id)
{
    box->setProperty(TagProperty, id);
}

// The test is fetched into a local object, so a failure reaches the caller without changing a
// screen.
Result<clsTest> frmDocument::readTest(qint32 testId)
{
    clsTest test;
    if (const Result<> o = test.Fetch(testId); !o)
        return o;
    return test;
}

// Header and values are read within one withData call, and the first failure ends it. The caller
// gets both parts or neither, and no widget is touched.
Result<frmDocument::LoadedDocument> frmDocument::readDocument(qint32 documentId)
{
    return withData([documentId](QSqlDatabase db) -> Result<LoadedDocument> {
        ResultDocumentStore store(db);
        Result<ResultDocumentHeader> header = store.fetchHeader(documentId);
        if (!header)
            return header.outcome();
        Result<QMap<int, QString>> values = store.fetchValues(documentId);
        if (!values)
            return values.outcome();
        LoadedDocument d;
        d.header = std::move(header).value();
        d.values = std::move(values).value();
        return d;
    });
}

// TestCatid changes only after the read has succeeded, so a failure leaves the id and the grid
// agreeing with each other. Call this before FillForm, which uses the test kept here for the
// heading.
Result<> frmDocument::FetchTest(qint32 alTestid)
{
    Result<clsTest> test = readTest(alTestid);
    if (!test)
        return test.outcome();
    TestCatid = alTestid;
    applyTest(test.value());
    return {};
}

// Puts the screen into the state of an existing document, so that buildNode passes the document's
// id on to the save. The flag and the id change only once the document has been read.
Result<> frmDocument::FillForm(qint32 lDocumentid)
{
    Result<LoadedDocument> document = readDocument(lDocumentid);
    if (!document)
        return document.outcome();
    AddEditFlag = clsNode::ExistingDocument;
    lDocHdrid = lDocumentid;
    applyDocument(document.value());
    return {};
}

// Lays out the grid for the test and puts the test's own rate into the rate box. When a document
// follows, applyDocument replaces that rate with the one stored in the document.
void frmDocument::applyTest(const clsTest &test)
{
    m_loading = true;
    m_test = test;
    lblname->setText(test.TestName);
    txtRate->setText(CatalogueNumbers::generalText(test.TestRate));
    grdFields->setTest(test);
    m_loading = false;
    m_dirty = false;
}

// Expects applyTest to have run for the same test, because the heading comes from m_test and the
// values go into the grid it prepared. Names go into the boxes as text and their ids as tags;
// saving uses the tags.
void frmDocument::applyDocument(const LoadedDocument &document)
{
    const ResultDocumentHeader &h = document.header;
    m_loading = true;
    txtPatientName->setText(h.patientName);
    setTag(txtPatientName, h.patientId);
    // Remembers whose document this is, so that confirmPatientMove can tell when another patient
    // has been chosen.
    m_loadedPatientId = h.patientId;
    txtDoctorName->setText(h.doctorName);
    setTag(txtDoctorName, h.doctorId);
    txtEmployeeName->setText(h.employeeName);
    setTag(txtEmployeeName, h.employeeId);
    txtDescription->setText(h.description);
    selectText(cboGender, h.sex);
    dtpDate->setDate(h.date.isValid() ? h.date : Clock::today());
    txtAge->setText(h.age);
    // Without a stored centre the 0 is just a placeholder; the next step clears the selection
    // whatever entry the call picked. An empty box then makes the user choose a centre before
    // saving.
    SelectComboItem(cboCollectionCenter, h.centreId.value_or(0));
    if (!h.centreId)
        cboCollectionCenter->setCurrentIndex(-1);
    txtRate->setText(FormulaEvaluator::formatTwoDecimals(h.rate));
    txtDoc2->setText(h.doctor2Name);
    setTag(txtDoc2, h.doctor2Id);
    txtcontact->setText(h.patientTelno);
    txtLabno->setText(h.labNo);
    txtWardNo->setText(h.wardNo);
    selectText(cboOpdIpd, h.hospType);
    // The fallback reads dtpDate, so that box has to be set first. With a document date of 5 March
    // and no sample date, both boxes show 5 March.
    dtpSampleDate->setDate(h.sampleDate.isValid() ? h.sampleDate : dtpDate->date());
    chkCommission->setChecked(h.commission);
    chkMarkComplete->setChecked(h.markComplete);
    // A document that belongs to a profile names it after the test: test "Sugar" in profile
    // "Diabetic" gives "Sugar [ Diabetic ]". The text is built from m_test each time, so a profile
    // name from an earlier document does not stay behind.
    if (h.profileId > 0)
        lblname->setText(m_test.TestName + QStringLiteral(" [ ") + h.profileName + QStringLiteral(" ]"));
    else
        lblname->setText(m_test.TestName);
    grdFields->resultModel()->setStoredValues(0, document.values);
    m_loading = false;
    m_dirty = false;
    activateGrid();
}

// For callers that know just the document. Its test is looked up first, and a failed lookup is
// shown and leaves an open screen untouched.
frmDocument *frmDocument::openDocument(qint32 documentId, QWidget *parent)
{
    Result<qint32> test =
        withData([&](QSqlDatabase db) { return ResultDocumentStore(db).testOfDocument(documentId); });
    if (!test) {
        showMessage(test.message());
        return nullptr;
    }
    return openDocument(test.value(), documentId, parent);
}

// Returns a screen only when a new one was built, which the caller then has to show. Null can mean
// a failure, a refusal by the user, or success on the screen that was already open, so it must not
// be read as an error.
frmDocument *frmDocument::openDocument(qint32 testId, qint32 documentId, QWidget *parent)
{
    frmDocument *open = instance();
    // Asked before anything is read, with the open screen as the parent of the question. An answer
    // other than Yes brings that screen to the front with its edits intact.
    if (open && open->hasUnsavedChanges()) {
        const auto answer = showMessage(
            QStringLiteral(
                "The values entered on this document are not saved. Drop them and open the other document?"),
            QMessageBox::Yes | QMessageBox::No, MessageIcon::Question, {}, open);
        if (answer != QMessageBox::Yes) {
            open->activateWindow();
            return nullptr;
        }
    }
    // Everything is read before the screen changes, so a document that can not be opened
    // leaves the open one as it was.
    Result<clsTest> test = readTest(testId);
    if (!test) {
        showMessage(test.message());
        return nullptr;
    }
    Result<LoadedDocument> document = readDocument(documentId);
    if (!document) {
        showMessage(document.message());
        return nullptr;
    }
    const bool reused = open != nullptr;
    frmDocument *screen = reused ? open : new frmDocument(parent);
    // These steps match FetchTest followed by FillForm, but use the data already read, so nothing
    // between here and the end can fail halfway and leave the test of one document with the values
    // of another.
    screen->TestCatid = testId;
    screen->applyTest(test.value());
    screen->AddEditFlag = clsNode::ExistingDocument;
    screen->lDocHdrid = documentId;
    screen->applyDocument(document.value());
    if (!reused)
        return screen;
    // Inside an MDI area the screen is the content of a subwindow, and it is the subwindow that
    // must be shown and raised. Elsewhere the screen is its own window.
    QWidget *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget()) ? screen->parentWidget() : screen;
    frame->show();
    frame->raise();
    frame->activateWindow();
    screen->activateGrid();
    return nullptr;
}

// Rows without a field are passed over. For the others a compulsory field counts as missing when
// its text is empty, and the first such row ends the search.
bool frmDocument::CheckRequiredData() const
{
    const ResultGridModel *model = grdFields->resultModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        const clsField *f = model->fieldAt(r);
        if (f && f->Compulsory && model->valueText(r).isEmpty())
            return false;
    }
    return true;
}

// The checks run in a fixed order and stop at the first that fails, so the user sees one message
// at a time. Those that need just the screen come first; the one that needs the database comes
// last.
bool frmDocument::checksPass()
{
    if (txtPatientName->text().trimmed().isEmpty()) {
        showMessage(QStringLiteral("Please Enter Patient Name"), QMessageBox::Ok, MessageIcon::None, {},
                    this);
        return false;
    }
    if (!CheckRequiredData()) {
        showMessage(QStringLiteral("Enter all Required Data"), QMessageBox::Ok, MessageIcon::Information, {},
                    this);
        return false;
    }
    if (cboGender->currentIndex() < 0) {
        showMessage(QStringLiteral("Select gender"), QMessageBox::Ok, MessageIcon::Information, {}, this);
        return false;
    }
    if (cboCollectionCenter->currentIndex() < 0) {
        showMessage(QStringLiteral("Select Collection Center "), QMessageBox::Ok, MessageIcon::None, {},
                    this);
        return false;
    }
    // buildNode parses the same text again, and its fallback of 0 is not reached on the way
    // through checkAndSave because unreadable numbers stop here.
    if (!ResultValueRules::labNumber(txtLabno->text())) {
        showMessage(ResultValueRules::labNumberMessage(), QMessageBox::Ok, MessageIcon::Information, {},
                    this);
        return false;
    }
    const ResultGridModel *model = grdFields->resultModel();
    // The validation asks for values by field number through the callback, which finds the field's
    // row in the grid. It therefore judges what is on the screen now, not what was last stored.
    const Result<bool> total = withData(
        [&](QSqlDatabase db) {
            return CheckTestValidation(
                TestCatid, [model](int fieldNo) { return model->valueText(model->rowOfField(0, fieldNo)); },
                db);
        },
        AfterData::LeaveOpen);
    // A check that could not be carried out is shown here. A check that ran and returned false is
    // passed on without a further message from this method.
    if (!total) {
        showMessage(total.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return false;
    }
    return total.value();
}

// Compares ids, not names. With a document loaded for patient 12, picking patient 15 asks the
// question, while picking 12 again does not. Any answer but Yes stops the save and leaves the
// screen as it is.
bool frmDocument::confirmPatientMove()
{
    if (tagOf(txtPatientName) == m_loadedPatientId)
        return true;
    return showMessage(QStringLiteral("Move this document to %1?").arg(txtPatientName->text().trimmed()),
                       QMessageBox::Yes | QMessageBox::No, MessageIcon::Question, {},
                       this) == QMessageBox::Yes;
}

// Collects the screen into a node without changing anything. The document id is set only for an
// existing document; otherwise the node keeps its own default.
clsNode frmDocument::buildNode() const
{
    clsNode node;
    node.AddEditFlag = AddEditFlag;
    if (AddEditFlag == clsNode::ExistingDocument)
        node.DocumentId = lDocHdrid;
    node.TestCatid = TestCatid;
    node.Description = txtDescription->text();
    node.Patientid = tagOf(txtPatientName);
    node.Doctorid = tagOf(txtDoctorName);
    node.Employeeid = tagOf(txtEmployeeName);
    node.Sex = cboGender->currentText();
    node.TestDate = dtpDate->date();
    node.Age = txtAge->text();
    // Sample receives the id of the collection centre, kept as the item's data, and not the name
    // shown in the box.
    node.Sample =
        cboCollectionCenter->currentIndex() < 0 ? QString() : cboCollectionCenter->currentData().toString();
    node.TestRate = CatalogueNumbers::numericValue(txtRate->text());
    node.TestCommissionFlag = chkCommission->checkState() != Qt::Unchecked;
    node.MarkComplete = chkMarkComplete->isChecked();
    node.HospType = cboOpdIpd->currentIndex() < 0 ? QString() : cboOpdIpd->currentText();
    node.doc2 =
        qint32(std::lround(CatalogueNumbers::numericValue(txtDoc2->property(TagProperty).toString())));
    node.WardNo = txtWardNo->text();
    node.Labno = ResultValueRules::labNumber(txtLabno->text()).value_or(0);
    node.SampleDate = dtpSampleDate->date();
    const ResultGridModel *model = grdFields->resultModel();
    // Rows that are not fields are skipped. A field without a value is still added, so the node
    // has one entry for each field row of the grid.
    for (int r = 0; r < model->rowCount(); ++r) {
        if (!model->isFieldRow(r))
            continue;
        clsField f;
        f.Fieldno = model->fieldNoAt(r);
        f.FieldValue = ResultValueRules::storedValue(model->valueText(r), model->carriesFormula(r));
        node.Fields.append(f);
    }
    return node;
}

// The edit mark is cleared only after a successful save, so a failed one still counts as unsaved.
// The patient is remembered as well: if printing fails and the user saves again, the move already
// confirmed is not asked about a second time.
bool frmDocument::SaveDocument()
{
    clsNode node = buildNode();
    if (const Result<> o = node.SaveNode(); !o) {
        showMessage(o.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return false;
    }
    m_dirty = false;
    m_loadedPatientId = node.Patientid;
    return true;
}

// The order matters: the user is asked about moving the document only when the entries are valid,
// and nothing is written until that has been agreed. The first step to return false stops the
// rest.
bool frmDocument::checkAndSave()
{
    return checksPass() && confirmPatientMove() && SaveDocument();
}

// The routine is given just the document's id, not the values on the screen, so the save has to
// come first for the report to show the latest entries.
bool frmDocument::PrintResultDocument(bool preview)
{
    return printResultDocument(lDocHdrid, preview, this).ok();
}

void frmDocument::cmdSave_Click()
{
    if (checkAndSave())
        close();
}

void frmDocument::cmdPrint_Click()
{
    // A print that failed has told why; the screen stays for another try.
    if (checkAndSave() && PrintResultDocument(false))
        close();
}

void frmDocument::cmdReport_Click()
{
    if (checkAndSave() && PrintResultDocument(true))
        close();
}

// The balance is read after the save. If that read fails, the document is already stored and the
// screen stays open, so pressing the button again saves once more and retries the message.
void frmDocument::cmdSaveNext_Click()
{
    if (!checkAndSave())
        return;
    Result<double> balance =
        withData([&](QSqlDatabase db) { return ResultDocumentStore(db).balanceDue(tagOf(txtPatientName)); },
                 AfterData::LeaveOpen);
    if (!balance) {
        showMessage(balance.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    const QString name = txtPatientName->text();
    const QString text = ResultValueRules::readySmsText(name, balance.value(), loginState().gSmsSignature);
    OfferSms(name, txtcontact->text(), text, this);
    close();
}

void frmDocument::cmdCancel_Click()
{
    close();
}

// The box decides the kind: both doctor boxes share one list, and the narration is what remains.
// Without a choice, text and tag stay as they were.
void frmDocument::pickInto(QLineEdit *box)
{
    using Kind = ResultDocumentPicker::Kind;
    const Kind kind = box == txtDoctorName || box == txtDoc2 ? Kind::Doctor
                      : box == txtEmployeeName               ? Kind::Employee
                      : box == txtPatientName                ? Kind::Patient
                                                             : Kind::Narration;
    const std::optional<QStringList> chosen = ResultDocumentPicker::pick(kind, this);
    if (!chosen)
        return;
    box->setText(chosen->at(1));
    // A narration is plain text, so its id is dropped. The other kinds need the id as a tag
    // because buildNode saves that and not the name.
    if (kind != Kind::Narration)
        setTag(box, chosen->at(0).toInt());
    // setText does not raise textEdited, so the change has to be marked by hand.
    markChanged();
}

// Handles F2 without modifiers and returns true so the key goes no further. Other keys, and F2
// with Shift, Ctrl or Alt, reach the box as usual.
bool frmDocument::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2 &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            pickInto(box);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A new screen is filled before it is shown, so the first value is activated again here, once the
// grid is visible and can take the focus.
void frmDocument::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    activateGrid();
}

// Connected directly to the grid and the boxes, so the test of m_loading here covers signals
// raised while a test or document is being filled in.
void frmDocument::markChanged()
{
    if (!m_loading)
        m_dirty = true;
}

void frmDocument::activateGrid()
{
    grdFields->setFocus(Qt::OtherFocusReason);
    grdFields->activateFirstValue();
}

} // namespace orvane
