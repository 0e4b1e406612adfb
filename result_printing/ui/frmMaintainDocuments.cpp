// The test-wise document list.
#include "frmMaintainDocuments.h"

#include "DocumentGridModel.h"
#include "DocumentListSupport.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "registration/ui/TreePrefixSearch.h"
#include "result_entry/ui/ResultEntryScreens.h"
#include "result_printing/DocumentListStore.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace orvane {

namespace {

// Lists the documents of one catalogue test at a time and passes the chosen one to the entry
// screen, the Word steps or the printing helpers. Choosing a test node, by mouse or keyboard, ends
// in tvwDocuments_NodeClick, which stores the test id, type letter and print format and then fills
// the grid. The buttons act on the grid's active row but lean on that stored state, so a test must
// have been chosen before they have anything to work on. The print format is held in a static
// string shared by all instances of the screen.
struct Root
{
    const char *key;
    const char *text;
};
// The first letter of a key is the type letter under which FillTestNodes hangs the tests, so a
// type without a root here does not show in the tree.
constexpr Root roots[] = {{"P0", "Pathology Tests"},
                          {"X0", "X-Ray Tests"},
                          {"S0", "Sonography Tests"},
                          {"H0", "HistoPathology Tests"},
                          {"R0", "Profile Tests"}};

constexpr int KeyRole = Qt::UserRole + 1; // the node's key; its tag is Qt::UserRole

// The tree of tests from the keyboard: a move (arrows, Home, End, a typed letter) chooses the node it
// lands on, and Enter or Space the current one, as a click does. A node the quick search selects is
// not chosen.
class TestTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    // Must be set before the tree gets a key press, since calling an empty std::function throws;
    // the form does so right after creating the tree.
    std::function<void(QTreeWidgetItem *)> chosen;

protected:
    // The node is noted before the base class handles the key and compared afterwards, so the base
    // class decides where a key leads and this only reports that the current node has changed.
    void keyPressEvent(QKeyEvent *event) override
    {
        QTreeWidgetItem *before = currentItem();
        const bool choose =
            event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
        // Enter on the number pad arrives with KeypadModifier, which is masked out so that it
        // counts as plain Enter. With Ctrl, Shift or Alt held the key goes to the base class
        // instead.
        if (choose && before && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            chosen(before);
            return;
        }
        QTreeWidget::keyPressEvent(event);
        // A key that leaves the same node current, such as Up on the first one, does not read the
        // documents again.
        if (currentItem() && currentItem() != before)
            chosen(currentItem());
    }
};

} // namespace

// Members are initialised in the order the class declares them, so lblPrinting2 and prgBar must
// stay declared ahead of m_engine and m_steps, which receive them here.
frmMaintainDocuments::frmMaintainDocuments(QWidget *parent)
    : QWidget(parent), lblPrinting2(new QLabel(this)), prgBar(new QProgressBar(this)), m_engine(this, prgBar),
      m_steps(m_engine, lblPrinting2)
{
    setObjectName(QStringLiteral("frmMaintainDocuments"));
    setWindowTitle(QStringLiteral("List Of Tests"));

    Label1 = new QLabel(QStringLiteral("Tests"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *tree = new TestTree(this);
    tree->chosen = [this](QTreeWidgetItem *node) { tvwDocuments_NodeClick(node); };
    tvwDocuments = tree;
    tvwDocuments->setObjectName(QStringLiteral("tvwDocuments"));
    tvwDocuments->setToolTip(QStringLiteral("Display Test name."));
    tvwDocuments->setHeaderHidden(true);
    tvwDocuments->setMinimumWidth(240);
    Label2 = new QLabel(QStringLiteral("&Quick Search"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setToolTip(QStringLiteral("Search by Test"));
    Label2->setBuddy(txtSearch);
    lblName = new QLabel(QStringLiteral("Dispaly Name"), this);
    lblName->setObjectName(QStringLiteral("lblName"));

    // The headings follow the order of enum Column; a change to one needs the same change in the
    // other. The -1 stands where frmPatientSelection passes its tick column, as this grid has
    // none.
    m_model = new DocumentGridModel(
        {QStringLiteral("docid"), QStringLiteral("testid"), QStringLiteral("Type"),
         QStringLiteral("PrintFormat"), QStringLiteral("Lab No"), QStringLiteral("Patient Name"),
         QStringLiteral("Doctor Name"), QStringLiteral("Date"), QStringLiteral("Test No")},
        -1, this);
    grdTestList = new QTableView(this);
    grdTestList->setObjectName(QStringLiteral("grdTestList"));
    grdTestList->setModel(m_model);
    prepareDocumentGrid(grdTestList);
    // The first four columns get no width: they hold values the code reads by column, not text for
    // the user.
    const double widths[] = {0, 0, 0, 0, 11.75, 22.37, 19.87, 8.0, 9.25};
    for (int c = 0; c < 9; ++c)
        setColumnWidthChars(grdTestList, c, widths[c]);
    setColumnWidthChars(grdTestList, Date, 11.5); // dd-MMM-yyyy needs more than the 8 of short dates
    grdTestList->setMinimumSize(620, 320);
    // Lets eventFilter see the Delete key before the grid does.
    grdTestList->installEventFilter(this);

    cmdEdit = listButton(this, "cmdEdit", QStringLiteral("&Edit"),
                         QStringLiteral("Click here to Edit the selected patient details and test values."));
    cmdPrint = listButton(this, "cmdPrint", QStringLiteral("&Print"),
                          QStringLiteral("Click here to Print the test result of selected patient."));
    cmdReport = listButton(
        this, "cmdReport", QStringLiteral("Print Previe&w"),
        QStringLiteral("Click here to Show print preview of the test result of selected patient."));
    cmdRefresh = listButton(this, "cmdRefresh", QStringLiteral("&Refresh"),
                            QStringLiteral("Click here to Refresh the data."));
    cmdExit = listButton(this, "cmdExit", QStringLiteral("E&xit"), QStringLiteral("Click here to Quit."));
    cmdNew = listButton(this, "cmdNew", QString(), QString());
    cmdDelete = listButton(this, "cmdDelete", QStringLiteral("&Delete"), QString());
    prepareWordProgress(lblPrinting2, prgBar);

    auto *left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(tvwDocuments, 1);
    left->addWidget(Label2);
    left->addWidget(txtSearch);
    auto *right = new QVBoxLayout;
    right->addWidget(lblName);
    right->addWidget(grdTestList, 1);
    right->addWidget(lblPrinting2);
    right->addWidget(prgBar);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdEdit, cmdPrint, cmdReport, cmdRefresh, cmdExit})
        buttons->addWidget(b);
    auto *second = new QHBoxLayout;
    second->addWidget(cmdNew);
    second->addWidget(cmdDelete);
    second->addStretch();
    right->addLayout(buttons);
    right->addLayout(second);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // Mouse clicks come in here and keyboard choices through TestTree::chosen; both end in the
    // same handler.
    connect(tvwDocuments, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *node) { tvwDocuments_NodeClick(node); });
    attachTreePrefixSearch(txtSearch, tvwDocuments);
    connect(grdTestList, &QTableView::doubleClicked, this, [this] { cmdEdit_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdReport, &QPushButton::clicked, this, [this] { cmdReport_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    installHelp(this, 1023);
}

frmMaintainDocuments::~frmMaintainDocuments() = default;

// A function-local static outlives each form, so a reopened screen starts with the last format and
// two open screens share it. It is empty until the first test is chosen.
QString &frmMaintainDocuments::currentPrintFormat()
{
    static QString format;
    return format;
}

void frmMaintainDocuments::FillTestNodes()
{
    tvwDocuments->clear();
    QHash<QChar, QTreeWidgetItem *> byType;
    const QIcon rootIcon = style()->standardIcon(QStyle::SP_DirIcon);
    // The roots are made before the database is read, so they still stand when the read fails.
    for (const Root &r : roots) {
        auto *node = new QTreeWidgetItem(tvwDocuments, {QLatin1String(r.text)});
        node->setData(0, KeyRole, QLatin1String(r.key));
        node->setIcon(0, rootIcon);
        byType.insert(QLatin1Char(r.key[0]), node);
    }
    const Result<QList<CatalogueTest>> tests =
        withData([](QSqlDatabase db) { return DocumentListStore(db).tests(); }, AfterData::LeaveOpen);
    if (!tests) {
        showMessage(tests.message());
        return;
    }
    const QIcon testIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const CatalogueTest &t : tests.value()) {
        // The type must be exactly one letter and match a root in case as well: "X" is placed,
        // while "x", "XR" and an empty type are passed over.
        if (t.type.size() != 1 || !byType.contains(t.type.at(0)))
            continue;
        auto *node = new QTreeWidgetItem(byType.value(t.type.at(0)), {t.name});
        // Test 12 of type X gets the key "X12"; NodeClick takes the first character back as the
        // type letter and reads the id from Qt::UserRole.
        node->setData(0, KeyRole, t.type + QString::number(t.id));
        node->setData(0, Qt::UserRole, t.id);
        node->setIcon(0, testIcon);
    }
}

void frmMaintainDocuments::tvwDocuments_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The roots hold nothing under Qt::UserRole, so they read as 0 and a click on one leaves the
    // grid and the stored test as they are.
    const qint32 id = node->data(0, Qt::UserRole).toInt();
    if (id == 0)
        return;
    // The id and letter are stored ahead of the fill because FillGridWithDocuments reads
    // m_typeLetter itself.
    m_testId = id;
    m_typeLetter = node->data(0, KeyRole).toString().left(1);
    const Result<QString> format = withData(
        [id](QSqlDatabase db) { return DocumentListStore(db).printFormatOfTest(id); }, AfterData::LeaveOpen);
    if (!format) {
        showMessage(format.message());
        return;
    }
    currentPrintFormat() = format.value();
    FillGridWithDocuments(id);
}

// Besides the test id it depends on m_typeLetter and on the period in the login state, so a caller
// must have the letter of the same test in place. The rows already shown are replaced only after a
// successful read.
void frmMaintainDocuments::FillGridWithDocuments(qint32 lTestCatid)
{
    grdTestList->setUpdatesEnabled(false);
    Result<QList<TestDocument>> read = withData(
        [&](QSqlDatabase db) {
            return DocumentListStore(db).testDocuments(lTestCatid, m_typeLetter, loginState().gFromDate,
                                                       loginState().gToDate);
        },
        AfterData::LeaveOpen);
    if (!read) {
        // Painting comes back on before the message, so the grid can redraw while the message box
        // is open; the normal path does the same at its end.
        grdTestList->setUpdatesEnabled(true);
        showMessage(read.message());
        return;
    }
    const QList<TestDocument> &documents = read.value();
    QList<QColor> colours;
    // One colour per document in the same order, because the model matches colours to rows by
    // position.
    colours.reserve(documents.size());
    const QPalette pal = grdTestList->palette();
    for (const TestDocument &d : documents)
        colours.append(documentColour(d.state, pal));
    // A cell's text is made when the grid shows it or a caller reads it.
    m_model->setRows(
        documents.size(),
        [documents](int row, int column) -> QString {
            const TestDocument &d = documents.at(row);
            switch (column) {
            case DocId:
                return QString::number(d.documentId);
            case Type:
                return d.type;
            case PrintFormat:
                return d.printFormat;
            case LabNo:
                return d.labNo;
            case PatientName:
                return d.patientName;
            case DoctorName:
                return d.doctorName;
            case Date:
                return formatShortDate(d.date);
            case TestNo:
                return d.docNo;
            // TestId ends up here and reads as empty; the test's id is in m_testId.
            default:
                return QString();
            }
        },
        std::move(colours));
    grdTestList->setUpdatesEnabled(true);
}

void frmMaintainDocuments::cmdEdit_Click()
{
    const int row = activeRow(grdTestList);
    if (row < 0) {
        showMessage(QStringLiteral("Select Document first"));
        return;
    }
    const QString id = m_model->text(row, DocId);
    if (id.isEmpty()) {
        showMessage(QStringLiteral("No Test Selected"), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Orvane"));
        return;
    }
    // The letter of the chosen tree node decides, not the Type cell of the row: P opens the entry
    // screen, R is refused, and X, S and H go to the Word steps.
    if (m_typeLetter == u"P") {
        openResultDocument(m_testId, id.toInt(), window());
    } else if (m_typeLetter == u"R") {
        showMessage(QStringLiteral("Can't Edit This is Profile Test"), QMessageBox::Ok,
                    MessageIcon::Information);
    } else {
        runCountedWordReport(m_steps, id.toInt(), currentPrintFormat(), WordViewer::Open);
    }
}

// Serves both buttons. With no active row it returns without a word, whereas Edit asks for a
// selection.
void frmMaintainDocuments::printOrPreview(bool preview)
{
    const int row = activeRow(grdTestList);
    if (row < 0)
        return;
    // Here the row's own type goes to the helper, while the print format is the one stored for the
    // chosen test.
    const QString type = m_model->text(row, Type);
    const QString id = m_model->text(row, DocId);
    if (id.isEmpty()) {
        showMessage(preview ? QStringLiteral("Records Not Found") : QStringLiteral(" Records Not Found"),
                    QMessageBox::Ok, MessageIcon::Information, QStringLiteral("Orvane"));
        return;
    }
    printOrPreviewDocument(m_steps, id.toInt(), type, currentPrintFormat(), preview,
                           QStringLiteral("The File"), this);
}

void frmMaintainDocuments::cmdPrint_Click()
{
    printOrPreview(false);
}

void frmMaintainDocuments::cmdReport_Click()
{
    printOrPreview(true);
}

void frmMaintainDocuments::cmdRefresh_Click()
{
    // The id is 0 until a test has been chosen, and then there is nothing to read again. The tree
    // itself is not refilled.
    if (m_testId != 0)
        FillGridWithDocuments(m_testId);
}

void frmMaintainDocuments::cmdExit_Click()
{
    close();
}

void frmMaintainDocuments::grdTestList_KeyDown(int keyCode)
{
    if (keyCode != Qt::Key_Delete)
        return;
    // The helper also serves the patient list, whose columns differ, so each screen passes its own
    // column numbers.
    deleteWordReportsOfRow(grdTestList, m_model, Type, DocId);
}

bool frmMaintainDocuments::eventFilter(QObject *watched, QEvent *event)
{
    if (isDeleteKeyOn(grdTestList, watched, event)) {
        grdTestList_KeyDown(Qt::Key_Delete);
        // Returning true ends the event here, so the grid does not handle the same key press as
        // well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane
