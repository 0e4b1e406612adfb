// The patient-wise document list.
#include "frmPatientSelection.h"

#include "DocumentGridModel.h"
#include "DocumentListSupport.h"
#include "ResultReportPrinting.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/ui/Help.h"
#include "core/ui/PatientPrinting.h"
#include "core/ui/Seams.h"
#include "core/ui/frmProcess.h"
#include "registration/ui/PatientTree.h"
#include "registration/ui/TreePrefixSearch.h"
#include "result_entry/ui/ResultEntryScreens.h"
#include "result_printing/BioChemGathering.h"
#include "result_printing/DocumentListStore.h"
#include "result_printing/ResultReportStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvane {

// Lists the documents of one patient at a time and edits, prints or previews them singly, all in
// one run, or ticked ones together. Choosing a node in the patient tree stores Patientid and fills
// the grid; Refresh, Print All and window activation work from that stored id, while the single
// actions read the active row. Print All lets window events through while it works, so m_running
// and the disabled buttons keep a second run from starting. Word documents take the route through
// m_steps, the others the result printing functions.
frmPatientSelection::frmPatientSelection(QWidget *parent)
    : QWidget(parent), prgBar(new QProgressBar(this)), lblPrinting2(new QLabel(this)), m_engine(this, prgBar),
      m_steps(m_engine, lblPrinting2)
{
    setObjectName(QStringLiteral("frmPatientSelection"));
    setWindowTitle(QStringLiteral("List of Patients"));

    Label1 = new QLabel(QStringLiteral("Patients"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    tvwDocument = new PatientTree(this);
    tvwDocument->setMinimumWidth(220);
    chkSort = new QCheckBox(QStringLiteral("Sort By LabNo"), this);
    chkSort->setObjectName(QStringLiteral("chkSort"));
    chkSort->setToolTip(QStringLiteral("Sort by Lab no./Patient name."));
    tvwDocument->setSortBox(chkSort);
    Label2 = new QLabel(QStringLiteral("Quick Search"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setToolTip(QStringLiteral("Search by Patient name."));

    // The fifth heading is blank because that column holds the tick boxes, and Tick tells the
    // model which one it is. FillGridWithDocument must supply its cells in this same order.
    m_model = new DocumentGridModel({QStringLiteral("docid"), QStringLiteral("testid"),
                                     QStringLiteral("Type"), QStringLiteral("PrintFormat"), QString(),
                                     QStringLiteral("Lab No"), QStringLiteral("Test Name"),
                                     QStringLiteral("Doctor Name"), QStringLiteral("Date")},
                                    Tick, this);
    grdTestList = new QTableView(this);
    grdTestList->setObjectName(QStringLiteral("grdTestList"));
    grdTestList->setModel(m_model);
    prepareDocumentGrid(grdTestList);
    // As in the test-wise list, the first four columns are given no width and serve the code
    // alone; the tick column needs just 3 characters.
    const double widths[] = {0, 0, 0, 0, 3, 10, 30, 20, 11.5};
    for (int c = 0; c < 9; ++c)
        setColumnWidthChars(grdTestList, c, widths[c]);
    grdTestList->setMinimumSize(620, 320);
    grdTestList->installEventFilter(this);

    prepareWordProgress(lblPrinting2, prgBar);
    // Separate from lblPrinting2, which belongs to the Word steps: this label stays up for the
    // whole of Print All, while the other comes and goes with single reports.
    lblPrinting = new QLabel(QStringLiteral("Please wait printing in progress .................."), this);
    lblPrinting->setObjectName(QStringLiteral("lblPrinting"));
    lblPrinting->hide();

    cmdEdit = listButton(this, "cmdEdit", QStringLiteral("&Edit"),
                         QStringLiteral("Click here to Edit the selectec test of the patient."));
    cmdPrint = listButton(this, "cmdPrint", QStringLiteral("&Print"),
                          QStringLiteral("Click here to Print the selected test report."));
    cmdReport = listButton(this, "cmdReport", QStringLiteral("Print Previe&w"),
                           QStringLiteral("Click here to Show print preview of selected test of patient."));
    cmdPrintAll = listButton(this, "cmdPrintAll", QStringLiteral("Print &All"),
                             QStringLiteral("Click here to Print all test reports of  all patients."));
    cmdPrintTogether = listButton(this, "cmdPrintTogether", QStringLiteral("Print &Together "),
                                  QStringLiteral("Click here to Print multiple reports in single page."));
    cmdRefresh = listButton(this, "cmdRefresh", QStringLiteral("&Refresh"),
                            QStringLiteral("Click here to Refresh the data."));
    cmdExit = listButton(this, "cmdExit", QStringLiteral("E&xit"), QStringLiteral("Click here to Quit."));

    auto *left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(tvwDocument, 1);
    left->addWidget(chkSort);
    left->addWidget(Label2);
    left->addWidget(txtSearch);
    auto *right = new QVBoxLayout;
    right->addWidget(grdTestList, 1);
    right->addWidget(lblPrinting);
    right->addWidget(lblPrinting2);
    right->addWidget(prgBar);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdEdit, cmdPrint, cmdReport, cmdPrintAll, cmdPrintTogether, cmdRefresh, cmdExit})
        buttons->addWidget(b);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // The tree reports choices through its own NodeClick signal, so this screen needs no key
    // handling for it.
    connect(tvwDocument, &PatientTree::NodeClick, this,
            [this](QTreeWidgetItem *node) { tvwDocument_NodeClick(node); });
    attachTreePrefixSearch(txtSearch, tvwDocument);
    connect(chkSort, &QCheckBox::clicked, this, [this] { chkSort_Click(); });
    connect(grdTestList, &QTableView::doubleClicked, this, [this](const QModelIndex &cell) {
        // A double-click on the tick box only ticks.
        if (cell.column() != Tick)
            cmdEdit_Click();
    });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdReport, &QPushButton::clicked, this, [this] { cmdReport_Click(); });
    connect(cmdPrintAll, &QPushButton::clicked, this, [this] { cmdPrintAll_Click(); });
    connect(cmdPrintTogether, &QPushButton::clicked, this, [this] { cmdPrintTogether_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    installHelp(this, 1024);
}

frmPatientSelection::~frmPatientSelection() = default;

QString frmPatientSelection::wordRowsLeftOut()
{
    return QStringLiteral("X-Ray, Sonography and HistoPathology reports are not printed together; "
                          "print them with Print or Print All.");
}

void frmPatientSelection::FillTestNode(bool SortByLabNo)
{
    // The old tree order is not kept: changing the sort box or refreshing fills the tree anew in
    // the order asked for.
    if (const Result<> o =
            tvwDocument->fill(SortByLabNo ? PatientTreeOrder::ByLabNo : PatientTreeOrder::ByName);
        !o)
        showMessage(o.message());
}

void frmPatientSelection::FillGridWithDocument(qint32 lPatientId)
{
    grdTestList->setUpdatesEnabled(false);
    // Cleared before the read, so that after a failure the grid is empty and does not show another
    // patient's documents under the newly chosen name.
    m_model->clear();
    Result<QList<PatientDocument>> read = withData(
        [&](QSqlDatabase db) {
            return DocumentListStore(db).patientDocuments(lPatientId, loginState().gFromDate,
                                                          loginState().gToDate);
        },
        AfterData::LeaveOpen);
    if (!read) {
        // Both ways out must turn painting back on, or the grid would stay frozen; here that
        // happens before the message box opens.
        grdTestList->setUpdatesEnabled(true);
        showMessage(read.message());
        return;
    }
    QList<QStringList> rows;
    QList<QColor> colours;
    const QPalette pal = grdTestList->palette();
    for (const PatientDocument &d : read.value()) {
        // The cells are made up front, in heading order. The empty string fills the place of the
        // tick column, and without it the lab number and all after it would shift one column to
        // the left.
        rows.append({QString::number(d.documentId), QString::number(d.testId), d.type, d.printFormat,
                     QString(), d.labNo, d.testName, d.doctorName, formatShortDate(d.date)});
        colours.append(documentColour(d.state, pal));
    }
    m_model->setRows(std::move(rows), std::move(colours));
    grdTestList->setUpdatesEnabled(true);
}

void frmPatientSelection::tvwDocument_NodeClick(QTreeWidgetItem *node)
{
    // The root carries no patient.
    const qint32 id = PatientTree::patientId(node);
    if (id == 0)
        return;
    // Stored ahead of the fill, so Refresh can try again for this patient even if the read fails.
    Patientid = id;
    FillGridWithDocument(id);
}

void frmPatientSelection::chkSort_Click()
{
    FillTestNode(chkSort->isChecked());
}

void frmPatientSelection::cmdEdit_Click()
{
    const int row = activeRow(grdTestList);
    if (row < 0) {
        showMessage(QStringLiteral("Select Document first"));
        return;
    }
    const qint32 documentId = m_model->text(row, DocId).toInt();
    const QString type = m_model->text(row, Type);
    const QString testId = m_model->text(row, TestId);
    // The print format comes from the row itself, since one patient's documents can belong to
    // tests with different formats.
    const QString format = m_model->text(row, PrintFormat);
    if (testId.isEmpty()) {
        showMessage(QStringLiteral("No Test Selected"), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Orvane"));
        return;
    }
    // The type is compared without regard to case, so "p" opens the entry screen as well; every
    // other type is opened as a Word report.
    if (type.toUpper() == u"P")
        openResultDocument(testId.toInt(), documentId, window());
    else
        runCountedWordReport(m_steps, documentId, format, WordViewer::Open);
}

void frmPatientSelection::printOrPreview(bool preview)
{
    const int row = activeRow(grdTestList);
    if (row < 0)
        return;
    printOrPreviewDocument(m_steps, m_model->text(row, DocId).toInt(), m_model->text(row, Type),
                           m_model->text(row, PrintFormat), preview, QStringLiteral("The File "), this);
}

void frmPatientSelection::cmdPrint_Click()
{
    printOrPreview(false);
}

void frmPatientSelection::cmdReport_Click()
{
    printOrPreview(true);
}

void frmPatientSelection::setCommandsEnabled(bool enabled)
{
    // The flag reaches what the buttons do not: Form_Activate checks it before refilling the tree,
    // and cmdPrintAll_Click checks it when called directly.
    m_running = !enabled;
    for (QPushButton *b : {cmdEdit, cmdPrint, cmdReport, cmdPrintAll, cmdPrintTogether, cmdRefresh, cmdExit})
        b->setEnabled(enabled);
}

void frmPatientSelection::cmdPrintAll_Click()
{
    if (Patientid == 0 || m_running)
        return;
    // The list is complete before printing starts, so choosing another patient while events are
    // let through does not change what this run prints.
    Result<QList<DocumentToPrint>> read = withData(
        [&](QSqlDatabase db) {
            return DocumentListStore(db).patientDocumentsToPrint(Patientid, loginState().gFromDate,
                                                                 loginState().gToDate);
        },
        AfterData::LeaveOpen);
    if (!read) {
        showMessage(read.message());
        return;
    }
    // The buttons wait while the run lets window events through.
    setCommandsEnabled(false);
    lblPrinting->show();
    HourGlass busy;
    BioChemGathering bioChem;
    ResultPrintOptions options;
    options.lines = ResultLines::Valued;
    options.output = ResultOutput::Print;
    options.counted = true;
    options.parent = this;
    bool stopped = false;
    for (const DocumentToPrint &d : read.value()) {
        // A document without a print format has no layout to print with and is passed over without
        // a message.
        if (d.printFormat.isEmpty())
            continue;
        // Gives the window a chance to repaint between documents, so that the label shows. It also
        // delivers clicks, which is why the buttons were disabled first.
        QApplication::processEvents();
        // A document the gathering accepts is not printed in its turn but saved for one joint
        // report after the loop. With documents 1, 2 and 3 where 1 and 3 are accepted, 2 prints
        // first and then 1 and 3 go out together.
        if (bioChem.gather(d.documentId, d.testType))
            continue;
        if (isWordDocumentType(d.type)) {
            // A document whose Word steps stop with their message is passed over.
            runCountedWordReport(m_steps, d.documentId, d.printFormat, WordViewer::Print);
            continue;
        }
        // Stricter than the Word branch: one failure here ends the whole run, and the flag then
        // holds back the joint report too.
        if (!PrintResultDocument(d.documentId, d.printFormat, options)) {
            stopped = true;
            break;
        }
    }
    if (!stopped && bioChem.any())
        PrintBioChemReport(bioChem.documentIds(), options).ignore();
    // A stopped run passes here as well, because break leaves only the loop. An early return put
    // in above would leave the buttons disabled and m_running set.
    lblPrinting->hide();
    setCommandsEnabled(true);
}

void frmPatientSelection::cmdPrintTogether_Click()
{
    // Filled from the top row down, so the reports are handed on in grid order.
    QList<qint32> ids;
    bool leftOut = false;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!m_model->isTicked(row))
            continue;
        // A ticked Word row is left out but does not stop the others: with P, X and P ticked, the
        // message appears once and the two P documents are still printed.
        if (isWordDocumentType(m_model->text(row, Type)))
            leftOut = true;
        else
            ids << m_model->text(row, DocId).toInt();
    }
    if (leftOut)
        showMessage(wordRowsLeftOut(), QMessageBox::Ok, MessageIcon::Information);
    // Covers both nothing ticked and nothing but Word rows ticked, the latter after its message.
    if (ids.isEmpty())
        return;
    {
        // The inner block destroys the progress window before the printing below begins; showModal
        // returns only when that window has finished.
        frmProcess progress(this);
        showModal(&progress);
    }
    PrintDocumentsTogether(ids, this);
}

void frmPatientSelection::cmdRefresh_Click()
{
    FillTestNode(chkSort->isChecked());
    // The grid is read by the stored id and not by the tree's selection, so it does not matter
    // which node is current after the refill.
    FillGridWithDocument(Patientid);
}

void frmPatientSelection::cmdExit_Click()
{
    close();
}

void frmPatientSelection::grdTestList_KeyDown(int keyCode)
{
    if (keyCode != Qt::Key_Delete)
        return;
    // Type and DocId are this grid's own column numbers, needed by the helper to read the active
    // row.
    deleteWordReportsOfRow(grdTestList, m_model, Type, DocId);
}

// Runs each time the window becomes active, so also on the return from a dialog or another window,
// and picks up changes to the patient list made meanwhile.
void frmPatientSelection::Form_Activate()
{
    // Before the first choice of a patient the tree is left as it is, and during Print All a
    // refill would break into the run.
    if (Patientid != 0 && !m_running)
        FillTestNode(chkSort->isChecked());
    // Selecting the active row again keeps the highlight on the row that Edit and Print will use.
    const int row = activeRow(grdTestList);
    if (row >= 0)
        grdTestList->selectRow(row);
}

bool frmPatientSelection::event(QEvent *event)
{
    // The event still goes on to QWidget afterwards, so the normal handling of activation is not
    // lost.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

bool frmPatientSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (isDeleteKeyOn(grdTestList, watched, event)) {
        // The key is used up here; other events go on to the base class unchanged.
        grdTestList_KeyDown(Qt::Key_Delete);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane
