// The screen registry.
#include "ScreenRegistry.h"

#include "Seams.h"

#include <QHash>
#include <QWidget>

namespace orvane {

namespace {
// What is kept for one form name. registerScreens fills the map, and openScreen reads the mode and
// the factory from it; commands have a map of their own, so a screen and a command may share a
// name.
struct Registered
{
    ShowMode mode;
    ScreenFactory make;
    const void *table; // the table that declared it, to tell a second table from the same again
};
// The map is made on first use, so it does not depend on the order in which static objects of
// different files are built.
QHash<QString, Registered> &factories()
{
    static QHash<QString, Registered> map;
    return map;
}
struct RegisteredAction
{
    Action run;
    const void *table;
};
QHash<QString, RegisteredAction> &actions()
{
    static QHash<QString, RegisteredAction> map;
    return map;
}
ChildWindowHost &host()
{
    static ChildWindowHost h;
    return h;
}

// Tables are told apart by the address of their array, not by its contents. The same array again
// overwrites its entries with equal ones; the same name from another array ends in qFatal. A name
// twice within one array passes, and the later entry wins.
template <typename Map, typename Value> void add(Map &map, const char *name, Value value)
{
    const QString key = QLatin1String(name);
    const auto it = map.constFind(key);
    if (it != map.constEnd() && it->table != value.table)
        qFatal("%s is registered by two screen tables", name);
    map.insert(key, value);
}
} // namespace

void registerScreens(const ScreenTable &table)
{
    for (const ScreenEntry &e : table.screens)
        add(factories(), e.formName, Registered{e.mode, e.make, table.screens.data()});
    for (const CommandEntry &e : table.commands)
        add(actions(), e.name, RegisteredAction{e.run, table.commands.data()});
}

bool isScreenAvailable(const QString &formName)
{
    return factories().contains(formName);
}

std::optional<ShowMode> screenShowMode(const QString &formName)
{
    const auto it = factories().constFind(formName);
    if (it == factories().constEnd())
        return std::nullopt;
    return it->mode;
}

void openScreen(const QString &formName, QWidget *mainWindow, const QVariant &argument,
                const QString &caption)
{
    // Modeless merely fills in for an unknown name: the overload called here looks the name up
    // again and reports it.
    openScreen(formName, screenShowMode(formName).value_or(ShowMode::Modeless), mainWindow, argument,
               caption);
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
        // A factory may return null, and then nothing is shown, in either mode.
        QWidget *window = it->make(mainWindow, argument);
        if (!window)
            return;
        // The window is deleted below, after showModal has returned. If closing deleted it too,
        // that delete would free it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        showModal(window);
        delete window;
        return;
    }
    // Made without a parent, since the host decides where it goes. Nobody here keeps the pointer,
    // so the window deletes itself on closing.
    QWidget *window = it->make(nullptr, argument);
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    if (host())
        host()(window);
    else
        window->show();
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
    it->run(mainWindow);
}

// An empty host is accepted: modeless screens then open as windows of their own.
void setChildWindowHost(ChildWindowHost h)
{
    host() = std::move(h);
}

} // namespace orvane
