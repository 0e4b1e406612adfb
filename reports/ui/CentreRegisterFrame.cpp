// The frame of the collection-centre registers.
#include "CentreRegisterFrame.h"

namespace orvane {

namespace {

// Gives the collection-centre registers one shared frame: a screen's texts become the declaration
// that RegisterFrame is built from, and the screens differ only in their Screen values and their
// centreRows(). The list offers the centres with documents in the chosen period. Printing passes
// the ticked centres to centreRows() and sends the rows to the screen's layout.
RegisterFrameDeclaration declaration(const QString &formName, const QString &caption, const QString &endTip,
                                     const QString &printTip, int helpTopic)
{
    RegisterFrameDeclaration d;
    d.formName = formName;
    d.caption = caption;
    d.startName = QStringLiteral("dtStartDate");
    d.endName = QStringLiteral("dtEndDate");
    d.startTip = QStringLiteral("Select the start date");
    d.endTip = endTip;
    d.fillName = QStringLiteral("cmdRefresh");
    d.fillCaption = QStringLiteral("&Refresh");
    d.fillTip = QStringLiteral("Click here to Display list of Collection center for selected period.");
    d.listName = QStringLiteral("lstItem");
    d.selectAllTip = QStringLiteral("Select/Unselect all collection centers from the list.");
    d.printName = QStringLiteral("cmdPrint");
    d.printTip = printTip;
    d.closeName = QStringLiteral("cmdExit");
    d.closeTip = QStringLiteral("Click here to Quit.");
    d.helpTopic = helpTopic;
    return d;
}

} // namespace

// The base class is constructed first, so its widgets can be fetched here; these members only
// point to them under this screen's names.
CentreRegisterFrame::CentreRegisterFrame(const Screen &screen, QWidget *parent)
    : RegisterFrame(
          declaration(screen.formName, screen.caption, screen.endTip, screen.printTip, screen.helpTopic),
          parent),
      dtStartDate(startPicker()), dtEndDate(endPicker()), cmdRefresh(fillButton()), lstItem(tickList()),
      chkSelectAll(selectAllBox()), cmdPrint(printButton()), cmdExit(closeButton()), m_layout(screen.layout)
{
    finishFrame();
}

Result<TickEntries> CentreRegisterFrame::listRows(const QSqlDatabase &db) const
{
    return RegisterLists(db).centresWithDocuments(period());
}

void CentreRegisterFrame::printClicked()
{
    const QList<qint32> centres = tickedIds();
    if (centres.isEmpty()) {
        inform(QStringLiteral("Select Collection Centers"));
        return;
    }
    // Read once, so that the period text handed to the layout and the rows belong to the same
    // period.
    const RegisterPeriod p = period();
    RegisterPrint print;
    print.layout = m_layout;
    print.parameters[1] = p.text();
    printRows(onData<ReportTable>([&](const QSqlDatabase &db) { return centreRows(db, centres, p); }),
              QStringLiteral("No records found"), print);
}

} // namespace orvane
