// The web list's controls, its centre list and its listing.
#include "frmwebtransfer.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "exchange/WebTransferStore.h"
#include "result_entry/ResultDocumentStore.h"
#include "result_printing/ui/DocumentGridModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Lists a period's result documents for one centre or all, with a tick per row. Form_Load sets
// both dates to today and fills the centre box, whose item data carries the centre id, with 0 for
// no particular centre. GO passes dates and id to FillTransferGrid, which replaces the model's
// rows; the model then asks a stored function for each cell's text. Ticks live in the model alone,
// and nothing here sends them on.
QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setToolTip(qstrcmp(name, "dtpstartdate") == 0 ? QStringLiteral("Select the Start Date")
                                                     : QStringLiteral("Select the End Date"));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QLatin1String(ShortDateFormat));
    return d;
}

} // namespace

// Form_Load runs once the controls exist, since it writes to the date boxes and the centre box.
frmwebtransfer::frmwebtransfer(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmwebtransfer"));
    setWindowTitle(QStringLiteral("Data Transfer to Web"));
    cboCollectionCenter = new QComboBox(this);
    cboCollectionCenter->setObjectName(QStringLiteral("cboCollectionCenter"));
    cboCollectionCenter->setToolTip(QStringLiteral("Select collection center."));
    cboCollectionCenter->setMinimumWidth(200);
    dtpstartdate = datePicker(this, "dtpstartdate");
    dtpenddate = datePicker(this, "dtpenddate");
    Command1 = new QPushButton(QStringLiteral("&GO"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(
        QStringLiteral("Click here to Display the patient details for the selected period."));
    // The seven headings follow the Column enum by position, from Tick at 0 to PatientId at 6.
    // Changing one means changing the other, as well as the switch in FillTransferGrid.
    m_model = new DocumentGridModel({QString(), QStringLiteral("Date"), QStringLiteral("Patient Name"),
                                     QStringLiteral("Test Name"), QStringLiteral("Lab No."),
                                     QStringLiteral("Collection Center Name"), QString()},
                                    Tick, this);
    grdTests = new QTableView(this);
    grdTests->setObjectName(QStringLiteral("grdTests"));
    grdTests->setModel(m_model);
    grdTests->verticalHeader()->hide();
    grdTests->setAlternatingRowColors(true);
    grdTests->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTests->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTests->setColumnWidth(Tick, 32);
    grdTests->setColumnWidth(PatientName, 200);
    grdTests->setColumnWidth(TestName, 200);
    grdTests->setColumnWidth(CentreName, 200);
    // The patient id has no heading and is narrowed, not hidden, so it remains a column of the
    // view.
    grdTests->setColumnWidth(PatientId, 1);
    chkSelectAll = new QCheckBox(QStringLiteral("Select All"), this);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    chkSelectAll->setToolTip(QStringLiteral("Select/Unselect the Selected patient from the displayed list."));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Collection Center :"), this), 0, 0);
    top->addWidget(cboCollectionCenter, 0, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Start Date :"), this), 1, 0);
    top->addWidget(dtpstartdate, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("End Date"), this), 1, 2);
    top->addWidget(dtpenddate, 1, 3);
    top->addWidget(Command1, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkSelectAll);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdTests, 1);
    layout->addLayout(buttons);
    resize(860, 520);

    connect(Command1, &QPushButton::clicked, this,
            [this] { FillTransferGrid(dtpstartdate->date(), dtpenddate->date()); });
    connect(chkSelectAll, &QCheckBox::clicked, this, &frmwebtransfer::chkSelectAll_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    installHelp(this, 1035);
    Form_Load();
    // Connected after Form_Load, so that setting the first dates does not run the date check.
    connect(dtpenddate, &QDateEdit::dateChanged, this, &frmwebtransfer::dtpenddate_Change);
}

void frmwebtransfer::Form_Load()
{
    dtpstartdate->setDate(Clock::today());
    dtpenddate->setDate(Clock::today());
    cboCollectionCenter->clear();
    const Result<ResultDocumentStore::Choices> centres =
        withData([&](QSqlDatabase db) { return ResultDocumentStore(db).collectionCentres(); });
    // The blank entry goes in before the result is checked, so the box offers the choice of no
    // particular centre even when the centres cannot be read.
    cboCollectionCenter->addItem(QString(), 0);
    if (!centres) {
        showMessage(centres.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // Column 0 is the id and column 1 the name: a row of "12", "North" shows North and carries 12.
    // value() gives an empty string for a missing column, so a short row does not go out of range.
    for (const QStringList &row : centres.value())
        cboCollectionCenter->addItem(row.value(1), row.value(0).toInt());
    // Adding the first item to an empty box selects it; -1 takes that back, so the form opens with
    // no centre chosen.
    cboCollectionCenter->setCurrentIndex(-1);
}

// Warns and moves the focus, but changes neither date. It runs when the end date changes, not the
// start date.
void frmwebtransfer::dtpenddate_Change()
{
    if (dtpstartdate->date() > dtpenddate->date()) {
        showMessage(QStringLiteral("Start date cannot be greater than end date"), QMessageBox::Ok,
                    MessageIcon::Information, QStringLiteral("Message"), this);
        dtpstartdate->setFocus();
    }
}

void frmwebtransfer::FillTransferGrid(const QDate &startDate, const QDate &endDate)
{
    // With nothing selected or the blank entry chosen, the text is empty and the id is 0;
    // otherwise the id comes from the item's data, such as 12 for North.
    const qint32 centre =
        cboCollectionCenter->currentText().isEmpty() ? 0 : cboCollectionCenter->currentData().toInt();
    const Result<QList<WebTransferRow>> rows = withData(
        [&](QSqlDatabase db) { return WebTransferStore(db).FillTransferGrid(startDate, endDate, centre); });
    // Cleared before the error check, so a failed query leaves an empty grid and not the rows of
    // an earlier period.
    m_model->clear();
    if (!rows) {
        showMessage(rows.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // A cell's text is made when the grid shows it or a caller reads it.
    m_model->setRows(rows.value().size(), [list = rows.value()](int r, int column) -> QString {
        const WebTransferRow &row = list.at(r);
        switch (column) {
        case Date:
            return formatShortDate(row.date);
        case PatientName:
            return row.patientName;
        case TestName:
            return row.testName;
        case LabNo:
            return row.labNo;
        case CentreName:
            return row.centreName;
        case PatientId:
            return QString::number(row.patientId);
        default:
            return QString();
        }
    });
}

void frmwebtransfer::chkSelectAll_Click()
{
    // Sets every row to the box's state, so unchecking it clears single ticks too.
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_model->setTicked(r, chkSelectAll->isChecked());
}

} // namespace orvane
