// The rich-text result screen.
#include "frmXDocument.h"

#include "CollectionCentreList.h"
#include "PatientHeaderLayout.h"
#include "ResultDocumentPicker.h"
#include "ResultDocumentPrinting.h"
#include "frmDocument.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/ScreenRegistry.h"
#include "core/ui/Seams.h"
#include "core/ui/SmsSenderMessages.h"
#include "masters/CatalogueNumbers.h"
#include "masters/FormulaEvaluator.h"
#include "masters/ui/RichTextBox.h"
#include "masters/ui/RichTextEditor.h"
#include "masters/ui/SpellCheckInPlace.h"
#include "result_entry/ResultDocumentStore.h"
#include "result_entry/ResultValueRules.h"
#include "result_entry/RichTextDocumentStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace orvane {

namespace {

QLineEdit *makeBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Starts at today's date, so a new document has valid dates before the user touches them. FillForm
// replaces them for a stored one.
QDateEdit *makeDate(QWidget *parent, const char *name)
{
    auto *box = new QDateEdit(parent);
    box->setObjectName(QLatin1String(name));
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

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // This screen is a plain QWidget, where push buttons do not default to autoDefault. With it
    // set, Enter presses the button that has the focus.
    button->setAutoDefault(true);
    return button;
}

} // namespace

// Builds an empty screen: header boxes, editor, buttons and their connections. No test or document
// is loaded here and AddEditFlag stays None; openDocument does the loading through FetchTest,
// FillFormatType and FillForm.
frmXDocument::frmXDocument(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmXDocument"));
    setWindowTitle(QStringLiteral("Documents"));

    lblname = new QLabel(QStringLiteral("#"), this);
    lblname->setObjectName(QStringLiteral("lblname"));
    lblname->setToolTip(QStringLiteral("Test name."));
    setHeadingFont(lblname, 1.25);
    cboFormat = new QComboBox(this);
    cboFormat->setObjectName(QStringLiteral("cboFormat"));
    cboFormat->setToolTip(QStringLiteral("Select format."));

    fraPatient = new QGroupBox(QStringLiteral("Patient Details"), this);
    fraPatient->setObjectName(QStringLiteral("fraPatient"));
    txtPatientName = makeBox(fraPatient, "txtPatientName");
    txtAge = makeBox(fraPatient, "txtAge");
    cboGender = new QComboBox(fraPatient);
    cboGender->setObjectName(QStringLiteral("cboGender"));
    cboGender->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    // Adding items to an empty combo selects the first one. Going back to -1 makes the user
    // choose, and checksPass refuses a save until that is done.
    cboGender->setCurrentIndex(-1);
    txtcontact = makeBox(fraPatient, "txtcontact");
    txtLabno = makeBox(fraPatient, "txtLabno");
    dtpDate = makeDate(fraPatient, "dtpDate");
    dtpSampleDate = makeDate(fraPatient, "dtpSampleDate");
    cboCollectionCenter = new QComboBox(fraPatient);
    cboCollectionCenter->setObjectName(QStringLiteral("cboCollectionCenter"));
    txtDoctorName = makeBox(fraPatient, "txtDoctorName");
    txtDoc2 = makeBox(fraPatient, "txtDoc2");
    txtEmployeeName = makeBox(fraPatient, "txtEmployeeName");
    txtDescription = makeBox(fraPatient, "txtDescription");
    txtRate = makeBox(fraPatient, "txtRate");
    installNumericKeyFilter(txtRate);
    chkCommission = new QCheckBox(QStringLiteral("Commission ?"), fraPatient);
    chkCommission->setObjectName(QStringLiteral("chkCommission"));
    chkMarkComplete = new QCheckBox(QStringLiteral("Mark Complete"), fraPatient);
    chkMarkComplete->setObjectName(QStringLiteral("chkMarkComplete"));
    Check1 = new QCheckBox(QStringLiteral("Send SMS"), fraPatient);
    Check1->setObjectName(QStringLiteral("Check1"));
    fraHospitalDetails = new QGroupBox(QStringLiteral("Hospitalization Details"), fraPatient);
    fraHospitalDetails->setObjectName(QStringLiteral("fraHospitalDetails"));
    cboOpdIpd = new QComboBox(fraHospitalDetails);
    cboOpdIpd->setObjectName(QStringLiteral("cboOpdIpd"));
    cboOpdIpd->addItems({QStringLiteral("OPD"), QStringLiteral("IPD")});
    // Nothing chosen is a valid state here: SaveDocument then stores an empty hospital type.
    cboOpdIpd->setCurrentIndex(-1);
    txtWardNo = makeBox(fraHospitalDetails, "txtWardNo");
    auto *hospital = new QHBoxLayout(fraHospitalDetails);
    hospital->addWidget(makeLabel(fraHospitalDetails, QStringLiteral("OPD / IPD"), cboOpdIpd));
    hospital->addWidget(cboOpdIpd);
    hospital->addWidget(makeLabel(fraHospitalDetails, QStringLiteral("Ward No"), txtWardNo));
    hospital->addWidget(txtWardNo);

    QGridLayout *patient = layOutPatientHeader(fraPatient, *this, QStringLiteral("Description"));
    patient->addWidget(fraHospitalDetails, 4, 0, 1, 6);
    patient->addWidget(Check1, 4, 6);

    m_editor = new RichTextEditor(QStringLiteral("txtTest"), this);
    // The editor calls back into the screen for its spell check, because the check's state, such
    // as SpellCheck and NewText, is kept here.
    m_editor->spellCheck = [this] { spellCheckText(); };
    // Both pointers refer to widgets that belong to m_editor; they are shortcuts for this class
    // and its callers.
    tbToolbar = m_editor->tbToolbar;
    txtTest = m_editor->txtText;
    const QFont times(QStringLiteral("Times New Roman"), 12);
    txtTest->document()->setDefaultFont(times);
    txtTest->setFont(times);

    cmdFont = makeButton(this, "cmdFont", QStringLiteral("&Font"));
    cmdSave = makeButton(this, "cmdSave", QStringLiteral("&Save"));
    cmdSaveNew = makeButton(this, "cmdSaveNew", QStringLiteral("Save && S&MS"));
    cmdPrint = makeButton(this, "cmdPrint", QStringLiteral("Save && &Print"));
    cmdReport = makeButton(this, "cmdReport", QStringLiteral("Save && Print Previe&w"));
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("&Cancel"));

    auto *top = new QHBoxLayout;
    top->addWidget(lblname, 1);
    top->addWidget(makeLabel(this, QStringLiteral("Select Format :"), cboFormat));
    top->addWidget(cboFormat);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdFont);
    buttons->addStretch(1);
    for (QPushButton *b : {cmdSave, cmdSaveNew, cmdPrint, cmdReport, cmdCancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fraPatient);
    layout->addWidget(m_editor, 1);
    layout->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, &frmXDocument::cmdSave_Click);
    connect(cmdSaveNew, &QPushButton::clicked, this, &frmXDocument::cmdSaveNew_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmXDocument::cmdPrint_Click);
    connect(cmdReport, &QPushButton::clicked, this, &frmXDocument::cmdReport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmXDocument::cmdCancel_Click);
    connect(cmdFont, &QPushButton::clicked, this, &frmXDocument::cmdFont_Click);
    // activated fires only for a choice made by the user, so filling the list or resetting its
    // index in FillFormatType does not overwrite the text. It also fires when the same entry is
    // chosen again, which loads that format afresh.
    connect(cboFormat, &QComboBox::activated, this, &frmXDocument::cboFormat_Click);
    // These are the boxes where F2 opens a picker. pickInto treats each one except txtTest as a
    // QLineEdit, so a box of another type can not simply be added to this list.
    for (QWidget *box : {static_cast<QWidget *>(txtDoctorName), static_cast<QWidget *>(txtDoc2),
                         static_cast<QWidget *>(txtEmployeeName), static_cast<QWidget *>(txtPatientName),
                         static_cast<QWidget *>(txtDescription), static_cast<QWidget *>(txtTest)})
        box->installEventFilter(this);

    setTabOrderByLayout(this);
    setEnterAndEscapeButtons(this, nullptr, cmdCancel);
    resize(1120, 720); // the toolbar's working buttons all in view

    // A constructor can not return a failure, so it is only shown. If the list stays empty, no
    // centre can be chosen and checksPass stops each save.
    if (const Result<> o = fillCollectionCentres(cboCollectionCenter); !o)
        showMessage(o.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
}

// Each step runs only if the one before succeeded. FillForm has to come after FetchTest: it
// replaces the test's standard rate and default text with the stored ones and adds the profile to
// the name that FetchTest put in lblname.
frmXDocument *frmXDocument::openDocument(qint32 testId, qint32 documentId, QWidget *parent)
{
    auto *screen = new frmXDocument(parent);
    Result<> o = screen->FetchTest(testId);
    if (o)
        o = screen->FillFormatType(testId);
    if (o && documentId != 0)
        o = screen->FillForm(documentId);
    if (!o) {
        // The message gets the caller's parent, not the screen, because the screen is deleted
        // next.
        showMessage(o.message(), QMessageBox::Ok, MessageIcon::None, {}, parent);
        delete screen;
        return nullptr;
    }
    // Set only after the loading succeeded. FillForm sets the flag itself for a stored document,
    // so both ways leave here with a mode that a save accepts.
    if (documentId == 0)
        screen->AddEditFlag = RichTextSave::NewDocument;
    return screen;
}

QAction *frmXDocument::button(const QString &key) const
{
    return m_editor->button(key);
}

// Loads the test's name, rate and default text as the starting point of a document. The members
// and boxes are touched only after the read succeeded. TestCatid, set here, is what SaveDocument
// and cboFormat_Click use as the test.
Result<> frmXDocument::FetchTest(qint32 testId)
{
    Result<RichTextTest> test =
        withData([&](QSqlDatabase db) { return RichTextDocumentStore(db).fetchTest(testId); });
    if (!test)
        return test.outcome();
    TestCatid = test.value().testId;
    lblname->setText(test.value().name);
    txtRate->setText(CatalogueNumbers::generalText(test.value().rate));
    txtTest->setRichText(test.value().defaultText);
    return {};
}

Result<> frmXDocument::FillFormatType(qint32 testId)
{
    Result<QList<RichTextFormat>> formats =
        withData([&](QSqlDatabase db) { return RichTextDocumentStore(db).formats(testId); });
    if (!formats)
        return formats.outcome();
    cboFormat->clear();
    // Default must stay the first entry: cboFormat_Click knows it by its position and does not
    // read the 1 stored with it. The other entries carry their serial number as data.
    cboFormat->addItem(QStringLiteral("Default"), 1);
    for (const RichTextFormat &f : formats.value())
        cboFormat->addItem(f.name, f.serialNo);
    // No format is shown as chosen, since the text on the screen came from the test or the
    // document and not from this list.
    cboFormat->setCurrentIndex(-1);
    return {};
}

// Shows a stored document over what FetchTest loaded. The mode and the id change only once the
// document has been read, so a failed read does not turn the screen into an edit of it.
Result<> frmXDocument::FillForm(qint32 documentId)
{
    Result<RichTextDocument> document =
        withData([&](QSqlDatabase db) { return RichTextDocumentStore(db).fetchDocument(documentId); });
    if (!document)
        return document.outcome();
    AddEditFlag = RichTextSave::ExistingDocument;
    lDocHdrid = documentId;
    const ResultDocumentHeader &h = document.value().header;
    txtPatientName->setText(h.patientName);
    txtDoctorName->setText(h.doctorName);
    txtEmployeeName->setText(h.employeeName);
    txtDescription->setText(h.description);
    // A gender that is neither is left unchosen, so that the save asks for it.
    const QString sex = h.sex.trimmed();
    cboGender->setCurrentIndex(sex.compare(QLatin1String("male"), Qt::CaseInsensitive) == 0     ? 0
                               : sex.compare(QLatin1String("female"), Qt::CaseInsensitive) == 0 ? 1
                                                                                                : -1);
    dtpDate->setDate(h.date.isValid() ? h.date : Clock::today());
    // The boxes show names, while the ids travel as tags on the same boxes. SaveDocument takes the
    // patient, doctors and employee from these tags, so each name filled in by code needs its tag
    // set as well.
    frmDocument::setTag(txtPatientName, h.patientId);
    frmDocument::setTag(txtDoctorName, h.doctorId);
    frmDocument::setTag(txtEmployeeName, h.employeeId);
    txtAge->setText(h.age);
    SelectComboItem(cboCollectionCenter, h.centreId.value_or(0));
    // A document without a centre must show none, whatever the selection of 0 above has left. The
    // user then has to choose one before saving.
    if (!h.centreId)
        cboCollectionCenter->setCurrentIndex(-1);
    txtRate->setText(FormulaEvaluator::formatTwoDecimals(h.rate));
    frmDocument::setTag(txtDoc2, h.doctor2Id);
    txtDoc2->setText(h.doctor2Name);
    txtcontact->setText(h.patientTelno);
    txtLabno->setText(h.labNo);
    txtWardNo->setText(h.wardNo);
    // The match ignores case, and a text that is not in the list gives -1, nothing chosen. An
    // empty type leaves the combo as it is, which on a fresh screen is also -1.
    if (!h.hospType.isEmpty())
        cboOpdIpd->setCurrentIndex(cboOpdIpd->findText(h.hospType, Qt::MatchFixedString));
    // Falls back to the document date, so dtpDate must already be filled at this point.
    dtpSampleDate->setDate(h.sampleDate.isValid() ? h.sampleDate : dtpDate->date());
    chkCommission->setChecked(h.commission);
    chkMarkComplete->setChecked(h.markComplete);
    // A test "Chest" in a profile "Trauma" reads "Chest [ Trauma ]". The text is appended, so a
    // second FillForm without a new FetchTest would add the profile twice.
    if (h.profileId > 0)
        lblname->setText(lblname->text() + QStringLiteral(" [ ") + h.profileName + QStringLiteral(" ]"));
    txtTest->setRichText(document.value().text);
    return {};
}

// Checks gender first, then centre, and stops at the first failure, so the user sees one message
// at a time. SaveDocument does not check these itself; its callers must run this first.
bool frmXDocument::checksPass()
{
    if (cboGender->currentIndex() < 0) {
        showMessage(QStringLiteral("Select gender"), QMessageBox::Ok, MessageIcon::Information, {}, this);
        return false;
    }
    if (cboCollectionCenter->currentIndex() < 0) {
        showMessage(QStringLiteral("Select Collection Center "), QMessageBox::Ok, MessageIcon::None, {},
                    this);
        return false;
    }
    return true;
}

// Collects the boxes into one record and hands it to the store. The mode and lDocHdrid decide
// whether a new document is made or the open one is changed.
bool frmXDocument::SaveDocument()
{
    RichTextSave d;
    d.mode = AddEditFlag;
    d.documentId = lDocHdrid;
    d.testId = TestCatid;
    d.patientId = frmDocument::tagOf(txtPatientName);
    d.doctorId = frmDocument::tagOf(txtDoctorName);
    d.doctor2Id = frmDocument::tagOf(txtDoc2);
    d.employeeId = frmDocument::tagOf(txtEmployeeName);
    // The box holds free text and the record a whole number, so the value is rounded to the
    // nearest one: 12.6 is saved as 13.
    d.labNo = qint32(std::lround(CatalogueNumbers::numericValue(txtLabno->text())));
    d.description = txtDescription->text();
    d.date = dtpDate->date();
    d.sampleDate = dtpSampleDate->date();
    d.sex = cboGender->currentText();
    d.age = txtAge->text();
    // centreId stays unset when no centre is chosen, which keeps "none" apart from a centre with a
    // number of its own.
    if (cboCollectionCenter->currentIndex() >= 0)
        d.centreId = cboCollectionCenter->currentData().toInt();
    d.rate = CatalogueNumbers::numericValue(txtRate->text());
    d.commission = chkCommission->isChecked();
    d.markComplete = chkMarkComplete->isChecked();
    d.wardNo = txtWardNo->text();
    d.hospType = cboOpdIpd->currentIndex() < 0 ? QString() : cboOpdIpd->currentText();
    d.text = txtTest->richText();
    Result<qint32> saved = withData([&](QSqlDatabase db) { return RichTextDocumentStore(db).save(d); });
    if (!saved) {
        // A new document stays new, with the id it had: nothing of the attempt remains.
        showMessage(saved.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return false;
    }
    // From here on the screen edits the document just saved. When it stays open, for example after
    // a failed print, the next save changes this document instead of adding a second one.
    lDocHdrid = saved.value();
    AddEditFlag = RichTextSave::ExistingDocument;
    return true;
}

// Shared by Save, Print and Preview. The result tells only whether the document was saved;
// refusing the SMS, or a failure to send it, does not change it. cmdSaveNew_Click does not come
// through here because it always sends its own message.
bool frmXDocument::saveAndOffer()
{
    if (!checksPass() || !SaveDocument())
        return false;
    if (Check1->isChecked())
        offerXraySms();
    return true;
}

// Asks first; any answer but Yes sends nothing, and the document is already saved by then. The
// message is made of the greeting with the patient's name, the fixed sentence and the signature of
// the login, each on its own line.
void frmXDocument::offerXraySms()
{
    const QString name = txtPatientName->text();
    const QString crlf = QStringLiteral("\r\n");
    if (showMessage(QStringLiteral("Record Saved Successfully!") + crlf +
                        QStringLiteral("Do you want to SMS to ") + name,
                    QMessageBox::Yes | QMessageBox::No, MessageIcon::None, {}, this) != QMessageBox::Yes)
        return;
    openSmsWindow(QStringLiteral("Dear ") + name + QLatin1Char(',') + crlf +
                  QStringLiteral("Your X-Ray test(s) are ready. Please collect the report(s)asap.") + crlf +
                  loginState().gSmsSignature);
}

// Both SMS routes end here. The number is taken from txtcontact as it stands now, so a number the
// user has just corrected is the one used.
void frmXDocument::openSmsWindow(const QString &text)
{
    // The one-SMS window lets the user change and send; until it is there the message goes
    // straight to the gateway.
    if (isScreenAvailable(QStringLiteral("frmSMSMain"))) {
        const QVariantMap boxes{{QStringLiteral("lblname"), txtPatientName->text()},
                                {QStringLiteral("txtNumero"), txtcontact->text()},
                                {QStringLiteral("txtMessaggio"), text}};
        openScreen(QStringLiteral("frmSMSMain"), ShowMode::Modal, this, boxes);
    } else {
        SendSmsAndTell(txtcontact->text(), text).ignore(); // the outcome has been shown
    }
}

void frmXDocument::cmdSave_Click()
{
    if (saveAndOffer())
        close();
}

// Saves and then always prepares the ready message, with the patient's balance in it, whether or
// not Check1 is ticked. If the balance can not be read the document is saved all the same; the
// screen stays open, and another click saves the same document again and retries the message.
void frmXDocument::cmdSaveNew_Click()
{
    if (!checksPass() || !SaveDocument())
        return;
    Result<double> balance = withData([&](QSqlDatabase db) {
        return ResultDocumentStore(db).balanceDue(frmDocument::tagOf(txtPatientName));
    });
    if (!balance) {
        showMessage(balance.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    openSmsWindow(
        ResultValueRules::readySmsText(txtPatientName->text(), balance.value(), loginState().gSmsSignature));
    close();
}

// True prints and false shows the preview, while printResultDocument takes the opposite flag,
// hence the negation. It works from lDocHdrid, so the document must have been saved; unsaved
// changes on the screen would not be in the output.
bool frmXDocument::PrintDocument(bool print)
{
    return printResultDocument(lDocHdrid, !print, this).ok();
}

void frmXDocument::cmdPrint_Click()
{
    // Only a saved document is printed; a print that failed leaves the screen for another try.
    if (saveAndOffer() && PrintDocument(true))
        close();
}

void frmXDocument::cmdReport_Click()
{
    if (saveAndOffer() && PrintDocument(false))
        close();
}

void frmXDocument::cmdCancel_Click()
{
    close();
}

// Replaces the whole text with the chosen format; what was typed before is not kept. When the
// format can not be read, the text stays as it was.
void frmXDocument::cboFormat_Click()
{
    const int entry = cboFormat->currentIndex();
    if (TestCatid == 0 || entry < 0)
        return;
    // The first entry asks for serial number 0, the others for the number stored with them: an
    // entry added with serial number 4 asks for 4.
    const qint32 serialNo = entry == 0 ? 0 : cboFormat->itemData(entry).toInt();
    Result<QString> text =
        withData([&](QSqlDatabase db) { return RichTextDocumentStore(db).formatText(TestCatid, serialNo); });
    if (!text) {
        showMessage(text.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    txtTest->setRichText(text.value());
}

void frmXDocument::cmdFont_Click()
{
    m_editor->chooseFont();
}

// Hands the check over as a callback that tells whether it ran to its end. The text SpellChecker
// returns is not needed here, because the corrections have already been made in txtTest.
void frmXDocument::spellCheckText()
{
    askAndSpellCheck(
        txtTest, QStringLiteral("Riruve Verave Zoru Spell Checker"),
        [this] {
            SpellChecker(txtTest->toPlainText());
            return m_spellCompleted;
        },
        this);
}

QString frmXDocument::SpellChecker(const QString &text)
{
    // Cleared first, so that a check broken off now is not reported as complete because of an
    // earlier one. NewText changes only on completion and otherwise keeps the previous result.
    m_spellCompleted = false;
    const std::optional<QString> checked = spellCheckInPlace(txtTest, SpellCheck, this);
    if (!checked)
        return text;
    NewText = *checked;
    m_spellCompleted = true;
    return NewText;
}

void frmXDocument::tbToolbar_ButtonClick(const QString &key)
{
    m_editor->run(key);
}

// Opens the picker that fits the box and puts the choice into it. The picker's list holds the id
// first and the text second. When nothing is chosen, both the text and the tag stay as they were.
void frmXDocument::pickInto(QWidget *box)
{
    using Kind = ResultDocumentPicker::Kind;
    // The two boxes not named here, txtDescription and txtTest, get the narration picker.
    const Kind kind = box == txtDoctorName || box == txtDoc2 ? Kind::Doctor
                      : box == txtEmployeeName               ? Kind::Employee
                      : box == txtPatientName                ? Kind::Patient
                                                             : Kind::Narration;
    const std::optional<QStringList> chosen = ResultDocumentPicker::pick(kind, this);
    if (!chosen)
        return;
    if (box == txtTest) {
        // Inserted at the cursor, replacing only a selection, so the rest of the report and its
        // formatting stay.
        txtTest->textCursor().insertText(chosen->at(1));
        return;
    }
    // The cast relies on the list in the constructor: the other boxes with this filter are all
    // QLineEdits, and txtTest has already returned above.
    auto *line = static_cast<QLineEdit *>(box);
    line->setText(chosen->at(1));
    // Doctors, employees and patients are saved by id, so the tag must change together with the
    // name: a choice with id 7 leaves 7 as the tag. A narration is saved as plain text and has no
    // id to keep.
    if (kind != Kind::Narration)
        frmDocument::setTag(line, chosen->at(0).toInt());
}

// Turns a plain F2 in one of the watched boxes into a pick. The event type is tested before the
// cast to QKeyEvent, which is valid for key events only. F2 with Shift, Ctrl or Alt passes through
// to the box.
bool frmXDocument::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2 &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        if (auto *box = qobject_cast<QWidget *>(watched)) {
            pickInto(box);
            // The key counts as handled, so the box itself does not see it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane
