// The patient labels' screen and print.
#include "frmPatientWiseReport.h"

#include "reports/RegisterWorkRows.h"

namespace orvane {

namespace {

// Lists the patients registered in a period and prints labels for the ticked ones. The constructor
// leaves the list unfilled; Go runs listRows with the dates then showing. The print takes the
// ticked ids and the current period, and both limit the label query. Unlike the patient-wise
// collection screen, this one does not turn on the end-date check.
RegisterFrameDeclaration declaration()
{
    RegisterFrameDeclaration d;
    d.formName = QStringLiteral("frmPatientWiseReport");
    d.caption = QStringLiteral("Patients List");
    d.heading = QStringLiteral("Patients List");
    d.startTip = QStringLiteral("Select start date.");
    d.endTip = QStringLiteral("Select end date.");
    d.fillName = QStringLiteral("cmdGo");
    d.fillCaption = QStringLiteral("&Go");
    d.fillTip = QStringLiteral("Click here to Display list of patients for the selected period.");
    d.listName = QStringLiteral("lstPatients");
    d.listLabel = QStringLiteral("List of Patients");
    d.listLabelName = QStringLiteral("Label4");
    d.listTip = QStringLiteral("List of patients.");
    d.selectAllTip = QStringLiteral("Select/Unselect the patient from the displayed list.");
    d.printTip =
        QStringLiteral("Click here to Show print preview of collected amount from selected patients.");
    d.closeTip = QStringLiteral("Click here to Cancel.");
    d.helpTopic = 1044;
    return d;
}

} // namespace

frmPatientWiseReport::frmPatientWiseReport(QWidget *parent)
    : RegisterFrame(declaration(), parent), Label1(headingLabel()), dtpstartdate(startPicker()),
      dtpenddate(endPicker()), cmdGo(fillButton()), lstPatients(tickList()), chkSelectAll(selectAllBox()),
      cmdOK(printButton()), cmdCancel(closeButton())
{
    finishFrame();
}

Result<TickEntries> frmPatientWiseReport::listRows(const QSqlDatabase &db) const
{
    // Selects by registration, where the patient-wise collection screen asks for patients with
    // documents, so the two lists can differ for the same dates.
    return RegisterLists(db).patientsRegistered(period());
}

void frmPatientWiseReport::printClicked()
{
    const QList<qint32> patients = tickedIds();
    // Nothing ticked ends the print here, before a connection is opened; the dates and list stay
    // as they are.
    if (patients.isEmpty()) {
        inform(QStringLiteral("Please Select patient from the list"));
        return;
    }
    // Taken from the pickers now, not from when the list was filled. The query gets this period
    // together with the ids, so a change of dates after Go counts in the print.
    const RegisterPeriod p = period();
    RegisterPrint print;
    print.layout = QStringLiteral("RptPatientsLabel.rpt");
    // A sheet of labels keeps its own paper and margins, or the labels leave their places.
    print.kind = ReportKind::OwnPage;
    // If the ids and the period give no rows, the message appears and no blank label sheet is
    // opened.
    printRows(onData<ReportTable>(
                  [&](const QSqlDatabase &db) { return RegisterWorkRows(db).patientLabels(patients, p); }),
              QStringLiteral("No records found"), print);
}

} // namespace orvane
