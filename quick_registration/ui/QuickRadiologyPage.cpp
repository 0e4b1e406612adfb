// The quick window's radiology page.
#include "QuickRadiologyPage.h"

#include "frmQuickPatient.h"
#include "registration/ui/PatientTree.h"

#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/ui/MenuRights.h"
#include "core/ui/ScreenRegistry.h"
#include "core/ui/Seams.h"
#include "core/ui/SmsSenderMessages.h"
#include "masters/FormulaEvaluator.h"
#include "registration/PathologyResultStore.h"
#include "registration/RadiologyPageStore.h"
#include "result_printing/WordReportFiles.h"
#include "result_printing/WordReportStore.h"
#include "result_printing/ui/DocumentListSupport.h"
#include "result_printing/ui/WordReportEngine.h"
#include "result_printing/ui/WordReportSteps.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Shows the radiology documents of a chosen patient and runs the word reports behind them: edit,
// print, preview, delete, and a text message about the balance due. A tree click fills the table,
// and the commands then act on the table's current row, whose hidden columns carry the document
// id, test id, type and print format. For a report, takeActiveRow must succeed before report runs,
// because it sets strPrintFormat and confirms that the document still exists. Both read the period
// from the login state when filling. m_reportsAllowed guards the report commands, and m_window may
// be null, in which case window steps are skipped.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &tip)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // Makes Enter click the focused button; outside a QDialog a push button does not do so by
    // default.
    b->setAutoDefault(true);
    return b;
}

// The page's one way to a message box with a single OK button; callers give the page as parent so
// the box belongs to its window.
void tell(const QString &text, MessageIcon icon = MessageIcon::None, const QString &title = {},
          QWidget *parent = nullptr)
{
    showMessage(text, QMessageBox::Ok, icon, title, parent);
}

// The factory handed to the quick window. The window is passed as the page's partner, not as its
// Qt parent, which is a separate argument.
QWidget *makePage(frmQuickPatient *window)
{
    return new QuickRadiologyPage(window);
}

} // namespace

// Hands over only a function pointer, so no page is built here. It has to be called before the
// window needs its radiology page.
void QuickRadiologyPage::registerOnQuickWindow()
{
    frmQuickPatient::registerRadiologyPage(&makePage);
}

// Creates the widgets, then the report engine, the layouts and the connections, and settles the
// rights last, since setReportsAllowed needs the buttons. Without a window the page still works,
// but it is not told when its tab is selected.
QuickRadiologyPage::QuickRadiologyPage(frmQuickPatient *window, QWidget *parent)
    : QWidget(parent), m_window(window)
{
    setObjectName(QStringLiteral("FrameRadiology"));

    // The shared patient tree: Enter on a patient chooses it, as a click does.
    auto *tree = new PatientTree(this);
    tvwDocumentRadio = tree;
    tvwDocumentRadio->setObjectName(QStringLiteral("tvwDocumentRadio"));
    ChkRadioSort = new QCheckBox(QStringLiteral("Sort By LabNo"), this);
    ChkRadioSort->setObjectName(QStringLiteral("ChkRadioSort"));
    ChkRadioSort->setToolTip(QStringLiteral("Sort by Lab no./Patient name."));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("Search by patient name."));
    Label2 = new QLabel(QStringLiteral("Quick Search"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setBuddy(Text1);

    grdTestList2 = new QTableWidget(0, 9, this);
    grdTestList2->setObjectName(QStringLiteral("grdTestList2"));
    // This order is the one in which FillGridWithDocument writes its texts and cell() reads them
    // back; a column moved here has to move there too.
    grdTestList2->setHorizontalHeaderLabels({QStringLiteral("docid"), QStringLiteral("testid"),
                                             QStringLiteral("Type"), QStringLiteral("PrintFormat"), QString(),
                                             QStringLiteral("Lab No"), QStringLiteral("Test Name"),
                                             QStringLiteral("Doctor Name"), QStringLiteral("Date")});
    // The ids, the type and the print format stay in the table as hidden cells, because the
    // commands read them from the current row instead of asking the database again.
    for (int c = 0; c < 4; ++c)
        grdTestList2->setColumnHidden(c, true);
    // Column values count from one while the table counts from zero, hence the minus one here and
    // in cell().
    grdTestList2->setColumnWidth(Blank - 1, 12);
    grdTestList2->setColumnWidth(TestName - 1, 260);
    grdTestList2->horizontalHeader()->setStretchLastSection(true);
    grdTestList2->verticalHeader()->setVisible(false);
    grdTestList2->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTestList2->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTestList2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets eventFilter see the table's focus and key events before the table does.
    grdTestList2->installEventFilter(this);

    LblRadiology = new QLabel(QStringLiteral("#"), this);
    LblRadiology->setObjectName(QStringLiteral("LblRadiology"));
    LblRadiology->setToolTip(QStringLiteral("Test Name."));
    cmdEdit = makeButton(this, "cmdEdit", QStringLiteral("&Edit"),
                         QStringLiteral("Click here to Edit the selectec test of the patient."));
    cmdPrint = makeButton(this, "cmdPrint", QStringLiteral("&Print"),
                          QStringLiteral("Save the entered data and print report of selected patient."));
    cmdReport = makeButton(this, "cmdReport", QStringLiteral("Print Previe&w"),
                           QStringLiteral("Save the entered data and show print preview."));
    CmdRadioSave = makeButton(this, "CmdRadioSave", QStringLiteral("&Save"),
                              QStringLiteral("Save the entered data of selected patient."));
    // The reports are written in the editor; there is nothing on this page to save.
    CmdRadioSave->setVisible(false);
    CmdSave_SMS = makeButton(this, "CmdSave_SMS", QStringLiteral("Save && S&MS"),
                             QStringLiteral("Save the entered data and send SMS to selected patient."));
    CmdRefreshRadio =
        makeButton(this, "CmdRefreshRadio", QStringLiteral("&Refresh"), QStringLiteral("Refresh the data."));
    cmdFont = makeButton(this, "cmdFont", QStringLiteral("&Font"), QStringLiteral("Select font."));
    CmdRadioCancel = makeButton(this, "CmdRadioCancel", QStringLiteral("&Cancel"), QStringLiteral("Quit."));
    prgBar = new QProgressBar(this);
    prgBar->setObjectName(QStringLiteral("prgBar"));
    prgBar->setRange(0, 100);
    prgBar->setValue(0);
    prgBar->setTextVisible(false);
    lblPrinting2 =
        new QLabel(QStringLiteral("Please wait word processing in progress .................."), this);
    lblPrinting2->setObjectName(QStringLiteral("lblPrinting2"));
    lblPrinting2->hide();
    // Made after prgBar because it takes the bar's pointer. As a member it is destroyed before the
    // child widgets, so the bar outlives the engine.
    m_engine = std::make_unique<WordReportEngine>(this, prgBar);

    auto *left = new QVBoxLayout;
    left->addWidget(ChkRadioSort);
    auto *search = new QHBoxLayout;
    search->addWidget(Label2);
    search->addWidget(Text1, 1);
    left->addLayout(search);
    left->addWidget(tvwDocumentRadio, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(LblRadiology);
    right->addWidget(grdTestList2, 1);
    right->addWidget(lblPrinting2);
    right->addWidget(prgBar);
    auto *commands = new QHBoxLayout;
    for (QPushButton *b :
         {cmdEdit, cmdPrint, cmdReport, CmdRadioSave, CmdSave_SMS, CmdRefreshRadio, cmdFont, CmdRadioCancel})
        commands->addWidget(b);
    right->addLayout(commands);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 3);

    connect(cmdEdit, &QPushButton::clicked, this, &QuickRadiologyPage::cmdEdit_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &QuickRadiologyPage::cmdPrint_Click);
    connect(cmdReport, &QPushButton::clicked, this, &QuickRadiologyPage::cmdReport_Click);
    connect(CmdSave_SMS, &QPushButton::clicked, this, &QuickRadiologyPage::CmdSave_SMS_Click);
    connect(CmdRefreshRadio, &QPushButton::clicked, this, &QuickRadiologyPage::CmdRefreshRadio_Click);
    connect(ChkRadioSort, &QCheckBox::clicked, this, &QuickRadiologyPage::ChkRadioSort_Click);
    connect(CmdRadioCancel, &QPushButton::clicked, this, &QuickRadiologyPage::CmdRadioCancel_Click);
    connect(tree, &PatientTree::NodeClick, this,
            [this](QTreeWidgetItem *node) { tvwDocumentRadio_NodeClick(node); });
    // A double-click does not depend on whether the Edit button is enabled, so cmdEdit_Click tests
    // the right itself.
    connect(grdTestList2, &QTableWidget::cellDoubleClicked, this, [this] { cmdEdit_Click(); });
    // The window's signal fills the tree each time this page is selected, so the constructor does
    // not read the patients itself.
    if (m_window)
        connect(m_window, &frmQuickPatient::radiologyPageSelected, this, [this] {
            fillTreeAsTicked();
            tvwDocumentRadio->setFocus(Qt::OtherFocusReason);
        });
    // However the page is reached, reports are made here only by whom the menu lets do so.
    setReportsAllowed(mayUseMenuItems(RadiologyReportItems, this));
}

// Keeps the flag and the three report buttons in step. The flag also covers ways in that use no
// button, such as the double-click and the Delete key.
void QuickRadiologyPage::setReportsAllowed(bool allowed)
{
    m_reportsAllowed = allowed;
    for (QPushButton *b : {cmdEdit, cmdPrint, cmdReport})
        b->setEnabled(allowed);
}

// Defined here, where WordReportEngine is a complete type, as deleting it through the unique_ptr
// requires.
QuickRadiologyPage::~QuickRadiologyPage() = default;

void QuickRadiologyPage::fillTreeAsTicked()
{
    if (ChkRadioSort->isChecked())
        FillRadiologyTree(true);
    else
        FillRadiologyTree();
}

// Rebuilds the whole tree for the login period: one root with a node per patient. The old nodes go
// first, so after a failed read only the root is left.
void QuickRadiologyPage::FillRadiologyTree(std::optional<bool> sortByLabNo)
{
    tvwDocumentRadio->clear();
    // Only the presence of a value counts: passing false would still order by lab number. That is
    // why fillTreeAsTicked passes no argument for name order.
    const bool byLabNo = sortByLabNo.has_value();
    auto *root = new QTreeWidgetItem(tvwDocumentRadio);
    root->setText(0, byLabNo ? QStringLiteral("LIST OF Lab No") : QStringLiteral("LIST OF PATIENTS"));
    root->setData(0, Qt::UserRole + 2, QStringLiteral("N1"));
    root->setIcon(0, PatientTree::icon(RootIcon));
    // The caption names the order that the next click would bring, not the present one.
    ChkRadioSort->setText(byLabNo ? QStringLiteral(" Sort by Patient Name")
                                  : QStringLiteral(" Sort by Lab No"));
    const LoginState &s = loginState();
    Result<QList<PatientTreeRow>> rows = withData([&](QSqlDatabase db) {
        return RadiologyPageStore(db).patients(
            s.gFromDate, s.gToDate, byLabNo ? PatientTreeOrder::ByLabNo : PatientTreeOrder::ByName);
    });
    if (!rows) {
        tell(rows.message(), MessageIcon::None, {}, this);
        return;
    }
    for (const PatientTreeRow &r : rows.value()) {
        auto *node = new QTreeWidgetItem(root);
        node->setText(0, byLabNo ? r.labNo : r.name);
        // The click handler finds the patient through this value. The root is given none, so it
        // reads as 0 and is ignored.
        node->setData(0, PatientTree::TagRole, r.patientId);
        // A text key made from the id, so patient 12 gets "P12", while the root has "N1".
        node->setData(0, Qt::UserRole + 2, QStringLiteral("P%1").arg(r.patientId));
        const PatientTreeIcon icon = PatientTreeStore::iconFor(r.age, r.gender);
        node->setData(0, PatientTree::IconRole, int(icon));
        node->setIcon(0, PatientTree::icon(icon));
    }
    root->setExpanded(true);
}

void QuickRadiologyPage::tvwDocumentRadio_NodeClick(QTreeWidgetItem *node)
{
    // A null node, and one without a patient id such as the root, both give 0 and leave the table
    // as it is.
    const qint32 patient = node ? node->data(0, PatientTree::TagRole).toInt() : 0;
    if (patient != 0)
        FillGridWithDocument(patient);
}

// Replaces the table with the patient's documents of the login period. The old rows go even when
// the read failed, so the table never shows another patient's documents after a new choice.
void QuickRadiologyPage::FillGridWithDocument(qint32 lPatientId)
{
    const LoginState &s = loginState();
    Result<QList<RadiologyDocumentRow>> rows = withData([&](QSqlDatabase db) {
        return RadiologyPageStore(db).documents(lPatientId, s.gFromDate, s.gToDate);
    });
    // Painting is held back while the rows are rebuilt. Each way out has to switch it on again, or
    // the table would stay frozen; the failure path does so before its message.
    grdTestList2->setUpdatesEnabled(false);
    grdTestList2->setRowCount(0);
    if (!rows) {
        grdTestList2->setUpdatesEnabled(true);
        tell(rows.message(), MessageIcon::None, {}, this);
        return;
    }
    grdTestList2->setRowCount(int(rows.value().size()));
    for (int r = 0; r < rows.value().size(); ++r) {
        const RadiologyDocumentRow &d = rows.value().at(r);
        const QStringList texts{QString::number(d.documentId),
                                QString::number(d.testId),
                                d.type,
                                d.printFormat,
                                QString(),
                                d.labNo,
                                d.testName,
                                d.doctorName,
                                formatShortDate(d.date)};
        // The first match wins: a complete document is green whether or not it has a value, an
        // incomplete one without a value takes the tooltip colour, and an incomplete one with a
        // value keeps the normal background.
        const QColor background = d.complete    ? QColor(0, 255, 0)
                                  : !d.hasValue ? palette().color(QPalette::ToolTipBase)
                                                : palette().color(QPalette::Base);
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts.at(c));
            item->setBackground(background);
            grdTestList2->setItem(r, c, item);
        }
    }
    // Leaves no current row, so a command cannot act on a document nobody chose; currentRow() is
    // -1 until a row is picked.
    grdTestList2->setCurrentCell(-1, -1);
    grdTestList2->setUpdatesEnabled(true);
}

// Gives the text of a cell by its one-based column, so column value 1 reads table column 0. A
// missing item, as for row -1, gives an empty string, which the callers' toInt() turns into 0.
QString QuickRadiologyPage::cell(int row, Column column) const
{
    const QTableWidgetItem *item = grdTestList2->item(row, column - 1);
    return item ? item->text() : QString();
}

// Prepares the current row for a report: it hands out the document id and sets strPrintFormat and
// strReportFile. documentId is written before the database check, so callers may use it only when
// the result is true. Failures are told here, and callers add no message of their own.
bool QuickRadiologyPage::takeActiveRow(qint32 &documentId)
{
    const int row = grdTestList2->currentRow();
    documentId = cell(row, DocId).toInt();
    strPrintFormat = cell(row, PrintFormat);
    // A document that is gone, or whose patient or test is, would give a report of nobody.
    Result<std::optional<WordReportHeader>> header =
        withData([&](QSqlDatabase db) { return WordReportStore(db).header(documentId); });
    if (!header) {
        tell(header.message(), MessageIcon::None, {}, this);
        return false;
    }
    // The read can succeed and still find no header; that case gets its own message because the
    // list on view is then out of date.
    if (!header.value()) {
        tell(QStringLiteral("The document, its patient or its test is no longer there; refresh the list."),
             MessageIcon::Information, {}, this);
        return false;
    }
    strReportFile = WordReportFiles::reportFileName(documentId);
    return true;
}

// Runs the steps for one document and returns whether the report was shown. It passes on
// strPrintFormat, so takeActiveRow must have run for the same document.
bool QuickRadiologyPage::report(qint32 documentId, WordViewer viewer)
{
    // One engine serves the page, so a command that comes while a report is being made is dropped
    // without a message.
    if (m_engine->busy())
        return false;
    WordReportSteps steps(*m_engine, lblPrinting2);
    const bool shown = steps.run(documentId, strPrintFormat, viewer);
    // The bar, the label and the cursor are put back whether the run succeeded or not, so the
    // result is kept in a variable instead of being returned at once.
    prgBar->setValue(prgBar->minimum());
    lblPrinting2->hide();
    // Takes one override cursor off Qt's stack; Qt ignores the call when the stack is empty.
    QApplication::restoreOverrideCursor();
    return shown;
}

void QuickRadiologyPage::cmdEdit_Click()
{
    if (!m_reportsAllowed)
        return; // a double-click on a row, with Edit unavailable
    // Cleared before the checks, so a command that stops early does not leave the format and file
    // name of the previous document behind.
    strPrintFormat.clear();
    strReportFile.clear();
    const int row = grdTestList2->currentRow();
    if (row < 0) {
        tell(QStringLiteral("Select Document first"), MessageIcon::None, {}, this);
        return;
    }
    // Put in upper case so that "r" and "R" are treated alike in the comparisons below.
    const QString type = cell(row, Type).toUpper();
    if (cell(row, TestId).isEmpty()) {
        tell(QStringLiteral("No Test Selected"), MessageIcon::Information, QStringLiteral("Orvane"), this);
        return;
    }
    // Documents of this type are left alone without a message, while type "R" is refused with one;
    // other types go on to the editor.
    if (type == QLatin1String("P"))
        return;
    if (type == QLatin1String("R")) {
        tell(QStringLiteral("Can't Edit this is Profile Test"), MessageIcon::Information, {}, this);
        return;
    }
    qint32 documentId = 0;
    if (takeActiveRow(documentId))
        report(documentId, WordViewer::Open);
}

// Shared by print and preview, which differ only in the viewer. Unlike cmdEdit_Click it returns
// silently when no row is chosen or the type has no word report.
void QuickRadiologyPage::printOrPreview(WordViewer viewer)
{
    if (!m_reportsAllowed)
        return;
    strPrintFormat.clear();
    strReportFile.clear();
    const int row = grdTestList2->currentRow();
    if (row < 0)
        return;
    if (!isWordDocumentType(cell(row, Type)))
        return;
    qint32 documentId = 0;
    // The order matters: the row must be taken first, as it supplies the document id and the
    // format; the report then runs only if that worked, and a false from either means no print is
    // counted.
    if (!takeActiveRow(documentId) || !report(documentId, viewer))
        return;
    // Counted once the report has gone to the printer or the preview.
    Result<> counted =
        withData([&](QSqlDatabase db) { return RadiologyPageStore(db).countPrint(documentId); });
    // The report is already out at this point, so a failed count is only told and nothing is
    // undone.
    if (!counted)
        tell(counted.message(), MessageIcon::None, {}, this);
}

void QuickRadiologyPage::cmdPrint_Click()
{
    printOrPreview(WordViewer::Print);
}

void QuickRadiologyPage::cmdReport_Click()
{
    printOrPreview(WordViewer::Preview);
}

// Looks up the patient through the selected document, reads the contact and the balance, then
// builds the text and either opens the SMS screen or sends at once. Nothing is saved here, despite
// the caption.
void QuickRadiologyPage::CmdSave_SMS_Click()
{
    // The test and the patient are those of the selected document.
    const int row = grdTestList2->currentRow();
    // An empty test id converts to 0, so a row without a test is refused like no row at all.
    if (row < 0 || cell(row, TestId).toInt() == 0) {
        tell(QStringLiteral("Please Select Test"), MessageIcon::Information, QStringLiteral("Orvane"), this);
        return;
    }
    // Both start as successes. If the patient lookup fails they stay untouched, and the loop below
    // then reports that failure alone.
    Result<PathologyContact> contact = PathologyContact();
    Result<double> due = 0.0;
    // The three reads share one connection. The contact and the balance are read only for a
    // patient id other than 0, and leave the block through the captured results.
    const Result<qint32> patient = withData([&](QSqlDatabase db) {
        Result<qint32> of = RadiologyPageStore(db).patientOf(cell(row, DocId).toInt());
        if (of && of.value() != 0) {
            PathologyResultStore store(db);
            contact = store.contact(of.value());
            due = store.balanceDue(of.value());
        }
        return of;
    });
    // Tested before the failures: the lookup worked but gave 0, so there is nobody to write to.
    if (patient && patient.value() == 0) {
        tell(QStringLiteral("No Record Selected"), MessageIcon::Information, QStringLiteral("Orvane"), this);
        return;
    }
    // Shows only the first failure, in the order patient, contact, balance, and stops. After the
    // loop, contact and due are known to hold values.
    for (const QString *failure : {patient ? nullptr : &patient.message(),
                                   contact ? nullptr : &contact.message(), due ? nullptr : &due.message()})
        if (failure) {
            tell(*failure, MessageIcon::None, {}, this);
            return;
        }
    const QString name = contact.value().patientName;
    const QString text =
        QStringLiteral("Dear ") + name + QStringLiteral(",\r\nYour report is ready. Balance due: Rs. ") +
        FormulaEvaluator::formatTwoDecimals(due.value()) +
        QStringLiteral(" only. Kindly Collect the reports.\r\n") + loginState().gSmsSignature;
    // With the SMS screen available the user gets the name, number and text filled in there;
    // otherwise the message goes out directly.
    if (isScreenAvailable(QStringLiteral("frmSMSMain"))) {
        const QVariantMap boxes{{QStringLiteral("lblname"), name},
                                {QStringLiteral("txtNumero"), contact.value().telNo},
                                {QStringLiteral("txtMessaggio"), text}};
        openScreen(QStringLiteral("frmSMSMain"), ShowMode::Modal, window(), boxes);
    } else {
        SendSmsAndTell(contact.value().telNo, text).ignore(); // the outcome has been shown
    }
}

// Brings the window to its radiology tab, then reads the patients again in the ticked order. The
// document table keeps its rows.
void QuickRadiologyPage::CmdRefreshRadio_Click()
{
    if (m_window) {
        // Changing the tabs would otherwise send their signals and run whatever is connected to
        // them; blocked, the pages still switch and the tree is filled once, by the call below.
        // The blockers end with this block, before the tree is filled.
        const QSignalBlocker quietOuter(m_window->QuickPatientTab);
        const QSignalBlocker quietInner(m_window->ResultEntryTab);
        m_window->QuickPatientTab->setCurrentIndex(frmQuickPatient::ResultEntryPage);
        m_window->ResultEntryTab->setCurrentIndex(frmQuickPatient::RadiologyTab);
    }
    fillTreeAsTicked();
}

void QuickRadiologyPage::ChkRadioSort_Click()
{
    fillTreeAsTicked();
    tvwDocumentRadio->setFocus(Qt::OtherFocusReason);
}

void QuickRadiologyPage::CmdRadioCancel_Click()
{
    if (m_window)
        m_window->close();
}

// Acts on the current row only, and only with the right to make reports; otherwise it does nothing
// and says nothing. The type and the id decide which files are meant.
void QuickRadiologyPage::deleteReportFiles()
{
    const int row = grdTestList2->currentRow();
    if (row >= 0 && m_reportsAllowed)
        deleteWordReports(cell(row, Type), cell(row, DocId).toLongLong());
}

bool QuickRadiologyPage::eventFilter(QObject *watched, QEvent *event)
{
    // Reached with Tab, the list's first document becomes the one the commands act on.
    if (watched == grdTestList2 && event->type() == QEvent::FocusIn && grdTestList2->currentRow() < 0 &&
        grdTestList2->rowCount() > 0) {
        // Focus that comes by mouse is left alone, since the click picks its own row. The chosen
        // cell is in the test name column because the first four columns are hidden.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            grdTestList2->setCurrentCell(0, TestName - 1);
    }
    if (watched == grdTestList2 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteReportFiles();
        // The key is used up even when nothing was deleted, so the table never handles Delete
        // itself. The focus case above does not return, so the table still gets its focus event.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane
