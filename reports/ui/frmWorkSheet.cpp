// The work sheet's screen and print: a name search over the test list and a lab-number range.
#include "frmWorkSheet.h"

#include "reports/RegisterWorkRows.h"

#include "core/ui/FormUtilities.h"
#include "registration/RegistrationAmounts.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace orvane {

namespace {

// Lets the user pick pathology tests by period and name, then prints a work sheet for the ticked
// ones, optionally limited to a range of lab numbers. The constructor adds a search row above the
// shared frame's list and a lab-number group below it. Typing in the search box and pressing the
// fill button both lead to FillPeriodTests, and from there to listRows with the current dates and
// search text. printClicked checks the ticks and the range before it asks RegisterWorkRows for the
// rows.
RegisterFrameDeclaration declaration()
{
    RegisterFrameDeclaration d;
    d.formName = QStringLiteral("frmWorkSheet");
    d.caption = QStringLiteral("Worksheet Report");
    d.heading = QStringLiteral("Worksheet Report");
    d.startTip = QStringLiteral("Select the start date.");
    d.endTip = QStringLiteral("Select the end date.");
    d.fillName = QStringLiteral("cmdGo");
    d.fillCaption = QStringLiteral("&GO");
    d.fillTip = QStringLiteral("Click here to Display the list of test for the given period.");
    d.listName = QStringLiteral("lstTests");
    d.listTip = QStringLiteral("Display the list of test.");
    d.selectAllTip = QStringLiteral("Select/Unselect all the test from the displayed list.");
    d.printTip =
        QStringLiteral("Click here to Show print preview of selected test done for the given period.");
    d.closeTip = QStringLiteral("Click here to Cancel.");
    d.helpTopic = 1048;
    return d;
}

// The parent owns the box, so no caller has to delete it.
QLineEdit *makeBox(QWidget *parent, const char *name, const QString &tip)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(tip);
    return box;
}

} // namespace

frmWorkSheet::frmWorkSheet(QWidget *parent)
    : RegisterFrame(declaration(), parent), Label1(headingLabel()), dtpstartdate(startPicker()),
      dtpenddate(endPicker()), cmdGo(fillButton()), lstTests(tickList()), chkSelectAll(selectAllBox()),
      cmdOK(printButton()), cmdCancel(closeButton())
{
    auto *search = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("Search"), this);
    // listRows reads this box without a null check, so it must exist before the list is first
    // filled.
    txtQs = makeBox(this, "txtQs", QStringLiteral("Search by test name."));
    searchLabel->setBuddy(txtQs);
    search->addWidget(searchLabel);
    search->addWidget(txtQs, 1);
    aboveList()->addLayout(search);
    // A change of the text refills the list by itself, with no press of the fill button.
    connect(txtQs, &QLineEdit::textChanged, this, &frmWorkSheet::FillPeriodTests);

    fraLabNo = new QGroupBox(QStringLiteral("Enter Lab No"), this);
    fraLabNo->setObjectName(QStringLiteral("fraLabNo"));
    auto *labNumbers = new QGridLayout(fraLabNo);
    txtStartno = makeBox(fraLabNo, "txtStartno", QStringLiteral("Enter start lab no."));
    txtEndLabno = makeBox(fraLabNo, "txtEndLabno", QStringLiteral("Enter end lab no."));
    installNumericKeyFilter(txtStartno);
    installNumericKeyFilter(txtEndLabno);
    labNumbers->addWidget(new QLabel(QStringLiteral("Start Lab No"), fraLabNo), 0, 0);
    labNumbers->addWidget(txtStartno, 0, 1);
    labNumbers->addWidget(new QLabel(QStringLiteral("End Lab No"), fraLabNo), 0, 2);
    labNumbers->addWidget(txtEndLabno, 0, 3);
    belowList()->addWidget(fraLabNo);
    finishFrame();
}

Result<TickEntries> frmWorkSheet::listRows(const QSqlDatabase &db) const
{
    return RegisterLists(db).pathologyTests(period(), txtQs->text());
}

void frmWorkSheet::fillClicked()
{
    // Equal dates pass, so a single day can be listed. With reversed dates the handler returns
    // early and the list stays as it was.
    if (dtpstartdate->date() > dtpenddate->date()) {
        inform(QStringLiteral("Start date can not be greater than end date"));
        return;
    }
    FillPeriodTests();
}

void frmWorkSheet::printClicked()
{
    const QList<qint32> tests = tickedIds();
    if (tests.isEmpty()) {
        inform(QStringLiteral("Please Select Test from list"));
        return;
    }
    const double first = RegistrationAmounts::numericValue(txtStartno->text());
    const double last = RegistrationAmounts::numericValue(txtEndLabno->text());
    // The order is compared only when both numbers are above zero: 50 to 20 is turned down, while
    // 20 to 20 passes as a range of one number.
    if (first > 0 && last > 0 && last < first) {
        inform(QStringLiteral(" Start lab no can not greater than end lab no "));
        return;
    }
    // The range counts only when both boxes hold more than blanks.
    std::optional<LabNumberRange> range;
    // With 10 and 20 the query gets {10, 20}; with 10 and a blank end box it gets no range at all,
    // not one that is open at the end.
    if (!txtStartno->text().trimmed().isEmpty() && !txtEndLabno->text().trimmed().isEmpty())
        range = LabNumberRange{first, last};
    const RegisterPeriod p = period();
    RegisterPrint print;
    print.layout = QStringLiteral("rptWorkSheet.rpt");
    print.parameters[1] = p.heading(QStringLiteral("Work Sheet Report "));
    // The lambda refers to the local tests, p and range, so it has to run before this handler
    // returns.
    printRows(onData<ReportTable>(
                  [&](const QSqlDatabase &db) { return RegisterWorkRows(db).workSheet(tests, p, range); }),
              QStringLiteral("No Matching Record found"), print);
}

} // namespace orvane
