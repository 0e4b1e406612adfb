// The patient-wise result screen.
#include "frmDocument_All.h"

#include "PatientReportPrinting.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "core/ui/SmsSenderMessages.h"
#include "core/ui/frmProcess.h"
#include "masters/ui/ResultGrid.h"
#include "registration/PathologyResultStore.h"
#include "registration/ui/PatientTree.h"
#include "registration/ui/TreePrefixSearch.h"
#include "result_entry/PatientWiseRules.h"
#include "result_entry/ResultDocumentStore.h"
#include "result_entry/clsAllTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace orvane {

namespace {

// Builds a two-pane screen and runs it: a click in the patient tree reads that patient's documents
// into one grid, and the save, print and SMS commands all start from the same save of that grid.
// Loading reads everything before it touches the screen, and sets Patientid, which the report and
// SMS commands later use to query the database. Emptying the grid removes only its rows, so
// Patientid outlives it and a report run can clear the screen before it fetches its documents.
// Activating the screen refills the tree through a guarded path, and closing it asks first when
// entries are unsaved.
constexpr int HelpTopic = 1025;

// The button belongs to its parent, so nothing here has to delete it; the caller still has to lay
// it out and connect it.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &toolTip)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    return button;
}

// The hourglass for the screen and the whole program while a run lasts.
struct Hourglass
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to an object's lifetime covers every early return; the object must be a named local, since a
    // temporary would restore the cursor at once.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// One document read for the grid before anything on the screen changes.
struct FetchedDocument
{
    // Keeps the ids beside the field data, because appendBlock needs both once the reading is
    // over.
    PatientDocument document;
    clsAllTest data;
};

} // namespace

// Builds the tree pane and the result pane, puts them in a splitter and connects the signals last,
// when every widget they name exists. No patient is read here; the tree is first filled when the
// screen is shown.
frmDocument_All::frmDocument_All(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDocument_All"));
    setWindowTitle(QStringLiteral("Patient wise All Test Entries"));

    auto *left = new QWidget(this);
    tvwDocument = new PatientTree(left);
    tvwDocument->setObjectName(QStringLiteral("tvwDocument"));
    txtSearch = new QLineEdit(left);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setToolTip(QStringLiteral("Search Patient name from the displayed node."));
    Label2_0 = new QLabel(QStringLiteral("Quick &Search"), left);
    Label2_0->setObjectName(QStringLiteral("Label2_0"));
    // The buddy makes the label's Alt+S shortcut move the focus into the search box; a label can
    // not take it itself.
    Label2_0->setBuddy(txtSearch);
    Label2_0->setToolTip(txtSearch->toolTip());
    chkSort = new QCheckBox(QStringLiteral("Sort By LabNo"), left);
    chkSort->setObjectName(QStringLiteral("chkSort"));
    chkSort->setToolTip(QStringLiteral("Sort by Lab no./Patient"));
    // The tree is given the box itself, besides the order that FillTestNode passes on each refill.
    tvwDocument->setSortBox(chkSort);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *search = new QHBoxLayout;
    search->addWidget(Label2_0);
    search->addWidget(txtSearch, 1);
    leftLayout->addLayout(search);
    leftLayout->addWidget(chkSort);
    leftLayout->addWidget(tvwDocument, 1);

    auto *right = new QWidget(this);
    lblName = new QLabel(right);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setToolTip(QStringLiteral("Selected Patient Name."));
    QFont bold = lblName->font();
    bold.setBold(true);
    lblName->setFont(bold);
    LblDoctor = new QLabel(right);
    LblDoctor->setObjectName(QStringLiteral("LblDoctor"));
    LblDoctor->setToolTip(QStringLiteral("Doctor name who referred the selected patient."));
    txtcontact = new QLineEdit(right);
    txtcontact->setObjectName(QStringLiteral("txtcontact"));
    txtcontact->setToolTip(QStringLiteral("Display COntact no. of selected patient."));
    Label1 = new QLabel(QStringLiteral("Contact No : "), right);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(txtcontact);

    grdFields = new ResultGrid(right);
    grdFields->setObjectName(QStringLiteral("grdFields"));
    grdFields->setToolTip(QStringLiteral("Enter the test value."));
    // Turns off the model's marking of empty values for this screen.
    grdFields->resultModel()->setEmptyValuesMarked(false);
    using Content = ResultGridModel::Content;
    // The first four columns are the ones with headings and widths; the others have width 0 and no
    // heading. The position matters: the resize mode below names Normal Values by index 3, so a
    // column inserted before it means changing that number too.
    grdFields->setColumns({{Content::TestName, QStringLiteral("Test Name"), 22},
                           {Content::FieldName, QStringLiteral("Field Name"), 24},
                           {Content::Value, QStringLiteral("Values"), 22},
                           {Content::NormalValues, QStringLiteral("Normal Values"), 24},
                           {Content::Compulsory, QString(), 0},
                           {Content::MinValue, QString(), 0},
                           {Content::MaxValue, QString(), 0},
                           {Content::TestId, QString(), 0},
                           {Content::DocumentId, QString(), 0},
                           {Content::FieldNo, QString(), 0},
                           {Content::TestType, QString(), 0},
                           {Content::PrintFormat, QString(), 0}});
    // The last column is one of those with width 0; stretching it would give it the spare room
    // meant for the normal values.
    grdFields->horizontalHeader()->setStretchLastSection(false);
    // The normal values take the room the grid has left, so a wide window shows whole names.
    grdFields->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);

    Label2_1 = new QLabel(
        QStringLiteral("Press F11 to clear the cell content or F12 to read the cell content"), right);
    Label2_1->setObjectName(QStringLiteral("Label2_1"));
    lblPrinting = new QLabel(QStringLiteral("Please wait printing in progress .................."), right);
    lblPrinting->setObjectName(QStringLiteral("lblPrinting"));
    lblPrinting->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    // Stays hidden until reportRun shows it for a run that is not a preview.
    lblPrinting->setVisible(false);

    cmdSave = makeButton(right, "cmdSave", QStringLiteral("&Save"),
                         QStringLiteral("Click here to Save the test value of selected patient."));
    cmdCancel =
        makeButton(right, "cmdCancel", QStringLiteral("&Cancel"), QStringLiteral("Click here to Cancel."));
    LVButtonRefresh = makeButton(right, "LVButtonRefresh", QStringLiteral("&Refresh"),
                                 QStringLiteral("Click here to Refresh the form."));
    // A doubled ampersand shows as a plain one and a single one marks the shortcut, so this
    // caption reads "Save & SMS" with Alt+M.
    cmdSaveNext =
        makeButton(right, "cmdSaveNext", QStringLiteral("Save && S&MS"),
                   QStringLiteral("Click here to Save the test value and SMS to the selected patient."));
    LaVolpeButton1 = makeButton(right, "LaVolpeButton1", QStringLiteral("Save && &Print"),
                                QStringLiteral("Click here to Save the test value and print the reports."));
    LVButtonSave_Preview =
        makeButton(right, "LVButtonSave_Preview", QStringLiteral("Save && Print Previe&w"),
                   QStringLiteral("Click here to Save the test value and show the print preview."));
    cmdBioReport = makeButton(right, "cmdBioReport", QStringLiteral("Save && &Print"), QString());
    cmdBioReport->setVisible(false);
    cmdSaveNew = makeButton(right, "cmdSaveNew", QStringLiteral("Save && &New"), QString());
    cmdSaveNew->setVisible(false);
    cmdSaveNew->setEnabled(false);
    Check1 = new QCheckBox(QStringLiteral("Send SMS"), right);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setVisible(false);

    auto *heading = new QHBoxLayout;
    heading->addWidget(lblName, 1);
    heading->addWidget(LblDoctor, 1);
    heading->addWidget(Label1);
    heading->addWidget(txtcontact);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblPrinting);
    buttons->addStretch(1);
    // The order of this list is the order of the buttons from left to right.
    for (QPushButton *b : {cmdSave, cmdSaveNext, LaVolpeButton1, LVButtonSave_Preview, cmdBioReport,
                           cmdSaveNew, LVButtonRefresh, cmdCancel})
        buttons->addWidget(b);
    buttons->addWidget(Check1);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(heading);
    rightLayout->addWidget(grdFields, 1);
    rightLayout->addWidget(Label2_1);
    rightLayout->addLayout(buttons);

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    // Only the right pane has a stretch factor, so widening the window gives the extra room to the
    // grid and the tree keeps its width.
    split->setStretchFactor(1, 1);
    split->setSizes({260, 760});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);

    connect(tvwDocument, &PatientTree::NodeClick, this,
            [this](QTreeWidgetItem *node) { tvwDocument_NodeClick(node); });
    attachTreePrefixSearch(txtSearch, tvwDocument);
    // The clicked signal comes from the user alone; setting the box from code would not refill the
    // tree.
    connect(chkSort, &QCheckBox::clicked, this, &frmDocument_All::chkSort_Click);
    connect(LVButtonRefresh, &QPushButton::clicked, this, &frmDocument_All::LVButtonRefresh_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmDocument_All::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDocument_All::cmdCancel_Click);
    connect(cmdSaveNext, &QPushButton::clicked, this, &frmDocument_All::cmdSaveNext_Click);
    connect(LaVolpeButton1, &QPushButton::clicked, this, &frmDocument_All::LaVolpeButton1_Click);
    connect(LVButtonSave_Preview, &QPushButton::clicked, this, &frmDocument_All::LVButtonSave_Preview_Click);
    connect(cmdBioReport, &QPushButton::clicked, this, &frmDocument_All::cmdBioReport_Click);
    // After the last row the focus goes to Save, so entry can be finished from the keyboard.
    connect(grdFields, &ResultGrid::lastRowEntered, this,
            [this] { cmdSave->setFocus(Qt::OtherFocusReason); });

    installHelp(this, HelpTopic);
    resize(1040, 680);
}

// The widgets are children in Qt's ownership tree and are deleted with the screen.
frmDocument_All::~frmDocument_All() = default;

void frmDocument_All::FillTestNode(bool SortByLabNo)
{
    // When the box is not ticked the tree gets no order at all, not an explicit false. A failure
    // is shown here and goes no further, so callers carry on.
    if (const Result<> o = tvwDocument->FillTestNode(SortByLabNo ? std::optional<bool>(true) : std::nullopt);
        !o)
        showMessage(o.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
}

// Reads first and appends after, so a failed read adds no rows. Unlike loadPatient it neither
// clears the grid nor sets Patientid, and it hands the error back instead of showing it.
Result<> frmDocument_All::FetchTest(qint32 alTestid, qint32 lPatientId, qint32 lDocumentId)
{
    clsAllTest data;
    if (const Result<> o = data.Fetch(alTestid, lPatientId, lDocumentId); !o)
        return o;
    appendBlock(alTestid, lDocumentId, data);
    return {};
}

void frmDocument_All::appendBlock(qint32 testId, qint32 documentId, const clsAllTest &data)
{
    ResultGridModel *model = grdFields->resultModel();
    ResultGridModel::Document d;
    d.documentId = documentId;
    d.testId = testId;
    d.fields = data.Fields;
    // Test name, type and print format are taken from the first field and stand for the whole
    // block. A document without fields is still appended, with these left unset.
    if (!d.fields.isEmpty()) {
        d.testName = d.fields.first().TestCatName;
        d.testType = d.fields.first().TestType;
        d.printFormat = d.fields.first().PrintFormat;
    }
    // Holds only what the document has stored, keyed by field number. With field 1 (header id 90,
    // value "12") and field 2 (header id 0), the map is {1: "12"}, and field 2 is not passed off
    // as stored.
    QMap<int, QString> values;
    for (const clsField &f : data.Fields)
        if (f.lHeaderId != 0) // a field without its row shows its default until saved
            values.insert(f.Fieldno, f.FieldValue);
    model->appendBlankRow();
    // The values can only be set after this call, since it returns the block number they are
    // stored under.
    const int block = model->appendDocument(d);
    model->setStoredValues(block, values);
}

// Works in two halves: all reading inside withData, then all changes to the screen. Patientid
// moves only in the second half, so after a failure it still matches the rows in the grid.
bool frmDocument_All::loadPatient(qint32 patientId, const QString &nodeText)
{
    // Everything is read first, so a failing read leaves the grid as it was.
    std::optional<PatientContact> contact;
    QList<FetchedDocument> fetched;
    const Result<> read = withData([&](QSqlDatabase db) {
        PatientWiseStore store(db);
        const Result<QList<PatientDocument>> documents = store.pathologyDocuments(patientId);
        // One outcome carries the first failure through all the steps. If the second of three
        // documents fails, the third and the contact are not read and that message is the one
        // shown. The loop tests it before calling value(), so a failed list is never opened.
        Result<> outcome = documents.outcome();
        for (qsizetype i = 0; outcome && i < documents.value().size(); ++i) {
            const PatientDocument &d = documents.value().at(i);
            // The entry is appended empty and then filled in place, so the fetched fields need no
            // copy into the list.
            fetched.append({d, {}});
            outcome = fetched.last().data.Fetch(db, d.testId, patientId, d.documentId);
        }
        if (outcome) {
            Result<std::optional<PatientContact>> c = store.contact(patientId);
            outcome = c.outcome();
            if (c)
                contact = c.value();
        }
        return outcome;
    });
    if (!read) {
        showMessage(read.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return false;
    }

    ResultGridModel *model = grdFields->resultModel();
    // Clearing comes before the appending, otherwise the new blocks would follow those of the
    // previous patient.
    model->clear();
    for (const FetchedDocument &f : std::as_const(fetched))
        appendBlock(f.document.testId, f.document.documentId, f.data);
    Patientid = patientId;

    txtcontact->clear();
    // A patient without a contact record is no failure: the number stays empty, the doctor is
    // hidden and the load still returns true.
    if (const std::optional<PatientContact> &c = contact) {
        txtcontact->setText(c->telno);
        LblDoctor->setVisible(c->hasDoctor);
        LblDoctor->setText(c->hasDoctor ? c->doctorName + QLatin1Char(' ') + c->doctorTelno : QString());
    } else {
        LblDoctor->setVisible(false);
    }
    lblName->setVisible(true);
    lblName->setText(nodeText);
    activateGrid();
    return true;
}

void frmDocument_All::tvwDocument_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // An id of 0 means the node stands for no patient, so only the heading is changed.
    const qint32 id = PatientTree::patientId(node);
    if (id != 0) {
        loadPatient(id, node->text(0));
        return;
    }
    // The root keeps the rows and the patient.
    txtcontact->clear();
    LblDoctor->setVisible(false);
    lblName->setVisible(true);
    lblName->setText(node->text(0));
}

// This list decides what is written, while hasUnsavedChanges asks the model a separate question;
// the two can differ, so neither should be replaced by the other.
QList<ChangedResult> frmDocument_All::changedResults() const
{
    return PathologyResultStore::unsavedValues(*grdFields->resultModel());
}

bool frmDocument_All::hasUnsavedChanges() const
{
    return grdFields->resultModel()->hasUnsavedEntries();
}

// Shared first step of the save, report and SMS commands, which all stop when it returns false. It
// leaves the rows in place; emptying them is up to the caller.
bool frmDocument_All::SaveResultGrid()
{
    const QList<ChangedResult> changed = changedResults();
    // Nothing to write counts as success, so reports and SMS work for a patient whose values were
    // saved earlier.
    if (changed.isEmpty())
        return true;
    Result<> saved = withData([&](QSqlDatabase db) { return PatientWiseStore(db).saveValues(changed); },
                              AfterData::LeaveOpen);
    if (!saved) {
        // Nothing was written; the grid keeps every value for another try.
        showMessage(saved.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return false;
    }
    CloseDataConnection();
    // Must follow the successful write: accepting earlier would make the values of a failed save
    // look stored.
    grdFields->resultModel()->acceptValues();
    return true;
}

// Leaves Patientid, the name and the contact number alone; reportRun depends on this, as it reads
// the patient's documents after the grid is empty.
void frmDocument_All::emptyGrid()
{
    grdFields->resultModel()->clear();
}

void frmDocument_All::cmdSave_Click()
{
    // The rows go only after a successful save, so a failed one can be tried again without typing
    // the values anew.
    if (SaveResultGrid())
        emptyGrid();
}

void frmDocument_All::cmdCancel_Click()
{
    // Goes through closeEvent, so Cancel asks the same question as closing the window.
    close();
}

void frmDocument_All::chkSort_Click()
{
    FillTestNode(chkSort->isChecked());
}

void frmDocument_All::LVButtonRefresh_Click()
{
    chkSort_Click();
}

void frmDocument_All::closeEvent(QCloseEvent *event)
{
    // Any answer but Yes, including dismissing the question, keeps the screen open.
    if (hasUnsavedChanges() &&
        showMessage(QStringLiteral("The values entered are not saved. Close without saving them?"),
                    QMessageBox::Yes | QMessageBox::No, MessageIcon::Question, {},
                    this) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    event->accept();
}

bool frmDocument_All::event(QEvent *event)
{
    // The base class handles the event first, so the refill below works on a widget that has
    // already processed it.
    const bool handled = QWidget::event(event);
    // A screen inside an MDI frame follows the frame's activation signal, a free window its own
    // WindowActivate. Show can come many times, and the unique connection keeps one refill per
    // activation; Qt can check that only for a member function, not for a lambda.
    if (event->type() == QEvent::Show) {
        // Inside the main window's frame the frame is what becomes active.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            connect(frame, &QMdiSubWindow::aboutToActivate, this, &frmDocument_All::screenActivated,
                    Qt::UniqueConnection);
        screenActivated();
    } else if (event->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow *>(parentWidget())) {
        screenActivated();
    }
    return handled;
}

void frmDocument_All::screenActivated()
{
    // Filling the tree can show a message, and the change of window may activate the screen again;
    // the flag makes such a nested call return instead of starting a second refill.
    if (m_filling)
        return;
    m_filling = true;
    FillTestNode(chkSort->isChecked());
    // The headings are hidden because the refilled tree has no click behind it yet; the grid rows,
    // the contact number and Patientid stay as they were.
    lblName->setVisible(false);
    LblDoctor->setVisible(false);
    activateGrid();
    m_filling = false;
}

void frmDocument_All::activateGrid()
{
    grdFields->setFocus(Qt::OtherFocusReason);
    // The column is asked of the model, so this keeps working when the column order changes.
    grdFields->setActiveCell(0, grdFields->resultModel()->valueColumn());
}

// Saves, empties the grid, reads the patient's documents for the login's period from the database
// and passes them to the report routines. The save stands whatever happens later; false means only
// that the run did not reach its end.
bool frmDocument_All::reportRun(Run run)
{
    if (!SaveResultGrid())
        return false;
    const PatientReportRoutines &routines = patientReportRoutines();
    // Both routines are required before anything starts, so a run can not stop halfway for want of
    // one. The values are already saved here, hence the grid is emptied as after Save.
    if (!routines.document || !routines.bioChemistry) {
        emptyGrid();
        showMessage(QStringLiteral("This command is not available yet in this version."), QMessageBox::Ok,
                    MessageIcon::Information, {}, this);
        return false;
    }
    const auto progress = [this] {
        auto *window = new frmProcess(this);
        showModal(window);
        delete window;
    };
    // A preview shows the progress window while the rows are still visible and before the wait
    // cursor; Print shows it after both, and Plain shows none.
    if (run == Run::Preview)
        progress();
    else
        lblPrinting->setVisible(true);
    emptyGrid();
    Hourglass hourglass;
    if (run == Run::Print)
        progress();

    // Every return from here on goes through this, otherwise the printing label would stay on the
    // screen.
    const auto finish = [this](bool done) {
        lblPrinting->setVisible(false);
        return done;
    };
    const Result<QList<ReportRunDocument>> documents = withReportData([&](QSqlDatabase db) {
        return PatientWiseStore(db).reportRunDocuments(Patientid, loginState().gFromDate,
                                                       loginState().gToDate);
    });
    if (!documents) {
        showMessage(documents.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return finish(false);
    }

    PatientReportRequest request;
    // Preview gives preview, counted and histogram all true; Print gives false, true, true; Plain
    // gives false for all three.
    request.preview = run == Run::Preview;
    request.counted = run != Run::Plain;
    request.histogram = run != Run::Plain;
    request.parent = window();
    QList<qint32> bioChemistry;
    // With documents 11 (biochemistry), 12 (other), 13 (passed over) and 14 (biochemistry), the
    // loop reports 12 alone, and 11 and 14 go together in one call after it.
    for (const ReportRunDocument &d : documents.value()) {
        if (d.passedOver())
            continue;
        if (d.isBioChemistry()) {
            bioChemistry.append(d.documentId); // on one report after the others
            continue;
        }
        // The routine has told the user why it stopped; the documents after it are left.
        if (!routines.document(d.documentId, d.printFormat, request))
            return finish(false);
        // Lets the windows repaint between documents. User input is handled here too, but a click
        // that changes Patientid does not alter this run, which works from the list already read.
        QApplication::processEvents();
    }
    // Comes last, so a document routine that stopped the run also leaves the biochemistry report
    // undone.
    if (!bioChemistry.isEmpty() && !routines.bioChemistry(bioChemistry, request))
        return finish(false);
    return finish(true);
}

void frmDocument_All::LaVolpeButton1_Click()
{
    reportRun(Run::Print);
}

void frmDocument_All::LVButtonSave_Preview_Click()
{
    reportRun(Run::Preview);
}

void frmDocument_All::cmdBioReport_Click()
{
    // The result is dropped, as in the other two report commands, because there is nothing left to
    // do after a stopped run.
    reportRun(Run::Plain);
}

void frmDocument_All::cmdSaveNext_Click()
{
    if (!SaveResultGrid())
        return;
    // Starts as a success, so when the contact read fails and the balance is never asked for, the
    // check below reports the contact's message. The lambda can return only one result, so the
    // balance leaves through this variable.
    Result<double> due = 0.0;
    const Result<std::optional<PatientContact>> contact = withData([&](QSqlDatabase db) {
        Result<std::optional<PatientContact>> found = PatientWiseStore(db).contact(Patientid);
        if (found)
            due = ResultDocumentStore(db).balanceDue(Patientid);
        return found;
    });
    if (!contact || !due) {
        showMessage(contact ? due.message() : contact.message(), QMessageBox::Ok, MessageIcon::None, {},
                    this);
        return;
    }
    // The read worked but found nobody, as when no patient has been clicked yet. The rows stay in
    // the grid.
    if (!contact.value()) {
        showMessage(QStringLiteral("Select a patient first"), QMessageBox::Ok, MessageIcon::Information, {},
                    this);
        return;
    }
    // Greeted by the stored name, whatever the tree shows.
    const QString name = contact.value()->name;
    const QString text = PatientWiseRules::readySmsText(name, due.value(), loginState().gSmsSignature);
    // The number comes from the box, so a correction typed there is used for this message. The
    // grid is emptied afterwards whatever came of the offer.
    OfferSms(name, txtcontact->text(), text, this);
    emptyGrid();
}

} // namespace orvane
