// The collection-centre register's screen and print.
#include "frmCollectionRegister.h"

#include "reports/RegisterWorkRows.h"

namespace orvane {

namespace {

RegisterFrameDeclaration declaration()
{
    RegisterFrameDeclaration d;
    d.formName = QStringLiteral("frmCollectionRegister");
    d.caption = QStringLiteral("Collection Center Register");
    d.startName = QStringLiteral("dtStartDate");
    d.endName = QStringLiteral("dtEndDate");
    d.startTip = QStringLiteral("Select the start date");
    d.endTip = QStringLiteral("Select the end Date");
    d.fillName = QStringLiteral("cmdRefresh");
    d.fillCaption = QStringLiteral("&Refresh");
    d.fillTip = QStringLiteral("Click here to Display list of Collection center for selected period.");
    d.listName = QStringLiteral("lstItem");
    d.selectAllTip = QStringLiteral("Select/Unselect all collection centers from the list.");
    d.printName = QStringLiteral("cmdPrint");
    d.printTip = QStringLiteral("Click here to Show print preview of selected collectioon center.");
    d.closeName = QStringLiteral("cmdExit");
    d.closeTip = QStringLiteral("Click here to Quit.");
    d.helpTopic = 1058;
    return d;
}

} // namespace

frmCollectionRegister::frmCollectionRegister(QWidget *parent)
    : RegisterFrame(declaration(), parent), dtStartDate(startPicker()), dtEndDate(endPicker()),
      cmdRefresh(fillButton()), lstItem(tickList()), chkSelectAll(selectAllBox()), cmdPrint(printButton()),
      cmdExit(closeButton())
{
    finishFrame();
}

Result<TickEntries> frmCollectionRegister::listRows(const QSqlDatabase &db) const
{
    return RegisterLists(db).centresWithDocuments(period());
}

void frmCollectionRegister::printClicked()
{
    const QList<qint32> centres = tickedIds();
    if (centres.isEmpty()) {
        inform(QStringLiteral("Select Collection Centers"));
        return;
    }
    const RegisterPeriod p = period();
    RegisterPrint print;
    print.layout = QStringLiteral("rptCollectionRegister.rpt");
    print.parameters[1] = p.text();
    printRows(onData<ReportTable>(
                  [&](const QSqlDatabase &db) { return RegisterWorkRows(db).centreRegister(centres, p); }),
              QStringLiteral("No records found"), print);
}

} // namespace orvane
