// The account book's screen and print: the book keeps its layout's paper.
#include "frmDailyCollection.h"

#include "reports/RegisterRows.h"

namespace orvane {

namespace {

// Describes the frame, builds the screen from it and prints the account book of the chosen period.
// The base class creates the widgets, and the public pointers only give them this screen's names.
// A print reads the period, queries on the data connection and leaves the outcome to printRows.
RegisterFrameDeclaration declaration()
{
    RegisterFrameDeclaration d;
    d.formName = QStringLiteral("frmDailyCollection");
    d.caption = QStringLiteral("Daily Collection Report");
    d.startName = QStringLiteral("dtStartDate");
    d.endName = QStringLiteral("dtEndDate");
    d.startTip = QStringLiteral("Select the start date");
    d.endTip = QStringLiteral("Select the end date");
    d.printName = QStringLiteral("cmdPrint");
    d.printTip =
        QStringLiteral("Click here to Show print preview of amount collected for the selected period.");
    d.closeName = QStringLiteral("cmdExit");
    d.closeTip = QStringLiteral("Click here to Quit.");
    d.helpTopic = 1053;
    return d;
}

} // namespace

frmDailyCollection::frmDailyCollection(QWidget *parent)
    : RegisterFrame(declaration(), parent), dtStartDate(startPicker()), dtEndDate(endPicker()),
      cmdPrint(printButton()), cmdExit(closeButton())
{
    finishFrame();
}

void frmDailyCollection::printClicked()
{
    const RegisterPeriod p = period();
    RegisterPrint print;
    print.layout = QStringLiteral("rptDailyCollectionReport.rpt");
    // Replaces the default kind, Register, so that the book prints on its layout's paper.
    print.kind = ReportKind::OwnPaper;
    // The period goes in position 2 for this layout; the daily register's layout takes it in
    // position 1.
    print.parameters[2] = p.text();
    printRows(onData<ReportTable>([&](const QSqlDatabase &db) { return RegisterRows(db).accountBook(p); }),
              QStringLiteral("No records found"), print);
}

} // namespace orvane
