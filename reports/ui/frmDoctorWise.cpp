// The reference charges screen: one screen for three menu items, which differ by the mode.
#include "frmDoctorWise.h"

#include "reports/ReferenceChargeRows.h"

#include "core/ui/Help.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>

namespace orvane {

namespace {

// Runs one screen in several modes, by doctor, by test or by both, each in detail or summed. make
// creates the screen and passes the menu argument to setTestType, which sets the heading and help
// and stores the mode. Go fills the doctor list for the period, and a print uses the stored mode
// twice: for the query and, with the Summary box, for the layout. The declaration names no help
// topic because that depends on the mode.
RegisterFrameDeclaration declaration()
{
    RegisterFrameDeclaration d;
    d.formName = QStringLiteral("frmDoctorWise");
    d.caption = QStringLiteral("Reference Charges");
    d.heading = QStringLiteral("Doctors");
    d.startTip = QStringLiteral("Select start date.");
    d.endTip = QStringLiteral("Select end date.");
    d.endDateCheck = true;
    d.fillName = QStringLiteral("cmdGo");
    d.fillCaption = QStringLiteral("&Go");
    d.fillTip = QStringLiteral("click here to Display list of Doctors.");
    d.listName = QStringLiteral("lstDoctors");
    d.listLabel = QStringLiteral("List of Doctors");
    d.selectAllCaption = QStringLiteral("Select All ?");
    d.selectAllTip = QStringLiteral("Select/Unselect all the Doctors from the displayed list.");
    d.printTip = QStringLiteral("Click here to Show print preview of reference charge of selected Doctor.");
    d.closeTip = QStringLiteral("Click here to Cancel.");
    return d;
}

} // namespace

frmDoctorWise::frmDoctorWise(QWidget *parent)
    : RegisterFrame(declaration(), parent), Label1(headingLabel()), dtpstartdate(startPicker()),
      dtpenddate(endPicker()), cmdGo(fillButton()), lstDoctors(tickList()), chkSelectAll(selectAllBox()),
      cmdOK(printButton()), cmdCancel(closeButton())
{
    // Keeps the label from guessing at rich text, so the ampersand in "Doctors & Test Wise" is an
    // ordinary character.
    Label1->setTextFormat(Qt::PlainText);
    chkSummary = new QCheckBox(QStringLiteral("Summary"), this);
    chkSummary->setObjectName(QStringLiteral("chkSummary"));
    chkSummary->setToolTip(
        QStringLiteral("Display summary of reference charge of selected Doctor in print preview ."));
    // Added before finishFrame, which sets the tab order and has to find the box in the layout.
    belowList()->addWidget(chkSummary);
    finishFrame();
}

QWidget *frmDoctorWise::make(QWidget *parent, const QVariant &argument)
{
    auto *screen = new frmDoctorWise(parent);
    // An argument that is missing or not a number converts to 0, which setTestType treats as the
    // general case.
    screen->setTestType(qint16(argument.toInt()));
    return screen;
}

void frmDoctorWise::setTestType(qint16 mode)
{
    m_testType = mode;
    static const char *const labels[] = {"Doctors Wise", "Test Wise", "Doctors & Test Wise"};
    static const int topics[] = {1054, 1056, 1055};
    // The modes count from 1 and the arrays from 0: mode 2 takes index 1, "Test Wise" with topic
    // 1056. The check keeps other values from reading outside the arrays.
    if (mode >= 1 && mode <= 3) {
        Label1->setText(QLatin1String(labels[mode - 1]));
        installHelp(this, topics[mode - 1]);
    } else {
        Label1->setText(QStringLiteral("Doctors"));
        installHelp(this, 0);
    }
}

QString frmDoctorWise::reportFile() const
{
    const bool summary = chkSummary->isChecked();
    switch (referenceMode(m_testType)) {
    case ReferenceMode::Doctors:
        return summary ? QStringLiteral("rptDoctorSummary.rpt") : QStringLiteral("rptDoctorWise.rpt");
    case ReferenceMode::Tests:
        return summary ? QStringLiteral("rptTestDoctorSummary.rpt") : QStringLiteral("rptTestDoctorWise.rpt");
    // All leaves the switch for the last return, so a value without a case of its own also gets
    // the account layouts. With Summary ticked that is rptAccountSummary.rpt, otherwise
    // rptAccountS.rpt.
    case ReferenceMode::All:
        break;
    }
    return summary ? QStringLiteral("rptAccountSummary.rpt") : QStringLiteral("rptAccountS.rpt");
}

Result<TickEntries> frmDoctorWise::listRows(const QSqlDatabase &db) const
{
    // Uses the dates in the pickers at the moment the list is filled; the print reads them again
    // for itself.
    return RegisterLists(db).doctorsWithDocuments(period());
}

void frmDoctorWise::printClicked()
{
    const QList<qint32> doctors = tickedIds();
    if (doctors.isEmpty()) {
        inform(QStringLiteral("Please Select Doctor from the list"), QStringLiteral("Orvane"));
        return;
    }
    const RegisterPeriod p = period();
    const ReferenceMode mode = referenceMode(m_testType);
    const Result<ReferenceCharges> charges = onData<ReferenceCharges>(
        [&](const QSqlDatabase &db) { return ReferenceChargeRows(db).read(doctors, p, mode); });
    // printRows takes a ReportTable, while this read returns ReferenceCharges, so the failure is
    // shown here and the rows are unpacked below. There is no check for empty rows: the report
    // opens without them.
    if (!charges) {
        showFailure(charges.message());
        return;
    }
    RegisterPrint print;
    print.layout = reportFile();
    print.tables = {{1, charges.value().rows}};
    print.parameters[1] = QStringLiteral("Doctor Wise Collection Report ");
    print.parameters[3] = p.text();
    showRegister(print);
}

} // namespace orvane
