// Form utilities over Qt widgets.
#include "FormUtilities.h"

#include "Seams.h"

#include "core/BoundQuery.h"
#include "core/Checks.h"
#include "core/Clock.h"
#include "core/Connections.h"
#include "core/QuickSearch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace orvane {

namespace {

// Gives windows their shared keyboard handling and the filling, resetting and searching of their
// controls. Event filters decide which keys reach a numeric box and which button Enter or Escape
// presses; each filter is a child of the widget it watches and is deleted with it. The tab order
// comes from a walk through nested layouts, in which the two collectTabStops overloads call each
// other. Both FillCombo overloads share fillFromQuery and differ just in how they add a row.
class NumericKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Pasted text would go round the filter.
        if (key->matches(QKeySequence::Paste))
            return true;
        // Only a key that the box would type as a character is filtered (the line edit types
        // none with Ctrl or Ctrl+Shift); moving, deleting, Tab, Enter, Escape and the shortcuts
        // stay Qt's, so the window's keys keep working.
        const QString text = key->text();
        // The keypad flag is left out, so keypad digits count as plain ones. Ctrl+Alt is not
        // excluded below, so a character typed with AltGr is filtered too.
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool typesText = text.size() == 1 && text.at(0).isPrint() && held != Qt::ControlModifier &&
                               held != (Qt::ControlModifier | Qt::ShiftModifier);
        if (!typesText)
            return false;
        // NumericKeyPress judges the character against the text already in the box; 0 refuses it,
        // and the true returned here then swallows the key.
        return NumericKeyPress(box->text(), text.at(0).unicode()) == 0;
    }
};

// Enter and Escape of a window, after its focused control had the chance to use them.
class WindowKeyFilter : public QObject
{
public:
    WindowKeyFilter(QWidget *window, QPushButton *defaultButton, QAbstractButton *cancelButton)
        : QObject(window), m_window(window), m_default(defaultButton), m_cancel(cancelButton)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the numeric keypad carries the keypad flag, which must not count as a held
        // modifier.
        if (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A focused push button goes before the default one, so Enter on a focused Cancel
            // cancels.
            if (auto *focused = qobject_cast<QPushButton *>(m_window->focusWidget()))
                return press(focused);
            return press(m_default);
        case Qt::Key_Escape:
            return press(m_cancel);
        default:
            return false;
        }
    }

private:
    // Returns whether the key is used up. With no button, or a hidden one, it goes on to the
    // window, where a QDialog closes on Escape; a visible but disabled button swallows it without
    // a click, so the dialog cannot act on it either.
    static bool press(QAbstractButton *button)
    {
        if (!button || !button->isVisible())
            return false;
        if (button->isEnabled())
            button->click();
        return true;
    }

    QWidget *m_window;
    // These become null if a button is deleted before the window, and press then lets the key
    // through.
    QPointer<QPushButton> m_default;
    QPointer<QAbstractButton> m_cancel;
};

// Declared ahead because the widget overload below calls it for nested layouts.
void collectTabStops(QLayout *layout, QList<QWidget *> &stops);

// Appends the tab stops in and under one widget. Tab widgets, stacks, splitters and filled scroll
// areas return early: their contents are visited, but they never become stops themselves.
void collectTabStops(QWidget *widget, QList<QWidget *> &stops)
{
    if (!widget)
        return;
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        // The tab bar still takes the focus by mouse, but Tab passes it by.
        tabs->tabBar()->setFocusPolicy(Qt::ClickFocus);
        for (int i = 0; i < tabs->count(); ++i)
            collectTabStops(tabs->widget(i), stops);
        return;
    }
    if (auto *pages = qobject_cast<QStackedWidget *>(widget)) {
        for (int i = 0; i < pages->count(); ++i)
            collectTabStops(pages->widget(i), stops);
        return;
    }
    if (auto *split = qobject_cast<QSplitter *>(widget)) {
        for (int i = 0; i < split->count(); ++i)
            collectTabStops(split->widget(i), stops);
        return;
    }
    if (auto *scroll = qobject_cast<QScrollArea *>(widget); scroll && scroll->widget()) {
        collectTabStops(scroll->widget(), stops);
        return;
    }
    // A grid is one stop: the arrows move inside it, Tab goes on (it would go round its cells).
    if (auto *view = qobject_cast<QAbstractItemView *>(widget))
        view->setTabKeyNavigation(false);
    if (widget->focusPolicy() & Qt::TabFocus)
        stops.append(widget);
    // A box of controls (a frame, a group) holds its own rows.
    if (widget->layout())
        collectTabStops(widget->layout(), stops);
}

// Visits a layout's items by position instead of by the order they were added. Grid items added at
// (1,0), (0,1), (0,0) are visited as (0,0), (0,1), (1,0).
void collectTabStops(QLayout *layout, QList<QWidget *> &stops)
{
    struct Cell
    {
        int row;
        int column;
        int index;
    };
    QList<Cell> cells;
    for (int i = 0; i < layout->count(); ++i) {
        int row = 0;
        int column = i;
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &row, &role);
            // A form row's label, or a widget spanning the row, sorts before the field.
            column = role == QFormLayout::FieldRole ? 1 : 0;
        } else if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
            const bool reversed =
                box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop;
            // In a reversed box of three items, item 0 gets column 2 and so comes last.
            column = reversed ? layout->count() - 1 - i : i;
        }
        cells.append({row, column, i});
    }
    // Stable, so items sharing a cell keep the order in which they were added.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const Cell &cell : std::as_const(cells)) {
        QLayoutItem *item = layout->itemAt(cell.index);
        if (item->widget())
            collectTabStops(item->widget(), stops);
        else if (item->layout())
            collectTabStops(item->layout(), stops);
    }
}

// The query must give the id in its first column and the text in its second.
template <typename Box> Result<> fillFromQuery(Box *box, const QString &sql, auto add)
{
    return withData(
        [&](QSqlDatabase db) -> Result<> {
            QSqlQuery q(db);
            if (!q.exec(sql))
                return Result<>::failed(failureText(q));
            // Cleared only after the query has run, so a refused statement leaves the old entries
            // standing.
            box->clear();
            return forEachRow(q, [&] { add(q.value(1).toString(), q.value(0)); });
        },
        AfterData::LeaveOpen);
}

} // namespace

void installNumericKeyFilter(QLineEdit *box)
{
    box->installEventFilter(new NumericKeyFilter(box));
    box->setContextMenuPolicy(Qt::NoContextMenu); // no paste around the filter
}

// Chains the stops in pairs, focuses the first usable one and returns them all. The layouts must
// be filled before the call, as widgets added later are not in the chain.
QList<QWidget *> setTabOrderByLayout(QWidget *window)
{
    QList<QWidget *> stops;
    if (window->layout())
        collectTabStops(window->layout(), stops);
    for (int i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops.at(i - 1), stops.at(i));
    // Tests isHidden, not isVisible: before the window is shown none of its controls is visible,
    // but only those hidden on purpose are hidden.
    for (QWidget *first : std::as_const(stops))
        if (first->isEnabled() && !first->isHidden()) {
            first->setFocus(Qt::TabFocusReason);
            break;
        }
    return stops;
}

void setEnterAndEscapeButtons(QWidget *window, QPushButton *defaultButton, QAbstractButton *cancelButton)
{
    // Other windows have no default button of their own; there the filter alone makes Enter work.
    if (defaultButton && qobject_cast<QDialog *>(window))
        defaultButton->setDefault(true);
    window->installEventFilter(new WindowKeyFilter(window, defaultButton, cancelButton));
}

void SelectComboItem(QComboBox *box, qint32 id)
{
    for (int i = 0; i < box->count(); ++i) {
        const QVariant data = box->itemData(i);
        // An entry without data would read as 0 and wrongly match id 0.
        if (data.isValid() && data.toInt() == id) {
            box->setCurrentIndex(i);
            return;
        }
    }
    // An unknown id leaves nothing selected, rather than the former entry.
    box->setCurrentIndex(-1);
}

Result<> FillCombo(QComboBox *box, const QString &sql)
{
    return fillFromQuery(box, sql,
                         [box](const QString &text, const QVariant &id) { box->addItem(text, id); });
}

Result<> FillCombo(QListWidget *box, const QString &sql)
{
    return fillFromQuery(box, sql, [box](const QString &text, const QVariant &id) {
        // Constructing the item with the list as parent already adds it.
        auto *item = new QListWidgetItem(text, box);
        item->setData(Qt::UserRole, id);
    });
}

void SelectAllText(QLineEdit *box)
{
    box->setSelection(0, box->text().size());
}

void selectAllOnFocus(QLineEdit *box)
{
    class FocusFilter : public QObject
    {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::FocusIn)
                if (auto *box = qobject_cast<QLineEdit *>(watched))
                    // After the focus-in default handling, which would place the cursor.
                    QTimer::singleShot(0, box, [box] { SelectAllText(box); });
            return false;
        }
    };
    box->installEventFilter(new FocusFilter(box));
}

// Moves the bar on by 10, or back to its minimum once full: with a range of 0 to 100, the call
// after 100 shows 0.
void StepProgress(QProgressBar *bar)
{
    if (bar->maximum() <= bar->value())
        bar->setValue(bar->minimum());
    else
        bar->setValue(bar->value() + 10);
    // Repaints while the caller's work holds the event loop; other waiting events are handled here
    // too, so slots may run in the middle of that work.
    QApplication::processEvents();
}

void ResetDatePicker(QWidget *window, QWidget *focus)
{
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (auto *date = qobject_cast<QDateEdit *>(w)) {
            date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            date->setDate(Clock::today());
        } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
            // The line edit inside a combo box or date picker belongs to that control.
            if (!qobject_cast<QComboBox *>(line->parentWidget()) &&
                !qobject_cast<QAbstractSpinBox *>(line->parentWidget()))
                line->clear();
        } else if (auto *box = qobject_cast<QPlainTextEdit *>(w)) {
            box->clear(); // a multi-line text box
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // Removes the entries, not just the choice, so the caller has to fill the box again.
            combo->clear();
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            check->setChecked(false);
        } else if (auto *option = qobject_cast<QRadioButton *>(w)) {
            // Of radio buttons that exclude one another, the last one visited stays checked.
            option->setChecked(true);
        }
    }
    if (focus && focus->isEnabled() && focus->focusPolicy() != Qt::NoFocus)
        focus->setFocus();
}

// A failed result means the check could not be carried out; false means it ran and refused, and
// the user has already seen why.
Result<bool> CheckTestValidation(qint32 testId, const std::function<QString(int)> &cellText, QSqlDatabase db)
{
    const auto outcome = testValidationOutcome(testId, cellText, db);
    if (!outcome)
        return Result<bool>::failed(outcome.message());
    if (!outcome.value().passed)
        showMessage(outcome.value().message, QMessageBox::Ok, MessageIcon::Critical,
                    QStringLiteral("Orvane"));
    return outcome.value().passed;
}

int quickSearchBox(QLineEdit *box, const QStringList &names)
{
    const QuickSearchOutcome found = quickSearch(names, box->text());
    if (found.text != box->text()) {
        // Without this, setText would emit textChanged and could start the search again from
        // within itself.
        const QSignalBlocker quiet(box);
        box->setText(found.text);
        box->setCursorPosition(int(found.text.size()));
    }
    return found.row;
}

QStringList columnTexts(const QTableWidget *grid, int column)
{
    QStringList texts;
    texts.reserve(grid->rowCount());
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem *cell = grid->item(r, column);
        // A cell without an item gives an empty text, so positions in the list stay equal to row
        // numbers and a row found by quickSearchBox fits the grid.
        texts.append(cell ? cell->text() : QString());
    }
    return texts;
}

// The focus is set last, since activating a sub-window can give it back to the control that held
// it before.
void bringScreenForward(QWidget *screen, QWidget *focus)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget()); frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
    screen->activateWindow();
    if (focus)
        focus->setFocus();
}

// Scales the present size, so a second call scales again: 10 points at 1.5 become 15, then 22.5.
void setHeadingFont(QWidget *label, qreal scale)
{
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
}

QPushButton *namedButton(const QString &text, const char *name, QWidget *parent, const QString &tip)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    // Push buttons in a dialog are auto-default otherwise, and Enter could press one that nobody
    // chose as the default.
    b->setAutoDefault(false);
    return b;
}

} // namespace orvane
