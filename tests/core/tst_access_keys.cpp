// Access keys that a button shares with a label: the label's box first, then the button.
#include "support/TestRunner.h"

#include "core/ui/AccessKeys.h"
#include "core/ui/GridKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace orvane;

// Checks two keyboard rules on small windows built afresh for each data row: Alt+G shared between
// a label's box and buttons, and Tab in a grid of listed or typed cells. The access key rule is
// installed once on the application, before the rows run, while the grid rule is set on each grid.
// Each test sends its keys to whichever widget has the focus, then compares where the focus ended.
// The window must therefore be active before the first key.
class AccessKeysTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sharedKey_data();
    void sharedKey();
    void gridTabKeys_data();
    void gridTabKeys();
};

void AccessKeysTest::initTestCase()
{
    // Installed on the application rather than on a window, so it covers the windows that later
    // rows create.
    installAccessKeyRule(qApp);
}

void AccessKeysTest::sharedKey_data()
{
    QTest::addColumn<QString>("buttons"); // captions, "|" between
    QTest::addColumn<bool>("secondHidden");
    QTest::addColumn<int>("presses");     // of Alt+G
    QTest::addColumn<QString>("pressed"); // caption pressed, empty: none
    QTest::addColumn<QString>("focus");   // object name of the focus afterwards
    // A doubled ampersand shows as a plain one, so the key of the second caption is N and only the
    // first button shares Alt+G with the label.
    QTest::newRow("button and label: the box first") << "&Go to Result Entry|Save && &New" << false << 1 << ""
                                                     << "gender";
    QTest::newRow("button and label: again from the box, the button")
        << "&Go to Result Entry|Save && &New" << false << 2 << "&Go to Result Entry"
        << "go";
    // The first press goes to the box, the second presses the button, the third returns to the
    // box. The button must still have been pressed just once.
    QTest::newRow("button and label: round to the box again")
        << "&Go to Result Entry|Save && &New" << false << 3 << "&Go to Result Entry"
        << "gender";
    // With no focus name given, the row asks only that nothing was pressed and that the focus left
    // the name box.
    QTest::newRow("two buttons keep cycling") << "&Go to Result Entry|&Go on" << false << 1 << ""
                                              << "";
    // A hidden button does not count as sharing the key, so this row behaves as with one button:
    // box first, then the press.
    QTest::newRow("the other button hidden")
        << "&Go to Result Entry|&Go on" << true << 2 << "&Go to Result Entry"
        << "go";
}

void AccessKeysTest::sharedKey()
{
    QFETCH(QString, buttons);
    QFETCH(bool, secondHidden);
    QFETCH(int, presses);
    QFETCH(QString, pressed);
    QFETCH(QString, focus);
    QDialog window;
    auto *layout = new QVBoxLayout(&window);
    auto *gender = new QComboBox(&window);
    gender->setObjectName(QStringLiteral("gender"));
    auto *label = new QLabel(QStringLiteral("&Gender"), &window);
    // The buddy link makes the label's Alt+G lead to the box, as the label itself takes no focus.
    label->setBuddy(gender);
    auto *name = new QLineEdit(&window);
    name->setObjectName(QStringLiteral("name"));
    layout->addWidget(name);
    layout->addWidget(label);
    layout->addWidget(gender);
    QStringList clicked;
    const QStringList captions = buttons.split(QLatin1Char('|'));
    QList<QPushButton *> made;
    for (const QString &caption : captions) {
        auto *b = new QPushButton(caption, &window);
        b->setObjectName(made.isEmpty() ? QStringLiteral("go") : QStringLiteral("other"));
        connect(b, &QPushButton::clicked, &window, [&clicked, caption] { clicked << caption; });
        layout->addWidget(b);
        made << b;
    }
    window.show();
    made.last()->setVisible(!secondHidden);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Starts from a box that has no access key, so a focus found elsewhere afterwards was moved by
    // Alt+G.
    name->setFocus();
    for (int i = 0; i < presses; ++i) {
        // The focus is looked up anew for each press, so each press carries on from where the one
        // before left it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
        QTest::qWait(300); // a pressed button shows itself down for a moment
    }
    // Compares the whole list, so a second press of the same button would fail the row too.
    QCOMPARE(clicked, pressed.isEmpty() ? QStringList() : QStringList{pressed});
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    else
        QVERIFY(QApplication::focusWidget() != name); // Qt moved on to one of them
}

void AccessKeysTest::gridTabKeys_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("editorOpen");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("focus"); // object name of the focus afterwards
    // The grid starts at column 0, so 0 means the current cell stayed and 1 means Tab moved one
    // cell on.
    QTest::addColumn<int>("column");    // the grid's current column afterwards
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("listed: Tab leaves") << false << false << 0 << true << "after" << 0;
    QTest::newRow("listed: Shift+Tab leaves") << false << false << 0 << false << "before" << 0;
    QTest::newRow("typed: Tab goes to the next cell") << true << false << 0 << true << "grid" << 1;
    QTest::newRow("typed: Ctrl+Tab leaves") << true << false << ctrl << true << "after" << 0;
    QTest::newRow("typed: Ctrl+Shift+Tab leaves backwards")
        << true << false << ctrl << false << "before" << 0;
    QTest::newRow("typed, editing: Ctrl+Tab leaves") << true << true << ctrl << true << "after" << 0;
}

// A grid on a tab page, between two boxes: listed, Tab passes it; typed, Tab stays among its cells
// and Ctrl+Tab is the way out, though the page has a neighbour Ctrl+Tab would otherwise turn to.
void AccessKeysTest::gridTabKeys()
{
    QFETCH(bool, typed);
    QFETCH(bool, editorOpen);
    QFETCH(int, modifiers);
    QFETCH(bool, forward);
    QFETCH(QString, focus);
    QFETCH(int, column);
    QDialog window;
    auto *tabs = new QTabWidget(&window);
    auto *page = new QWidget;
    auto *before = new QLineEdit(page);
    before->setObjectName(QStringLiteral("before"));
    auto *grid = new QTableWidget(2, 3, page);
    grid->setObjectName(QStringLiteral("grid"));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(QStringLiteral("x"));
            // Items are editable by default; taking the flag away makes the cells listed ones.
            if (!typed)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid->setItem(r, c, item);
        }
    auto *after = new QLineEdit(page);
    after->setObjectName(QStringLiteral("after"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(before);
    layout->addWidget(grid);
    layout->addWidget(after);
    tabs->addTab(page, QStringLiteral("One"));
    // Gives Ctrl+Tab a second page to turn to; the page index must still be 0 at the end.
    tabs->addTab(new QLineEdit, QStringLiteral("Two"));
    (new QVBoxLayout(&window))->addWidget(tabs);
    setGridTabKeys(grid, typed ? GridCells::Typed : GridCells::Listed);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    if (editorOpen) {
        grid->editItem(grid->item(0, 0));
        QVERIFY(QApplication::focusWidget() != grid);
        // End drops any selection and puts the cursor last, so the 7 is added to the x instead of
        // replacing it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    }
    // Qt reports Shift+Tab as Backtab with Shift held, so the backward rows send that key and add
    // Shift to the row's modifiers.
    QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                    Qt::KeyboardModifiers(modifiers) | (forward ? Qt::NoModifier : Qt::ShiftModifier));
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(grid->currentColumn(), column);
    // Leaving by Ctrl+Tab must store the open edit: x with 7 typed after it reads x7 in the item.
    if (editorOpen)
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("x7"));
}

ORVANE_TEST(AccessKeysTest)

#include "tst_access_keys.moc"
