// The value picker: search, keys, the returned row, hidden columns and an empty list.
#include "support/MessageRecorder.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"
#include "support/WindowDriver.h"
#include "value_picker/clsValpick.h"
#include "value_picker/frmValpick.h"

#include "core/BoundQuery.h"
#include "core/Connections.h"
#include "core/ui/Seams.h"
#include "installation/TestInstallation.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <functional>

using Drive = std::function<void(frmValpick *)>;
using Rows = QList<QStringList>;

namespace {

// The order is deliberately not alphabetical and the letter case is mixed, so the tests can tell
// list order and case-blind matching apart. The last id, 24, differs from its position, which
// shows that the returned id comes from the row's hidden cell.
const Rows kDoctors = {
    {QStringLiteral("1"), QStringLiteral("Apex Labs")},
    {QStringLiteral("2"), QStringLiteral("apple")},
    {QStringLiteral("3"), QStringLiteral("Berry")},
    {QStringLiteral("24"), QStringLiteral("ABBOTT")},
};

// The callers' layout: a hidden id column and a visible name column.
void setUpAsCallersDo(clsValpick &picker)
{
    picker.setCaption(QStringLiteral("Select Doctor"));
    picker.setMaxcols(2);
    // The picker counts columns from 1 and its grid from 0, so this hides grid column 0 and the
    // names stand in grid column 1.
    picker.setColHidden(1, true);
    // Widths are in twips: at 15 twips to the pixel, 1000 is about 67 pixels.
    picker.setColWidth(2, 1000);
    picker.setColHeading(2, QStringLiteral("Doctor Name"));
}

// A search hides rows and does not remove them, so the hidden flag of each row has to be asked;
// rowCount() stays the same. Needs a grid of at least two columns with the second one filled.
QStringList visibleNames(const frmValpick *w)
{
    QStringList names;
    for (int r = 0; r < w->grdValpick->rowCount(); ++r)
        if (!w->grdValpick->isRowHidden(r))
            names.append(w->grdValpick->item(r, 1)->text());
    return names;
}

} // namespace

class tst_Valpick : public QObject
{
    Q_OBJECT

    bool m_shown = false;
    // Set when `drive` came back with the window still visible, which keys() treats as a failure.
    bool m_stillOpen = false;

    // Runs one pick; `drive` acts on the shown window and is expected to close it.
    std::optional<QStringList> pick(clsValpick &picker, const Rows &rows, const Drive &drive)
    {
        // Both flags outlive a pick, so they are cleared here; otherwise an earlier pick could
        // answer for this one.
        m_shown = false;
        m_stillOpen = false;
        // The handler runs in place of the modal loop and its return value serves as the dialog's
        // result. It has to be installed before PopulateValues, which is the call that opens the
        // window.
        orvane::test::WindowDriver driver([&](QWidget *window) {
            auto *w = qobject_cast<frmValpick *>(window);
            m_shown = w != nullptr;
            if (!w)
                return 0;
            w->show();
            w->activateWindow();
            // Without an active window QApplication::focusWidget() is null and keys() would send
            // its keys to the window itself. A timeout only warns, so the test goes on and its own
            // checks decide.
            if (!QTest::qWaitForWindowActive(w))
                qWarning("picker window did not become active");
            drive(w);
            // Read before the cancel below, which would hide the evidence.
            m_stillOpen = w->isVisible();
            if (m_stillOpen)
                w->cmdCancel_Click();
            return w->result();
        });
        // The window has been driven and closed by the time this returns, so Fields() holds the
        // chosen row, or nothing after a cancel.
        picker.PopulateValues(rows);
        return picker.Fields();
    }

private slots:
    void search_data();
    void search();
    void keys_data();
    void keys();
    void selectReturnsEveryColumnOfTheRow();
    void enterInSearchBoxFindingNothingDoesNothing();
    void columnPropertiesAreTheGrid();
    void shownColumnsKeepTheCallersWidths();
    void queryRowsAndNulls();
    void emptyListOpensEmptyPicker();
    void aFailedReadOpensNoList();
    void oneCopyOfEachSeam_data();
    void oneCopyOfEachSeam();
};

void tst_Valpick::search_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("selected"); // Select right after the search; empty = nothing

    // Two rows match, and Select without a click in the grid takes the first of them.
    QTest::newRow("prefix") << "ap" << QStringList{"Apex Labs", "apple"} << QStringList{"1", "Apex Labs"};
    QTest::newRow("letter case") << "aB" << QStringList{"ABBOTT"} << QStringList{"24", "ABBOTT"};
    // The search hides row 0, where the active cell could have stayed. The result must be row 1,
    // the first one still visible.
    QTest::newRow("second row after search") << "app" << QStringList{"apple"} << QStringList{"2", "apple"};
    QTest::newRow("no match") << "zz" << QStringList{} << QStringList{};
    QTest::newRow("longer than the cell") << "Berry pie" << QStringList{} << QStringList{};
    // "2" is the id of apple and also begins 24, yet no row may match.
    QTest::newRow("hidden id column is not searched") << "2" << QStringList{} << QStringList{};
    // Blanks around the typed text are ignored, so blanks alone count as an empty search and every
    // row stays visible.
    QTest::newRow("blanks only") << "   " << QStringList{"Apex Labs", "apple", "Berry", "ABBOTT"}
                                 << QStringList{"1", "Apex Labs"};
    QTest::newRow("blanks around") << "  be " << QStringList{"Berry"} << QStringList{"3", "Berry"};
}

void tst_Valpick::search()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, selected);

    clsValpick picker;
    setUpAsCallersDo(picker);
    QStringList seen;
    const auto result = pick(picker, kDoctors, [&](frmValpick *w) {
        QTest::keyClicks(w->txtValpick, typed);
        // Copied out while the window is open; the comparison waits until the pick is over.
        seen = visibleNames(w);
        QTest::mouseClick(w->cmdSelect, Qt::LeftButton);
    });
    QVERIFY(m_shown);
    QCOMPARE(seen, visible);
    // An empty `selected` stands for no result at all. In the other case the "<nothing>" default
    // makes a missing result fail with a readable text.
    if (selected.isEmpty())
        QVERIFY(!result.has_value());
    else
        QCOMPARE(result.value_or(QStringList{"<nothing>"}), selected);
}

void tst_Valpick::keys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("expected"); // empty = nothing

    using K = QList<int>;
    QTest::newRow("Esc in the search box") << "" << K{Qt::Key_Escape} << QStringList{};
    QTest::newRow("Esc in the grid") << "" << K{Qt::Key_Down, Qt::Key_Escape} << QStringList{};
    // The first Down only moves the focus from the search box to the grid, so Enter takes row 0,
    // not row 1.
    QTest::newRow("Down then Enter takes the active row")
        << "" << K{Qt::Key_Down, Qt::Key_Return} << QStringList{"1", "Apex Labs"};
    // The second Down reaches the grid, which now has the focus, and moves from row 0 to row 1.
    QTest::newRow("Down, Down moves in the grid")
        << "" << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter} << QStringList{"2", "apple"};
    QTest::newRow("Down in the grid skips hidden rows")
        << "a" << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << QStringList{"2", "apple"};
    QTest::newRow("Esc after a search") << "be" << K{Qt::Key_Down, Qt::Key_Escape} << QStringList{};
    // No Down is needed: Enter acts on the first visible row while the focus is still in the
    // search box.
    QTest::newRow("Enter in the search box takes the first row found")
        << "be" << K{Qt::Key_Return} << QStringList{"3", "Berry"};
    // Qt gives the keypad's key a code of its own, Key_Enter beside Key_Return, so both are tried.
    QTest::newRow("Enter in the search box, keypad")
        << "ab" << K{Qt::Key_Enter} << QStringList{"24", "ABBOTT"};
}

void tst_Valpick::keys()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, expected);

    clsValpick picker;
    setUpAsCallersDo(picker);
    // Neither Accepted (1) nor Rejected (0), so a drive that never ran cannot pass for a cancel.
    int resultCode = -1;
    const auto result = pick(picker, kDoctors, [&](frmValpick *w) {
        QTest::keyClicks(w->txtValpick, typed);
        for (int key : keys) {
            // Looked up anew for each key, because a Down moves the focus from the search box to
            // the grid. A fixed target would send the following keys to the wrong widget.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            QTest::keyClick(target, Qt::Key(key));
        }
        // Taken here because pick() cancels a window left open, and that would look like an Esc
        // that worked.
        resultCode = w->result();
    });
    QVERIFY2(!m_stillOpen, "the keys should have closed the picker");
    if (expected.isEmpty()) {
        QVERIFY(!result.has_value());
        QCOMPARE(resultCode, int(QDialog::Rejected));
    } else {
        QCOMPARE(result.value_or(QStringList{"<nothing>"}), expected);
    }
}

void tst_Valpick::selectReturnsEveryColumnOfTheRow()
{
    clsValpick picker;
    setUpAsCallersDo(picker);
    const auto result = pick(picker, kDoctors, [](frmValpick *w) {
        // Down gives the grid the focus and leaves the active cell where it was.
        const int before = w->grdValpick->currentRow();
        QTest::keyClick(w->txtValpick, Qt::Key_Down);
        QVERIFY(w->grdValpick->hasFocus());
        QCOMPARE(w->grdValpick->currentRow(), before);
        // Row 2 counted from 0 is Berry, well away from the row that was active before.
        w->grdValpick->setCurrentCell(2, 1);
        QTest::mouseClick(w->cmdSelect, Qt::LeftButton);
    });
    // Maxcols 2 with column 1 hidden: exactly two items, the id first.
    QCOMPARE(result.value_or(QStringList{}), (QStringList{"3", "Berry"}));
    // Column settings do not outlive a pick: column 1 was hidden before it and no longer is. A
    // caller that picks again with the same object has to set its columns again.
    QVERIFY(!picker.ColHidden(1)); // a fresh window after the pick
}

void tst_Valpick::enterInSearchBoxFindingNothingDoesNothing()
{
    clsValpick picker;
    setUpAsCallersDo(picker);
    bool openAfterEnter = false;
    const auto result = pick(picker, kDoctors, [&](frmValpick *w) {
        QTest::keyClicks(w->txtValpick, "zz");
        QTest::keyClick(w->txtValpick, Qt::Key_Return);
        // Read between Enter and Cancel, since the result alone would be empty in both cases:
        // Enter ignored, or Enter closing the window with nothing chosen.
        openAfterEnter = w->isVisible();
        QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    });
    QVERIFY(openAfterEnter);
    QVERIFY(!result.has_value());
}

void tst_Valpick::columnPropertiesAreTheGrid()
{
    clsValpick picker;
    setUpAsCallersDo(picker);
    QCOMPARE(picker.Maxcols(), 2);
    QVERIFY(picker.ColHidden(1));
    QVERIFY(!picker.ColHidden(2));
    QCOMPARE(picker.ColHeading(2), QStringLiteral("Doctor Name"));
    clsValpick widths;
    widths.setMaxcols(3);
    widths.setColWidth(1, 1500);
    // 1500 twips become whole pixels and are turned back when read, so the value may differ by up
    // to one pixel, 15 twips.
    QVERIFY(qAbs(widths.ColWidth(1) - 1500) <= 15); // one pixel of rounding
    QString caption;
    pick(picker, kDoctors, [&](frmValpick *w) {
        caption = w->windowTitle();
        // The caller's column 1 is the grid's column 0.
        QVERIFY(w->grdValpick->isColumnHidden(0));
        QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    });
    QCOMPARE(caption, QStringLiteral("Select Doctor"));

    // The caption is one blank until the caller sets it.
    clsValpick fresh;
    QString freshCaption;
    // This picker gets its rows without any setup, so it also shows that the settings are
    // optional.
    pick(fresh, kDoctors, [&](frmValpick *w) {
        freshCaption = w->windowTitle();
        w->cmdCancel_Click();
    });
    QCOMPARE(freshCaption, QStringLiteral(" "));
}

void tst_Valpick::shownColumnsKeepTheCallersWidths()
{
    clsValpick picker;
    setUpAsCallersDo(picker); // the name column 1000 wide, in a grid much wider
    clsValpick three;
    three.setMaxcols(3);
    three.setColWidth(2, 1200);
    three.setColWidth(3, 800);
    // Two layouts: one shown column beside a hidden one, and three shown columns. The rows hold
    // two values each, so the third column of the second layout has no data, only a width.
    for (clsValpick *p : {&picker, &three}) {
        pick(*p, kDoctors, [&](frmValpick *w) {
            // Laid out, and laid out again after the user widens the window.
            for (int width : {w->width(), w->width() + 200}) {
                w->resize(width, w->height());
                // Lets the resize reach the grid before the widths are measured.
                QCoreApplication::processEvents();
                QTableWidget *grid = w->grdValpick;
                const int last = grid->columnCount() - 1;
                int used = 0;
                for (int c = 0; c < last; ++c) {
                    if (grid->isColumnHidden(c))
                        continue;
                    // Column 0 is never given a width by this test, so it is added to the used
                    // space but not compared.
                    if (c > 0)
                        QCOMPARE(grid->columnWidth(c), w->twipsToPixels(1200));
                    used += grid->columnWidth(c);
                }
                // The last shown column keeps at least its width and fills the rest of the grid.
                const int wanted = w->twipsToPixels(p == &picker ? 1000 : 800);
                // Example: with a viewport of 500 pixels and 200 used by the columns before it,
                // the last column is 300 wide. If less than its own width were left, it would keep
                // that width.
                QCOMPARE(grid->columnWidth(last), qMax(wanted, grid->viewport()->width() - used));
                // Shows that the stretching really took place; the comparison above would also
                // hold in a grid too narrow to leave spare room.
                if (p == &picker)
                    QVERIFY(grid->columnWidth(last) > wanted);
            }
            // What the caller reads back is what it set.
            QVERIFY(qAbs(p->ColWidth(p->Maxcols()) - (p == &picker ? 1000 : 800)) <= 15);
            w->cmdCancel_Click();
        });
    }
}

void tst_Valpick::queryRowsAndNulls()
{
    // The callers hand over a query of the data database, on either engine.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        const orvane::Result<> opened = orvane::test::openDataDatabase(
            QStringLiteral("picker"), dir.filePath(QStringLiteral("Quelvar.mdb")),
            orvane::test::DataDatabase::Fresh);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("picker"));
        QSqlQuery q(db);
        // Rao goes in first, but the query sorts by name, so Mehta is row 0 and Rao row 1. The
        // missing city is there for the NULL case.
        QVERIFY(q.exec("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name, DOCTOR_City) "
                       "VALUES (7, 'Rao', NULL), (3, 'Mehta', 'Pune')"));
        QVERIFY(q.exec("SELECT DOCTOR_id, DOCTOR_Name AS \"Doctor Name\", DOCTOR_City FROM DOCTOR "
                       "ORDER BY DOCTOR_Name"));

        clsValpick picker;
        picker.setMaxcols(3);
        picker.setColHidden(1, true);
        int rows = 0;
        m_shown = false;
        // pick() takes ready rows only, so the tests that hand over a query install their own
        // driver.
        orvane::test::WindowDriver driver([&](QWidget *window) {
            auto *w = qobject_cast<frmValpick *>(window);
            m_shown = true;
            rows = w->grdValpick->rowCount();
            w->grdValpick->setCurrentCell(1, 1);
            w->cmdSelect_Click();
            return w->result();
        });
        picker.PopulateValues(q);
        QVERIFY(m_shown);
        QCOMPARE(rows, 2);
        // The hidden id is part of the result, and the NULL city arrives as an empty string, so
        // the list keeps its three items.
        QCOMPARE(picker.Fields().value_or(QStringList{}), (QStringList{"7", "Rao", ""}));
        QVERIFY(q.isActive()); // the query stays with its owner
    }
    // Called after the inner block, when the query and the database handle are gone. Qt warns
    // about a connection removed while still in use, and queries left on it stop working.
    orvane::dropConnection(QStringLiteral("picker"));
}

void tst_Valpick::emptyListOpensEmptyPicker()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const orvane::Result<> opened =
        orvane::test::openDataDatabase(QStringLiteral("empty"), dir.filePath(QStringLiteral("Quelvar.mdb")),
                                       orvane::test::DataDatabase::Fresh);
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("empty")));
        QVERIFY(
            q.exec("SELECT NarrationId, NarrationText AS Narration FROM NARRATIONS ORDER BY NarrationId"));

        clsValpick picker;
        setUpAsCallersDo(picker);
        // A value from before the pick. Selecting nothing must clear it, whereas a failed read
        // leaves it alone, as the next test shows.
        picker.setFields(QStringList{"stale"});
        int rows = -1;
        m_shown = false;
        orvane::test::WindowDriver driver([&](QWidget *window) {
            auto *w = qobject_cast<frmValpick *>(window);
            m_shown = true;
            rows = w->grdValpick->rowCount();
            // Searching and selecting must both cope with a grid of no rows.
            QTest::keyClicks(w->txtValpick, "x");
            w->cmdSelect_Click();
            return w->result();
        });
        picker.PopulateValues(q);
        QVERIFY(m_shown);
        QCOMPARE(rows, 0);
        QVERIFY(!picker.Fields().has_value());
    }
    orvane::dropConnection(QStringLiteral("empty"));
}

// Rows that stop on an error after the first ones have come: the failure is shown and no list opens,
// never the rows before it as a shorter list; Fields keeps what it held.
void tst_Valpick::aFailedReadOpensNoList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const orvane::Result<> opened =
        orvane::test::openDataDatabase(QStringLiteral("failing"), dir.filePath(QStringLiteral("Quelvar.mdb")),
                                       orvane::test::DataDatabase::Fresh);
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("failing")));
        // Both texts yield good rows up to 299 and fail at n = 300: on the server through a
        // division by zero, 100 / (300 - 300), and on the other engine through json() refusing its
        // text.
        const QString rows =
            orvane::test::onTestServer()
                ? QStringLiteral(
                      "SELECT n, 'Doctor ' || (100 / (n - 300)) FROM generate_series(1, 1000) AS n")
                : QStringLiteral(
                      "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 1000) "
                      "SELECT n, CASE WHEN n = 300 THEN json('not json') ELSE 'Doctor' END FROM r");
        // Succeeds, because the failing row is only met later, while the picker fetches.
        QVERIFY(orvane::readBound(q, rows));

        clsValpick picker;
        setUpAsCallersDo(picker);
        picker.setFields(QStringList{"7", "kept"});
        orvane::test::MessageRecorder messages;
        m_shown = false;
        // Should a window open after all, this notes it and returns at once, so the test fails
        // instead of waiting for a user.
        orvane::test::WindowDriver driver([&](QWidget *) {
            m_shown = true;
            return 0;
        });
        picker.PopulateValues(q);
        QVERIFY(!m_shown);
        QCOMPARE(messages.shown.size(), 1);
        const QString told = messages.texts().first();
        // Only the prefix is compared; the text after it is left open, as the two engines fail for
        // different reasons.
        QVERIFY2(told.startsWith(QLatin1String(orvane::ReadFailedPrefix)), qPrintable(told));
        QCOMPARE(picker.Fields().value_or(QStringList{}), (QStringList{"7", "kept"}));
    }
    orvane::dropConnection(QStringLiteral("failing"));
}

void tst_Valpick::oneCopyOfEachSeam_data()
{
    // These are mangled C++ names, which carry the parameter types. Changing a seam's signature
    // changes its name, and the table must follow or the lookup finds nothing.
    QTest::addColumn<QByteArray>("symbol"); // as the linker names it
    QTest::addColumn<quintptr>("called");   // the function this program calls
    QTest::newRow("showModal") << QByteArray("_ZN6orvane9showModalEP7QWidget")
                               << quintptr(reinterpret_cast<void *>(&orvane::showModal));
    QTest::newRow("setModalHandler") << QByteArray("_ZN6orvane15setModalHandlerESt8functionIFiP7QWidgetEE")
                                     << quintptr(reinterpret_cast<void *>(&orvane::setModalHandler));
}

void tst_Valpick::oneCopyOfEachSeam()
{
    QFETCH(QByteArray, symbol);
    QFETCH(quintptr, called);
    // The picker library looks a seam up in itself first, then in what it loads: it must find the
    // very function this program calls, and that function must be core's, not the program's copy.
    void *library = dlopen("libvalpick.so", RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD loads nothing and gives a handle only if the library is already in the process,
    // so this also proves that the program runs with the shared picker library.
    QVERIFY(library);
    void *found = dlsym(library, symbol.constData());
    // Gives back only the reference taken by dlopen. The library was loaded before and stays
    // loaded, so `found` remains valid.
    dlclose(library);
    QVERIFY(found);
    // With two copies, the handler a test installs could land in one while the picker asks the
    // other, and a real modal window would open.
    QCOMPARE(quintptr(found), called);
    Dl_info where{};
    // dladdr names the shared object that holds an address. It returns 0 on failure, the reverse
    // of many C calls.
    QVERIFY(dladdr(found, &where) != 0);
    QVERIFY2(QByteArray(where.dli_fname).endsWith("/libcore_seams_ui.so"), where.dli_fname);
}

ORVANE_TEST(tst_Valpick)
#include "tst_valpick.moc"
