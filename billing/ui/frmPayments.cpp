// The payment screen and its commands.
#include "frmPayments.h"

#include "PaymentListModel.h"
#include "frmAddPayment.h"
#include "frmPaymentHistory.h"

#include "billing/BillMaker.h"
#include "billing/PaymentStore.h"
#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/PatientPrinting.h"
#include "core/ui/Seams.h"
#include "registration/ui/ChildWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Holds the open screen for instance() and open(). A QPointer turns null by itself when its widget
// is destroyed, so closing the screen needs no code to reset it. The reference return lets the
// constructor assign to it.
QPointer<frmPayments> &theScreen()
{
    static QPointer<frmPayments> screen;
    return screen;
}

// Gives each command button its object name, caption and optional tool tip; an empty tip leaves
// the button without one.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &tip = {})
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Outside a QDialog a push button is not auto-default, and Enter on the focused button would
    // then do nothing. This makes Enter press it, as Space does.
    b->setAutoDefault(true);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

void inform(const QString &text, QWidget *parent)
{
    showMessage(text, QMessageBox::Ok, MessageIcon::Information, {}, parent);
}

// A refusal is the user's to read; a failure names what went wrong in the database.
void showOutcome(const Result<> &outcome, QWidget *parent)
{
    showMessage(outcome.message(), QMessageBox::Ok,
                outcome.isRefused() ? MessageIcon::Information : MessageIcon::Critical, {}, parent);
}

} // namespace

// Builds the widgets, connects their signals and then loads the first list. The grid and its model
// must exist before that load, because LoadPaymentList writes to both.
frmPayments::frmPayments(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPayments"));
    setWindowTitle(QStringLiteral("Payment Screen"));
    // Registers the screen itself, so it is found by instance() and open() however it was created.
    theScreen() = this;

    lblTitle = new QLabel(QStringLiteral("Payment System"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    setHeadingFont(lblTitle, 1.3);

    grdPatientList = new QTableView(this);
    grdPatientList->setObjectName(QStringLiteral("grdPatientList"));
    grdPatientList->setToolTip(QStringLiteral("Display patient name who have not paid full amount."));
    paymentRows = new PaymentListModel(this);
    // The model goes in before the column settings below: the header has no sections to set up
    // until a model supplies columns.
    grdPatientList->setModel(paymentRows);
    grdPatientList->setColumnHidden(0, true);
    grdPatientList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPatientList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPatientList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the next widget instead of walking from cell to cell.
    grdPatientList->setTabKeyNavigation(false);
    grdPatientList->verticalHeader()->hide();
    grdPatientList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height follows the font: a font 16 pixels high gives rows of 22. Together with the fixed
    // mode above, rows are not measured one by one.
    grdPatientList->verticalHeader()->setDefaultSectionSize(grdPatientList->fontMetrics().height() + 6);
    grdPatientList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Column 3 is sized from a sample date plus 24 pixels of room, so its width follows the font
    // too. A sample 80 pixels wide gives a column of 104.
    grdPatientList->setColumnWidth(
        3, grdPatientList->fontMetrics().horizontalAdvance(QStringLiteral("00-MMM-0000")) + 24);
    grdPatientList->setMinimumSize(620, 320);

    ChkShowAllRec = new QCheckBox(QStringLiteral("Show A&ll Records"), this);
    ChkShowAllRec->setObjectName(QStringLiteral("ChkShowAllRec"));

    auto *searchLabel = new QLabel(QStringLiteral("Search by &Patient"), this);
    txtLabno = new QLineEdit(this);
    txtLabno->setObjectName(QStringLiteral("txtLabno"));
    txtLabno->setToolTip(QStringLiteral("Search by Patient Name."));
    searchLabel->setBuddy(txtLabno);
    auto *barcodeLabel = new QLabel(QStringLiteral("&Bar code"), this);
    txtPatientId = new QLineEdit(this);
    txtPatientId->setObjectName(QStringLiteral("txtPatientId"));
    txtPatientId->setToolTip(QStringLiteral("Bar code."));
    barcodeLabel->setBuddy(txtPatientId);
    auto *categoryLabel = new QLabel(QStringLiteral("Bill Category"), this);
    cboBillCategory = new QComboBox(this);
    cboBillCategory->setObjectName(QStringLiteral("cboBillCategory"));
    cboBillCategory->setToolTip(QStringLiteral("Select bill category."));
    categoryLabel->setBuddy(cboBillCategory);
    lblBillCat = new QLabel(this);
    lblBillCat->setObjectName(QStringLiteral("lblBillCat"));

    cmdAdd = makeButton(this, "cmdAdd", QStringLiteral("&Add Payment"));
    cmdAddRefund = makeButton(this, "cmdAddRefund", QStringLiteral("Re&fund Payment"));
    cmdShowHistory = makeButton(this, "cmdShowHistory", QStringLiteral("&Show History"));
    lblBillPrint = makeButton(
        this, "lblBillPrint", QStringLiteral("&Make Bill"),
        QStringLiteral("Click here to Make bill of selected patient if patient have no dues amount."));
    cmdRefresh = makeButton(this, "cmdRefresh", QStringLiteral("&Refresh"));
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("&Cancel"));

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(searchLabel);
    boxes->addWidget(txtLabno, 2);
    boxes->addWidget(barcodeLabel);
    boxes->addWidget(txtPatientId, 1);
    boxes->addWidget(categoryLabel);
    boxes->addWidget(cboBillCategory, 1);
    boxes->addWidget(lblBillCat);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdAddRefund, cmdShowHistory, lblBillPrint, cmdRefresh})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(lblTitle);
    top->addStretch(1);
    top->addWidget(ChkShowAllRec);
    layout->addLayout(top);
    layout->addLayout(boxes);
    layout->addWidget(grdPatientList, 1);
    layout->addLayout(buttons);

    // The clicked signal comes from the user's action, not from setChecked, so ticking the box in
    // code does not reload the list.
    connect(ChkShowAllRec, &QCheckBox::clicked, this, &frmPayments::ChkShowAllRec_Click);
    // textChanged also fires when code sets the text, unlike textEdited. txtLabno_Change depends
    // on this to search again after it shortens the text.
    connect(txtLabno, &QLineEdit::textChanged, this, &frmPayments::txtLabno_Change);
    connect(cmdAdd, &QPushButton::clicked, this, &frmPayments::cmdAdd_Click);
    connect(cmdAddRefund, &QPushButton::clicked, this, &frmPayments::cmdAddRefund_Click);
    connect(cmdShowHistory, &QPushButton::clicked, this, &frmPayments::cmdShowHistory_Click);
    connect(lblBillPrint, &QPushButton::clicked, this, &frmPayments::lblBillPrint_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmPayments::cmdRefresh_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPayments::cmdCancel_Click);
    installHelp(this, 1026);

    // The screen's load.
    LoadPaymentList(false);
    // Entries are added in the order of billCategories(), so an entry's position in the box is
    // also its index there. lblBillPrint_Click relies on that match; sorting or adding a heading
    // entry here would pick the wrong category.
    for (const BillCategory &c : billCategories())
        cboBillCategory->addItem(c.entry);
    // Adding the first item to an empty combo box selects it. Going back to -1 makes the user
    // choose a category before a bill can be made.
    cboBillCategory->setCurrentIndex(-1);
    lblBillCat->setFrameShape(QFrame::NoFrame);
    // The clerk starts by looking a patient up.
    txtLabno->setFocus();
}

// Nothing to release by hand: child widgets and the model go with their parent, and the pointer in
// theScreen() clears itself.
frmPayments::~frmPayments() = default;

frmPayments *frmPayments::instance()
{
    return theScreen();
}

// Returns a new screen without a parent when none is open. Otherwise it brings the open one
// forward, passing its grid along, and returns null because there is no new widget to hand over.
// Both arguments are ignored.
QWidget *frmPayments::open(QWidget *, const QVariant &)
{
    frmPayments *screen = theScreen();
    if (!screen)
        return new frmPayments;
    bringScreenForward(screen, screen->grdPatientList);
    return nullptr;
}

// Reads the list for the login's date range and replaces the model's rows, then restores the
// active patient by id, since row numbers can shift between reads. When the read fails, the rows
// and the active row stay as they were.
void frmPayments::LoadPaymentList(bool showAll)
{
    const LoginState &login = loginState();
    Result<QList<PaymentRow>> rows = withData(
        [&](QSqlDatabase db) {
            return PaymentStore(db).LoadPaymentList(login.gFromDate, login.gToDate, showAll);
        },
        AfterData::LeaveOpen);
    if (!rows) {
        showOutcome(rows.outcome(), this);
        return;
    }
    // The patient the person was at stays the active row, so that the next command (Make Bill
    // after a payment) acts on that patient; one who has left the list leaves no row active.
    if (const PaymentRow *before = activeRow())
        m_keptPatient = before->Patient_id;
    // The active patient has to be noted before this line, since setRows replaces the rows
    // activeRow() points into. On the first load no patient is kept and row 0 is taken. A patient
    // who has dropped out stays in m_keptPatient while no other row becomes active, so a later
    // load that contains them, for example with all records shown, makes them active again.
    paymentRows->setRows(std::move(rows).value());
    const int row = m_keptPatient ? paymentRows->rowOfPatient(*m_keptPatient) : 0;
    // The upper bound covers an empty list, where the default row 0 does not exist.
    if (row >= 0 && row < paymentRows->rowCount()) {
        selectRow(row);
    } else {
        // The current cell and the selection are separate in Qt, so both are cleared. activeRow()
        // reads the current cell, and the commands then report that no patient is chosen.
        grdPatientList->setCurrentIndex({});
        grdPatientList->clearSelection();
    }
}

// The pointer leads into the model's rows and holds until the next setRows. Code that reloads the
// list must copy what it needs first, as takePayment does with the id.
const PaymentRow *frmPayments::activeRow() const
{
    const QModelIndex current = grdPatientList->currentIndex();
    return current.isValid() && current.row() < paymentRows->rowCount() ? &paymentRows->rowAt(current.row())
                                                                        : nullptr;
}

// Sets the current cell, which activeRow() reads, and then highlights the whole row. Column 1 is
// used because column 0 is hidden.
void frmPayments::selectRow(int row)
{
    grdPatientList->setCurrentIndex(paymentRows->index(row, 1));
    grdPatientList->selectRow(row);
}

// Leaves the bar code box empty and focused, ready for the next code, after a refresh, a closed
// payment window or a finished bill request.
void frmPayments::barcodeBoxReady()
{
    txtPatientId->clear();
    txtPatientId->setFocus();
}

void frmPayments::cmdRefresh_Click()
{
    LoadPaymentList(ChkShowAllRec->isChecked());
    barcodeBoxReady();
}

void frmPayments::ChkShowAllRec_Click()
{
    LoadPaymentList(ChkShowAllRec->isChecked());
}

// Moves to the first row whose name starts with the typed text. An emptied box goes back to the
// first row, if there is one.
void frmPayments::txtLabno_Change()
{
    const QString text = txtLabno->text();
    if (text.isEmpty()) {
        if (paymentRows->rowCount() > 0)
            selectRow(0);
        return;
    }
    const int row = paymentRows->firstRowStartingWith(text);
    if (row >= 0) {
        selectRow(row);
        return;
    }
    // The text no name continues loses its last character, which searches again.
    txtLabno->setText(text.left(text.size() - 1));
    // The setText above has already run this method again, possibly several times, before this
    // line is reached. With \"Raxy\" typed and only \"Ravi\" listed, the text shrinks to \"Rax\"
    // and then to \"Ra\", which matches. Each pass removes one character and an empty text returns
    // early, so the chain ends. The length is therefore read from the box, not from the local
    // text.
    txtLabno->setCursorPosition(txtLabno->text().size());
}

// Payments and refunds share this path; a refund differs in the captions and the blnRefund flag
// given to the window.
void frmPayments::takePayment(bool refund)
{
    const PaymentRow *row = activeRow();
    if (!row) {
        inform(QStringLiteral("Records Not Found"), this);
        return;
    }
    // The id is copied because the reload after a saved payment replaces the row it came from.
    const qint32 id = row->Patient_id;
    frmAddPayment window(this);
    if (refund) {
        window.setWindowTitle(QStringLiteral("Refund"));
        window.lblCaption->setText(QStringLiteral("Add Refund"));
        window.blnRefund = true;
    }
    // The refund settings are made before this call, and saved() is read as soon as it returns. A
    // saved entry reloads the list so the balances are current; without one the old rows stay.
    // Both ways end with the bar code box ready.
    window.FetchAmount(id);
    if (window.saved())
        cmdRefresh_Click();
    else
        barcodeBoxReady();
}

void frmPayments::cmdAdd_Click()
{
    takePayment(false);
}

void frmPayments::cmdAddRefund_Click()
{
    takePayment(true);
}

void frmPayments::cmdShowHistory_Click()
{
    const PaymentRow *row = activeRow();
    if (!row) {
        inform(QStringLiteral("Patient History Not Found"), this);
        return;
    }
    frmPaymentHistory window(this);
    window.ShowPaymentHistory(row->PATIENT_Name, row->Patient_id);
}

// Makes a category bill for the active patient in stages: category and row, check of the stored
// data, up to two questions, then makeBill and printing. Nothing is passed to makeBill until the
// questions are answered with Yes.
void frmPayments::lblBillPrint_Click()
{
    const int position = cboBillCategory->currentIndex();
    // The index is -1 while no category is chosen.
    if (position < 0 || position >= billCategories().size()) {
        inform(QStringLiteral("To make bill first Select Bill Category"), this);
        cboBillCategory->setFocus();
        return;
    }
    const PaymentRow *row = activeRow();
    if (!row) {
        inform(QStringLiteral("Patient Details Not Found"), this);
        return;
    }
    const BillCategory &category = billCategories().at(position);
    // The row's values are copied into the request, so the check, the questions and makeBill all
    // work with the same patient and date, even if the list is reloaded while a question is open.
    BillRequest request;
    request.patientId = row->Patient_id;
    request.patientName = row->PATIENT_Name;
    request.labno = row->Labno;
    request.patientDate = row->PATIENT_Date;
    request.category = position;
    request.billDate = Clock::today();
    const QString heading = billHeading(category);

    // The balance is the stored one, whatever the list showed when it was read.
    Result<BillCheck> checked =
        withData([&](QSqlDatabase db) { return BillMaker(db).check(request); }, AfterData::LeaveOpen);
    if (!checked) {
        showOutcome(checked.outcome(), this);
        return;
    }
    // The discount question comes first; any answer but Yes ends the command before an existing
    // bill is looked at.
    if (const std::optional<double> discount = checked.value().discount) {
        const QString question = QStringLiteral("Discount (Rs. ") + PaymentStore::plainAmount(*discount) +
                                 QStringLiteral(") is already given to Patient ") + request.patientName +
                                 QStringLiteral("\r\nDo you want to generate Bill?");
        if (showMessage(question, QMessageBox::Yes | QMessageBox::No, MessageIcon::None, {}, this) !=
            QMessageBox::Yes)
            return;
    }
    if (const std::optional<ExistingBill> existing = checked.value().existing) {
        const QString question = QStringLiteral("Bill Already Generated for Patient ") + request.patientName +
                                 QStringLiteral("\nBill No ") + QString::number(existing->billNo) +
                                 QStringLiteral("  Bill Date ") + formatShortDate(existing->billDate) +
                                 QStringLiteral("\nDo you want to Generate Bill Again");
        // No is the default: Enter alone never makes a second bill.
        if (showQuestion(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, MessageIcon::None, {},
                         this) != QMessageBox::Yes) {
            // Declining a second bill still prints the existing one, under its stored number and
            // date instead of today's.
            PrintPathologyBill(existing->billNo, existing->billDate, category.letter, heading, this);
            return;
        }
    }

    Result<MadeBill> made =
        withData([&](QSqlDatabase db) { return BillMaker(db).makeBill(request); }, AfterData::LeaveOpen);
    if (!made) {
        showOutcome(made.outcome(), this);
        return;
    }
    // No lines means the patient has no test in this category: the user is told so and nothing is
    // printed.
    if (made.value().lines == 0) {
        showMessage(category.entry + QStringLiteral(" Test not found for this patient"), QMessageBox::Ok,
                    MessageIcon::None, {}, this);
    } else {
        inform(QStringLiteral("Bill Generated for Patinent ") + request.patientName +
                   QStringLiteral("\nBill No ") + QString::number(made.value().billNo) +
                   QStringLiteral("  Bill Date ") + formatShortDate(made.value().billDate),
               this);
        PrintPathologyBill(made.value().billNo, made.value().billDate, category.letter, heading, this);
    }
    barcodeBoxReady();
}

void frmPayments::cmdCancel_Click()
{
    closeScreen(this);
}

} // namespace orvane
