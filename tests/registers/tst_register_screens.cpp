// The register screens through the seams: the frame's defaults, checks and tick list, each
// screen's messages, and every register printed to a PDF and read back.
#include "RegisterFixture.h"
#include "support/TestRunner.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/ReportPrintingRules.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "reports/ui/RegisterFrame.h"
#include "reports/ui/ReportScreens.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <memory>

namespace orvane::test {

namespace {

using F = RegisterFixture;

// Looks a screen up by its form name in the program's own table and makes it with no parent, so
// the returned pointer alone owns it. The argument goes to the maker unchanged; the reference
// charges take their mode number this way. The result is null when no entry has that name or when
// the made object is not a RegisterFrame, so each caller checks it before use.
std::unique_ptr<RegisterFrame> makeScreen(const QString &formName, const QVariant &argument = {})
{
    for (const ScreenEntry &entry : reportScreens().screens)
        if (formName == QLatin1String(entry.formName))
            return std::unique_ptr<RegisterFrame>(
                qobject_cast<RegisterFrame *>(entry.make(nullptr, argument)));
    return nullptr;
}

// Leaves the box checked by way of a click, whatever its state before. A clear box takes one
// click; a checked one is cleared by the first click and checked again by the second. A click is
// used because setChecked() would not emit clicked(), and a box that is already checked would not
// react to it at all.
void tickAll(RegisterFrame &screen)
{
    screen.selectAllBox()->click();
    if (!screen.selectAllBox()->isChecked())
        screen.selectAllBox()->click();
}

// Ticks by exact text and leaves the other entries as they are. A name that is not in the list is
// passed over without a failure, so a misspelt tick shows up only later, in what is printed. The
// screen must have a tick list.
void tick(RegisterFrame &screen, const QString &name)
{
    for (int i = 0; i < screen.tickList()->count(); ++i)
        if (screen.tickList()->item(i)->text() == name)
            screen.tickList()->item(i)->setCheckState(Qt::Checked);
}

// The texts come out in list order, ticked or not, so a comparison with the result checks the
// sorting of the list as well as its content.
QStringList entries(const RegisterFrame &screen)
{
    QStringList out;
    for (int i = 0; i < screen.tickList()->count(); ++i)
        out << screen.tickList()->item(i)->text();
    return out;
}

// Only for screens with a period, since both pickers are used without a null check. The dates are
// not compared here, so a caller can set a reversed period on purpose.
void setPeriod(RegisterFrame &screen, const QDate &from, const QDate &to)
{
    screen.startPicker()->setDate(from);
    screen.endPicker()->setDate(to);
}

// Two words of one line nearer than this read as one (a word space of the registers' type is 2.4).
constexpr double WordGap = 1.5; // points

// Words of one line that touch or overlap: a label run into its figure, two figures run together.
QStringList wordsRunTogether(QList<PdfWord> words)
{
    // After the sort the words of one page lie together, from left to right. A later word of the
    // page therefore never starts left of an earlier one, and the gap has to be measured in one
    // direction only. Height on the page plays no part in the order; it is compared pair by pair
    // below.
    std::sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
        return a.page != b.page ? a.page < b.page : a.box.left() < b.box.left();
    });
    QStringList faults;
    // Each pair of words on a page is looked at once. The inner loop can stop at the first word of
    // another page because the sort has put the pages one after the other.
    for (qsizetype a = 0; a < words.size(); ++a)
        for (qsizetype b = a + 1; b < words.size() && words[b].page == words[a].page; ++b) {
            const QRectF &left = words[a].box;
            const QRectF &right = words[b].box;
            // With the left word ending at 100.0, a word starting at 101.5 is far enough away and
            // one at 101.4 is not. Overlapping words start before 100.0 and so fall through to the
            // height check too.
            if (right.left() >= left.right() + WordGap)
                continue;
            // The height the two boxes share; it is negative when one lies wholly above the other.
            // They count as one line when it exceeds half of the lower box's height: boxes from 0
            // to 10 and from 8 to 18 share 2, less than 5, and are two lines. Measuring by the
            // lower box keeps small type beside large type on the same line.
            const double common = std::min(left.bottom(), right.bottom()) - std::max(left.top(), right.top());
            if (common > 0.5 * std::min(left.height(), right.height()))
                faults << QStringLiteral("page %1: \"%2\" against \"%3\"")
                              .arg(words[a].page)
                              .arg(words[a].text, words[b].text);
        }
    return faults;
}

} // namespace

// Qt Test runs each test slot once for every row its _data partner adds, pairing the two by name,
// so both must be renamed together. Every test body sets up a fixture of its own, so a row does
// not depend on what the row before it printed, ticked or damaged.
class RegisterScreensTest : public QObject
{
    Q_OBJECT
private slots:
    void frameDefaults_data();
    void frameDefaults();
    void endDateCheckOnlySpeaks_data();
    void endDateCheckOnlySpeaks();
    void tickListFillAndSelectAll_data();
    void tickListFillAndSelectAll();
    void noneTickedSaysSo_data();
    void noneTickedSaysSo();
    void emptyPeriodSaysSo_data();
    void emptyPeriodSaysSo();
    void registerPrintsToPdf_data();
    void registerPrintsToPdf();
    void referenceModes_data();
    void referenceModes();
    void totalsStandApart_data();
    void totalsStandApart();
    void failureIsShownAndScreenKept_data();
    void failureIsShownAndScreenKept();

private:
    // Kept out of the slots because Qt Test would run a private slot as a test. Three data slots
    // call it: those of the frame's defaults, the end date check and the tick list. A row added
    // here therefore runs in all three.
    void screenTable();
};

// formName, caption, start and end pickers, end check, list, fill button, help topic.
void RegisterScreensTest::screenTable()
{
    // Columns have to be added before the first row, and each row streams its values in the same
    // order. The type given here must be the one QFETCH asks for; a bare literal is stored as a
    // QString.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("startName");
    QTest::addColumn<QString>("endName");
    // True for two screens, the patient-wise collection and the result register. The others must
    // accept a reversed period in silence when the end picker is left.
    QTest::addColumn<bool>("endCheck");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("fillName");
    QTest::addColumn<int>("help");
    QTest::addColumn<QString>("printName");
    QTest::addColumn<QString>("closeName");
    // An empty name says that the screen has no such control. This register has a period but
    // neither a list nor a fill button, so the tick list test skips it.
    QTest::newRow("daily register") << "frmDailyRegister"
                                    << "Daily Register"
                                    << "dtStartDate"
                                    << "dtEndDate" << false << ""
                                    << "" << 1051 << "cmdPrint"
                                    << "cmdExit";
    QTest::newRow("account book") << "frmDailyCollection"
                                  << "Daily Collection Report"
                                  << "dtStartDate"
                                  << "dtEndDate" << false << ""
                                  << "" << 1053 << "cmdPrint"
                                  << "cmdExit";
    QTest::newRow("centre monthly bill") << "frmCollectionReport"
                                         << "Collection Center Report"
                                         << "dtStartDate"
                                         << "dtEndDate" << false << "lstItem"
                                         << "cmdRefresh" << 1057 << "cmdPrint"
                                         << "cmdExit";
    // Object names are compared exactly, and case counts: dtpstartdate here is not the dtStartDate
    // of the screens above. The button names differ between the screens as well, cmdOK and
    // cmdCancel here against cmdPrint and cmdExit there.
    QTest::newRow("patient-wise collection") << "frmPatientWise"
                                             << "Collection Report Selection Patient wise"
                                             << "dtpstartdate"
                                             << "dtpenddate" << true << "lstPatients"
                                             << "cmdGo" << 1049 << "cmdOK"
                                             << "cmdCancel";
    QTest::newRow("work sheet") << "frmWorkSheet"
                                << "Worksheet Report"
                                << "dtpstartdate"
                                << "dtpenddate" << false << "lstTests"
                                << "cmdGo" << 1048 << "cmdOK"
                                << "cmdCancel";
    QTest::newRow("result register") << "frmReportResultRegister"
                                     << "Result Register"
                                     << "dtpstartdate"
                                     << "dtpenddate" << true << "lstPatients"
                                     << "cmdGo" << 1052 << "cmdOK"
                                     << "cmdCancel";
    QTest::newRow("centre register") << "frmCollectionRegister"
                                     << "Collection Center Register"
                                     << "dtStartDate"
                                     << "dtEndDate" << false << "lstItem"
                                     << "cmdRefresh" << 1058 << "cmdPrint"
                                     << "cmdExit";
    // A list without a fill button: the entries must already be there when the screen opens, since
    // the tick list test expects more than one without clicking anything.
    QTest::newRow("test count") << "frmTestCount"
                                << "Test Count"
                                << "dtpstartdate"
                                << "dtpenddate" << false << "lstTests"
                                << "" << 1050 << "cmdOK"
                                << "cmdCancel";
    QTest::newRow("patient labels") << "frmPatientWiseReport"
                                    << "Patients List"
                                    << "dtpstartdate"
                                    << "dtpenddate" << false << "lstPatients"
                                    << "cmdGo" << 1044 << "cmdOK"
                                    << "cmdCancel";
    // The one row without a period. Its empty picker names make the defaults test expect a null
    // start picker, and the end date test skips it.
    QTest::newRow("doctor labels") << "frmDoctorListReport"
                                   << "Doctors List"
                                   << ""
                                   << "" << false << "lstDoctors"
                                   << "" << 1045 << "cmdOK"
                                   << "cmdCancel";
}

void RegisterScreensTest::frameDefaults_data()
{
    screenTable();
}

void RegisterScreensTest::frameDefaults()
{
    QFETCH(QString, form);
    QFETCH(QString, caption);
    QFETCH(QString, startName);
    QFETCH(QString, endName);
    QFETCH(QString, listName);
    QFETCH(QString, fillName);
    QFETCH(int, help);
    QFETCH(QString, printName);
    QFETCH(QString, closeName);
    // Declared before the screen, so the screen is destroyed first and the fixture outlives it.
    // The fixture also collects the messages and the printed reports that the tests look at
    // afterwards.
    F f;
    // A set-up that failed ends the row here with its own message, before it can look like a
    // failure of the screen.
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const auto screen = makeScreen(form);
    QVERIFY(screen);
    QCOMPARE(screen->objectName(), form);
    QCOMPARE(screen->windowTitle(), caption);
    if (startName.isEmpty()) {
        QVERIFY(!screen->startPicker());
    } else {
        QCOMPARE(screen->startPicker()->objectName(), startName);
        QCOMPARE(screen->endPicker()->objectName(), endName);
        // Both pickers open on the same day, so the default period is that one day. The expected
        // date is read from the program's Clock, not written into the test.
        QCOMPARE(screen->startPicker()->date(), Clock::today());
        QCOMPARE(screen->endPicker()->date(), Clock::today());
    }
    // A null list or button is compared as an empty string, which matches the rows that name none.
    // Screens with and without the control thus go through the same line.
    QCOMPARE(screen->tickList() ? screen->tickList()->objectName() : QString(), listName);
    QCOMPARE(screen->fillButton() ? screen->fillButton()->objectName() : QString(), fillName);
    QCOMPARE(screen->printButton()->objectName(), printName);
    // text() returns the ampersand that marks the shortcut letter, so this checks the shortcut
    // too: Alt+W here.
    QCOMPARE(screen->printButton()->text(), QStringLiteral("Print Previe&w"));
    QCOMPARE(screen->closeButton()->objectName(), closeName);
    // The caption follows the button's name: cmdExit must read "E&xit", and any other name in the
    // table, which is cmdCancel, must read "&Cancel".
    QCOMPARE(screen->closeButton()->text(),
             closeName == u"cmdExit" ? QStringLiteral("E&xit") : QStringLiteral("&Cancel"));
    QCOMPARE(helpTopicOf(screen.get()), help);
    // Opening a screen must not raise a message by itself.
    QVERIFY(f.messages.isEmpty());
}

void RegisterScreensTest::endDateCheckOnlySpeaks_data()
{
    screenTable();
}

// Checks that a reversed period only brings up a message on the screens that check it, and that
// the dates stay as the user left them.
void RegisterScreensTest::endDateCheckOnlySpeaks()
{
    QFETCH(QString, form);
    QFETCH(bool, endCheck);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const auto screen = makeScreen(form);
    QVERIFY(screen);
    // QSKIP leaves the function for this row only; the other rows still run.
    if (!screen->startPicker())
        QSKIP("no period");
    // The period is reversed on purpose: 2 July goes into the start picker and 1 July into the end
    // picker. Setting the dates must not speak yet, or the count of one message below would not
    // hold.
    setPeriod(*screen, F::end(), F::start());
    // The screen is never shown, so no real focus change can be relied on and the event is sent by
    // hand. sendEvent() delivers it before it returns, so any message is already in the fixture on
    // the next line.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(screen->endPicker(), &out);
    if (!endCheck) {
        QVERIFY(f.messages.isEmpty());
        return;
    }
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages.first().text, QStringLiteral("Start date cannot be greater than end date"));
    QCOMPARE(f.messages.first().title, QStringLiteral("Message"));
    // QWidget::focusWidget() gives the child that last asked for the focus, even in a window that
    // is not active. QApplication::focusWidget() would need an active window and could not be used
    // here.
    QCOMPARE(screen->focusWidget(), screen->startPicker());
    // Nothing is changed; leaving the picker for the calendar says nothing more.
    QCOMPARE(screen->startPicker()->date(), F::end());
    // The period is still reversed at this point, so a check that ignored the focus reason would
    // speak a second time and raise the count to two.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(screen->endPicker(), &popup);
    QCOMPARE(f.messages.size(), 1);
}

void RegisterScreensTest::tickListFillAndSelectAll_data()
{
    screenTable();
}

// Takes one screen through filling, a tick by hand, filling again, Select All and clearing. The
// steps build on each other: the state of the box and the ticks left by one step are the starting
// point of the next.
void RegisterScreensTest::tickListFillAndSelectAll()
{
    QFETCH(QString, form);
    QFETCH(QString, listName);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    if (listName.isEmpty())
        QSKIP("no tick list");
    const auto screen = makeScreen(form);
    QVERIFY(screen);
    QListWidget *list = screen->tickList();
    // Screens without a fill button skip the empty period and go straight to the list they opened
    // with.
    if (screen->fillButton()) {
        // Nothing dated in January: an empty list, and Select All has nothing to tick.
        setPeriod(*screen, QDate(2025, 1, 1), QDate(2025, 1, 31));
        screen->fillButton()->click();
        QCOMPARE(list->count(), 0);
        screen->selectAllBox()->click();
        QCOMPARE(list->count(), 0);
        // This click balances the one above, so the box does not carry a tick over into the real
        // fill. Otherwise the later click on Select All would clear the entries where the test
        // expects it to tick them.
        screen->selectAllBox()->click();
        setPeriod(*screen, F::start(), F::end());
        screen->fillButton()->click();
    }
    // At least two entries are needed, because the steps below use both item 0 and item 1. It also
    // shows that the list holds something before its ticks are compared.
    QVERIFY(list->count() > 1);
    for (int i = 0; i < list->count(); ++i)
        QCOMPARE(list->item(i)->checkState(), Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Checked);
    // Each entry keeps its record's id in Qt::UserRole, and tickedIds() must return that id, not
    // the row number. Ticking the second entry, not the first, helps to tell the two apart.
    QCOMPARE(screen->tickedIds(), QList<qint32>{list->item(1)->data(Qt::UserRole).toInt()});
    if (screen->fillButton()) {
        screen->fillButton()->click(); // a second fill drops the ticks
        QVERIFY(screen->tickedIds().isEmpty());
        // The second fill has dropped the tick on item 1, so one is set again. Without a fill
        // button item 1 is still ticked. Either way Select All meets a list that is partly ticked
        // and must fill in the rest without clearing the one set by hand.
        list->item(0)->setCheckState(Qt::Checked);
    }
    screen->selectAllBox()->click();
    QVERIFY(screen->selectAllBox()->isChecked());
    // As many ids as entries: each entry is ticked and none is left out.
    QCOMPARE(screen->tickedIds().size(), list->count());
    // Clearing the box clears every entry, those ticked by hand too.
    screen->selectAllBox()->click();
    QVERIFY(screen->tickedIds().isEmpty());
    // A single tick leaves the box as it is.
    list->item(0)->setCheckState(Qt::Checked);
    QVERIFY(!screen->selectAllBox()->isChecked());
    // Holds for the whole sequence, so filling from a period without entries must be silent as
    // well. The user is told only on printing.
    QVERIFY(f.messages.isEmpty());
}

void RegisterScreensTest::noneTickedSaysSo_data()
{
    // One row for each screen of screenTable() that has a tick list. The wording differs from
    // screen to screen and is compared in full. The reference charges are not among them;
    // referenceModes() checks their message on its way to printing.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("message");
    QTest::newRow("centre monthly bill") << "frmCollectionReport"
                                         << "Select Collection Centers";
    QTest::newRow("patient-wise collection") << "frmPatientWise"
                                             << "Please Select patient from the list";
    QTest::newRow("work sheet") << "frmWorkSheet"
                                << "Please Select Test from list";
    QTest::newRow("result register") << "frmReportResultRegister"
                                     << "Please Select patient from the list";
    QTest::newRow("centre register") << "frmCollectionRegister"
                                     << "Select Collection Centers";
    QTest::newRow("test count") << "frmTestCount"
                                << "Please Select Test from list";
    QTest::newRow("patient labels") << "frmPatientWiseReport"
                                    << "Please Select patient from the list";
    QTest::newRow("doctor labels") << "frmDoctorListReport"
                                   << "Please Select Doctors from list";
}

void RegisterScreensTest::noneTickedSaysSo()
{
    QFETCH(QString, form);
    QFETCH(QString, message);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const auto screen = makeScreen(form);
    QVERIFY(screen);
    if (screen->startPicker())
        setPeriod(*screen, F::start(), F::end());
    // Fills the list but ticks nothing. Screens without the button already have their entries.
    if (screen->fillButton())
        screen->fillButton()->click();
    // The list must offer something to tick. With an empty list the message could not be put down
    // to the user having ticked nothing.
    QVERIFY(screen->tickList()->count() > 0);
    screen->printButton()->click();
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages.first().text, message);
    QCOMPARE(f.messages.first().title, programTitle());
    // The print must stop at the message; no report may be shown after it.
    QVERIFY(f.shown.isEmpty());
}

void RegisterScreensTest::emptyPeriodSaysSo_data()
{
    // The rows need screens with a period, because the test body sets the dates without asking for
    // a picker. The doctor labels have none and cannot be added. Two wordings are in use: the work
    // sheet and the result register say "No Matching Record found", the other rows "No records
    // found".
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("message");
    QTest::newRow("daily register") << "frmDailyRegister"
                                    << "No records found";
    QTest::newRow("account book") << "frmDailyCollection"
                                  << "No records found";
    // Ticked from the period's list, printed for another period.
    QTest::newRow("centre monthly bill") << "frmCollectionReport"
                                         << "No records found";
    QTest::newRow("work sheet") << "frmWorkSheet"
                                << "No Matching Record found";
    QTest::newRow("result register") << "frmReportResultRegister"
                                     << "No Matching Record found";
    QTest::newRow("centre register") << "frmCollectionRegister"
                                     << "No records found";
    QTest::newRow("patient labels") << "frmPatientWiseReport"
                                    << "No records found";
}

void RegisterScreensTest::emptyPeriodSaysSo()
{
    QFETCH(QString, form);
    QFETCH(QString, message);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const auto screen = makeScreen(form);
    QVERIFY(screen);
    // The entries are ticked while the period still has data. An empty list would end in the
    // message about ticking nothing, and the search for records would never be reached.
    if (screen->tickList()) {
        setPeriod(*screen, F::start(), F::end());
        if (screen->fillButton())
            screen->fillButton()->click();
        tickAll(*screen);
        QVERIFY(!screen->tickedIds().isEmpty());
    }
    // Moves the period to January without filling again, since a second fill would drop the ticks.
    // The screen now prints with valid ticks and no records for them.
    setPeriod(*screen, QDate(2025, 1, 1), QDate(2025, 1, 31));
    screen->printButton()->click();
    // Comparing the whole list of texts checks the wording and also that exactly one message came.
    QCOMPARE(f.messageTexts(), QStringList{message});
    QVERIFY(f.shown.isEmpty());
}

void RegisterScreensTest::registerPrintsToPdf_data()
{
    // The form name may end in ":summary", which the test body takes off and turns into a tick in
    // the summary box. The expected lines must appear in the order given, while the absent ones
    // may not appear anywhere. Both are searched as plain pieces of text, so an absent "80.00"
    // would also be found inside "680.00".
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QStringList>("expected"); // in order
    QTest::addColumn<QStringList>("absent");

    // The figures can be checked by hand. For patient 5, 680.00 + 0.00 - 30.00 = 650.00, and less
    // 500.00 that leaves 150.00. The first day adds up to 680.00 + 100.00 = 780.00, and the second
    // day's 400.00 makes the grand total of 1,180.00. A change to the fixture's patients has to be
    // carried through to the day's totals and the grand total.
    QTest::newRow("daily register")
        << "frmDailyRegister"
        << "rptDailyRegister.rpt" << QStringList{}
        << QStringList{"DAILY ENTRY REGISTER",
                       "From :- 01-Jul-2025 To :- 02-Jul-2025",
                       "Date : 01-Jul-2025",
                       "5 Asha Kulkarni 34 Yrs / F Dr. A. Mehta City Centre 680.00 0.00 30.00 650.00 500.00 "
                       "150.00",
                       "6 Sunil More 61 Yrs / M Dr. A. Mehta Outside Lab 100.00",
                       "Registrations of the day : 2 780.00 0.00 30.00 750.00 500.00 250.00",
                       "Date : 02-Jul-2025",
                       "20 Ravi Deshmukh 52 Yrs / M Dr. B. Rao North Centre 400.00 50.00 0.00 450.00 100.00 "
                       "350.00",
                       "Total Registrations : 3",
                       "Grand Total 1,180.00 50.00 30.00 1,200.00 600.00 600.00"}
        << QStringList{"Meena Patil", "Kiran Joshi"};
    // The times 00:00 on the first day and 23:59 on the last show that the period includes both
    // days in full. The negative entry is counted apart: 40.00 + 300.00 + 150.00 = 490.00
    // received, 50.00 refunded, 440.00 net. The 10:00 entry is expected before the 00:00 one, so
    // the entries of a day are not in order of time.
    QTest::newRow("account book") << "frmDailyCollection"
                                  << "rptDailyCollectionReport.rpt" << QStringList{}
                                  << QStringList{"ACCOUNT BOOK",
                                                 "From :- 01-Jul-2025 To :- 02-Jul-2025",
                                                 "01-Jul-2025 10:00 01-Jul-2025 7 Meena Patil 40.00",
                                                 "01-Jul-2025 00:00 01-Jul-2025 5 Asha Kulkarni 300.00",
                                                 "02-Jul-2025 12:00 02-Jul-2025 20 Ravi Deshmukh -50.00",
                                                 "02-Jul-2025 23:59 02-Jul-2025 20 Ravi Deshmukh 150.00",
                                                 "Total Received 490.00",
                                                 "Total Refunded 50.00",
                                                 "Net Collection 440.00"}
                                  << QStringList{"200.00", "80.00"};
    // Two centres are ticked and each must close with its own total; for North Centre, 400.00 +
    // 50.00 - 0.00 = 450.00, less 100.00 is 350.00. Sunil More, whom the daily register shows
    // under Outside Lab, must stay out.
    QTest::newRow("centre monthly bill")
        << "frmCollectionReport"
        << "rptCollectionCenterRegister.rpt" << QStringList{"City Centre", "North Centre"}
        << QStringList{"COLLECTION CENTRE MONTHLY BILL",
                       "From :- 01-Jul-2025 To :- 02-Jul-2025",
                       "Collection Centre : City Centre",
                       "01-Jul-2025 5 Asha Kulkarni",
                       "Patients : 1",
                       "Centre Total 680.00 0.00 30.00 650.00 500.00 150.00",
                       "Collection Centre : North Centre",
                       "02-Jul-2025 20 Ravi Deshmukh",
                       "Centre Total 400.00 50.00 0.00 450.00 100.00 350.00"}
        << QStringList{"Meena Patil", "Sunil More"};
    // Only the two ticked patients may print. The grand total is the sum of their totals, 680.00 +
    // 80.00 = 760.00, so a patient let in by mistake would show there as well as by name.
    QTest::newRow("patient-wise collection")
        << "frmPatientWise"
        << "rptPatientWise.rpt" << QStringList{"Asha Kulkarni", "Meena Patil"}
        << QStringList{"Riverside Pathology",
                       "Patient Wise Collection Report",
                       "From :- 01-Jul-2025 To :- 02-Jul-2025",
                       "Asha Kulkarni Lab No. : 5",
                       "01-Jul-2025 Haemoglobin Dr. A. Mehta 100.00",
                       "01-Jul-2025 Lipid Profile Dr. A. Mehta 500.00",
                       "Patient Total 680.00",
                       "Meena Patil Lab No. : 7",
                       "01-Jul-2025 Blood Sugar Fasting Dr. A. Mehta 80.00",
                       "Patient Total 80.00",
                       "Grand Total 760.00"}
        << QStringList{"Ravi Deshmukh", "Hillside"};
    // The same ticks as in the row above, but the summary must leave out Meena Patil and count one
    // registration. Asha Kulkarni's amounts are those of the daily register in another order, and
    // 650.00 - 500.00 = 150.00 holds here too.
    QTest::newRow("patient-wise summary")
        << "frmPatientWise:summary"
        << "rptPatientSummary.rpt" << QStringList{"Asha Kulkarni", "Meena Patil"}
        << QStringList{"Riverside Pathology", "Patient Wise Collection Report",
                       "01-Jul-2025 5 Asha Kulkarni 650.00 30.00 500.00 150.00", "Registrations : 1"}
        << QStringList{"Meena Patil"};
    // The count of 5 is one for each ticked test of each patient: Haemoglobin for patients 5, 6
    // and 20, Blood Sugar Fasting for 5 and 7. Patient 5 has both, so the four patients make five
    // tests.
    QTest::newRow("work sheet") << "frmWorkSheet"
                                << "rptWorkSheet.rpt" << QStringList{"Haemoglobin", "Blood Sugar Fasting"}
                                << QStringList{"Work Sheet Report",
                                               "From :- 01-Jul-2025 To :- 02-Jul-2025",
                                               "5 Asha Kulkarni 34 Yrs / F",
                                               "Blood Sugar Fasting FBS : __________",
                                               "Haemoglobin Hb : __________, PCV : __________",
                                               "6 Sunil More",
                                               "7 Meena Patil",
                                               "20 Ravi Deshmukh",
                                               "Tests on this sheet : 5"}
                                << QStringList{"Serum Cholesterol"};
    // Both patients are ticked, yet Meena Patil is expected to be absent and the total is 1. A
    // tick alone therefore does not bring a patient into this register.
    QTest::newRow("result register")
        << "frmReportResultRegister"
        << "rptResultRegister.rpt" << QStringList{"Asha Kulkarni", "Meena Patil"}
        << QStringList{"Result Register Report", "From :- 01-Jul-2025 To :- 02-Jul-2025",
                       "01-Jul-2025 5 Asha Kulkarni 34 Yrs / F Dr. A. Mehta Remarks Normal, Hb 12.5, FBS 95",
                       "Total Patients : 1"}
        << QStringList{"Meena Patil", "Ravi Deshmukh"};
    // Here the tests of a registration stand on one line as codes, with a single amount. The grand
    // total is 680.00 + 400.00 = 1,080.00.
    QTest::newRow("centre register") << "frmCollectionRegister"
                                     << "rptCollectionRegister.rpt"
                                     << QStringList{"City Centre", "North Centre"}
                                     << QStringList{"COLLECTION CENTRE REGISTER",
                                                    "From :- 01-Jul-2025 To :- 02-Jul-2025",
                                                    "Collection Centre : City Centre",
                                                    "01-Jul-2025 5 Asha Kulkarni BSF, HB, LIPID 680.00",
                                                    "Centre Total 680.00",
                                                    "Collection Centre : North Centre",
                                                    "02-Jul-2025 20 Ravi Deshmukh HB, XRC 400.00",
                                                    "Grand Total 1,080.00"}
                                     << QStringList{"Meena Patil", "Sunil More"};
    // The last figure of a line is the sum of the two before it, 2 + 1 = 3 for Haemoglobin, and
    // the total row adds up the columns: 2 + 1 = 3, 1 + 0 = 1, 3 + 1 = 4. Serum Cholesterol is
    // named among the ticks and still must not print.
    QTest::newRow("test count")
        << "frmTestCount"
        << "rptTestCount.rpt" << QStringList{"Haemoglobin", "Lipid Profile", "Serum Cholesterol"}
        << QStringList{"Riverside Pathology", "Test Count Report",   "From :- 01-Jul-2025 To :- 02-Jul-2025",
                       "Haemoglobin 2 1 3",   "Lipid Profile 1 0 1", "Total 3 1 4"}
        << QStringList{"Serum Cholesterol"};
    QTest::newRow("patient labels") << "frmPatientWiseReport"
                                    << "RptPatientsLabel.rpt" << QStringList{"Asha Kulkarni", "Ravi Deshmukh"}
                                    << QStringList{"Asha Kulkarni", "Tests : BSF, HB, LIPID"}
                                    << QStringList{"Meena Patil"};
    QTest::newRow("doctor labels") << "frmDoctorListReport"
                                   << "RptDoctorsLabel.rpt" << QStringList{"Dr. A. Mehta", "Dr. C. Shah"}
                                   << QStringList{"Dr. A. Mehta", "MD (Medicine)", "12 Lake Road",
                                                  "Pune - 411001"}
                                   << QStringList{"Dr. B. Rao"};
}

// Works a screen as a user would, in the order period, fill, summary box, ticks, print, and then
// reads the text back from the PDF that was shown.
void RegisterScreensTest::registerPrintsToPdf()
{
    QFETCH(QString, form);
    QFETCH(QString, layout);
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const bool summary = form.endsWith(u":summary");
    // Takes the part before the colon: "frmPatientWise:summary" gives "frmPatientWise", and a name
    // without a colon comes back whole.
    const auto screen = makeScreen(form.section(u':', 0, 0));
    QVERIFY(screen);
    if (screen->startPicker())
        setPeriod(*screen, F::start(), F::end());
    // Filling comes before ticking, because a fill drops the ticks that are set.
    if (screen->fillButton())
        screen->fillButton()->click();
    if (summary)
        screen->findChild<QCheckBox *>(QStringLiteral("chkSummary"))->setChecked(true);
    // Rows for screens without a tick list must leave this column empty, since tick() uses the
    // list without a null check.
    for (const QString &name : ticks)
        tick(*screen, name);
    screen->printButton()->click();
    // Asked before the count of reports, so that a print refused by the screen fails with the
    // screen's own message and not just with a count of zero.
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(u'\n')));
    QCOMPARE(f.shown.size(), 1);
    QCOMPARE(f.shown.first().layout, layout);
    // The row's name becomes part of the file name, with hyphens for spaces: "daily register" is
    // kept as "daily-register".
    keepPdf(f.shown.first().pdf, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    const QString text = pdfLines(f.shown.first().pdf);
    // The search for each line starts where the one before it ended. A line of 20 characters found
    // at 120 lets the next search begin at 140. That checks the order of the register, and a line
    // that prints several times, such as a total, has to be found after its own group.
    qsizetype at = 0;
    for (const QString &line : expected) {
        const qsizetype found = text.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable(line + QStringLiteral("\nafter: ") + text.mid(at, 400)));
        at = found + line.size();
    }
    for (const QString &line : absent)
        QVERIFY2(!text.contains(line), qPrintable(line + QStringLiteral("\nin: ") + text));
    // The screen keeps its period for another print.
    QCOMPARE(screen->startPicker() ? screen->startPicker()->date() : F::start(), F::start());
}

void RegisterScreensTest::referenceModes_data()
{
    // The mode is the argument the reference charges screen is made with. It decides the label,
    // the help topic and, together with the summary box, the layout that is printed.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("summary");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("help");
    QTest::addColumn<QStringList>("expected"); // in order

    const QStringList heading{"Doctor Wise Collection Report", "From :- 01-Jul-2025 To :- 02-Jul-2025"};
    // Ravi Deshmukh's tests were referred by two doctors: the X-ray of 300.00 counts for Dr. A.
    // Mehta, the Haemoglobin of 100.00 for Dr. B. Rao. He is therefore counted under both, 4
    // patients and 1. The amounts still add up once: 1,160.00 + 100.00 = 1,260.00, and the fees
    // 121.00 + 20.00 = 141.00.
    QTest::newRow("doctor-wise") << 1 << false << "rptDoctorWise.rpt"
                                 << "Doctors Wise" << 1054
                                 << heading + QStringList{"Referred By : Dr. A. Mehta",
                                                          "Asha Kulkarni Lab No. : 5",
                                                          "All tests : BSF, HB, LIPID Amount : 680.00",
                                                          "01-Jul-2025 Lipid Profile 500.00 25.00",
                                                          "Ravi Deshmukh Lab No. : 20",
                                                          "All tests : HB, XRC Amount : 400.00",
                                                          "02-Jul-2025 X-Ray Chest PA View 300.00 60.00",
                                                          "Dr. A. Mehta Patients 4 1,160.00 121.00",
                                                          "Referred By : Dr. B. Rao",
                                                          "Dr. B. Rao Patients 1 100.00 20.00",
                                                          "Grand Total 1,260.00 141.00"};
    // The same totals as in the full register, with one line for each doctor and the number of
    // tests after that of patients: 4 + 1 = 5 and 8 + 1 = 9.
    QTest::newRow("doctor-wise summary")
        << 1 << true << "rptDoctorSummary.rpt"
        << "Doctors Wise" << 1054
        << heading + QStringList{"Dr. A. Mehta 4 8 1,160.00 121.00", "Dr. B. Rao 1 1 100.00 20.00",
                                 "Total 5 9 1,260.00 141.00"};
    // Grouped by test first and by doctor below it. The Haemoglobin total spans both doctors:
    // 200.00 + 100.00 = 300.00, with fees of 20.00 + 20.00 = 40.00.
    QTest::newRow("test-wise") << 2 << false << "rptTestDoctorWise.rpt"
                               << "Test Wise" << 1056
                               << heading + QStringList{"Test : Blood Sugar Fasting",
                                                        "Referred By : Dr. A. Mehta",
                                                        "01-Jul-2025 5 Asha Kulkarni 80.00 8.00",
                                                        "Test : Haemoglobin",
                                                        "Referred By : Dr. B. Rao",
                                                        "02-Jul-2025 20 Ravi Deshmukh 100.00 20.00",
                                                        "Haemoglobin Tests 3 300.00 40.00",
                                                        "Grand Total 9 1,260.00 141.00"};
    QTest::newRow("test-wise summary")
        << 2 << true << "rptTestDoctorSummary.rpt"
        << "Test Wise" << 1056
        << heading + QStringList{"Haemoglobin", "Dr. A. Mehta 2 200.00 20.00", "Dr. B. Rao 1 100.00 20.00",
                                 "3 300.00 40.00", "Total 9 1,260.00 141.00"};
    // The reverse grouping, tests below their doctor. The line with just two amounts is the total
    // of one test for one doctor: 100.00 + 100.00 and 10.00 + 10.00.
    QTest::newRow("doctors and tests") << 3 << false << "rptAccountS.rpt"
                                       << "Doctors & Test Wise" << 1055
                                       << heading + QStringList{"Referred By : Dr. A. Mehta",
                                                                "Haemoglobin",
                                                                "01-Jul-2025 5 Asha Kulkarni 100.00 10.00",
                                                                "01-Jul-2025 6 Sunil More 100.00 10.00",
                                                                "200.00 20.00",
                                                                "Dr. A. Mehta Tests 8 1,160.00 121.00",
                                                                "Grand Total 9 1,260.00 141.00"};
    QTest::newRow("doctors and tests summary")
        << 3 << true << "rptAccountSummary.rpt"
        << "Doctors & Test Wise" << 1055 << heading + QStringList{"Dr. A. Mehta",
                                                                  "Haemoglobin 2 200.00 20.00",
                                                                  "X-Ray Chest PA View 1 300.00 60.00",
                                                                  "8 1,160.00 121.00",
                                                                  "Dr. B. Rao",
                                                                  "Total 9 1,260.00 141.00"};
    // A number other than 1, 2 or 3 must still give a working screen. It prints with the layout of
    // mode 3, but is labelled "Doctors" and has help topic 0. Only the heading is expected, so the
    // row does not tie down the content.
    QTest::newRow("another mode number") << 7 << false << "rptAccountS.rpt"
                                         << "Doctors" << 0 << heading;
}

void RegisterScreensTest::referenceModes()
{
    QFETCH(int, mode);
    QFETCH(bool, summary);
    QFETCH(QString, layout);
    QFETCH(QString, label);
    QFETCH(int, help);
    QFETCH(QStringList, expected);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const auto screen = makeScreen(QStringLiteral("frmDoctorWise"), mode);
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("Reference Charges"));
    QCOMPARE(screen->headingLabel()->text(), label);
    QCOMPARE(helpTopicOf(screen.get()), help);
    setPeriod(*screen, F::start(), F::end());
    screen->fillButton()->click();
    // The list is the same in each mode, the test-wise one included: it offers the doctors, in
    // this order.
    QCOMPARE(entries(*screen), (QStringList{"Dr. A. Mehta", "Dr. B. Rao"}));
    // The first print is made with nothing ticked and must be refused. Doing it on the same screen
    // also shows that a refused print does not stand in the way of the next one.
    screen->printButton()->click();
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages.first().text, QStringLiteral("Please Select Doctor from the list"));
    QCOMPARE(f.messages.first().title, QStringLiteral("Orvane"));
    // Drops the message that was just checked, so that the check after the second print sees only
    // what that print said.
    f.messages.clear();
    tickAll(*screen);
    // Set in both directions, so the row does not depend on the state the box opens in.
    screen->findChild<QCheckBox *>(QStringLiteral("chkSummary"))->setChecked(summary);
    screen->printButton()->click();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(u'\n')));
    QCOMPARE(f.shown.size(), 1);
    QCOMPARE(f.shown.first().layout, layout);
    // Mode and summary both go into the name, as in "reference-1-summary"; otherwise the two
    // prints of a mode would have the same name.
    keepPdf(f.shown.first().pdf, QStringLiteral("reference-%1%2").arg(mode).arg(summary ? "-summary" : ""));
    const QString text = pdfLines(f.shown.first().pdf);
    qsizetype at = 0;
    // As in registerPrintsToPdf(), each line must come after the one before it. Lines that occur
    // under several headings are thus tied to the group they are listed in.
    for (const QString &line : expected) {
        const qsizetype found = text.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable(line + QStringLiteral("\nafter: ") + text.mid(at, 600)));
        at = found + line.size();
    }
}

void RegisterScreensTest::totalsStandApart_data()
{
    QTest::addColumn<QString>("form");
    // Zero means that the screen is made without an argument; the other values are the modes of
    // referenceModes().
    QTest::addColumn<int>("mode"); // of the reference charges
    QTest::addColumn<bool>("summary");
    QTest::addColumn<QStringList>("ticks"); // empty: every entry
    // The exact number of such figures in the whole PDF. It has to be adjusted when a layout gains
    // or loses a money total, or when the large day's amounts change.
    QTest::addColumn<int>("figures");       // totals of ten digits the register prints
    // The day's and the period's six money totals.
    QTest::newRow("daily register") << "frmDailyRegister" << 0 << false << QStringList{} << 12;
    // The amounts received and refunded and the net collection, one figure each.
    QTest::newRow("account book") << "frmDailyCollection" << 0 << false << QStringList{} << 3;
    QTest::newRow("centre monthly bill") << "frmCollectionReport" << 0 << false << QStringList{} << 6;
    // The large day's patients have eight-digit totals each.
    QTest::newRow("patient-wise collection") << "frmPatientWise" << 0 << false << QStringList{} << 1;
    QTest::newRow("patient-wise summary") << "frmPatientWise" << 0 << true << QStringList{} << 4;
    // The total of the centre and the grand total, with one amount each.
    QTest::newRow("centre register") << "frmCollectionRegister" << 0 << false << QStringList{} << 2;
    // Amount and fee of the doctor or test, of the test under its doctor (or the reverse), of all.
    QTest::newRow("doctor-wise") << "frmDoctorWise" << 1 << false << QStringList{} << 4;
    QTest::newRow("doctor-wise summary") << "frmDoctorWise" << 1 << true << QStringList{} << 4;
    QTest::newRow("test-wise") << "frmDoctorWise" << 2 << false << QStringList{} << 4;
    QTest::newRow("test-wise summary") << "frmDoctorWise" << 2 << true << QStringList{} << 6;
    QTest::newRow("doctors and tests") << "frmDoctorWise" << 3 << false << QStringList{} << 6;
    QTest::newRow("doctors and tests summary") << "frmDoctorWise" << 3 << true << QStringList{} << 6;
    // Counts: the words of their totals rows apart all the same.
    QTest::newRow("work sheet") << "frmWorkSheet" << 0 << false << QStringList{"Genome Panel"} << 0;
    // With no figures to count, the row still checks that the PDF has words and that they stand
    // apart.
    QTest::newRow("result register") << "frmReportResultRegister" << 0 << false << QStringList{} << 0;
    QTest::newRow("test count") << "frmTestCount" << 0 << false << QStringList{} << 0;
}

// A large laboratory's period: every total of every register prints as a word of its own, apart
// from its label and from the figures beside it, with ten digits before the point.
void RegisterScreensTest::totalsStandApart()
{
    QFETCH(QString, form);
    QFETCH(int, mode);
    QFETCH(bool, summary);
    QFETCH(QStringList, ticks);
    QFETCH(int, figures);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.addLargeDay();
    // Asked a second time because adding the large day can fail as well, and the register would
    // then print without its long figures.
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Mode 0 becomes an invalid QVariant, the same as leaving the argument out, so the other
    // screens are not handed a number.
    const auto screen = makeScreen(form, mode ? QVariant(mode) : QVariant());
    QVERIFY(screen);
    if (screen->startPicker())
        setPeriod(*screen, F::start(), F::end());
    if (screen->fillButton())
        screen->fillButton()->click();
    // Not every screen has this box, so it is looked for and left alone when it is not there.
    // Where it exists it is set in both directions.
    if (auto *box = screen->findChild<QCheckBox *>(QStringLiteral("chkSummary")))
        box->setChecked(summary);
    if (screen->tickList()) {
        // An empty list of names means every entry here, unlike in registerPrintsToPdf(), where it
        // ticks nothing. The loop below then has nothing to do.
        if (ticks.isEmpty())
            tickAll(*screen);
        for (const QString &name : ticks)
            tick(*screen, name);
    }
    screen->printButton()->click();
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messageTexts().join(u'\n')));
    QCOMPARE(f.shown.size(), 1);
    keepPdf(f.shown.first().pdf,
            QStringLiteral("ten-digits-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    const QList<PdfWord> words = pdfWords(f.shown.first().pdf);
    // A PDF without words would have none that touch, so the next check would pass without having
    // looked at anything.
    QVERIFY(!words.isEmpty());
    const QStringList faults = wordsRunTogether(words);
    // Shows at most 20 pairs, since one narrow column can produce a pair on every line.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(u'\n')));
    // The pattern is tied to both ends of the word: 1,234,567,890.00 matches, while 12,345,678.00
    // with its eight digits does not. A figure with a label or a minus sign attached does not
    // match either, so a total that ran into its neighbour would be missed in the count.
    static const QRegularExpression tenDigits(QStringLiteral("^\\d,\\d{3},\\d{3},\\d{3}\\.\\d{2}$"));
    QStringList found;
    for (const PdfWord &w : words)
        if (tenDigits.match(w.text).hasMatch())
            found << w.text;
    // The count must be exact: too few means that a total was cut, joined or left out, too many
    // that one printed more often than the row expects. The figures found are listed on failure.
    QVERIFY2(found.size() == figures, qPrintable(found.join(u' ')));
}

void RegisterScreensTest::failureIsShownAndScreenKept_data()
{
    QTest::addColumn<QString>("form");
    // Either "layout:" and the name of a report file to delete, or SQL statements separated by a
    // semicolon and a space, which are run one at a time in the order written.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message"); // a part of it
    QTest::newRow("daily register without its layout") << "frmDailyRegister"
                                                       << "layout:rptDailyRegister.rpt"
                                                       << "rptDailyRegister.rpt";
    QTest::newRow("daily register without its view")
        << "frmDailyRegister"
        << "DROP VIEW QER_PATIENTSUMMARY; DROP VIEW QER_DAILYREGISTER"
        << "QER_DAILYREGISTER";
}

// Breaks something the register needs, prints, and checks that the user gets one message naming
// the cause while the screen keeps its period, its list and its ticks.
void RegisterScreensTest::failureIsShownAndScreenKept()
{
    QFETCH(QString, form);
    QFETCH(QString, damage);
    QFETCH(QString, message);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    if (damage.startsWith(u"layout:"))
        QVERIFY(QFile::remove(reportFilePath(damage.mid(7))));
    else
        for (const QString &statement : damage.split(QStringLiteral("; "))) {
            // Not prepared: the server prepares no DROP.
            QSqlQuery q(gDataConnection());
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        }
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const auto screen = makeScreen(form);
    QVERIFY(screen);
    setPeriod(*screen, F::start(), F::end());
    // Both rows use the daily register, which has neither a fill button nor a list. These
    // branches, and those on the list below, come into play when a row for a screen with a list is
    // added.
    if (screen->fillButton())
        screen->fillButton()->click();
    if (screen->tickList())
        tickAll(*screen);
    // Taken before the print, so that the list can be compared afterwards with what the user had
    // in front of them.
    const QStringList listed = screen->tickList() ? entries(*screen) : QStringList{};
    screen->printButton()->click();
    QCOMPARE(f.messages.size(), 1);
    // Only a part is compared, and without regard to case, because the rest of the text can come
    // from the database or its driver, which may write the view's name in its own way.
    QVERIFY2(f.messages.first().text.contains(message, Qt::CaseInsensitive),
             qPrintable(f.messages.first().text));
    QVERIFY(f.shown.isEmpty());
    QCOMPARE(screen->startPicker()->date(), F::start());
    QCOMPARE(screen->endPicker()->date(), F::end());
    if (screen->tickList()) {
        QCOMPARE(entries(*screen), listed);
        // Everything was ticked before the print, so as many ids as entries means that the failure
        // cleared none of the ticks.
        QCOMPARE(screen->tickedIds().size(), listed.size());
    }
}

ORVANE_TEST(RegisterScreensTest)

} // namespace orvane::test

#include "tst_register_screens.moc"
