// The shared checks, conversions and form utilities.
#include "Fixture.h"
#include "support/TestRunner.h"

#include "core/Checks.h"
#include "core/Clock.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/frmChangeDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

using namespace orvane;

// Covers helpers the screens share: filtering of numeric keys, blank and XML text, paper codes,
// the check of a test's values against a stored total, the filling and resetting of controls, and
// the dialog for the date range. Plain functions are compared straight from data tables, while the
// widget helpers work on real controls driven by simulated keys and clicks. Slots that read the
// database build their own test::Installation. Clock and messages are replaced for the length of a
// slot by local guard objects, and changeDate, which writes to the global login state, resets the
// session itself.
class ChecksTest : public QObject
{
    Q_OBJECT
private slots:
    void numericKeyPress_data();
    void numericKeyPress();
    void numericBoxFiltersTyping();
    void numericBoxLeavesTheWindowItsKeys_data();
    void numericBoxLeavesTheWindowItsKeys();
    void isBlank_data();
    void isBlank();
    void xmlEscape_data();
    void xmlEscape();
    void wordPaperSize_data();
    void wordPaperSize();
    void testValidation_data();
    void testValidation();
    void testValidationTellsAFailedCheck();
    void selectComboItem();
    void fillCombo();
    void resetDatePicker_data();
    void resetDatePicker();
    void stepProgressCycles();
    void changeDate_data();
    void changeDate();
};

// The result is the key's own code when it may pass and 0 when it is swallowed: '7' comes back as
// '7', a letter comes back as 0.
void ChecksTest::numericKeyPress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("digit") << "12" << int('7') << int('7');
    QTest::newRow("point in empty box") << "" << int('.') << int('.');
    QTest::newRow("second point") << "12.5" << int('.') << 0;
    // The function is given the text and the key but no selection, so a point within selected text
    // still counts and a second one is refused.
    QTest::newRow("point after a selection holding one") << "1.5" << int('.') << 0;
    QTest::newRow("minus") << "" << int('-') << 0;
    QTest::newRow("comma") << "1" << int(',') << 0;
    QTest::newRow("letter") << "" << int('a') << 0;
    QTest::newRow("blank") << "" << int(' ') << 0;
    // Backspace is the one control code here that passes; enter, tab and paste give 0. What the
    // filter on a real box does with those keys is checked in numericBoxLeavesTheWindowItsKeys.
    QTest::newRow("backspace") << "12.5" << 8 << 8;
    QTest::newRow("enter") << "12" << 13 << 0;
    QTest::newRow("tab") << "12" << 9 << 0;
    QTest::newRow("paste") << "12" << 22 << 0;
}

void ChecksTest::numericKeyPress()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, result);
    QCOMPARE(int(NumericKeyPress(text, ushort(key))), result);
}

void ChecksTest::numericBoxFiltersTyping()
{
    QLineEdit box;
    installNumericKeyFilter(&box);
    // Of the 13 characters typed, the letter, the second and third points, the minus, the comma
    // and the blank are dropped, as far as each occurs: 1, 2, the first point, then 3, 4, 5, 6 and
    // 7 remain.
    QTest::keyClicks(&box, QStringLiteral("1a2.3.4-5,6 7"));
    QCOMPARE(box.text(), QStringLiteral("12.34567"));
    // The filter must let editing keys through, or a wrong digit could not be taken back.
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QStringLiteral("12.3456"));
}

void ChecksTest::numericBoxLeavesTheWindowItsKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");    // the box's text afterwards, from "12"
    QTest::addColumn<QString>("focus");   // the control that has the focus afterwards
    QTest::addColumn<QString>("outcome"); // "open", "done" (Done pressed) or "cancelled"
    // The columns hold int, so the modifiers are stored as numbers and turned back into Qt's type
    // when the key is sent.
    const int none = Qt::NoModifier;
    QTest::newRow("digit") << int(Qt::Key_7) << none << "127"
                           << "number"
                           << "open";
    QTest::newRow("keypad digit") << int(Qt::Key_5) << int(Qt::KeypadModifier) << "125"
                                  << "number"
                                  << "open";
    QTest::newRow("point") << int(Qt::Key_Period) << none << "12."
                           << "number"
                           << "open";
    QTest::newRow("letter") << int(Qt::Key_A) << none << "12"
                            << "number"
                            << "open";
    QTest::newRow("blank") << int(Qt::Key_Space) << none << "12"
                           << "number"
                           << "open";
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << "12"
                           << "number"
                           << "open";
    // A digit key with Shift gives another character, here an exclamation mark, and that must be
    // refused like a letter.
    QTest::newRow("shifted digit") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << "12"
                                   << "number"
                                   << "open";
    QTest::newRow("letter with Alt and no shortcut") << int(Qt::Key_Q) << int(Qt::AltModifier) << "12"
                                                     << "number"
                                                     << "open";
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "1"
                               << "number"
                               << "open";
    // -1 is no set of modifiers but a mark for the slot to press Home first. Delete then removes
    // the 1 of "12" and leaves "2"; at the end of the text it would have nothing to remove.
    QTest::newRow("delete after Home") << int(Qt::Key_Delete) << -1 << "2"
                                       << "number"
                                       << "open";
    // Tab must reach the window and move the focus, although NumericKeyPress gives 0 for its
    // character code.
    QTest::newRow("tab") << int(Qt::Key_Tab) << none << "12"
                         << "after"
                         << "open";
    QTest::newRow("shift tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "12"
                               << "before"
                               << "open";
    // Escape closes a QDialog by rejecting it, so the window is no longer visible, which the slot
    // reads as "cancelled".
    QTest::newRow("escape") << int(Qt::Key_Escape) << none << "12"
                            << "number"
                            << "cancelled";
    // Return must get from the box to the dialog, which presses its default button while the focus
    // is still in the number box.
    QTest::newRow("enter") << int(Qt::Key_Return) << none << "12"
                           << "number"
                           << "done";
    // The access key comes from the ampersand in "&Done"; Alt with Q above has no button to go to
    // and changes nothing.
    QTest::newRow("access key of Done") << int(Qt::Key_D) << int(Qt::AltModifier) << "12"
                                        << "number"
                                        << "done";
    QTest::newRow("paste") << int(Qt::Key_V) << int(Qt::ControlModifier) << "12"
                           << "number"
                           << "open";
}

void ChecksTest::numericBoxLeavesTheWindowItsKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    QFETCH(QString, outcome);
    // A dialog as the edit screens have it: boxes around a number box, Done the default.
    QDialog window;
    // The order in which the controls are created is their tab order, so Tab leads from number to
    // after and Shift+Tab leads back to before.
    auto *before = new QLineEdit(&window);
    before->setObjectName(QStringLiteral("before"));
    auto *number = new QLineEdit(&window);
    number->setObjectName(QStringLiteral("number"));
    auto *after = new QLineEdit(&window);
    after->setObjectName(QStringLiteral("after"));
    auto *done = new QPushButton(QStringLiteral("&Done"), &window);
    done->setAutoDefault(false);
    done->setDefault(true);
    auto *layout = new QVBoxLayout(&window);
    for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(number),
                       static_cast<QWidget *>(after), static_cast<QWidget *>(done)})
        layout->addWidget(w);
    int pressed = 0;
    // Nothing closes the window when Done is pressed, so the press is counted; visibility alone
    // would still say "open".
    QObject::connect(done, &QPushButton::clicked, &window, [&] { ++pressed; });
    installNumericKeyFilter(number);
    // The clipboard holds letters, so a paste that got past the filter would show in the box.
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    window.show();
    window.activateWindow();
    // Focus and access keys work in the active window, so the keys have to wait until it is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // setText leaves the cursor at the end, which the expected texts count on: 7 gives "127" and
    // Backspace gives "1".
    number->setText(QStringLiteral("12"));
    number->setFocus();
    QCOMPARE(QApplication::focusWidget(), number);
    if (modifiers < 0) { // the key after Home
        QTest::keyClick(number, Qt::Key_Home);
        modifiers = Qt::NoModifier;
    }
    QTest::keyClick(number, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(number->text(), text);
    // Written as a function because QTRY_COMPARE asks again until the answer fits or the time is
    // up. A press is looked at first, since the window is still visible after one.
    const auto got = [&] {
        return pressed > 0          ? QStringLiteral("done")
               : window.isVisible() ? QStringLiteral("open")
                                    : QStringLiteral("cancelled");
    };
    // An access key clicks its button a moment later, as a click the eye can follow.
    if (outcome == QLatin1String("done"))
        QTRY_COMPARE(got(), outcome);
    else
        QCOMPARE(got(), outcome);
    // The focus is compared in the "open" rows alone; in the other rows that column is not read.
    // With no focus at all the comparison gets an empty name instead of a null pointer.
    if (outcome == QLatin1String("open"))
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
}

void ChecksTest::isBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("one blank") << " " << true;
    // The first character decides: a text that begins with a blank counts as blank whatever
    // follows, while "x " does not.
    QTest::newRow("blank then letter") << " x" << true;
    QTest::newRow("letter then blank") << "x " << false;
    QTest::newRow("letter") << "x" << false;
}

void ChecksTest::isBlank()
{
    QFETCH(QString, text);
    QFETCH(bool, blank);
    QCOMPARE(IsBlank(text), blank);
}

void ChecksTest::xmlEscape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    // Blanks at both ends go and those inside stay; the ampersand, the apostrophe and both angle
    // brackets become entities.
    QTest::newRow("example") << "  Tom & Jerry's <shop>  "
                             << "Tom &amp; Jerry&apos;s &lt;shop&gt;";
    QTest::newRow("quote") << "say \"hi\""
                           << "say &quot;hi&quot;";
    // An entity the user typed is text like any other, so its ampersand is escaped again and a
    // reader of the XML gets back exactly "&amp;". The ampersand has to be replaced ahead of the
    // other characters, or the entities made for them would be escaped a second time.
    QTest::newRow("entity typed") << "&amp;"
                                  << "&amp;amp;";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("only blanks") << "    "
                                 << "";
    // Letters beyond ASCII stay as they are; they have no special meaning in XML.
    QTest::newRow("letters beyond ASCII") << "Müller & Søn"
                                          << "Müller &amp; Søn";
}

void ChecksTest::xmlEscape()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(XmlEscape(text), escaped);
}

void ChecksTest::wordPaperSize_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("word");
    QTest::newRow("A4") << 9 << 7;
    QTest::newRow("Letter") << 1 << 2;
    // 0 is the expected answer for this size and also for the default and the codes outside the
    // range, so a caller cannot tell them apart by the result.
    QTest::newRow("10 x 14") << 16 << 0;
    QTest::newRow("German Legal Fanfold") << 41 << 15;
    QTest::newRow("Envelope DL") << 27 << 37;
    QTest::newRow("default") << 0 << 0;
    // 42 is one past the highest code tested with a size, 41, and the next row is below zero:
    // codes beyond either end must give 0.
    QTest::newRow("beyond") << 42 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void ChecksTest::wordPaperSize()
{
    QFETCH(int, code);
    QFETCH(int, word);
    QCOMPARE(WordPaperSize(code), word);
}

void ChecksTest::testValidation_data()
{
    QTest::addColumn<QStringList>("values"); // fields 8..12
    QTest::addColumn<QString>("fieldNos");
    QTest::addColumn<bool>("passes");
    // 60 + 30 + 5 + 4 + 1 makes the 100 that the stored rule asks for; the next row makes 101 and
    // must fail.
    QTest::newRow("adds up") << QStringList{"60", "30", "5", "4", "1"} << "8,9,10,11,12" << true;
    QTest::newRow("does not") << QStringList{"60", "30", "5", "4", "2"} << "8,9,10,11,12" << false;
    QTest::newRow("empty field adds nothing")
        << QStringList{"60", "30", "", "9", "1"} << "8,9,10,11,12" << true;
    // 70.1, 20.1 and 9.8 have no exact binary form, so their sum may miss 100 by a tiny amount.
    // The check must allow for that.
    QTest::newRow("float noise") << QStringList{"70.1", "20.1", "9.8", "", ""} << "8,9,10" << true;
    // The list ends in a comma, so nothing stands after it; that empty part must not spoil 60 +
    // 40.
    QTest::newRow("final comma") << QStringList{"60", "40", "", "", ""} << "8,9," << true;
    // A text that is no number adds nothing to the sum and is not an error: 60 + 40 still makes
    // 100.
    QTest::newRow("text in a cell") << QStringList{"60", "40", "abc", "", ""} << "8,9,10" << true;
}

void ChecksTest::testValidation()
{
    QFETCH(QStringList, values);
    QFETCH(QString, fieldNos);
    QFETCH(bool, passes);
    test::Installation inst;
    QSqlQuery q(inst.data());
    // The rule belongs to test 5: the fields listed in FieldNos must add up to TotalVal, and Msg
    // is what the user is told otherwise.
    q.prepare(QStringLiteral(
        "INSERT INTO TESTVALIDATION (TESTMST_CurrentId, TotalVal, Msg, FieldNos) VALUES (5, '100', "
        "'Differential count must total 100', ?)"));
    q.addBindValue(fieldNos);
    QVERIFY(q.exec());
    int asked = 0;
    // Stands in for the screen's grid: field 8 is the first value in the list and field 12 the
    // last, and other fields are empty. It also counts how often it is asked.
    auto cell = [&](int field) {
        ++asked;
        return field >= 8 && field <= 12 ? values.at(field - 8) : QString();
    };
    const auto outcome = testValidationOutcome(5, cell, inst.data());
    QVERIFY(outcome.ok());
    QCOMPARE(outcome.value().passed, passes);
    if (!passes)
        QCOMPARE(outcome.value().message, QStringLiteral("Differential count must total 100"));
    asked = 0;
    // Test 6 has no rule, so it passes, and the counter set back to 0 just before shows that the
    // values were not even looked at.
    const auto none = testValidationOutcome(6, cell, inst.data());
    QVERIFY(none.ok() && none.value().passed);
    QCOMPARE(asked, 0); // a test without a check reads no cell
}

void ChecksTest::testValidationTellsAFailedCheck()
{
    test::Installation inst;
    QSqlQuery q(inst.data());
    QVERIFY(q.exec(QStringLiteral("INSERT INTO TESTVALIDATION (TESTMST_CurrentId, TotalVal, Msg, FieldNos) "
                                  "VALUES (5, '100', 'Differential count must total 100', '1,2')")));
    // Set up ahead of the first check, so that a message is recorded here instead of waiting for
    // someone to close it.
    test::MessageRecorder messages;
    QStringList cells{QStringLiteral("60"), QStringLiteral("40")};
    // The list is captured by reference, so the change to cells further down is seen. Fields count
    // from 1 and the list from 0; a field outside it gives an empty text.
    const auto cell = [&cells](int field) { return cells.value(field - 1); };
    const auto passed = CheckTestValidation(5, cell, inst.data());
    QVERIFY(passed.ok() && passed.value());
    QVERIFY(messages.shown.isEmpty());

    // 60 + 30 makes 90, not 100.
    cells[1] = QStringLiteral("30");
    const auto failed = CheckTestValidation(5, cell, inst.data());
    // Two answers in one: ok says that the check could be made, the value says whether the test
    // passed. A wrong total is an answer and not an error.
    QVERIFY(failed.ok());
    QVERIFY(!failed.value());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Differential count must total 100")});
    QCOMPARE(messages.shown.first().icon, MessageIcon::Critical);
    QCOMPARE(messages.shown.first().title, QStringLiteral("Orvane"));

    // A query that fails goes to the caller, untold.
    QVERIFY(q.exec(QStringLiteral("DROP TABLE TESTVALIDATION")));
    // Without its table the check cannot be made, so the result itself fails. The count of
    // messages stays at 1, leaving it to the caller to tell the user.
    QVERIFY(!CheckTestValidation(5, cell, inst.data()).ok());
    QCOMPARE(messages.shown.size(), 1);
}

void ChecksTest::selectComboItem()
{
    QComboBox box;
    // An empty box has nothing to choose and stays at -1.
    SelectComboItem(&box, 1);
    QCOMPARE(box.currentIndex(), -1);
    box.addItem(QStringLiteral("a"), 10);
    box.addItem(QStringLiteral("b"), 20);
    box.addItem(QStringLiteral("c"), 20);
    // Two items carry the value 20 and the first of them is chosen.
    SelectComboItem(&box, 20);
    QCOMPARE(box.currentIndex(), 1);
    // A value not in the list clears the choice; the earlier item must not stay selected as if it
    // matched.
    SelectComboItem(&box, 99);
    QCOMPARE(box.currentIndex(), -1);
}

void ChecksTest::fillCombo()
{
    test::Installation inst;
    // FillCombo is given no connection, so the data connection has to be open under its usual name
    // first.
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QSqlQuery q(gDataConnection());
    QVERIFY(q.exec(
        QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (3, 'Asha'), (1, 'Ravi')")));
    QComboBox box;
    // An entry from before must be gone after the fill; otherwise the count would be 3.
    box.addItem(QStringLiteral("stale"));
    QVERIFY(FillCombo(
        &box, QStringLiteral("SELECT EMPLOYEE_id, EMPLOYEE_Name FROM EMPLOYEE ORDER BY EMPLOYEE_Name")));
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.itemText(0), QStringLiteral("Asha"));
    // The first column becomes the item's data and the second its text. Ordered by name, Asha with
    // id 3 comes ahead of Ravi with id 1.
    QCOMPARE(box.itemData(0).toInt(), 3);
    QListWidget list;
    // A query without rows is a success that leaves the list empty; the query that cannot run,
    // below, is a failure.
    QVERIFY(FillCombo(&list, QStringLiteral("SELECT EMPLOYEE_id, EMPLOYEE_Name FROM EMPLOYEE WHERE 1 = 0")));
    QCOMPARE(list.count(), 0);
    QVERIFY(!FillCombo(&box, QStringLiteral("SELECT nothing FROM nowhere")).ok());
    // No query may still be using the connection after the three fills, the failed one included; a
    // connection already closed is fine as well.
    QVERIFY(!gDataConnection().isOpen() || connectionUsers(QLatin1String(DataConnectionName)) == 0);
}

void ChecksTest::resetDatePicker_data()
{
    QTest::addColumn<QDate>("today");
    // Days at the end of a month, because a picker moved from 5 May 2020 one part at a time could
    // pass through a month that lacks the day.
    QTest::newRow("31 January") << QDate(2025, 1, 31);
    QTest::newRow("28 February") << QDate(2025, 2, 28);
    QTest::newRow("leap day") << QDate(2024, 2, 29);
}

void ChecksTest::resetDatePicker()
{
    QFETCH(QDate, today);
    // Fixes the clock for the length of the slot, so "today" is the date of the row and not that
    // of the machine.
    test::ClockGuard clock(QDateTime(today, QTime(9, 0)));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *text = new QLineEdit(QStringLiteral("typed"), &window);
    auto *lines = new QPlainTextEdit(QStringLiteral("first\nsecond"), &window);
    auto *combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    auto *check = new QCheckBox(&window);
    check->setChecked(true);
    // Radio buttons with the same parent exclude one another, so these two form one group.
    auto *first = new QRadioButton(&window);
    auto *second = new QRadioButton(&window);
    auto *date = new QDateEdit(QDate(2020, 5, 5), &window);
    auto *focus = new QPushButton(&window);
    for (QWidget *w : std::initializer_list<QWidget *>{text, lines, combo, check, first, second, date, focus})
        layout->addWidget(w);
    window.show();
    // The window has to be on the screen, since the last check asks which control got the focus.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ResetDatePicker(&window, focus);
    QVERIFY(text->text().isEmpty());
    QVERIFY(lines->toPlainText().isEmpty());
    // The combo box loses its entries and not just its selection, so a screen has to fill it again
    // after the reset.
    QCOMPARE(combo->count(), 0);
    QVERIFY(!check->isChecked());
    QVERIFY(second->isChecked()); // the last of a group stays chosen
    QCOMPARE(date->date(), today);
    QCOMPARE(date->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(QApplication::focusWidget(), focus);
}

void ChecksTest::stepProgressCycles()
{
    QProgressBar bar;
    bar.setRange(0, 30);
    bar.setValue(0);
    QList<int> values;
    for (int i = 0; i < 5; ++i) {
        StepProgress(&bar);
        values << bar.value();
    }
    // Steps of 10 up to the end of the range; from 30 the next step goes to 0, which is shown for
    // one step before the bar climbs again.
    QCOMPARE(values, (QList<int>{10, 20, 30, 0, 10}));
}

void ChecksTest::changeDate_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("how"); // ok, enter, cancel
    QTest::addColumn<bool>("changes");
    // The one row whose dates are in the wrong order; it is refused. A start equal to the end, in
    // the next row, is a valid range of one day.
    QTest::newRow("start after end") << QDate(2025, 3, 10) << QDate(2025, 3, 9) << "ok" << false;
    QTest::newRow("one day") << QDate(2025, 3, 10) << QDate(2025, 3, 10) << "ok" << true;
    QTest::newRow("enter in end picker") << QDate(2025, 3, 1) << QDate(2025, 3, 10) << "enter" << true;
    // The dates are in good order here, so it is Cancel alone that keeps them from being taken
    // over.
    QTest::newRow("cancel") << QDate(2025, 3, 1) << QDate(2025, 3, 10) << "cancel" << false;
}

void ChecksTest::changeDate()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, how);
    QFETCH(bool, changes);
    test::MessageRecorder messages;
    // Set before the window is built, because the window takes its first dates from the login
    // state. They differ from the dates of the rows, so an unchanged state can be told from a
    // changed one.
    loginState().gFromDate = QDate(2024, 1, 1);
    loginState().gToDate = QDate(2024, 1, 2);
    frmChangeDate window;
    QCOMPARE(window.dtpstartdate->date(), QDate(2024, 1, 1));
    window.dtpstartdate->setDate(start);
    window.dtpenddate->setDate(end);
    if (how == QLatin1String("ok"))
        window.cmdOk->click();
    else if (how == QLatin1String("enter"))
        QTest::keyClick(window.dtpenddate, Qt::Key_Return);
    else
        window.cmdCancel->click();
    QCOMPARE(loginState().gFromDate, changes ? start : QDate(2024, 1, 1));
    QCOMPARE(loginState().gToDate, changes ? end : QDate(2024, 1, 2));
    // A wrong order is told once and the dialog is not accepted, so the caller does not go on with
    // the old dates as if they had been chosen.
    if (start > end) {
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("Start Date can not be greater than End Date")});
        QCOMPARE(messages.shown.first().title, QStringLiteral("Select Date"));
        QVERIFY(window.result() != QDialog::Accepted);
    }
    // The login state is shared by the whole process, so the dates set here must not stay behind
    // for other tests.
    test::resetSession();
}

ORVANE_TEST(ChecksTest)
#include "tst_checks.moc"
