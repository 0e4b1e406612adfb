// The test count's screen and print: the whole catalogue listed at load, the company as table 2.
#include "frmTestCount.h"

#include "reports/RegisterRows.h"

namespace orvane {

namespace {

// Prints how often the ticked tests were ordered in a chosen period. The constructor fills the
// list from the whole catalogue, so the two dates do not narrow what can be ticked; they bound
// only the count. listRows supplies the entries, and printClicked passes the ids ticked among
// them, with the period, to RegisterRows.
RegisterFrameDeclaration declaration()
{
    RegisterFrameDeclaration d;
    d.formName = QStringLiteral("frmTestCount");
    d.caption = QStringLiteral("Test Count");
    d.heading = QStringLiteral("Test Count");
    d.startTip = QStringLiteral("Select the start date.");
    d.endTip = QStringLiteral("Select the end date.");
    d.listName = QStringLiteral("lstTests");
    d.listTip = QStringLiteral("Display all test name.");
    d.selectAllTip = QStringLiteral("Select/Unselect all test name.");
    d.printTip = QStringLiteral("Click here to Show print preview of the count of selected test.");
    d.closeTip = QStringLiteral("Click here to Cancel.");
    d.helpTopic = 1050;
    return d;
}

} // namespace

frmTestCount::frmTestCount(QWidget *parent)
    : RegisterFrame(declaration(), parent), Label1(headingLabel()), dtpstartdate(startPicker()),
      dtpenddate(endPicker()), lstTests(tickList()), chkSelectAll(selectAllBox()), cmdOK(printButton()),
      cmdCancel(closeButton())
{
    finishFrame();
    // The fill belongs here and not in the base constructor, because virtual calls reach this
    // class's listRows only once the base is built. The declaration names no fill button, so the
    // list is loaded with the form.
    FillList();
}

Result<TickEntries> frmTestCount::listRows(const QSqlDatabase &db) const
{
    return RegisterLists(db).catalogue();
}

void frmTestCount::printClicked()
{
    const QList<qint32> tests = tickedIds();
    if (tests.isEmpty()) {
        inform(QStringLiteral("Please Select Test from list"));
        return;
    }
    const RegisterPeriod p = period();
    RegisterPrint print;
    print.layout = QStringLiteral("rptTestCount.rpt");
    print.companyHeader = true;
    print.parameters[1] = p.heading(QStringLiteral("Test Count Report "));
    printRows(
        onData<ReportTable>([&](const QSqlDatabase &db) { return RegisterRows(db).testCount(tests, p); }), {},
        print);
}

} // namespace orvane
