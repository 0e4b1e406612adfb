// The amount boxes of the registration.
#include "NumberBoxes.h"

#include "AmountValidator.h"

#include "core/ui/FormUtilities.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace orvane {

namespace {

// The keys that move the focus or belong to the window go on to the control's parent as if the
// control had not used them.
class WindowKeysFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *control = qobject_cast<QWidget *>(watched);
        QWidget *parent = control ? control->parentWidget() : nullptr;
        if (!parent)
            return false;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            QApplication::sendEvent(parent, event);
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void passWindowKeys(QWidget *control)
{
    control->installEventFilter(new WindowKeysFilter(control));
}

void makeAmountBox(QLineEdit *box)
{
    installNumericKeyFilter(box);
    passWindowKeys(box); // after the key filter, so that it sees the keys first
    box->setValidator(new AmountValidator(box));
}

} // namespace orvane
