// The amount boxes of the registration.
#include "NumberBoxes.h"

#include "AmountValidator.h"

#include "core/ui/FormUtilities.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace orvane {

namespace {

// Installed after the numeric key filter, so it sees the keys first: the keys that move the
// focus or belong to the window go on to the box's parent as if the box had not used them.
class WindowKeysFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *box = qobject_cast<QLineEdit *>(watched);
        QWidget *parent = box ? box->parentWidget() : nullptr;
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

void makeAmountBox(QLineEdit *box)
{
    installNumericKeyFilter(box);
    box->installEventFilter(new WindowKeysFilter(box));
    box->setValidator(new AmountValidator(box));
}

} // namespace orvane
