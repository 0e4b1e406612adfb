// The outside-laboratory register's screen.
#include "frmOutSource.h"

#include "billing/ExportFiles.h"
#include "billing/OutSourceExport.h"
#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The hourglass for the scope of an action.
struct Hourglass
{
    // Qt keeps override cursors on a stack, so each object must restore exactly once. The
    // destructor does this on every way out of the scope, early returns included.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// The laboratory column's drop-down: each entry carries its laboratory's id, and the choice is
// handed to the screen by that id.
class LabCellDelegate : public QStyledItemDelegate
{
public:
    // The screen is also the delegate's parent and so deletes it; m_screen stays valid for the
    // delegate's whole life.
    explicit LabCellDelegate(frmOutSource *screen) : QStyledItemDelegate(screen), m_screen(screen) {}

    // A new box is built for each edit from the screen's present laboratories, so a refreshed list
    // shows up at the next opening.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setEditable(true); // typing finds an entry
        // Without this, Enter on an unknown text would add an entry that carries no laboratory id.
        box->setInsertPolicy(QComboBox::NoInsert);
        for (const OutsideLab &lab : m_screen->outsideLabs())
            box->addItem(lab.name, lab.id);
        return box;
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // The choosing column stands out in a thin black frame.
        painter->save();
        painter->setPen(QPen(Qt::black, 1));
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height. In a cell
        // of 200 by 30 the rectangle is 199 by 29, whose outline fills the cell exactly and does
        // not run into its neighbours.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // The present choice is taken from the hidden id column, not from the name shown. When no
        // entry carries the id, findData gives -1 and the box opens without a choice.
        const qint32 id = index.siblingAtColumn(frmOutSource::ColLabId).data().toInt();
        box->setCurrentIndex(box->findData(id));
    }
    // Writes nothing to the model itself. It turns the text into a laboratory id and leaves the
    // cells and the saving to the screen, which must first look up the rate.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // The whole text must match an entry, in any case. A text that matches none ends the edit
        // with the row as it was.
        const int i = box->findText(box->currentText(), Qt::MatchFixedString);
        if (i < 0)
            return;
        const int row = index.row();
        const qint32 id = box->itemData(i).toInt();
        // Queued so that the view can finish closing the editor before the screen changes cells or
        // opens a message box. The row and the id are captured by value because the index and the
        // editor may be gone when the call runs.
        QMetaObject::invokeMethod(
            m_screen, [screen = m_screen, row, id] { screen->grdPatientList_ComboCloseUp(row, id); },
            Qt::QueuedConnection);
    }

private:
    frmOutSource *m_screen;
};

} // namespace

// Builds the widgets, then the delegate and the connections, and loads the data last, since
// openList fills the boxes and the table created here.
frmOutSource::frmOutSource(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOutSource"));
    setWindowTitle(QStringLiteral("Out Source Test List"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    cboCollectionCenter = new QComboBox(this);
    cboCollectionCenter->setObjectName(QStringLiteral("cboCollectionCenter"));
    dtpstartdate = new QDateEdit(this);
    dtpstartdate->setObjectName(QStringLiteral("dtpstartdate"));
    dtpenddate = new QDateEdit(this);
    dtpenddate->setObjectName(QStringLiteral("dtpenddate"));
    for (QDateEdit *d : {dtpstartdate, dtpenddate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QLatin1String(ShortDateFormat));
    }
    top->addWidget(new QLabel(QStringLiteral("Outside Lab"), this), 0, 0);
    top->addWidget(cboCollectionCenter, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Start Date"), this), 0, 2);
    top->addWidget(dtpstartdate, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("End Date"), this), 0, 4);
    top->addWidget(dtpenddate, 0, 5);
    layout->addLayout(top);

    layout->addWidget(new QLabel(QStringLiteral("List of Patients"), this));
    grdPatientList = new QTableWidget(0, 9, this);
    grdPatientList->setObjectName(QStringLiteral("grdPatientList"));
    grdPatientList->setHorizontalHeaderLabels({QString(), QStringLiteral("LabNo"), QStringLiteral("Date"),
                                               QStringLiteral("Patient Name"), QStringLiteral("TestId"),
                                               QStringLiteral("Test Name "), QStringLiteral("OutsideLab_Id"),
                                               QStringLiteral("Outsource Lab"), QStringLiteral("Rate")});
    // The hidden columns carry what saving needs: the patient, the test, the laboratory and the
    // rate are read back from them by SaveOutsideTest.
    for (int c : {ColPatientId, ColTestId, ColLabId, ColRate})
        grdPatientList->setColumnHidden(c, true);
    grdPatientList->verticalHeader()->hide();
    grdPatientList->setColumnWidth(ColName, 200);
    grdPatientList->setColumnWidth(ColTestName, 200);
    grdPatientList->setColumnWidth(ColLab, 200);
    // These triggers apply to the whole table; the item flags set in LoadPatientlist limit editing
    // to the laboratory column.
    grdPatientList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                    QAbstractItemView::EditKeyPressed);
    layout->addWidget(grdPatientList, 1);

    auto *bottom = new QHBoxLayout;
    auto *search = new QLabel(QStringLiteral("Quick &Search"), this);
    txtQs = new QLineEdit(this);
    txtQs->setObjectName(QStringLiteral("txtQs"));
    search->setBuddy(txtQs);
    bottom->addWidget(search);
    bottom->addWidget(txtQs, 1);
    // Creates a button, stores it in the member passed by reference and appends it, so the order
    // of the calls is the order on screen.
    auto button = [&](QPushButton *&b, const char *name, const char *caption) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QLatin1String(name));
        // In a dialog, Enter in the search box would otherwise press an auto-default button.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    };
    button(cmdPrint, "cmdPrint", "&Export to Excel");
    button(cmdRefresh, "cmdRefresh", "Refresh");
    button(cmdExit, "cmdExit", "E&xit");
    layout->addLayout(bottom);
    lblNote = new QLabel(QStringLiteral("After selecting outsouce lab data will save automatically."), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    layout->addWidget(lblNote);

    // The table does not take ownership of a column's delegate; the parent given in its
    // constructor does.
    grdPatientList->setItemDelegateForColumn(ColLab, new LabCellDelegate(this));
    // The activated signal comes from the user's choice only. The index set by openList therefore
    // does not load the list a second time.
    connect(cboCollectionCenter, &QComboBox::activated, this, &frmOutSource::cboCollectionCenter_Click);
    connect(txtQs, &QLineEdit::textChanged, this, &frmOutSource::txtQs_Change);
    connect(cmdPrint, &QPushButton::clicked, this, &frmOutSource::cmdPrint_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmOutSource::cmdRefresh_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmOutSource::cmdExit_Click);
    resize(900, 560);
    openList();
}

// Puts the screen back to its starting state: the period from the login state, the laboratories
// read anew, no laboratory chosen and the full list. The constructor and the Refresh button share
// it, so a refresh also drops dates and a laboratory the user had picked.
void frmOutSource::openList()
{
    const LoginState &s = loginState();
    dtpstartdate->setDate(s.gFromDate);
    dtpenddate->setDate(s.gToDate);
    cboCollectionCenter->clear();
    // The blank first entry carries 0, which loadList takes as no restriction to a laboratory.
    // cmdPrint_Click relies on it standing at index 0.
    cboCollectionCenter->addItem(QString(), 0);
    {
        const Result<QList<OutsideLab>> labs =
            withData([&](QSqlDatabase db) { return OutSourceStore(db).outsideLabs(); }, AfterData::LeaveOpen);
        if (!labs) {
            showMessage(labs.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
            // After a failed read the drop-downs offer no laboratories, and the patient list is
            // still loaded below.
            m_labs.clear();
        } else {
            m_labs = labs.value();
        }
    }
    for (const OutsideLab &lab : m_labs)
        cboCollectionCenter->addItem(lab.name, lab.id);
    FillOutsideLabColumn();
    cboCollectionCenter->setCurrentIndex(0);
    LoadPatientlist(0);
}

void frmOutSource::FillOutsideLabColumn()
{
    // The drop-downs read m_labs when they open; each laboratory is listed once.
}

// Replaces the table's content with the tests of the chosen period. When the read fails, the
// message is shown and the rows already on screen stay.
void frmOutSource::LoadPatientlist(qint32 centerId)
{
    const Result<QList<OutSourceRow>> rows = withData(
        [&](QSqlDatabase db) {
            return OutSourceStore(db).loadList(dtpstartdate->date(), dtpenddate->date(), centerId);
        },
        AfterData::LeaveOpen);
    if (!rows) {
        showMessage(rows.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // Painting is held back while the cells are replaced. The only early return lies before this
    // line, so updates are always switched on again.
    grdPatientList->setUpdatesEnabled(false);
    grdPatientList->clearContents();
    grdPatientList->setRowCount(int(rows.value().size()));
    int r = 0;
    for (const OutSourceRow &row : rows.value()) {
        // The texts stand in the order of the table's columns. An unassigned test gets an empty
        // laboratory id instead of 0, and the rate stays empty until a laboratory is chosen in the
        // row.
        const QStringList cells{QString::number(row.patientId),
                                row.labNo,
                                formatShortDate(row.date),
                                row.patientName,
                                QString::number(row.testId),
                                row.testName,
                                row.centerId ? QString::number(row.centerId) : QString(),
                                row.centerName,
                                QString()};
        for (int c = 0; c < 9; ++c) {
            // Every cell gets an item, even an empty one: the methods that read a row use item()
            // without a null check. The table owns the items and deletes them when they are
            // cleared.
            auto *item = new QTableWidgetItem(cells[c]);
            if (c != ColLab)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grdPatientList->setItem(r, c, item);
        }
        ++r;
    }
    grdPatientList->setUpdatesEnabled(true);
}

// Carries out a choice in the laboratory column: finds the name and the rate, writes them to the
// row and saves it. The call arrives queued, so the row number is checked against the table as it
// is now.
void frmOutSource::grdPatientList_ComboCloseUp(int row, qint32 labId)
{
    if (row < 0 || row >= grdPatientList->rowCount())
        return;
    // The same laboratory again changes nothing: the day and user of the choice stay.
    if (grdPatientList->item(row, ColLabId)->text().toInt() == labId)
        return;
    QString labName;
    for (const OutsideLab &lab : m_labs)
        if (lab.id == labId)
            labName = lab.name;
    const QString testText = grdPatientList->item(row, ColTestId)->text();
    const Result<double> rate = withData(
        [&](QSqlDatabase db) -> Result<double> {
            // A row without a test id has no rate to look up and gets 0 without a query.
            if (testText.isEmpty())
                return 0.0;
            return OutSourceStore(db).rateOf(labId, testText.toInt());
        },
        AfterData::LeaveOpen);
    // The rate is read before any cell is changed, so a failed lookup leaves the row with its
    // former laboratory.
    if (!rate) {
        showMessage(rate.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // The cells must be filled before the save, because SaveOutsideTest takes its values from
    // them.
    grdPatientList->item(row, ColLabId)->setText(QString::number(labId));
    grdPatientList->item(row, ColLab)->setText(labName);
    grdPatientList->item(row, ColRate)->setText(QString::number(rate.value()));
    SaveOutsideTest(row);
}

// Builds the assignment from the row's texts, hidden columns included, and stores it with the user
// and the present moment. False means the store reported an error, which has then been shown.
bool frmOutSource::SaveOutsideTest(int row)
{
    auto text = [&](int c) { return grdPatientList->item(row, c)->text(); };
    OutSourceAssignment a;
    a.patientId = text(ColPatientId).toInt();
    a.patientName = text(ColName);
    a.testId = text(ColTestId).toInt();
    a.testName = text(ColTestName);
    a.centerId = text(ColLabId).toInt();
    a.centerName = text(ColLab);
    a.rate = text(ColRate).isEmpty() ? 0 : text(ColRate).toDouble();
    const Result<bool> saved = withData(
        [&](QSqlDatabase db) { return OutSourceStore(db).assign(a, loginState().gUserName, Clock::now()); },
        AfterData::LeaveOpen);
    // Tests whether the call succeeded, not the value it gave: a test already assigned to that
    // laboratory writes no row and still counts as saved.
    if (!saved) {
        showMessage(saved.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return false;
    }
    return true;
}

void frmOutSource::cboCollectionCenter_Click()
{
    Hourglass wait;
    // The blank entry gives 0 and so lists the tests of all laboratories and the unassigned ones.
    // The dates are read from their boxes at this moment, so a changed period takes effect with
    // this choice.
    LoadPatientlist(cboCollectionCenter->currentData().toInt());
}

void frmOutSource::cmdRefresh_Click()
{
    Hourglass wait;
    openList();
}

void frmOutSource::txtQs_Change()
{
    // The result is used as a row of the table, so the texts must come from the table in its
    // present order. A negative result leaves the selection alone.
    const int row = quickSearchBox(txtQs, columnTexts(grdPatientList, ColName));
    if (row >= 0) {
        grdPatientList->clearSelection();
        grdPatientList->setCurrentCell(row, ColName);
        grdPatientList->selectRow(row);
    }
}

// Exports one laboratory's tests of the period: it checks the choice, reads the rows from the
// store, saves the sheet and opens it. The table on screen only serves to tell whether there is
// anything to export; its cells are not copied.
void frmOutSource::cmdPrint_Click()
{
    // Index 0 is the blank entry and -1 means no choice; both end as 0 and lead to the message.
    const qint32 labId =
        cboCollectionCenter->currentIndex() > 0 ? cboCollectionCenter->currentData().toInt() : 0;
    if (labId == 0) {
        showMessage(QStringLiteral("Please select Appropriate Outsource Lab"), QMessageBox::Ok,
                    MessageIcon::None, {}, this);
        return;
    }
    if (grdPatientList->rowCount() == 0) {
        showMessage(QStringLiteral(" No Records Found"), QMessageBox::Ok, MessageIcon::Information, {}, this);
        return;
    }
    // Starts after the two messages above, which are therefore shown with the normal cursor.
    Hourglass wait;
    // Taken once, so the rows that are read and the period given to the sheet agree.
    const QDate from = dtpstartdate->date();
    const QDate to = dtpenddate->date();
    QList<OutSourceExportRow> rows;
    {
        const Result<QList<OutSourceExportRow>> read =
            withData([&](QSqlDatabase db) { return OutSourceStore(db).exportRows(labId, from, to); },
                     AfterData::LeaveOpen);
        if (!read) {
            showMessage(read.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
            return;
        }
        rows = read.value();
    }
    // The table may hold rows while the laboratory has none in this period, as when the list was
    // loaded for all laboratories. No file is written then.
    if (rows.isEmpty())
        return;
    const QString labName = cboCollectionCenter->currentText();
    const Result<QString> saved = saveExport(OutSourceExport::sheet(labName, from, to, rows),
                                             QStringLiteral("Outsource ") + labName, Clock::now());
    if (!saved) {
        showMessage(saved.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // Kept before the opening is tried: the file exists even if no program can show it, and the
    // message below names its path.
    m_lastExport = saved.value();
    if (!openWithDesktop(m_lastExport))
        showMessage(QStringLiteral("The sheet is saved as %1 but could not be opened.").arg(m_lastExport),
                    QMessageBox::Ok, MessageIcon::Information, {}, this);
}

void frmOutSource::cmdExit_Click()
{
    close();
}

} // namespace orvane
