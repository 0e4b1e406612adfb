// The access key rule as an application-wide event filter.
#include "AccessKeys.h"

#include "GridKeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace orvane {

namespace {

// A control that carries an access key: a button, a label with its box, or one tab of a tab bar.
struct KeyOwner
{
    QWidget *widget = nullptr;
    int tab = -1;

    QAbstractButton *button() const { return qobject_cast<QAbstractButton *>(widget); }

    bool holdsFocus(const QWidget *focus) const
    {
        if (auto *label = qobject_cast<QLabel *>(widget))
            return focus && (focus == label->buddy() || label->buddy()->isAncestorOf(focus));
        if (auto *bar = qobject_cast<QTabBar *>(widget))
            return bar->currentIndex() == tab;
        return focus == widget;
    }

    // A button is pressed only when it is the one button with the key; otherwise it takes the focus.
    void activate(bool press) const
    {
        if (auto *b = button()) {
            b->setFocus(Qt::ShortcutFocusReason);
            if (press)
                b->animateClick();
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            label->buddy()->setFocus(Qt::ShortcutFocusReason);
        } else if (auto *bar = qobject_cast<QTabBar *>(widget)) {
            bar->setCurrentIndex(tab);
        }
    }
};

// The screen a control belongs to: its frame inside the main window, else its window.
QWidget *screenOf(QWidget *w)
{
    while (!w->isWindow() && !qobject_cast<QMdiSubWindow *>(w))
        w = w->parentWidget();
    return w;
}

// The screen of the main window that has the keyboard, if any; while the menu bar holds it (a menu
// closed with Escape leaves it there), the screen in front, which gets it back.
QWidget *activeScreenBeside(QMenuBar *menuBar)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != menuBar->window())
        return nullptr;
    if (focus == menuBar) {
        const auto *area = menuBar->window()->findChild<QMdiArea *>();
        return area ? area->activeSubWindow() : nullptr;
    }
    QWidget *screen = screenOf(focus);
    return qobject_cast<QMdiSubWindow *>(screen) ? screen : nullptr;
}

QList<KeyOwner> ownersIn(QWidget *screen, const QKeySequence &key)
{
    QList<KeyOwner> owners;
    const auto widgets = screen->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (QKeySequence::mnemonic(b->text()) == key)
                owners.append({w});
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            const QWidget *buddy = label->buddy();
            if (buddy && buddy->isVisible() && buddy->isEnabled() &&
                QKeySequence::mnemonic(label->text()) == key)
                owners.append({w});
        } else if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i) && bar->isTabEnabled(i) &&
                    QKeySequence::mnemonic(bar->tabText(i)) == key)
                    owners.append({w, i});
        }
    }
    return owners;
}

bool isMnemonicOwner(const QObject *o)
{
    return qobject_cast<const QAbstractButton *>(o) || qobject_cast<const QLabel *>(o) ||
           qobject_cast<const QTabBar *>(o);
}

// Where typed text would go: boxes, editable lists and grids (which start editing on a letter).
bool takesTypedText(const QObject *o)
{
    return qobject_cast<const QLineEdit *>(o) || qobject_cast<const QTextEdit *>(o) ||
           qobject_cast<const QPlainTextEdit *>(o) || qobject_cast<const QAbstractSpinBox *>(o) ||
           qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractItemView *>(o);
}

class AccessKeyRule : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            return leavesTabKeepingGrid(watched, key) || turnsTabPage(watched, key) ||
                   swallowsUnownedAltKey(watched, key);
        }
        if (event->type() != QEvent::Shortcut)
            return false;
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        auto *menuBar = qobject_cast<QMenuBar *>(watched);
        // Unshared keys are Qt's, but for the menu bar's own focus: there only its keys are live.
        if (!shortcut->isAmbiguous() && !(menuBar && menuBar->hasFocus()))
            return false;
        QWidget *screen = nullptr;
        if (menuBar)
            screen = activeScreenBeside(menuBar);
        else if (isMnemonicOwner(watched))
            screen = screenOf(static_cast<QWidget *>(watched));
        if (!screen)
            return false;
        const QList<KeyOwner> owners = ownersIn(screen, shortcut->key());
        if (owners.isEmpty())
            return false; // the menu bar's key, or nothing this rule knows
        // The key goes round its owners, boxes and tabs before buttons: a box's label never loses its key
        // to a command, and pressed again from the box the key reaches the command. A button the key
        // reaches is pressed when it is the only button with the key; of several, each takes the focus.
        QList<KeyOwner> round;
        qsizetype buttons = 0;
        for (const KeyOwner &o : owners)
            if (!o.button())
                round.append(o);
        for (const KeyOwner &o : owners)
            if (o.button()) {
                round.append(o);
                ++buttons;
            }
        const QWidget *focus = QApplication::focusWidget();
        qsizetype current = -1;
        for (qsizetype i = 0; i < round.size(); ++i)
            if (round.at(i).holdsFocus(focus))
                current = i;
        const KeyOwner &next = round.at((current + 1) % round.size());
        next.activate(next.button() && buttons == 1);
        return true;
    }

private:
    // Tab moves among the cells of a grid that is typed into; Ctrl+Tab is the way out of it, also
    // on a tab page (Ctrl+PgDn still turns the page there).
    static bool leavesTabKeepingGrid(QObject *watched, const QKeyEvent *key)
    {
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (!(modifiers & Qt::ControlModifier) || (modifiers & ~(Qt::ControlModifier | Qt::ShiftModifier)))
            return false;
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        QAbstractItemView *grid = tabKeepingGridOf(qobject_cast<QWidget *>(watched));
        if (!grid)
            return false;
        const bool forward = key->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier);
        QWidget *next = controlBesideGrid(grid, forward);
        if (!next)
            return false;
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

    static bool turnsTabPage(QObject *watched, const QKeyEvent *key)
    {
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (!(modifiers & Qt::ControlModifier) || (modifiers & ~(Qt::ControlModifier | Qt::ShiftModifier)))
            return false;
        int step = 0;
        if (key->key() == Qt::Key_Tab)
            step = modifiers & Qt::ShiftModifier ? -1 : 1;
        else if (key->key() == Qt::Key_Backtab)
            step = -1;
        else if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_PageDown)
            step = 1;
        else if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_PageUp)
            step = -1;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!step || !widget)
            return false;
        QTabWidget *tabs = nullptr;
        for (QWidget *w = widget; w && !tabs; w = w->isWindow() ? nullptr : w->parentWidget())
            tabs = qobject_cast<QTabWidget *>(w);
        if (!tabs || tabs->count() < 2)
            return false;
        const int count = tabs->count();
        for (int i = 1; i < count; ++i) {
            const int page = (tabs->currentIndex() + step * i + count) % count;
            if (tabs->isTabEnabled(page) && tabs->isTabVisible(page)) {
                tabs->setCurrentIndex(page);
                break;
            }
        }
        return true;
    }

    static bool swallowsUnownedAltKey(QObject *watched, const QKeyEvent *key)
    {
        // Reaching here, no access key took it; typed as a letter it would change the box's text.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (modifiers != Qt::AltModifier || key->text().isEmpty() || !key->text().front().isPrint())
            return false;
        return takesTypedText(watched);
    }
};

AccessKeyRule *&theRule()
{
    static AccessKeyRule *rule = nullptr;
    return rule;
}

} // namespace

void installAccessKeyRule(QApplication *application)
{
    if (theRule())
        return;
    theRule() = new AccessKeyRule(application);
    application->installEventFilter(theRule());
}

void keepAccessKeyRuleFirst()
{
    if (!theRule())
        return;
    qApp->removeEventFilter(theRule());
    qApp->installEventFilter(theRule());
}

} // namespace orvane
