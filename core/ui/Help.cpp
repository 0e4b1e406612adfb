// The F1 filter and the help file opener.
#include "Help.h"

#include "Seams.h"
#include "core/LoginState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QWidget>

namespace orvane {

namespace {

constexpr const char *TopicProperty = "orvaneHelpTopic";

HelpHandler &helpHandler()
{
    static HelpHandler h;
    return h;
}

// The topic of the screen a widget belongs to: the nearest one up its parents. Inside the main
// window that is the screen in the child window; the main window itself has no topic, so F1
// there is for its active child window.
int topicAround(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (const int topic = helpTopicOf(w); topic > 0)
            return topic;
        if (auto *frame = qobject_cast<QMdiSubWindow *>(w))
            return helpTopicOf(frame->widget());
        if (w->isWindow()) {
            const auto *area = w->findChild<QMdiArea *>();
            const QMdiSubWindow *active = area ? area->activeSubWindow() : nullptr;
            return active ? helpTopicOf(active->widget()) : 0;
        }
    }
    return 0;
}

// Sees the keys before the window's controls, as the help convention asks.
class HelpKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || (!widget->isWindow() && widget != QApplication::focusWidget()))
            return false;
        const int topic = topicAround(widget);
        if (topic <= 0)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        openHelpTopic(topic);
        return true;
    }
};

} // namespace

void installHelp(QWidget *window, int topic)
{
    window->setProperty(TopicProperty, topic);
    // One filter on the application sees F1 before any control of any window, including
    // controls that a window creates later.
    static HelpKeyFilter *filter = nullptr;
    if (!filter && QCoreApplication::instance()) {
        filter = new HelpKeyFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

int helpTopicOf(const QWidget *window)
{
    return window ? window->property(TopicProperty).toInt() : 0;
}

void openHelpTopic(int topic)
{
    const QString path = pathIn(programFolder(), QLatin1String(HelpFileName));
    if (helpHandler()) {
        helpHandler()(path, topic);
        return;
    }
    if (!QFileInfo::exists(path)) {
        showMessage(QStringLiteral("The help file %1 is missing.").arg(path), QMessageBox::Ok,
                    MessageIcon::Information);
        return;
    }
    // A compiled help viewer takes the topic as its context id; any other handler opens the file.
    const QString viewer = QStandardPaths::findExecutable(QStringLiteral("xchm"));
    if (!viewer.isEmpty() && topic > 0 &&
        startProgram(viewer, {QStringLiteral("-c"), QString::number(topic), path}))
        return;
    if (!openWithDesktop(path))
        showMessage(QStringLiteral("No program is set up to open the help file %1.").arg(path),
                    QMessageBox::Ok, MessageIcon::Information);
}

void setHelpHandler(HelpHandler handler)
{
    helpHandler() = std::move(handler);
}

HelpHandler currentHelpHandler()
{
    return helpHandler();
}

} // namespace orvane
