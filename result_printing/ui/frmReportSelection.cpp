// Search and print.
#include "frmReportSelection.h"

#include "DocumentGridModel.h"
#include "DocumentListSupport.h"
#include "ResultReportPrinting.h"
#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "result_printing/DocumentListStore.h"
#include "result_printing/ResultReportStore.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Finds registrations by date range and name, and previews the result reports of the ticked ones
// in turn. Typing in txtQs or pressing Go runs FillPatientGrid, which reads the rows into m_model;
// PreviewSelectedPatients later walks the same model, takes the patient id from each ticked row
// and passes it to previewPatient. The model is thus the link between search and preview, and both
// rely on the column order of the Column enum. The helper here makes the two date fields, which
// start on today.
QDateEdit *datePicker(QWidget *parent, const char *name, const QString &tip)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setToolTip(tip);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QLatin1String(ShortDateFormat));
    d->setDate(Clock::today());
    return d;
}

} // namespace

// m_engine is declared before m_steps in the class, so it exists when m_steps is built from it and
// outlives it on destruction. Swapping the two members would break that.
frmReportSelection::frmReportSelection(QWidget *parent) : QDialog(parent), m_engine(this), m_steps(m_engine)
{
    setObjectName(QStringLiteral("frmReportSelection"));
    setWindowTitle(QStringLiteral(" Report Selection"));

    lblTitle = new QLabel(QStringLiteral("Report Selection Patient / Doctor Wise"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    setHeadingFont(lblTitle, 1.3);
    OptPatient = new QRadioButton(QStringLiteral("Patient wise"), this);
    OptPatient->setObjectName(QStringLiteral("OptPatient"));
    OptPatient->setToolTip(QStringLiteral("Select Patient wise to search by patient name."));
    OptDoctor = new QRadioButton(QStringLiteral("Doctor wise"), this);
    OptDoctor->setObjectName(QStringLiteral("OptDoctor"));
    OptDoctor->setToolTip(QStringLiteral("Select Doctor wise to search by Doctor name."));
    LblSearch = new QLabel(QStringLiteral("Search By"), this);
    LblSearch->setObjectName(QStringLiteral("LblSearch"));
    txtQs = new QLineEdit(this);
    txtQs->setObjectName(QStringLiteral("txtQs"));
    txtQs->setToolTip(QStringLiteral("Search by selected option patient wise/Doctor wise."));
    dtpstartdate = datePicker(this, "dtpstartdate", QStringLiteral("Select the start date"));
    dtpenddate = datePicker(this, "dtpenddate", QStringLiteral("Select the end date."));
    cmdGo = new QPushButton(QStringLiteral("&Go"), this);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
    cmdGo->setToolTip(QStringLiteral("Click here to Display list of patient for the selected period."));

    // The captions follow the order of the Column enum, seven of each; Select names the column
    // that holds the tick. A column added to one must also go into the other and into the rows
    // built in FillPatientGrid.
    m_model = new DocumentGridModel({QStringLiteral("Select"), QStringLiteral("Lab No"),
                                     QStringLiteral("Patient Name"), QStringLiteral("Patient Date"),
                                     QStringLiteral("Doctor ID"), QStringLiteral("Doctor Name"),
                                     QStringLiteral("Patient ID")},
                                    Select, this);
    ReportGrid = new QTableView(this);
    ReportGrid->setObjectName(QStringLiteral("ReportGrid"));
    ReportGrid->setModel(m_model);
    prepareDocumentGrid(ReportGrid);
    setColumnWidthChars(ReportGrid, PatientName, 17.25);
    setColumnWidthChars(ReportGrid, PatientDate, 11.37);
    // Width 0 takes the id columns out of view while their text stays in the model, where
    // PreviewSelectedPatients reads PatientId.
    setColumnWidthChars(ReportGrid, DoctorId, 0);
    setColumnWidthChars(ReportGrid, DoctorName, 16.62);
    setColumnWidthChars(ReportGrid, PatientId, 0);
    ReportGrid->setMinimumSize(560, 300);
    // One empty row until the first search.
    m_model->setRows({QStringList(7)});

    cmdOk = new QPushButton(QStringLiteral("Print Previe&w"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setToolTip(QStringLiteral("Click here to Show print preview of selected patient."));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));

    auto *options = new QHBoxLayout;
    options->addWidget(OptPatient);
    options->addWidget(OptDoctor);
    options->addStretch();
    auto *search = new QGridLayout;
    auto *startLabel = new QLabel(QStringLiteral("Start Date"), this);
    auto *endLabel = new QLabel(QStringLiteral("End Date"), this);
    search->addWidget(LblSearch, 0, 0);
    search->addWidget(txtQs, 0, 1, 1, 3);
    search->addWidget(startLabel, 1, 0);
    search->addWidget(dtpstartdate, 1, 1);
    search->addWidget(endLabel, 1, 2);
    search->addWidget(dtpenddate, 1, 3);
    search->addWidget(cmdGo, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(options);
    layout->addLayout(search);
    layout->addWidget(ReportGrid, 1);
    layout->addLayout(buttons);

    connect(OptPatient, &QRadioButton::clicked, this, [this] { OptPatient_Click(); });
    connect(OptDoctor, &QRadioButton::clicked, this, [this] { OptDoctor_Click(); });
    // textChanged fires for typed edits and for text set by code, so the grid is searched again at
    // each keystroke without Go.
    connect(txtQs, &QLineEdit::textChanged, this, [this] { txtQs_Change(); });
    connect(dtpenddate, &QDateEdit::dateChanged, this, [this] { dtpenddate_Change(); });
    connect(cmdGo, &QPushButton::clicked, this, [this] { FillPatientGrid(QStringLiteral("All")); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { PreviewSelectedPatients(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    installHelp(this, 1032);

    // setChecked emits toggled but not clicked, so the handler connected above does not run;
    // calling it by hand sets the label to match the button.
    OptPatient->setChecked(true);
    OptPatient_Click();
}

frmReportSelection::~frmReportSelection() = default;

void frmReportSelection::OptPatient_Click()
{
    LblSearch->setText(QStringLiteral("Search By Patient Name"));
}

void frmReportSelection::OptDoctor_Click()
{
    LblSearch->setText(QStringLiteral("Search By Doctor Name"));
}

void frmReportSelection::txtQs_Change()
{
    if (OptPatient->isChecked())
        FillPatientGrid(QStringLiteral("Pat_wise"));
    else if (OptDoctor->isChecked())
        FillPatientGrid(QStringLiteral("Doc_wise"));
    else
        showMessage(QStringLiteral("Please Select The Option"), QMessageBox::Ok, MessageIcon::Information);
}

void frmReportSelection::dtpenddate_Change()
{
    // Equal dates pass, so one day is a valid range. With a start on the 12th and an end on the
    // 10th the message appears, the dates stay as picked and the focus goes to the start.
    if (dtpstartdate->date() > dtpenddate->date()) {
        showMessage(QStringLiteral("Start date cannot be greater than end date"), QMessageBox::Ok,
                    MessageIcon::Information, QStringLiteral("Message"));
        dtpstartdate->setFocus();
    }
}

void frmReportSelection::FillPatientGrid(const QString &mode)
{
    // A mode other than the two named ones falls through to All, which is how Go gets there. The
    // comparison is case-sensitive.
    const RegistrationSearch search = mode == u"Pat_wise"   ? RegistrationSearch::PatientName
                                      : mode == u"Doc_wise" ? RegistrationSearch::DoctorName
                                                            : RegistrationSearch::All;
    Result<QList<Registration>> read = withData(
        [&](QSqlDatabase db) {
            return DocumentListStore(db).registrations(dtpstartdate->date(), dtpenddate->date(), search,
                                                       txtQs->text());
        },
        AfterData::LeaveOpen);
    // A failed read leaves the previous rows in the grid.
    if (!read) {
        showMessage(read.message());
        return;
    }
    // Cells go in by position, so the order must be that of the Column enum. The empty first cell
    // means unticked: its toInt gives 0, not 1. Patient id 57 is stored as the text "57" at index
    // 6 and turned back into a number for the preview.
    QList<QStringList> rows;
    for (const Registration &r : read.value())
        rows.append({QString(), r.labNo, r.patientName, formatShortDate(r.patientDate), r.doctorId,
                     r.doctorName, QString::number(r.patientId)});
    m_model->setRows(std::move(rows));
}

void frmReportSelection::setCommandsEnabled(bool enabled)
{
    // The flag is the reverse of enabled. It is needed beside the disabled buttons because
    // PreviewSelectedPatients is public and can be called without a click.
    m_running = !enabled;
    for (QWidget *w : std::initializer_list<QWidget *>{cmdOk, cmdGo, cmdCancel, txtQs, OptPatient, OptDoctor,
                                                       dtpstartdate, dtpenddate, ReportGrid})
        w->setEnabled(enabled);
}

// Goes through the patient's documents in the order read and stops at the first failure. True also
// covers a patient with no documents, or with none that can be shown, so the run moves on to the
// next ticked row.
bool frmReportSelection::previewPatient(qint32 patientId)
{
    Result<QList<DocumentToPrint>> read =
        withData([&](QSqlDatabase db) { return DocumentListStore(db).registrationDocuments(patientId); },
                 AfterData::LeaveOpen);
    if (!read) {
        showMessage(read.message());
        return false;
    }
    ResultPrintOptions options;
    options.lines = ResultLines::Valued;
    options.output = ResultOutput::Preview;
    options.counted = true;
    options.parent = this;
    for (const DocumentToPrint &d : read.value()) {
        // A document whose test has no print format has no report to show.
        if (d.printFormat.isEmpty())
            continue;
        // Word documents bypass the options above, so their print is counted here by CountPrint.
        // The count follows a successful show; a report that is not shown is not counted and does
        // not end the run.
        if (isWordDocumentType(d.type)) {
            // Only a report built before is shown; none is built here.
            if (m_steps.showExisting(d.documentId, WordViewer::Preview))
                if (const Result<> o = CountPrint(d.documentId); !o) {
                    showMessage(o.message());
                    return false;
                }
            continue;
        }
        if (!PrintResultDocument(d.documentId, d.printFormat, options))
            return false;
    }
    return true;
}

void frmReportSelection::PreviewSelectedPatients()
{
    if (m_running)
        return;
    // Counts rows tried, not rows shown, and goes up before the preview, so a run that fails on
    // its first patient does not also report that nothing was selected.
    int ticked = 0;
    const int rows = m_model->rowCount();
    // Must precede the loop: processEvents below delivers waiting clicks and keys, and with the
    // controls enabled a new search could replace the rows while they are read by index.
    setCommandsEnabled(false);
    for (int row = 0; row < rows; ++row) {
        if (m_model->text(row, Select).toInt() != 1)
            continue;
        ++ticked;
        QApplication::processEvents();
        if (!previewPatient(m_model->text(row, PatientId).toInt()))
            break;
    }
    setCommandsEnabled(true);
    if (ticked == 0)
        showMessage(QStringLiteral("No Record Selected"), QMessageBox::Ok, MessageIcon::Information,
                    QStringLiteral("Orvane"));
}

} // namespace orvane
