// The patient list and its commands.
#include "frmPatientLIst.h"

#include "ChildWindows.h"
#include "PatientListModel.h"
#include "frmPatient.h"

#include "registration/PatientListStore.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/PatientPrinting.h"
#include "core/ui/ScreenRegistry.h"
#include "core/ui/Seams.h"

#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace orvane {

namespace {

// The static QPointer lives as long as the program, but Qt sets it to null when the screen it
// points to is destroyed. So instance() and open() see null after a close, with no reset code
// needed in the destructor.
QPointer<frmPatientLIst> &theList()
{
    static QPointer<frmPatientLIst> list;
    return list;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &tip)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(true); // Enter presses the button that has the focus
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

void noRecordSelected()
{
    showMessage(QStringLiteral("No Record Selected"), QMessageBox::Ok, MessageIcon::Information);
}

void showFailure(const QString &message)
{
    showMessage(message, QMessageBox::Ok, MessageIcon::None);
}

} // namespace

// Builds the widgets, lays them out, connects them and loads the list last. The load fills
// patientRows and moves the grid's current row, so both must exist by then.
frmPatientLIst::frmPatientLIst(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPatientLIst"));
    setWindowTitle(QStringLiteral("Patient"));
    // Registered at construction, so that from here on instance() returns this screen and open()
    // brings it forward.
    theList() = this;

    Label1 = new QLabel(QStringLiteral("List of Patients"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setHeadingFont(Label1, 1.3);

    grdPatientList = new QTableView(this);
    grdPatientList->setObjectName(QStringLiteral("grdPatientList"));
    patientRows = new PatientListModel(palette().color(QPalette::ToolTipBase), this);
    grdPatientList->setModel(patientRows);
    // Column 0 is hidden and columns 1 to 3 are sized below. These calls address header sections
    // by index, and the sections exist only once the model is set, so setModel must stay above
    // them.
    grdPatientList->setColumnHidden(0, true);
    grdPatientList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPatientList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPatientList->setSelectionMode(QAbstractItemView::SingleSelection);
    // With this off, Tab leaves the grid for the next widget of the tab order set below, instead
    // of walking from cell to cell.
    grdPatientList->setTabKeyNavigation(false);
    grdPatientList->verticalHeader()->hide();
    // Fixed row heights taken from the font spare the view from measuring cell contents, which
    // matters when a long period is loaded.
    grdPatientList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdPatientList->verticalHeader()->setDefaultSectionSize(grdPatientList->fontMetrics().height() + 6);
    grdPatientList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdPatientList->setColumnWidth(
        2, grdPatientList->fontMetrics().horizontalAdvance(QStringLiteral("Lab No")) * 2);
    grdPatientList->setColumnWidth(
        3, grdPatientList->fontMetrics().horizontalAdvance(QStringLiteral("00-MMM-0000")) + 24);
    grdPatientList->setMinimumSize(520, 300);

    Label2 = new QLabel(QStringLiteral("Quick &Search"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtQs = new QLineEdit(this);
    txtQs->setObjectName(QStringLiteral("txtQs"));
    txtQs->setToolTip(QStringLiteral("Search by patient name."));
    // The buddy makes the label's mnemonic work: Alt+S puts the cursor in txtQs.
    Label2->setBuddy(txtQs);

    cmdAdd =
        makeButton(this, "cmdAdd", QStringLiteral("&Add"), QStringLiteral("Click here to Add new Patient."));
    cmdQuickAdd = makeButton(this, "cmdQuickAdd", QStringLiteral("&Quick Add"),
                             QStringLiteral("Click here to add new patient and enter test details."));
    cmdEdit = makeButton(this, "cmdEdit", QStringLiteral("&Edit"),
                         QStringLiteral("Click here to Edit the details of selected patient."));
    cmdDelete = makeButton(this, "cmdDelete", QStringLiteral("&Delete"),
                           QStringLiteral("Click here to Delete the selected patient."));
    cmdPrint = makeButton(this, "cmdPrint", QStringLiteral("Bill &Print"),
                          QStringLiteral("Click here to Print the bill of selected patient."));
    CmdEnvlopPrint = makeButton(this, "CmdEnvlopPrint", QStringLiteral("E&nvelop Print"),
                                QStringLiteral("Click here to Print envelop."));
    cmdBarcode = makeButton(this, "cmdBarcode", QStringLiteral("&Barcode Print"),
                            QStringLiteral("Click here to Print BarCode."));
    cmdRefresh = makeButton(this, "cmdRefresh", QStringLiteral("&Refresh"), QString());
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("E&xit"), QStringLiteral("Click here to Quit."));

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b :
         {cmdAdd, cmdQuickAdd, cmdEdit, cmdDelete, cmdPrint, CmdEnvlopPrint, cmdBarcode, cmdRefresh})
        buttons->addWidget(b);
    // The stretch takes the spare height, so Exit stays at the bottom, apart from the commands
    // above it.
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(txtQs, 1, 1);
    layout->addWidget(grdPatientList, 2, 0, 1, 2);
    layout->addLayout(buttons, 0, 2, 3, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    setTabOrder(txtQs, grdPatientList);
    QWidget *previous = grdPatientList;
    for (QPushButton *b : {cmdAdd, cmdQuickAdd, cmdEdit, cmdDelete, cmdPrint, CmdEnvlopPrint, cmdBarcode,
                           cmdRefresh, cmdExit}) {
        // setTabOrder links one pair at a time, so the chain has to be built from front to back,
        // each button following the one before it.
        setTabOrder(previous, b);
        previous = b;
    }

    connect(cmdAdd, &QPushButton::clicked, this, &frmPatientLIst::cmdAdd_Click);
    connect(cmdQuickAdd, &QPushButton::clicked, this, &frmPatientLIst::cmdQuickAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmPatientLIst::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmPatientLIst::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPatientLIst::cmdPrint_Click);
    connect(CmdEnvlopPrint, &QPushButton::clicked, this, &frmPatientLIst::CmdEnvlopPrint_Click);
    connect(cmdBarcode, &QPushButton::clicked, this, &frmPatientLIst::cmdBarcode_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmPatientLIst::cmdRefresh_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmPatientLIst::cmdExit_Click);
    connect(txtQs, &QLineEdit::textChanged, this, &frmPatientLIst::txtQs_Change);
    // The lambda drops the model index that doubleClicked passes. The handler works on the grid's
    // current row instead.
    connect(grdPatientList, &QTableView::doubleClicked, this, [this] { grdPatientList_DblClick(); });
    connect(grdPatientList->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &frmPatientLIst::grdPatientList_HeadingClick);
    installHelp(this, 1011);

    // The screen's load.
    const bool admin = loginState().gIsAdmin;
    // Edit and Delete are open to administrators only. A double-click obeys the same rule, because
    // its handler asks whether cmdEdit is enabled.
    cmdEdit->setEnabled(admin);
    cmdDelete->setEnabled(admin);
    strSearchField = QStringLiteral("Patient");
    LoadPatientlist(QString(), strSearchField);
}

frmPatientLIst::~frmPatientLIst() = default;

frmPatientLIst *frmPatientLIst::instance()
{
    return theList();
}

// Returns a new screen for the caller to show, or null when the open list was brought forward and
// there is nothing left to show. Both arguments are ignored.
QWidget *frmPatientLIst::open(QWidget *, const QVariant &)
{
    frmPatientLIst *list = theList();
    if (!list)
        return new frmPatientLIst;
    bringScreenForward(list, list->grdPatientList);
    return nullptr;
}

// Reads the registrations between the login's from and to dates and replaces the grid's rows. If
// the query fails, the message is shown and the rows already in the grid stay.
void frmPatientLIst::LoadPatientlist(const QString &StrSearch, const QString &StrSearchBy)
{
    const LoginState &login = loginState();
    Result<PatientList> rows = withData(
        [&](QSqlDatabase db) {
            return PatientListStore(db).LoadPatientlist(login.gFromDate, login.gToDate, StrSearch,
                                                        StrSearchBy);
        },
        AfterData::LeaveOpen);
    if (!rows) {
        showFailure(rows.message());
        return;
    }
    // The model keeps the rows as they came: a month goes in at the speed of its query.
    const bool any = !rows.value().rows.isEmpty();
    // The rows are moved out of the result here, so whether there were any has to be found out
    // before this line.
    patientRows->setRows(std::move(rows).value());
    // Makes the first row current, so that Edit or Print has a patient at once. Column 1 is used
    // because column 0 is hidden.
    if (any)
        grdPatientList->setCurrentIndex(patientRows->index(0, 1));
}

// Goes by the current index, not by the selection. The 0 for "no row" is what requireSelection()
// and the commands test for, so it must not be used as a real id.
qint32 frmPatientLIst::selectedPatientId() const
{
    const QModelIndex current = grdPatientList->currentIndex();
    return current.isValid() ? patientRows->patientIdAt(current.row()) : 0;
}

qint32 frmPatientLIst::requireSelection()
{
    const qint32 id = selectedPatientId();
    if (id == 0)
        noRecordSelected();
    return id;
}

frmPatient *frmPatientLIst::lastOpened() const
{
    // The cast gives null when nothing is open. The pointer is a plain one, so it relies on the
    // destroyed handlers in cmdAdd_Click() and cmdEdit_Click() to clear it.
    return qobject_cast<frmPatient *>(m_lastOpened);
}

void frmPatientLIst::cmdAdd_Click()
{
    auto *screen = new frmPatient;
    screen->load();
    screen->startNewRegistration();
    m_lastOpened = screen;
    // Clears the pointer when the screen goes away, but only if it still means this screen. If Add
    // is pressed twice and the first screen is then closed, the pointer to the second one must
    // survive.
    connect(screen, &QObject::destroyed, this, [this, screen] {
        if (m_lastOpened == screen)
            m_lastOpened = nullptr;
    });
    showChildWindow(this, screen);
    // The focus is set after the window is shown, so that typing starts in the patient's name.
    screen->panel->txtPatientName->setFocus();
}

void frmPatientLIst::cmdQuickAdd_Click()
{
    openScreen(QStringLiteral("frmQuickPatient"), ShowMode::Modeless, window());
}

void frmPatientLIst::cmdEdit_Click()
{
    const qint32 id = requireSelection();
    if (id == 0)
        return;
    auto *screen = new frmPatient;
    // A registration that did not load whole is not offered for a save that would rewrite it.
    if (!screen->load() || !screen->FetchPatient(id)) {
        // The screen was never shown and has no parent, so nothing else would free it. The user
        // has already seen the failure, since load() and FetchPatient() show their own.
        delete screen;
        return;
    }
    m_lastOpened = screen;
    connect(screen, &QObject::destroyed, this, [this, screen] {
        if (m_lastOpened == screen)
            m_lastOpened = nullptr;
    });
    showChildWindow(this, screen);
    screen->panel->txtPatientName->setFocus();
}

void frmPatientLIst::grdPatientList_DblClick()
{
    if (cmdEdit->isEnabled())
        cmdEdit_Click();
    else
        showMessage(QStringLiteral(" You are not Allowed to Change the Patient Entry"), QMessageBox::Ok,
                    MessageIcon::Critical);
}

// Asks once, checks what hangs on the patient, asks a second time if the check calls for it, and
// only then deletes. The grid changes only after the deletion has succeeded.
void frmPatientLIst::cmdDelete_Click()
{
    const qint32 id = requireSelection();
    if (id == 0)
        return;
    const int row = grdPatientList->currentIndex().row();
    if (showMessage(QStringLiteral("Do you want to delete this record ?"), QMessageBox::Yes | QMessageBox::No,
                    MessageIcon::Question) != QMessageBox::Yes)
        return;
    // No report: the user kept the patient at the second question.
    using Deletion = std::optional<DeletionReport>;
    // There are three outcomes: a failure, an empty optional when the user said no to the second
    // question, and a report when the patient was deleted. They are told apart in that order
    // below.
    const Result<Deletion> report = withData(
        [&](QSqlDatabase db) -> Result<Deletion> {
            const PatientListStore store(db);
            const auto check = store.deletionCheck(id);
            if (!check)
                return check.outcome();
            // An empty text means that the check found nothing to ask about, and the deletion goes
            // ahead on the first answer alone.
            const QString second = PatientListStore::secondQuestion(check.value());
            if (!second.isEmpty() &&
                showMessage(second, QMessageBox::Yes | QMessageBox::No, MessageIcon::Question,
                            QStringLiteral("Orvane")) != QMessageBox::Yes)
                return Deletion();
            Result<DeletionReport> deleted = store.deletePatient(id, loginState().gReportLocation);
            if (!deleted)
                return deleted.outcome();
            return Deletion(std::move(deleted).value());
        },
        AfterData::LeaveOpen);
    if (!report) {
        showFailure(report.message());
        return;
    }
    if (!report.value())
        return;
    // Takes out just the deleted row instead of reloading, so the quick search and the rest of the
    // list stay as they are.
    patientRows->removeRows(row, 1);
    // Files left behind do not undo the deletion. The patient is gone, and the message names the
    // files so that they can be removed by hand.
    if (!report.value()->filesNotRemoved.isEmpty()) {
        QStringList files;
        for (const QString &file : report.value()->filesNotRemoved)
            files << QDir::toNativeSeparators(file);
        showMessage(
            QStringLiteral("The patient was deleted, but these Word report files could not be removed:\n%1")
                .arg(files.join(QLatin1Char('\n'))),
            QMessageBox::Ok, MessageIcon::Information);
    }
}

void frmPatientLIst::cmdPrint_Click()
{
    // An id of 0 ends the command here, after requireSelection() has told the user. The envelope
    // and barcode commands work the same way.
    if (const qint32 id = requireSelection())
        PrintInvoice(id, true, this);
}

void frmPatientLIst::CmdEnvlopPrint_Click()
{
    if (const qint32 id = requireSelection())
        PrintPatientEnvelope(id, true, this);
}

void frmPatientLIst::cmdBarcode_Click()
{
    if (const qint32 id = requireSelection())
        PrintBarcodeLabels(id, true, this);
}

// Goes back to searching by name and loads the whole working period, whatever text stands in
// txtQs.
void frmPatientLIst::cmdRefresh_Click()
{
    strSearchField = QStringLiteral("Patient");
    LoadPatientlist(QString(), strSearchField);
}

void frmPatientLIst::cmdExit_Click()
{
    closeScreen(this);
}

// Runs a new query at each change of the text. Blanks around it are cut off, so a text of blanks
// alone loads the full list.
void frmPatientLIst::txtQs_Change()
{
    LoadPatientlist(txtQs->text().trimmed(), strSearchField);
}

// Chooses what the quick search looks in: column 1 the name, column 2 the lab number. Other
// columns change nothing. The list is not reloaded here; the choice takes effect at the next
// change of the search text.
void frmPatientLIst::grdPatientList_HeadingClick(int column)
{
    if (column == 1)
        strSearchField = QStringLiteral("Patient");
    else if (column == 2)
        strSearchField = QStringLiteral("LabNo");
}

bool frmPatientLIst::event(QEvent *event)
{
    // Activated as a screen of the frame (not whenever the main window comes back from a dialog,
    // which would take the focus from the screen the user works in), the focus goes to the grid.
    if (event->type() == QEvent::Show) {
        grdPatientList->setFocus();
        // The parent is an MDI frame only after the screen has been placed in one, so the
        // connection is made on showing and not in the constructor. Show can come many times, and
        // m_watchingFrame keeps it to one connection.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && !m_watchingFrame) {
            m_watchingFrame = true;
            connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] { grdPatientList->setFocus(); });
        }
    }
    return QWidget::event(event);
}

void frmPatientLIst::keyPressEvent(QKeyEvent *event)
{
    // Escape alone closes the screen and is not passed on. Escape with a modifier key goes to the
    // base class like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdExit_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvane
