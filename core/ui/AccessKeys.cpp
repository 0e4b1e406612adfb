// The access key rule as an application-wide event filter.
#include "AccessKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QShortcutEvent>

namespace orvane {

namespace {

class AccessKeyRule : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!shortcut->isAmbiguous() || !widget ||
            !(qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)))
            return false;
        // A screen inside the main window is its frame, not the main window.
        QWidget *scope = widget;
        while (!scope->isWindow() && !qobject_cast<QMdiSubWindow *>(scope))
            scope = scope->parentWidget();
        QAbstractButton *button = nullptr;
        for (QAbstractButton *b : scope->findChildren<QAbstractButton *>()) {
            if (!b->isVisible() || !b->isEnabled() || QKeySequence::mnemonic(b->text()) != shortcut->key())
                continue;
            if (button)
                return false;
            button = b;
        }
        if (!button)
            return false;
        button->setFocus(Qt::ShortcutFocusReason);
        button->animateClick();
        return true;
    }
};

} // namespace

void installAccessKeyRule(QApplication *application)
{
    static AccessKeyRule *rule = nullptr;
    if (rule)
        return;
    rule = new AccessKeyRule(application);
    application->installEventFilter(rule);
}

} // namespace orvane
