// The Tab walk over real key presses.
#include "TabWalk.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace orvane::test {

namespace {

QWidget *controlOf(QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->isWindow() ? nullptr : p->parentWidget())
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p) ||
            qobject_cast<QAbstractItemView *>(p))
            return controlOf(p);
    return w;
}

} // namespace

QString focusedControlName(QWidget *focus)
{
    QWidget *control = controlOf(focus);
    return control ? control->objectName() : QStringLiteral("<none>");
}

QStringList tabWalk(QWidget *start, bool forward, int limit, Qt::KeyboardModifiers modifiers)
{
    start->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    QWidget *first = controlOf(QApplication::focusWidget());
    if (!first)
        return {QStringLiteral("<no focus>")};
    QStringList names{focusedControlName(first)};
    QWidget *current = first;
    // A date picker takes Tab through its day, month and year first: a control may keep the focus
    // for a few presses. One that keeps it for good (a grid going round its cells) ends the walk at
    // the limit, named last.
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                        modifiers | (forward ? Qt::NoModifier : Qt::ShiftModifier));
        QWidget *next = controlOf(QApplication::focusWidget());
        if (!next || next == first)
            break;
        if (next == current)
            continue;
        names << focusedControlName(next);
        current = next;
    }
    return names;
}

} // namespace orvane::test
