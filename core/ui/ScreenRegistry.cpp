// The screen registry.
#include "ScreenRegistry.h"

#include "Seams.h"

#include <QHash>
#include <QWidget>

namespace orvane {

namespace {
QHash<QString, ScreenFactory> &factories()
{
    static QHash<QString, ScreenFactory> map;
    return map;
}
QHash<QString, Action> &actions()
{
    static QHash<QString, Action> map;
    return map;
}
ChildWindowHost &host()
{
    static ChildWindowHost h;
    return h;
}
} // namespace

void registerScreen(const QString &formName, ScreenFactory factory)
{
    factories().insert(formName, std::move(factory));
}

bool isScreenAvailable(const QString &formName)
{
    return factories().contains(formName);
}

void openScreen(const QString &formName, ShowMode mode, QWidget *mainWindow, const QVariant &argument,
                const QString &caption)
{
    const auto it = factories().constFind(formName);
    if (it == factories().constEnd()) {
        showMessage(QStringLiteral("\"%1\" is not available yet in this version.")
                        .arg(caption.isEmpty() ? formName : caption),
                    QMessageBox::Ok, MessageIcon::Information);
        return;
    }
    if (mode == ShowMode::Modal) {
        QWidget *window = it.value()(mainWindow, argument);
        if (!window)
            return;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        showModal(window);
        delete window;
        return;
    }
    QWidget *window = it.value()(nullptr, argument);
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    if (host())
        host()(window);
    else
        window->show();
}

void registerAction(const QString &name, Action action)
{
    actions().insert(name, std::move(action));
}

bool isActionAvailable(const QString &name)
{
    return actions().contains(name);
}

void runAction(const QString &name, QWidget *mainWindow)
{
    const auto it = actions().constFind(name);
    if (it == actions().constEnd()) {
        showMessage(QStringLiteral("This command is not available yet in this version."), QMessageBox::Ok,
                    MessageIcon::Information);
        return;
    }
    it.value()(mainWindow);
}

void setChildWindowHost(ChildWindowHost h)
{
    host() = std::move(h);
}

} // namespace orvane
