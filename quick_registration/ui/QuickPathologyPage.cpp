// The pathology page of the quick window.
#include "QuickPathologyPage.h"

#include "QuickReportPrinting.h"
#include "registration/ui/PatientTree.h"
#include "registration/ui/TreePrefixSearch.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/Seams.h"
#include "core/ui/SmsSenderMessages.h"
#include "core/ui/frmProcess.h"
#include "masters/FormulaEvaluator.h"
#include "masters/ui/ResultGrid.h"
#include "registration/PathologyResultStore.h"
#include "registration/RegistrationStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSizePolicy>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Lets a user pick a patient in a tree, edit that patient's pathology results in a grid, then save
// them, print them or text a ready notice. Choosing a node loads the documents and the contact
// from the database. m_patientId is set once the grid is filled and goes back to 0 whenever the
// grid is emptied, so it ties the grid to its patient. The save, SMS and print commands run
// SavePathologyValues first and go on only when it returns true. The SMS and print commands must
// read m_patientId before emptyGrid resets it, which fixes the order of their steps.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &tip)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // Outside a QDialog a push button is not auto-default unless told so; with it, Enter clicks
    // the button that has the focus.
    b->setAutoDefault(true);
    return b;
}

void showFailure(const QString &message, QWidget *parent)
{
    showMessage(message, QMessageBox::Ok, MessageIcon::Critical, {}, parent);
}

// The hourglass for as long as the object lives.
struct WaitCursor
{
    // Qt keeps override cursors on a stack, so each push needs exactly one pop; the destructor
    // gives it on every way out of the scope.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Builds the widgets first, then the layouts, and connects the signals last, so no handler can run
// while a widget it uses is still null.
QuickPathologyPage::QuickPathologyPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FramePathalogyTest"));

    tvwDocument = new PatientTree(this);
    tvwDocument->setDocuments(PatientTreeDocuments::Pathology);
    chkSort = new QCheckBox(QStringLiteral("Sort By LabNo"), this);
    chkSort->setObjectName(QStringLiteral("chkSort"));
    chkSort->setToolTip(QStringLiteral("Sort by Lab no./Patient name."));
    tvwDocument->setSortBox(chkSort);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setToolTip(QStringLiteral("Search by patient name."));
    auto *searchLabel = new QLabel(QStringLiteral("Quick &Search"), this);
    searchLabel->setBuddy(txtSearch);
    // Ties the search box to the tree, so both must exist by now; the page itself has no handler
    // for the typed text.
    attachTreePrefixSearch(txtSearch, tvwDocument);

    lblname = new QLabel(this);
    lblname->setObjectName(QStringLiteral("lblname"));
    lblname->setToolTip(QStringLiteral("Selected patient name."));
    QFont bold = lblname->font();
    bold.setBold(true);
    lblname->setFont(bold);
    LblDoctor = new QLabel(this);
    LblDoctor->setObjectName(QStringLiteral("LblDoctor"));
    LblDoctor->setToolTip(QStringLiteral("Doctor name who referred the selected patient."));
    // A long name or doctor shows as much as fits; it never widens the page past the patient tree's share.
    for (QLabel *label : {lblname, LblDoctor})
        label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    txtcontact = new QLineEdit(this);
    txtcontact->setObjectName(QStringLiteral("txtcontact"));
    txtcontact->setToolTip(QStringLiteral("Contact number of selected patient."));
    auto *contactLabel = new QLabel(QStringLiteral("Contact No : "), this);

    grdFields = new ResultGrid(this);
    grdFields->setObjectName(QStringLiteral("grdFields"));
    using C = ResultGridModel::Content;
    // The order must match enum Column, because the page addresses cells by those numbers:
    // ValueColumn is 2, the third entry here. The entries with an empty title and width 0 are the
    // hidden ones.
    grdFields->setColumns({{C::TestName, QStringLiteral("Test Name"), 22},
                           {C::FieldName, QStringLiteral("Field Name"), 24},
                           {C::Value, QStringLiteral("Values"), 20},
                           {C::NormalValues, QStringLiteral("Normal Values"), 22},
                           {C::Compulsory, {}, 0},
                           {C::MinValue, {}, 0},
                           {C::MaxValue, {}, 0},
                           {C::TestId, {}, 0},
                           {C::DocumentId, {}, 0},
                           {C::FieldNo, {}, 0},
                           {C::TestType, {}, 0},
                           {C::PrintFormat, {}, 0}});
    // The normal values take the room the grid has left.
    grdFields->horizontalHeader()->setSectionResizeMode(NormalValuesColumn, QHeaderView::Stretch);
    lblKeys = new QLabel(
        QStringLiteral("Press F11 to clear the cell content or F12 to read the cell content"), this);

    LVButtonSave = makeButton(this, "LVButtonSave", QStringLiteral("&Save"),
                              QStringLiteral("Save the entered data of selected patient."));
    cmdSaveNext = makeButton(this, "cmdSaveNext", QStringLiteral("Save && S&MS"),
                             QStringLiteral("Save the entered data and send SMS to selected patient."));
    LVButtonSave_Print =
        makeButton(this, "LVButtonSave_Print", QStringLiteral("Save && &Print"),
                   QStringLiteral("Save the entered data and print report of selected patient."));
    LVButtonSave_Preview = makeButton(this, "LVButtonSave_Preview", QStringLiteral("Save && Print Previe&w"),
                                      QStringLiteral("Save the entered data and show print preview."));
    cmdRefresh =
        makeButton(this, "cmdRefresh", QStringLiteral("&Refresh"), QStringLiteral("Refresh the data."));
    LaVolpeButton2 = makeButton(this, "LaVolpeButton2", QStringLiteral("&Cancel"), QString());
    lblPrinting = new QLabel(QStringLiteral("Please wait processing your request .................."), this);
    lblPrinting->setObjectName(QStringLiteral("lblPrinting"));
    lblPrinting->hide();

    auto *left = new QVBoxLayout;
    left->addWidget(tvwDocument, 1);
    left->addWidget(chkSort);
    auto *search = new QHBoxLayout;
    search->addWidget(searchLabel);
    search->addWidget(txtSearch, 1);
    left->addLayout(search);

    auto *patient = new QHBoxLayout;
    patient->addWidget(lblname, 1);
    patient->addWidget(LblDoctor, 1);
    patient->addWidget(contactLabel);
    patient->addWidget(txtcontact);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblPrinting, 1);
    for (QPushButton *b :
         {LVButtonSave, cmdSaveNext, LVButtonSave_Print, LVButtonSave_Preview, cmdRefresh, LaVolpeButton2})
        buttons->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addLayout(patient);
    right->addWidget(grdFields, 1);
    right->addWidget(lblKeys);
    right->addLayout(buttons);

    auto *page = new QHBoxLayout(this);
    // Stretch 1 against 3 gives the tree side about a quarter of the width and the grid side the
    // rest.
    page->addLayout(left, 1);
    page->addLayout(right, 3);

    connect(tvwDocument, &PatientTree::NodeClick, this, &QuickPathologyPage::tvwDocument_NodeClick);
    connect(chkSort, &QCheckBox::clicked, this, &QuickPathologyPage::chkSort_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &QuickPathologyPage::cmdRefresh_Click);
    connect(LVButtonSave, &QPushButton::clicked, this, &QuickPathologyPage::LVButtonSave_Click);
    connect(cmdSaveNext, &QPushButton::clicked, this, &QuickPathologyPage::cmdSaveNext_Click);
    connect(LVButtonSave_Print, &QPushButton::clicked, this, &QuickPathologyPage::LVButtonSave_Print_Click);
    connect(LVButtonSave_Preview, &QPushButton::clicked, this,
            &QuickPathologyPage::LVButtonSave_Preview_Click);
    // Leaving the last row moves the focus to Save, where Enter then clicks it, so results can be
    // typed and saved without the mouse.
    connect(grdFields, &ResultGrid::lastRowEntered, LVButtonSave, [this] { LVButtonSave->setFocus(); });
}

// Sets the grid, the four saving buttons and the flag together. The flag is needed besides the
// disabled buttons because the click handlers are public and can be called directly;
// SavePathologyValues tests it. Refresh and the tree stay usable for reading.
void QuickPathologyPage::setResultEntryAllowed(bool allowed)
{
    m_resultEntryAllowed = allowed;
    grdFields->setReadOnly(!allowed);
    for (QPushButton *b : {LVButtonSave, cmdSaveNext, LVButtonSave_Print, LVButtonSave_Preview})
        b->setEnabled(allowed);
}

int QuickPathologyPage::gridRowCount() const
{
    return grdFields->resultModel()->rowCount();
}

// Rows and patient id are dropped together, so an empty grid never claims a patient. The name and
// the contact number stay; clearPatient removes those as well.
void QuickPathologyPage::emptyGrid()
{
    grdFields->resultModel()->clear();
    m_patientId = 0;
}

void QuickPathologyPage::clearPatient()
{
    emptyGrid();
    strPatientName.clear();
    txtcontact->clear();
    hidePatientLabels();
}

bool QuickPathologyPage::hasUnsavedValues() const
{
    // A value still in an open cell editor is not in the model yet, so it is committed before the
    // model is asked for its unsaved rows.
    grdFields->commitOpenEditor();
    return !grdFields->resultModel()->unsavedRows().isEmpty();
}

void QuickPathologyPage::hidePatientLabels()
{
    LblDoctor->hide();
    lblname->hide();
}

void QuickPathologyPage::FillPathologyTree(std::optional<bool> sortByLabNo)
{
    if (Result<> o = tvwDocument->FillTestNode(sortByLabNo); !o)
        showFailure(o.message(), this);
}

// Builds the grid as one blank row plus one block per document. With two documents of 3 and 2 rows
// the model gets 1 + 3 + 1 + 2 = 7 rows, and the first result row is row 1.
bool QuickPathologyPage::FillPathologyGrid(qint32 patientId)
{
    // Emptied before the read, so a failure cannot leave the former patient's rows on view under
    // the new choice.
    emptyGrid();
    ResultGridModel *model = grdFields->resultModel();
    Result<QList<PathologyDocument>> documents =
        withData([&](QSqlDatabase db) { return PathologyResultStore(db).documentsOf(patientId); },
                 AfterData::LeaveOpen);
    if (!documents) {
        showFailure(documents.message(), this);
        return false;
    }
    for (const PathologyDocument &d : documents.value()) {
        // After the loop this holds the id of the last document read.
        lngDocumentId = d.documentId;
        model->appendBlankRow();
        const int block = model->appendDocument(ResultGridModel::Document::of(d.test, d.documentId));
        // The block number returned by appendDocument says which rows these stored values belong
        // to, so the block has to be appended first.
        model->setStoredValues(block, d.values);
    }
    // Set only here, after every block is in, because emptyGrid put it to 0 at the start; a failed
    // read therefore leaves no patient. A patient without documents is still recorded, with an
    // empty grid.
    m_patientId = patientId;
    return true;
}

// Swaps the grid, the contact and the labels over to the clicked node. A node with patient id 0
// stands for no patient and just empties the grid; a null node changes nothing.
void QuickPathologyPage::tvwDocument_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Asked before anything is cleared, so a refusal leaves grid, name and contact as they were.
    // It also runs for a click on the patient already shown, since that reloads the grid and would
    // drop typed values too.
    if (m_leaveCheck && !m_leaveCheck()) {
        // The typed values stay, and the tree shows whose they are.
        for (QTreeWidgetItemIterator it(tvwDocument); *it; ++it)
            if (m_patientId != 0 && PatientTree::patientId(*it) == m_patientId) {
                // The click may already have moved the tree's selection, so it is put back on the
                // first node that carries the grid's patient.
                tvwDocument->setCurrentItem(*it);
                break;
            }
        grdFields->setFocus();
        return;
    }
    const qint32 id = PatientTree::patientId(node);
    strPatientName.clear();
    txtcontact->clear();
    if (id != 0) {
        FillPathologyGrid(id);
        gLastPatientId = id;
        // The contact is read separately from the documents, so a failure of one does not stop the
        // other from being shown.
        Result<PathologyContact> contact = withData(
            [&](QSqlDatabase db) { return PathologyResultStore(db).contact(id); }, AfterData::LeaveOpen);
        if (contact) {
            strPatientName = contact.value().patientName;
            txtcontact->setText(contact.value().telNo);
            LblDoctor->setText(contact.value().doctorName + QLatin1Char(' ') + contact.value().doctorTelNo);
            LblDoctor->show();
        } else {
            showFailure(contact.message(), this);
        }
        // Row 0 is the blank row ahead of the first block, so typing starts at row 1 in the value
        // column. The row count must exceed 1 for that row to exist.
        grdFields->setFocus();
        if (gridRowCount() > 1)
            grdFields->setActiveCell(1, ValueColumn);
    } else {
        emptyGrid();
    }
    lblname->setText(node->text(0));
    lblname->show();
}

void QuickPathologyPage::chkSort_Click()
{
    if (chkSort->isChecked())
        FillPathologyTree(true);
    else
        FillPathologyTree();
    tvwDocument->setFocus();
}

// The signal goes out before the tree is read again. The grid is not touched, so typed values
// outlive a refresh.
void QuickPathologyPage::cmdRefresh_Click()
{
    emit resultEntryPageWanted();
    if (chkSort->isChecked())
        FillPathologyTree(true);
    else
        FillPathologyTree();
}

// Returns true also when nothing differs from what is stored, so the SMS and print commands can go
// on for results that were saved earlier.
bool QuickPathologyPage::SavePathologyValues()
{
    if (!m_resultEntryAllowed)
        return false; // the commands are unavailable; nothing typed reaches the grid
    ResultGridModel *model = grdFields->resultModel();
    if (model->rowCount() == 0) {
        showMessage(QStringLiteral("No Record Selected"), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Orvane"), this);
        return false;
    }
    // Only the changed values are collected; an empty list skips the database altogether.
    const QList<StoredResultValue> values = PathologyResultStore::unsavedValues(*model);
    if (values.isEmpty())
        return true;
    Result<> saved = withData([&](QSqlDatabase db) { return PathologyResultStore(db).saveValues(values); },
                              AfterData::LeaveOpen);
    if (!saved) {
        // Nothing was written; the grid keeps what was typed for another try.
        showFailure(saved.message(), this);
        return false;
    }
    // Marks the values as stored only after the write succeeded; done earlier, a failed save would
    // make hasUnsavedValues report nothing to lose.
    model->acceptValues();
    return true;
}

// A successful save also empties the grid, so the next save without choosing a patient answers "No
// Record Selected".
void QuickPathologyPage::LVButtonSave_Click()
{
    if (SavePathologyValues())
        emptyGrid();
}

// Saves, reads the balance, offers the message and only then empties the grid. If the balance
// cannot be read the values are already stored, and the grid stays so the command can be repeated.
void QuickPathologyPage::cmdSaveNext_Click()
{
    if (!SavePathologyValues())
        return;
    Result<double> balance =
        withData([&](QSqlDatabase db) { return PathologyResultStore(db).balanceDue(m_patientId); },
                 AfterData::LeaveOpen);
    if (!balance) {
        showFailure(balance.message(), this);
        return;
    }
    const QString text = QStringLiteral("Dear ") + strPatientName +
                         QStringLiteral(",\r\nYour report is ready. The balance due is Rs. ") +
                         FormulaEvaluator::formatTwoDecimals(balance.value()) +
                         QStringLiteral(" only. Kindly Collect the reports.\r\n") +
                         loginState().gSmsSignature;
    // The number comes from the text box, so one corrected on the page is used instead of the
    // stored one.
    OfferSms(strPatientName, txtcontact->text(), text, window());
    emptyGrid();
}

// Saves first, then prints or previews the patient's reports; when the save returns false nothing
// is printed and the grid keeps its rows.
void QuickPathologyPage::printReports(bool preview)
{
    if (SavePathologyValues()) {
        const qint32 patient = m_patientId; // the grid goes before the reports come
        if (!preview) {
            lblPrinting->hide();
            emptyGrid();
        }
        frmProcess process(this);
        showModal(&process);
        // For a preview the grid stays filled until the progress dialog is done; for a print it
        // was emptied before the dialog.
        if (preview)
            emptyGrid();
        // Created after the dialog, so the hourglass covers just the report run and ends with this
        // block.
        WaitCursor wait;
        printPatientReports(patient, preview, window()).ignore(); // every failure has been shown
    }
    lblPrinting->hide();
}

void QuickPathologyPage::LVButtonSave_Print_Click()
{
    printReports(false);
}

void QuickPathologyPage::LVButtonSave_Preview_Click()
{
    printReports(true);
}

} // namespace orvane
