// The collection-centre monthly bill's screen and print: one bill per ticked centre.
#include "frmCollectionReport.h"

#include "reports/RegisterRows.h"

namespace orvane {

namespace {

RegisterFrameDeclaration declaration()
{
    RegisterFrameDeclaration d;
    d.formName = QStringLiteral("frmCollectionReport");
    d.caption = QStringLiteral("Collection Center Report");
    d.startName = QStringLiteral("dtStartDate");
    d.endName = QStringLiteral("dtEndDate");
    d.startTip = QStringLiteral("Select the start date");
    d.endTip = QStringLiteral("Select the end date");
    d.fillName = QStringLiteral("cmdRefresh");
    d.fillCaption = QStringLiteral("&Refresh");
    d.fillTip = QStringLiteral("Click here to Display list of Collection center for selected period.");
    d.listName = QStringLiteral("lstItem");
    d.selectAllTip = QStringLiteral("Select/Unselect all collection centers from the list.");
    d.printName = QStringLiteral("cmdPrint");
    d.closeName = QStringLiteral("cmdExit");
    d.closeTip = QStringLiteral("Click here to Quit.");
    d.helpTopic = 1057;
    return d;
}

} // namespace

frmCollectionReport::frmCollectionReport(QWidget *parent)
    : RegisterFrame(declaration(), parent), dtStartDate(startPicker()), dtEndDate(endPicker()),
      cmdRefresh(fillButton()), lstItem(tickList()), chkSelectAll(selectAllBox()), cmdPrint(printButton()),
      cmdExit(closeButton())
{
    finishFrame();
}

Result<TickEntries> frmCollectionReport::listRows(const QSqlDatabase &db) const
{
    return RegisterLists(db).centresWithDocuments(period());
}

void frmCollectionReport::printClicked()
{
    const QList<qint32> centres = tickedIds();
    if (centres.isEmpty()) {
        inform(QStringLiteral("Select Collection Centers"));
        return;
    }
    const RegisterPeriod p = period();
    RegisterPrint print;
    print.layout = QStringLiteral("rptCollectionCenterRegister.rpt");
    print.parameters[1] = p.text();
    printRows(
        onData<ReportTable>([&](const QSqlDatabase &db) { return RegisterRows(db).centreBill(centres, p); }),
        QStringLiteral("No records found"), print);
}

} // namespace orvane
