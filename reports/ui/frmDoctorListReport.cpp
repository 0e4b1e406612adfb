// The doctor labels' screen and print: every doctor listed at load.
#include "frmDoctorListReport.h"

#include "reports/RegisterRows.h"

namespace orvane {

namespace {

// Lists doctors to tick and prints labels for the ticked ones. It has no period and no fill
// button, so the constructor fills the list itself. Printing takes the ticked ids, stops with a
// message if there are none, and otherwise sends the label rows to printRows.
RegisterFrameDeclaration declaration()
{
    RegisterFrameDeclaration d;
    d.formName = QStringLiteral("frmDoctorListReport");
    d.caption = QStringLiteral("Doctors List");
    d.heading = QStringLiteral("Doctors List");
    d.headingName = QStringLiteral("Label2");
    d.period = false;
    d.listName = QStringLiteral("lstDoctors");
    d.selectAllCaption = QStringLiteral("Select All ?");
    d.selectAllTip = QStringLiteral("Select/Unselect all Doctors from the displayed list.");
    d.printTip = QStringLiteral("Click here to Show print preview of selected Doctors in label.");
    d.closeTip = QStringLiteral("Click here to Cancel.");
    d.helpTopic = 1045;
    return d;
}

} // namespace

frmDoctorListReport::frmDoctorListReport(QWidget *parent)
    : RegisterFrame(declaration(), parent), Label2(headingLabel()), lstDoctors(tickList()),
      chkSelectAll(selectAllBox()), cmdOK(printButton()), cmdCancel(closeButton())
{
    finishFrame();
    // FillList needs the listRows of this class. The call works here because the base is complete
    // by now; made from the base constructor, it would reach the base version.
    FillList();
}

Result<TickEntries> frmDoctorListReport::listRows(const QSqlDatabase &db) const
{
    return RegisterLists(db).doctors();
}

void frmDoctorListReport::printClicked()
{
    const QList<qint32> doctors = tickedIds();
    if (doctors.isEmpty()) {
        inform(QStringLiteral("Please Select Doctors from list"));
        return;
    }
    RegisterPrint print;
    print.layout = QStringLiteral("RptDoctorsLabel.rpt");
    print.kind = ReportKind::OwnPage;
    // The empty message means that a result without rows still opens the report, with nothing in
    // it.
    printRows(
        onData<ReportTable>([&](const QSqlDatabase &db) { return RegisterRows(db).doctorLabels(doctors); }),
        {}, print);
}

} // namespace orvane
