// A laid-out installation with the administrator logged in, and what the seams saw of one command.
#pragma once

#include "installation/TestInstallation.h"

#include "core/ui/Seams.h"

#include <QList>
#include <QString>
#include <QStringList>

class QAction;

namespace orvane::test {

// A program folder with its three databases; the administrator "admin" logs in through the
// login window, which opens the main window.
class MainWindowFixture
{
public:
    MainWindowFixture(); // the installation ends the session when it goes
    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;

    bool ok() const { return m_installation.ok(); }
    const QString &message() const { return m_installation.message(); }
    QString folder() const { return m_installation.folder(); }

private:
    static InstallationOptions options();

    TestInstallation m_installation;
};

// What one command did through the seams, one line each in order of kind:
// "modal <object name>", "child <object name>" (a new window of the main window's frame),
// "message[<icon>] <text>", "help <path>#<topic>", "program <path> <arguments>", "end <code>".
struct Effects
{
    QStringList modal;
    QStringList children;
    QList<MessageRequest> messages;
    QStringList help;
    QStringList programs;
    QList<int> ends;

    // Message texts left out when anyText: "message[Information] ..." stands for any notice.
    QStringList lines(bool anyText = false) const;
};

// Triggers an action of the main window with every seam recorded: modal windows close at once,
// questions are answered No, the help file and other programs "open". New child windows are
// closed again before it returns; their closing is not recorded.
Effects triggerRecorded(QAction *action);

} // namespace orvane::test
