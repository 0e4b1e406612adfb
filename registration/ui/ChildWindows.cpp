// Child windows in the main window's frame.
#include "ChildWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace orvane {

namespace {

QMdiSubWindow *frameOf(QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *frame = qobject_cast<QMdiSubWindow *>(w))
            return frame;
    return nullptr;
}

} // namespace

void showChildWindow(QWidget *opener, QWidget *window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *openerFrame = frameOf(opener);
    QMdiArea *area = openerFrame ? openerFrame->mdiArea() : nullptr;
    if (!area) {
        window->show();
        return;
    }
    QMdiSubWindow *frame = area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // No bigger than the frame can show, where the window's layout allows.
    frame->resize(frame->sizeHint().boundedTo(area->viewport()->size()).expandedTo(frame->minimumSizeHint()));
    frame->show();
    window->show();
    area->setActiveSubWindow(frame);
}

bool closeScreen(QWidget *screen)
{
    // The frame asks its screen first; closing the screen alone would leave an empty frame.
    if (QMdiSubWindow *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget()))
        return frame->close();
    return screen->close();
}

} // namespace orvane
