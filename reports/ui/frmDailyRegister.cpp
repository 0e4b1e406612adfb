// The daily entry register's screen and print.
#include "frmDailyRegister.h"

#include "reports/RegisterRows.h"

namespace orvane {

namespace {

// Builds a period-only screen and prints the daily register from it. The declaration is a free
// function because the base class needs it before any member of this class exists. The named
// pointers are then copied from the base, which has made the widgets by that time.
RegisterFrameDeclaration declaration()
{
    RegisterFrameDeclaration d;
    d.formName = QStringLiteral("frmDailyRegister");
    d.caption = QStringLiteral("Daily Register");
    d.startName = QStringLiteral("dtStartDate");
    d.endName = QStringLiteral("dtEndDate");
    d.startTip = QStringLiteral("Select the start date");
    d.endTip = QStringLiteral("Select the end date.");
    d.printName = QStringLiteral("cmdPrint");
    d.printTip =
        QStringLiteral("Click here to Show print preview of amount collected for the selected period.");
    d.closeName = QStringLiteral("cmdExit");
    d.closeTip = QStringLiteral("Click here to Quit.");
    d.helpTopic = 1051;
    return d;
}

} // namespace

frmDailyRegister::frmDailyRegister(QWidget *parent)
    : RegisterFrame(declaration(), parent), dtStartDate(startPicker()), dtEndDate(endPicker()),
      cmdPrint(printButton()), cmdExit(closeButton())
{
    finishFrame();
}

void frmDailyRegister::printClicked()
{
    // Read once, so the rows and the period text printed with them cannot differ.
    const RegisterPeriod p = period();
    RegisterPrint print;
    print.layout = QStringLiteral("rptDailyRegister.rpt");
    print.parameters[1] = p.text();
    // The rows become table 1 by default; a period without rows shows the message instead of the
    // report.
    printRows(onData<ReportTable>([&](const QSqlDatabase &db) { return RegisterRows(db).dailyRegister(p); }),
              QStringLiteral("No records found"), print);
}

} // namespace orvane
