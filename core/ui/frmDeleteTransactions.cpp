// The bulk deletion screen: lists a period's patients, deletes the ticked ones after asking.
#include "frmDeleteTransactions.h"

#include "FormUtilities.h"
#include "Help.h"
#include "Seams.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/TransactionDeletion.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Lists the patients of a period with a tick box each and deletes the ticked ones. Refresh fills
// the grid from the two dates, tickedPatientIds reads the choice back from it, and cmdDelete_Click
// asks, deletes through TransactionDeletion and refreshes again. The grid is the only place the
// choice is kept, so each successful refresh clears the ticks. Changing a date does not reload the
// list by itself; the Refresh button does that.
QDateEdit *datePicker(const QString &name, const QString &tip, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setToolTip(tip);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    // Both pickers start on today, so the first list covers a single day.
    picker->setDate(Clock::today());
    return picker;
}

// Restores the pointer however the action ends.
struct BusyPointer
{
    // Qt keeps override cursors on a stack, so this call must be matched by exactly one restore,
    // which the destructor gives even on an early return or an exception.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmDeleteTransactions::frmDeleteTransactions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeleteTransactions"));
    setWindowTitle(QStringLiteral("Delete Transactions"));

    dtpStartdate = datePicker(QStringLiteral("dtpStartdate"), QStringLiteral("Select the Start Date "), this);
    dtpEndDate = datePicker(QStringLiteral("dtpEndDate"), QStringLiteral("Select the End Date"), this);
    cmdRefresh = namedButton(QStringLiteral("&Refresh"), "cmdRefresh", this,
                             QStringLiteral("Display Patient for the selected period."));

    fraPatients = new QGroupBox(QStringLiteral("Select Patients"), this);
    fraPatients->setObjectName(QStringLiteral("fraPatients"));
    grdPatients = new QTableWidget(0, 3, fraPatients);
    grdPatients->setObjectName(QStringLiteral("grdPatients"));
    grdPatients->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Patient Id"), QStringLiteral("Patient Name")});
    grdPatients->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Stops typing in the cells; the tick boxes still work, since they depend on the item flags
    // and not on the edit triggers.
    grdPatients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPatients->setAlternatingRowColors(true);
    grdPatients->verticalHeader()->setVisible(false);
    grdPatients->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    grdPatients->setColumnWidth(TickColumn, 32);
    auto *frameLayout = new QVBoxLayout(fraPatients);
    frameLayout->addWidget(grdPatients);

    cmdSelectAll = namedButton(QStringLiteral("Select &All"), "cmdSelectAll", this);
    cmdUnselectAll = namedButton(QStringLiteral("&Unselect All"), "cmdUnselectAll", this);
    cmdDelete = namedButton(QStringLiteral("&Delete"), "cmdDelete", this,
                            QStringLiteral("Click here to Delete the selected patient."));
    cmdExit = namedButton(QStringLiteral("&Exit"), "cmdExit", this);

    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("Start Date"), this));
    dates->addWidget(dtpStartdate);
    dates->addWidget(new QLabel(QStringLiteral("End Date"), this));
    dates->addWidget(dtpEndDate);
    dates->addWidget(cmdRefresh);
    dates->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSelectAll);
    buttons->addWidget(cmdUnselectAll);
    buttons->addStretch();
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(fraPatients);
    layout->addLayout(buttons);
    resize(520, 420);

    connect(cmdRefresh, &QPushButton::clicked, this, &frmDeleteTransactions::Refresh);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmDeleteTransactions::cmdSelectAll_Click);
    connect(cmdUnselectAll, &QPushButton::clicked, this, &frmDeleteTransactions::cmdUnselectAll_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDeleteTransactions::cmdDelete_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);

    installHelp(this, 1028);
    // Must come last, as it reads both pickers and fills the grid. A failure is shown in a message
    // before the window itself appears, and the window then opens with an empty list.
    Refresh();
}

// Reads the period's patients first and touches the grid only once that has succeeded. After a
// failure the rows and ticks from the previous load therefore stay on screen, even if the dates
// have been changed since.
void frmDeleteTransactions::Refresh()
{
    Result<QList<PatientEntry>> patients = withData(
        [&](QSqlDatabase db) {
            return TransactionDeletion(db).patientsBetween(dtpStartdate->date(), dtpEndDate->date());
        },
        AfterData::LeaveOpen);
    if (!patients) {
        showMessage(patients.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // Holds back repainting while the rows are replaced; every path from here must reach the
    // matching call that turns it on again.
    grdPatients->setUpdatesEnabled(false);
    grdPatients->clearContents();
    // The rows must exist before they are filled, because setItem does nothing for a row outside
    // the table. Filling by row number also relies on sorting being off, as a sorted table could
    // move a row halfway through.
    grdPatients->setRowCount(int(patients.value().size()));
    int row = 0;
    for (const PatientEntry &patient : patients.value()) {
        auto *tick = new QTableWidgetItem;
        // Without the user-checkable flag the box would be drawn but could not be clicked.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Unchecked);
        grdPatients->setItem(row, TickColumn, tick);
        // This text is also the record of the id: tickedPatientIds turns it back into a number, so
        // it must stay plain digits. Id 1042 is stored as "1042" and read back as 1042; adding a
        // prefix or a thousands separator would make toInt give 0.
        auto *id = new QTableWidgetItem(QString::number(patient.id));
        id->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdPatients->setItem(row, IdColumn, id);
        grdPatients->setItem(row, NameColumn, new QTableWidgetItem(patient.name));
        ++row;
    }
    grdPatients->setUpdatesEnabled(true);
}

// Walks the rows from top to bottom, so the ids come in the order shown. Only the tick counts; a
// row that is merely highlighted is not included.
QList<qint32> frmDeleteTransactions::tickedPatientIds() const
{
    QList<qint32> ids;
    for (int row = 0; row < grdPatients->rowCount(); ++row) {
        const QTableWidgetItem *tick = grdPatients->item(row, TickColumn);
        const QTableWidgetItem *id = grdPatients->item(row, IdColumn);
        if (tick && id && tick->checkState() == Qt::Checked)
            ids << id->text().toInt();
    }
    return ids;
}

void frmDeleteTransactions::setAllTicks(bool ticked)
{
    grdPatients->setUpdatesEnabled(false);
    for (int row = 0; row < grdPatients->rowCount(); ++row) {
        // item() gives null for a cell that was never filled, so such a row is passed over.
        if (QTableWidgetItem *tick = grdPatients->item(row, TickColumn))
            tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    grdPatients->setUpdatesEnabled(true);
}

void frmDeleteTransactions::cmdSelectAll_Click()
{
    if (grdPatients->rowCount() == 0) {
        showMessage(QStringLiteral(" No Record Selected"), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Orvane"), this);
        return;
    }
    setAllTicks(true);
}

void frmDeleteTransactions::cmdUnselectAll_Click()
{
    if (grdPatients->rowCount() == 0) {
        showMessage(QStringLiteral("No Record Selected"), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Orvane"), this);
        return;
    }
    setAllTicks(false);
}

void frmDeleteTransactions::cmdDelete_Click()
{
    // Taken once, before the question, so exactly the patients ticked at that moment are deleted.
    const QList<qint32> ids = tickedPatientIds();
    if (ids.isEmpty()) {
        showMessage(QStringLiteral("No Record Selected"), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Orvane"), this);
        return;
    }
    const QString question =
        QStringLiteral(
            " It may effect on other reports or transaction & You cannot rollback for this action !") +
        QLatin1Char('\n') + QStringLiteral("Are you sure to delete these records ? ");
    // Anything but Yes, closing the box included, leaves the records and the ticks as they are.
    if (showMessage(question, QMessageBox::Yes | QMessageBox::No, MessageIcon::Question, {}, this) !=
        QMessageBox::Yes)
        return;

    const Result<DeletionReport> report = withData(
        [&](QSqlDatabase db) {
            // Lives only inside this function, so the normal pointer is back before any of the
            // messages below is shown.
            BusyPointer busy;
            return TransactionDeletion(db).deletePatients(ids, loginState().gReportLocation);
        },
        AfterData::LeaveOpen);
    // A failed Result means no record was removed; files that could not be removed do not count as
    // failure and come back in the report instead.
    if (!report) {
        showMessage(QStringLiteral("The records could not be deleted; nothing was removed.\n%1")
                        .arg(report.message()),
                    QMessageBox::Ok, MessageIcon::None, {}, this);
        // Reloads the list so it shows what the database holds now; the ticks are lost and must be
        // set again for another try.
        Refresh();
        return;
    }
    // The records are already gone at this point, so the message only names the files left for the
    // user to remove by hand.
    if (!report.value().filesNotRemoved.isEmpty()) {
        QStringList files;
        for (const QString &file : report.value().filesNotRemoved)
            files << QDir::toNativeSeparators(file);
        showMessage(
            QStringLiteral("The records were deleted, but these Word report files could not be removed:\n%1")
                .arg(files.join(QLatin1Char('\n'))),
            QMessageBox::Ok, MessageIcon::Information, {}, this);
    }
    // Drops the deleted patients from the list, whether or not some files were left behind.
    Refresh();
}

} // namespace orvane
