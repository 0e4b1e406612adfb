// The screens that menu items open, registered by the subsystem that builds each one.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace orvane {

// Makes a new window of a screen; its parent is the main window's frame for child windows.
using ScreenFactory = std::function<QWidget *(QWidget *parent)>;

void registerScreen(const QString &formName, ScreenFactory factory);
bool isScreenAvailable(const QString &formName);

enum class ShowMode { Modeless, Modal };
// Shows a screen by its form name: modal ones through the modal seam, the others inside
// the main window. A screen that is not built yet is reported plainly.
void openScreen(const QString &formName, ShowMode mode, QWidget *mainWindow);

// Where modeless screens go (the main window's frame).
using ChildWindowHost = std::function<void(QWidget *)>;
void setChildWindowHost(ChildWindowHost host);

} // namespace orvane
