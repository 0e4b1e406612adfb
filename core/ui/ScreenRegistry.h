// The screens that menu items open, declared by each subsystem in one table of its own.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <span>

class QWidget;

namespace orvane {

// Makes a new window of a screen, prepared as its caller asks (`argument`: a mode such as
// the report kind of a register; invalid when the caller sets nothing).
using ScreenFactory = QWidget *(*)(QWidget *parent, const QVariant &argument);
template <typename Screen> QWidget *makeScreen(QWidget *parent, const QVariant &)
{
    return new Screen(parent);
}

enum class ShowMode { Modeless, Modal };

// Commands of other subsystems that a menu item runs without a screen of its own
// (printing a list, the backup).
using Action = void (*)(QWidget *mainWindow);

struct ScreenEntry
{
    const char *formName;
    ShowMode mode; // modal ones go through the modal seam, the others inside the main window
    ScreenFactory make;
};

struct CommandEntry
{
    const char *name;
    Action run;
};

// Everything one subsystem brings to the main window's menu:
//     constexpr ScreenEntry screens[] = {{"frmDoctorList", ShowMode::Modeless, makeScreen<frmDoctorList>}};
//     const ScreenTable &masterScreens() { static const ScreenTable table{screens, {}}; return table; }
//     registerScreens(masterScreens()); // once, at start-up
struct ScreenTable
{
    std::span<const ScreenEntry> screens;
    std::span<const CommandEntry> commands;
};

// Registering the same table again changes nothing; a name that another table has registered
// already is a programmer's error and ends the program.
void registerScreens(const ScreenTable &table);

bool isScreenAvailable(const QString &formName);
// How the screen's table shows it; nothing when no table has it.
std::optional<ShowMode> screenShowMode(const QString &formName);

// Shows a screen by its form name as its table declares. A screen that is not built yet is
// reported plainly.
void openScreen(const QString &formName, QWidget *mainWindow, const QVariant &argument = {},
                const QString &caption = {});
// The same, shown as the caller says rather than as the table does.
void openScreen(const QString &formName, ShowMode mode, QWidget *mainWindow, const QVariant &argument = {},
                const QString &caption = {});

bool isActionAvailable(const QString &name);
void runAction(const QString &name, QWidget *mainWindow);

// Where modeless screens go (the main window's frame).
using ChildWindowHost = std::function<void(QWidget *)>;
void setChildWindowHost(ChildWindowHost host);

} // namespace orvane
