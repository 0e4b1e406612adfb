// The result register's screen and print: patients listed by document date, printed by registration date.
#include "frmReportResultRegister.h"

#include "reports/RegisterWorkRows.h"

namespace orvane {

namespace {

// Lists patients for a date period and prints the ticked ones as a single report. The declaration
// gives the shared frame its captions, tips and widget names, and the constructor keeps the widget
// pointers that the frame's accessors return. A fill of the list goes through listRows, which asks
// for the patients with documents in the period. printClicked then hands the ticked ids and the
// same two dates to RegisterWorkRows.
RegisterFrameDeclaration declaration()
{
    RegisterFrameDeclaration d;
    d.formName = QStringLiteral("frmReportResultRegister");
    d.caption = QStringLiteral("Result Register");
    d.heading = QStringLiteral("Result Register");
    d.startTip = QStringLiteral("Select the start date.");
    d.endTip = QStringLiteral("Select the end date.");
    d.endDateCheck = true;
    d.fillName = QStringLiteral("cmdGo");
    d.fillCaption = QStringLiteral("&GO");
    d.fillTip = QStringLiteral("Click here to Display list of patient for the selected period.");
    d.listName = QStringLiteral("lstPatients");
    d.listLabel = QStringLiteral("List of Patients");
    d.selectAllTip = QStringLiteral("Select/Unselect all patient from the displayed list.");
    d.printTip = QStringLiteral("Click here to Show print preview of selected patient.");
    d.closeTip = QStringLiteral("Click here to Cancel.");
    d.helpTopic = 1052;
    return d;
}

} // namespace

// The base class is constructed before the members, so its accessors can already be called in the
// initialiser list.
frmReportResultRegister::frmReportResultRegister(QWidget *parent)
    : RegisterFrame(declaration(), parent), dtpstartdate(startPicker()), dtpenddate(endPicker()),
      cmdGo(fillButton()), lstPatients(tickList()), chkSelectAll(selectAllBox()), cmdOK(printButton()),
      cmdCancel(closeButton())
{
    finishFrame();
}

Result<TickEntries> frmReportResultRegister::listRows(const QSqlDatabase &db) const
{
    return RegisterLists(db).patientsWithDocuments(period());
}

void frmReportResultRegister::printClicked()
{
    const QList<qint32> patients = tickedIds();
    if (patients.isEmpty()) {
        inform(QStringLiteral("Please Select patient from the list"));
        return;
    }
    // Read once, so the heading and the row query are bound to the same dates.
    const RegisterPeriod p = period();
    RegisterPrint print;
    print.layout = QStringLiteral("rptResultRegister.rpt");
    print.parameters[1] = p.heading(QStringLiteral("Result Register Report "));
    printRows(onData<ReportTable>(
                  [&](const QSqlDatabase &db) { return RegisterWorkRows(db).resultRegister(patients, p); }),
              QStringLiteral("No Matching Record found"), print);
}

} // namespace orvane
