// The company list: load, quick search, Add, Edit, Delete.
#include "frmCompanyList.h"

#include "core/ui/frmSelect.h"
#include "frmCompany.h"

#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Shows the companies in a grid and starts adding, editing and deleting them. LoadCompanylist
// reads the rows through m_store and puts the id in hidden column 0 and the name in column 1. The
// grid's current row is the state the other methods share: selectRow sets it for a refill or a
// search, activeRow reads it for Edit and Delete, and the id then comes back out of the hidden
// cell. Add and Edit open a frmCompany that is handed this list and the one folder picker, while
// Delete calls the store itself and takes out the single row.
frmCompanyList::frmCompanyList(QSqlDatabase db, QWidget *parent)
    : QWidget(parent), m_db(db), m_store(db), m_picker(new orvane::frmSelect(this))
{
    m_picker->useCompanyProgramLook();
    setObjectName(QStringLiteral("frmCompanyList"));
    setWindowTitle(QStringLiteral("Company"));
    // CustomizeWindowHint drops the default title bar buttons, so the title and the close button
    // are what the hints after it put back.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    Label1 = new QLabel(QStringLiteral("List of Companies "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    orvane::setHeadingFont(Label1, 1.4);

    grdCompanyList = new QTableWidget(0, 2, this);
    grdCompanyList->setObjectName(QStringLiteral("grdCompanyList"));
    grdCompanyList->setHorizontalHeaderLabels({QString(), QStringLiteral("Company Name")});
    // The id column is hidden, not left out, because Edit and Delete read the id from it.
    grdCompanyList->setColumnHidden(0, true);
    grdCompanyList->horizontalHeader()->setStretchLastSection(true);
    grdCompanyList->verticalHeader()->setVisible(false);
    grdCompanyList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCompanyList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // activeRow and selectRow deal in one row, so the grid must not let several be selected.
    grdCompanyList->setSelectionMode(QAbstractItemView::SingleSelection);

    Label2 = new QLabel(QStringLiteral("Quick &Search"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtQs = new QLineEdit(this);
    txtQs->setObjectName(QStringLiteral("txtQs"));
    Label2->setBuddy(txtQs);

    cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdEdit = new QPushButton(QStringLiteral("&Edit"), this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    cmdDelete = new QPushButton(QStringLiteral("&Delete"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(grdCompanyList, 1, 0, 1, 2);
    layout->addWidget(Label2, 2, 0);
    layout->addWidget(txtQs, 2, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdEdit, cmdDelete, cmdExit})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons, 1, 2, 2, 1);
    setFixedSize(460, 380);

    connect(cmdAdd, &QPushButton::clicked, this, &frmCompanyList::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmCompanyList::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmCompanyList::cmdDelete_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmCompanyList::cmdExit_Click);
    // The cell's position is dropped because the double click has already made its row the current
    // one, which is where cmdEdit_Click looks.
    connect(grdCompanyList, &QTableWidget::cellDoubleClicked, this, [this](int, int) { cmdEdit_Click(); });
    connect(txtQs, &QLineEdit::textChanged, this, &frmCompanyList::txtQs_Change);

    // This comes last because it needs the grid built. The result is not used: after a failed read
    // the window still opens, with an empty grid.
    LoadCompanylist();
}

frmCompanyList::~frmCompanyList() = default;

void frmCompanyList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    txtQs->setFocus();
}

// The read comes before any change to the grid, so a failure leaves the former rows and selection
// as they were.
bool frmCompanyList::LoadCompanylist()
{
    const auto rows = m_store.list();
    if (!rows) {
        orvane::showMessage(rows.message(), QMessageBox::Ok, orvane::MessageIcon::Critical, {}, this);
        return false;
    }
    // Painting is held back while the cells are replaced, and must be turned on again before
    // returning or the grid would stay frozen.
    grdCompanyList->setUpdatesEnabled(false);
    grdCompanyList->clearContents();
    grdCompanyList->setRowCount(int(rows.value().size()));
    // Odd rows (the first, third ...) on the tooltip colour, even rows white, text black.
    const QColor odd = palette().color(QPalette::ToolTipBase);
    for (int r = 0; r < rows.value().size(); ++r) {
        const CompanyListEntry &entry = rows.value().at(r);
        auto *id = new QTableWidgetItem(QString::number(entry.COMPANY_Setupid));
        auto *name = new QTableWidgetItem(entry.COMPANY_Name);
        for (QTableWidgetItem *cell : {id, name}) {
            cell->setBackground(r % 2 == 0 ? odd : QColor(Qt::white));
            cell->setForeground(QColor(Qt::black));
        }
        // The grid takes ownership of both items here, and clearContents deletes them at the next
        // load.
        grdCompanyList->setItem(r, 0, id);
        grdCompanyList->setItem(r, 1, name);
    }
    grdCompanyList->setUpdatesEnabled(true);
    // A refill puts the selection on the first row, whichever row was selected before; an empty
    // grid gets -1, which clears it.
    selectRow(grdCompanyList->rowCount() > 0 ? 0 : -1);
    return true;
}

// Returns -1 when there is no current row, so callers need only test for a negative number before
// they touch the row's cells.
int frmCompanyList::activeRow() const
{
    const int row = grdCompanyList->currentRow();
    return row >= 0 && row < grdCompanyList->rowCount() ? row : -1;
}

void frmCompanyList::selectRow(int row)
{
    if (row < 0) {
        // The current index is cleared as well as the highlight, since activeRow goes by the
        // current index and not by the selection.
        grdCompanyList->setCurrentIndex(QModelIndex());
        grdCompanyList->clearSelection();
        return;
    }
    // The found row becomes the active one too, so Edit and Delete act on what is shown.
    grdCompanyList->setCurrentCell(row, 1);
    grdCompanyList->selectRow(row);
}

// Selects the first row whose name begins with the typed text, ignoring case. With "Abbey" in the
// list, typing "abx" matches nothing, so the text is cut to "ab"; setText fires textChanged, this
// slot runs again inside the first call, and "Abbey" is selected. The cutting ends at the latest
// with an empty box, which selects the first row if there is one.
void frmCompanyList::txtQs_Change()
{
    const QString typed = txtQs->text();
    if (typed.isEmpty()) {
        if (grdCompanyList->rowCount() > 0)
            selectRow(0);
        return;
    }
    for (int r = 0; r < grdCompanyList->rowCount(); ++r) {
        const QTableWidgetItem *name = grdCompanyList->item(r, 1);
        if (name && name->text().startsWith(typed, Qt::CaseInsensitive)) {
            selectRow(r);
            return;
        }
    }
    // No company begins so: the last character goes (which searches again with the rest).
    txtQs->setText(typed.chopped(1));
    // The length is read from the box again because the nested calls may have cut off more than
    // one character.
    txtQs->setCursorPosition(int(txtQs->text().size()));
}

void frmCompanyList::showRecordWindow(frmCompany &window)
{
    orvane::showModal(&window);
}

void frmCompanyList::cmdAdd_Click()
{
    // The window gets this list so that a save can reload it, and lives on the stack, so it is
    // gone when the slot returns.
    frmCompany window(m_db, m_picker, this, this);
    window.AddEditFlag = orvane::EditMode::Add;
    showRecordWindow(window);
}

void frmCompanyList::cmdEdit_Click()
{
    const int row = activeRow();
    if (row < 0) {
        orvane::showMessage(QStringLiteral("No Record Selected"), QMessageBox::Ok,
                            orvane::MessageIcon::Information, {}, this);
        return;
    }
    const qint32 id = grdCompanyList->item(row, 0)->text().toInt();
    frmCompany window(m_db, m_picker, this, this);
    // FetchCompany must run before the window is shown: it fills the boxes and switches from the
    // default add mode to edit. If it fails, no window opens.
    if (!window.FetchCompany(id))
        return;
    showRecordWindow(window);
}

void frmCompanyList::cmdDelete_Click()
{
    const int row = activeRow();
    if (row < 0) {
        orvane::showMessage(QStringLiteral("No Record Selected"), QMessageBox::Ok,
                            orvane::MessageIcon::Information, {}, this);
        return;
    }
    const qint32 id = grdCompanyList->item(row, 0)->text().toInt();
    // Anything but Yes, including a message closed without an answer, leaves the record alone.
    if (orvane::showMessage(QStringLiteral("Do you want to delete this record ?"),
                            QMessageBox::Yes | QMessageBox::No, orvane::MessageIcon::Question, {},
                            this) != QMessageBox::Yes)
        return;
    const orvane::Result<> removed = m_store.remove(id);
    if (!removed) {
        // The row stays in the grid and in the table.
        orvane::showMessage(removed.message(), QMessageBox::Ok, orvane::MessageIcon::None, {}, this);
        return;
    }
    // The row leaves the grid only after the store has removed the record, and without a reload,
    // so the other rows stay as they are.
    grdCompanyList->removeRow(row);
}

void frmCompanyList::cmdExit_Click()
{
    close();
}
