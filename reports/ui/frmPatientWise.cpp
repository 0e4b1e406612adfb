// The patient-wise collection report's screen and print, under the company's letterhead.
#include "frmPatientWise.h"

#include "reports/RegisterRows.h"

#include <QBoxLayout>
#include <QCheckBox>

namespace orvane {

namespace {

// Lists the patients of a period and prints what the ticked ones were charged, in detail or
// summed. Go fills the list through listRows, and the ticks made there supply the ids for the
// print. The print reads the period and the Summary box, then passes its layout and rows to
// printRows. The period is read separately for the list and for the print.
RegisterFrameDeclaration declaration()
{
    RegisterFrameDeclaration d;
    d.formName = QStringLiteral("frmPatientWise");
    d.caption = QStringLiteral("Collection Report Selection Patient wise");
    d.heading = QStringLiteral("Collection Report Selection Patient wise");
    d.startTip = QStringLiteral("Select start date.");
    d.endTip = QStringLiteral("Selectend date.");
    // Leaving the end picker with the dates reversed brings a message but does not block Go or the
    // print.
    d.endDateCheck = true;
    d.fillName = QStringLiteral("cmdGo");
    d.fillCaption = QStringLiteral("&GO");
    d.fillTip = QStringLiteral("Click here to Display the list of patients for the selected period.");
    d.listName = QStringLiteral("lstPatients");
    d.listLabel = QStringLiteral("List of Patients");
    d.listTip = QStringLiteral("List of patients.");
    d.selectAllTip = QStringLiteral("Select/Unselect all patient from the list.");
    d.printTip =
        QStringLiteral("Click here to Show print preview of collected amount from selected patients.");
    d.closeTip = QStringLiteral("Click here to Cancel.");
    d.helpTopic = 1049;
    return d;
}

} // namespace

frmPatientWise::frmPatientWise(QWidget *parent)
    : RegisterFrame(declaration(), parent), Label1(headingLabel()), dtpstartdate(startPicker()),
      dtpenddate(endPicker()), cmdGo(fillButton()), lstPatients(tickList()), chkSelectAll(selectAllBox()),
      cmdOK(printButton()), cmdCancel(closeButton())
{
    chkSummary = new QCheckBox(QStringLiteral("Summary"), this);
    chkSummary->setObjectName(QStringLiteral("chkSummary"));
    chkSummary->setToolTip(QStringLiteral("Display summary of collection patient wise in print preview ."));
    // The box has to be in the layout before finishFrame works out the tab order from it.
    belowList()->addWidget(chkSummary);
    finishFrame();
}

Result<TickEntries> frmPatientWise::listRows(const QSqlDatabase &db) const
{
    return RegisterLists(db).patientsWithDocuments(period());
}

void frmPatientWise::printClicked()
{
    const QList<qint32> patients = tickedIds();
    // Stops before the database is opened, so the query is not run with an empty id list.
    if (patients.isEmpty()) {
        inform(QStringLiteral("Please Select patient from the list"));
        return;
    }
    const RegisterPeriod p = period();
    // One reading decides both the layout and the shape of the query. Were they to differ, a
    // summary layout could receive detail rows.
    const bool summary = chkSummary->isChecked();
    RegisterPrint print;
    print.layout = summary ? QStringLiteral("rptPatientSummary.rpt") : QStringLiteral("rptPatientWise.rpt");
    // The company goes in as table 2, which leaves table 1 for the rows that printRows adds by
    // default.
    print.companyHeader = true;
    print.parameters[1] = p.heading(QStringLiteral("Patient Wise Collection Report "));
    // With no message given, patients without rows in the period still produce a report, an empty
    // one.
    printRows(onData<ReportTable>(
                  [&](const QSqlDatabase &db) { return RegisterRows(db).patientWise(patients, p, summary); }),
              {}, print);
}

} // namespace orvane
