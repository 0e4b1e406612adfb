// The screens that menu items open, registered by the subsystem that builds each one.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace orvane {

// Makes a new window of a screen, prepared as its caller asks (`argument`: a mode such as
// the report kind of a register; invalid when the caller sets nothing).
using ScreenFactory = std::function<QWidget *(QWidget *parent, const QVariant &argument)>;

void registerScreen(const QString &formName, ScreenFactory factory);
bool isScreenAvailable(const QString &formName);

enum class ShowMode { Modeless, Modal };
// Shows a screen by its form name: modal ones through the modal seam, the others inside
// the main window. A screen that is not built yet is reported plainly, by `caption` (the
// menu's caption) when the caller gives one.
void openScreen(const QString &formName, ShowMode mode, QWidget *mainWindow, const QVariant &argument = {},
                const QString &caption = {});

// Commands of other subsystems that a menu item runs without a screen of its own
// (printing a list, the backup).
using Action = std::function<void(QWidget *mainWindow)>;
void registerAction(const QString &name, Action action);
bool isActionAvailable(const QString &name);
void runAction(const QString &name, QWidget *mainWindow);

// Where modeless screens go (the main window's frame).
using ChildWindowHost = std::function<void(QWidget *)>;
void setChildWindowHost(ChildWindowHost host);

} // namespace orvane
