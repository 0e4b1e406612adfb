// The pending data screen.
#include "frmLabData.h"

#include "frmAutomation.h"

#include "analyzer_link/LinkSettingsFile.h"
#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/LoginState.h"
#include "core/ui/Seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane::hemalink {

namespace {

// Lists waiting results from the settings database for a range of dates, then writes the ticked
// ones into documents or deletes them. The constructor opens the settings connection and the
// destructor drops it. A refresh puts the same rows into m_rows and the grid at the same
// positions, and tickedRows() relies on that match to turn ticks back into rows. Writing goes
// through the laboratory connection, which must be open before this screen is used; listing and
// deleting go through the settings connection.
const QStringList &headings()
{
    // The list's length sets the grid's column count and its order is the column order. Columns 0
    // to 2 are filled one by one, and the other 19 take PendingRow's values in turn: values[0]
    // lands in column 3 (WBC), values[18] in column 21 (RDW). A heading added or moved here needs
    // the same change in the values.
    static const QStringList list{
        "SELECT", "LAB NO", "LAB DATE",      "WBC",           "RBC",           "HGB",    "HCT",    "MCV",
        "MCH",    "MCHC",   "PLT",           "LYMPH %",       "MON %",         "GRAN %", "LYMPH#", "MON#",
        "GRAN#",  "HGB%",   "WBC HISTOGRAM", "RBC HISTOGRAM", "PLT HISTOGRAM", "RDW"};
    return list;
}

// The flags leave out ItemIsEditable, so a double click cannot change a value that only the grid
// would hold.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// The false keeps Qt from opening a closed connection by itself, so isOpen() on the result tells
// whether the constructor's open worked.
QSqlDatabase settingsDatabase()
{
    return QSqlDatabase::database(QLatin1String(SettingsConnectionName), false);
}

} // namespace

// Builds the widgets, connects them, then opens the settings database. A failed open still leaves
// a usable dialog with its reason in lblStatus. No rows are read here: the grid stays empty until
// Refresh.
frmLabData::frmLabData(const QString &programFolder, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLabData"));
    setWindowTitle(QStringLiteral("Lab Data"));
    auto *outer = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget(SSTab1);
    SSTab1->addTab(page, QStringLiteral("Pending Data"));
    outer->addWidget(SSTab1);
    auto *layout = new QVBoxLayout(page);
    Label1 = new QLabel(QStringLiteral("Pending Data"), page);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);

    auto *Frame2 = new QGroupBox(QStringLiteral("Company Information"), page);
    auto *companyGrid = new QGridLayout(Frame2);
    cbocompany = new QComboBox(Frame2);
    cbocompany->setObjectName(QStringLiteral("cbocompany"));
    lblpath = new QLabel(Frame2);
    lblpath->setObjectName(QStringLiteral("lblpath"));
    companyGrid->addWidget(new QLabel(QStringLiteral("Name Of The Company:"), Frame2), 0, 0);
    companyGrid->addWidget(cbocompany, 0, 1);
    companyGrid->addWidget(new QLabel(QStringLiteral("Path Of The Database"), Frame2), 1, 0);
    companyGrid->addWidget(lblpath, 1, 1);
    layout->addWidget(Frame2);

    auto *Frame1 = new QGroupBox(page);
    auto *dates = new QHBoxLayout(Frame1);
    dtpFromDate = new QDateEdit(Frame1);
    dtpFromDate->setObjectName(QStringLiteral("dtpFromDate"));
    dtpToDate = new QDateEdit(Frame1);
    dtpToDate->setObjectName(QStringLiteral("dtpToDate"));
    for (QDateEdit *date : {dtpFromDate, dtpToDate}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    }
    cmdUploadUpdatedData = new QPushButton(QStringLiteral("&Refresh"), Frame1);
    cmdUploadUpdatedData->setObjectName(QStringLiteral("cmdUploadUpdatedData"));
    dates->addWidget(new QLabel(QStringLiteral("From Date"), Frame1));
    dates->addWidget(dtpFromDate);
    dates->addWidget(new QLabel(QStringLiteral("To Date"), Frame1));
    dates->addWidget(dtpToDate);
    dates->addWidget(cmdUploadUpdatedData);
    dates->addStretch(1);
    layout->addWidget(Frame1);

    chkSelectAll = new QCheckBox(QStringLiteral("&Select All"), page);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    layout->addWidget(chkSelectAll);
    fpPendingData = new QTableWidget(0, int(headings().size()), page);
    fpPendingData->setObjectName(QStringLiteral("fpPendingData"));
    fpPendingData->setHorizontalHeaderLabels(headings());
    fpPendingData->verticalHeader()->hide();
    fpPendingData->setAlternatingRowColors(true);
    layout->addWidget(fpPendingData, 1);
    lblStatus = new QLabel(page);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus);

    auto *buttons = new QHBoxLayout;
    cmdUpdate = new QPushButton(QStringLiteral("Update"), page);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdDelete = new QPushButton(QStringLiteral("&Delete"), page);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), page);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    buttons->addStretch(1);
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);

    connect(cmdUploadUpdatedData, &QPushButton::clicked, this, &frmLabData::cmdUploadUpdatedData_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmLabData::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmLabData::cmdDelete_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    // Needs an item in column 0 of every row, which the refresh makes for each row it adds.
    connect(chkSelectAll, &QCheckBox::toggled, this, [this](bool ticked) {
        for (int row = 0; row < fpPendingData->rowCount(); ++row)
            fpPendingData->item(row, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    });
    connect(cbocompany, &QComboBox::currentIndexChanged, this, &frmLabData::companyChosen);

    // Load. A missing SETTINGS.mdb is said, never made: no part of the system fills it.
    const QString file = pathIn(programFolder, QLatin1String(SettingsDatabaseName));
    if (const Result<> opened =
            openDatabaseFile(QLatin1String(SettingsConnectionName), file, DatabaseKind::Settings);
        !opened)
        lblStatus->setText(opened.message());
    else
        FillCompanyCombo();
    // Both ends start at today, so a first refresh asks for a single day.
    dtpFromDate->setDate(Clock::today());
    dtpToDate->setDate(Clock::today());
}

// The connection name is fixed, so it is given up here for the next screen to open.
// settingsDatabase() returns handles that are never stored in a member, so this object holds none
// when the connection is dropped.
frmLabData::~frmLabData()
{
    dropConnection(QLatin1String(SettingsConnectionName));
}

// Guards the actions that need the settings database. When it is closed, the message repeats the
// text that the constructor's failed open left in lblStatus, so that label must not be overwritten
// in that state.
bool frmLabData::settingsOpen() const
{
    if (settingsDatabase().isOpen())
        return true;
    // The cast is needed because this method is const while the message takes a plain widget
    // pointer as its parent.
    showMessage(lblStatus->text(), QMessageBox::Ok, MessageIcon::None, {}, const_cast<frmLabData *>(this));
    return false;
}

void frmLabData::FillCompanyCombo()
{
    const Result<QList<CompanyEntry>> companies = PendingDataStore::companies(settingsDatabase());
    if (!companies) {
        lblStatus->setText(companies.message());
        return;
    }
    for (const CompanyEntry &company : companies.value()) {
        // The setup id travels as the item's data; companyChosen() and cmdUpdate_Click() read it
        // back with currentData().
        cbocompany->addItem(company.name, company.setupId);
        lblpath->setText(company.dataLocation);
    }
    if (cbocompany->count() > 0) {
        cbocompany->setCurrentIndex(0);
        // The first item added to an empty combo box becomes current at once, so
        // setCurrentIndex(0) changes nothing and sends no signal. The loop has left the last
        // company's path in the label, and this direct call puts the first one's there.
        companyChosen();
    }
}

void frmLabData::companyChosen()
{
    // The index is -1 while the combo box is empty, and there is then no id to look up.
    if (cbocompany->currentIndex() < 0 || !settingsDatabase().isOpen())
        return;
    const Result<QString> location =
        PendingDataStore::dataLocation(settingsDatabase(), cbocompany->currentData().toInt());
    if (location)
        lblpath->setText(location.value());
}

void frmLabData::cmdUploadUpdatedData_Click()
{
    if (!settingsOpen())
        return;
    const Result<QList<PendingRow>> rows =
        PendingDataStore::pending(settingsDatabase(), dtpFromDate->date(), dtpToDate->date());
    // A failed read returns before anything is touched, so m_rows and the grid still match each
    // other.
    if (!rows) {
        showMessage(rows.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // Nothing between here and restoreOverrideCursor() returns early. Qt stacks override cursors,
    // so a return added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    fpPendingData->setUpdatesEnabled(false);
    m_rows = rows.value();
    // Ticks go with the rows they were on: a new list starts unticked.
    fpPendingData->setRowCount(0);
    fpPendingData->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const PendingRow &row = m_rows[r];
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        fpPendingData->setItem(r, 0, tick);
        fpPendingData->setItem(r, 1, cell(QString::number(row.labNumber)));
        // A date that could not be read is shown as its stored text, so the row can still be
        // recognised.
        fpPendingData->setItem(r, 2,
                               cell(row.labDate.isValid() ? formatShortDate(row.labDate) : row.labDateText));
        for (int c = 0; c < row.values.size(); ++c)
            fpPendingData->setItem(r, 3 + c, cell(row.values[c]));
    }
    // Blocked because the toggled handler would walk the whole grid to untick rows that were just
    // made unticked.
    chkSelectAll->blockSignals(true);
    chkSelectAll->setChecked(false);
    chkSelectAll->blockSignals(false);
    fpPendingData->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Grid row r stands for m_rows[r]. This holds because sorting is not turned on for the table; a
// sorted grid would pair ticks with the wrong results. The rows are returned as copies, so they
// outlive a refresh that replaces m_rows.
QList<PendingRow> frmLabData::tickedRows() const
{
    QList<PendingRow> ticked;
    for (int r = 0; r < fpPendingData->rowCount() && r < m_rows.size(); ++r)
        if (fpPendingData->item(r, 0)->checkState() == Qt::Checked)
            ticked.append(m_rows[r]);
    return ticked;
}

void frmLabData::cmdUpdate_Click()
{
    // The ticked rows are taken first: the list is refreshed once, at the end.
    const QList<PendingRow> ticked = tickedRows();
    if (ticked.isEmpty()) {
        showMessage(QStringLiteral("No row is ticked; nothing was written."), QMessageBox::Ok,
                    MessageIcon::None, {}, this);
        return;
    }
    // Without a current item, currentData().toInt() would give 0 and pass for a setup id.
    if (cbocompany->currentIndex() < 0) {
        showMessage(QStringLiteral("No company is chosen: its field layout decides where the values go."),
                    QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // Disabled during the write so that a second click cannot start another. It is enabled again
    // before the result is tested, which covers the failure path too.
    cmdUpdate->setEnabled(false);
    const Result<PendingUpdate> update =
        PendingDataStore::writeIntoDocuments(QSqlDatabase::database(QLatin1String(LabConnectionName), false),
                                             cbocompany->currentData().toInt(), ticked);
    cmdUpdate->setEnabled(true);
    if (!update) {
        showMessage(update.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // The refresh replaces m_rows and clears the ticks; the counts in the message below come from
    // `update`, which it does not touch.
    cmdUploadUpdatedData_Click();
    showMessage(QStringLiteral("%1 written into their documents, %2 found no document.")
                    .arg(update.value().written)
                    .arg(update.value().noDocument),
                QMessageBox::Ok, MessageIcon::None, {}, this);
}

void frmLabData::cmdDelete_Click()
{
    // Anything but Yes ends here, and the question comes before the ticks or the connection are
    // looked at.
    if (showMessage(QStringLiteral("records will be deleted, Are you sure to continue?"),
                    QMessageBox::Yes | QMessageBox::No, MessageIcon::Question,
                    QStringLiteral("Torvik Softwares"), this) != QMessageBox::Yes)
        return;
    if (!settingsOpen())
        return;
    QList<qint64> keys;
    // Rows are deleted by their rowKey, not by the lab number shown in the grid.
    for (const PendingRow &row : tickedRows())
        keys << row.rowKey;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<int> removed = PendingDataStore::remove(settingsDatabase(), keys);
    QApplication::restoreOverrideCursor();
    if (!removed) {
        showMessage(removed.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // Ticks are not counted beforehand: with none, remove() gets an empty key list, and its count
    // of 0 leads to this message.
    if (removed.value() == 0) {
        showMessage(QStringLiteral("No row is ticked; nothing was deleted."), QMessageBox::Ok,
                    MessageIcon::None, QStringLiteral("Record Deleted"), this);
        return;
    }
    showMessage(QStringLiteral("Record Deleted Successfully.\n%1 deleted.").arg(removed.value()),
                QMessageBox::Ok, MessageIcon::None, QStringLiteral("Record Deleted"), this);
}

} // namespace orvane::hemalink
