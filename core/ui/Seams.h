// The seams through which screens reach the person and the desktop, so tests can stand in.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace orvane {

enum class MessageIcon { None, Information, Exclamation, Critical, Question };

struct MessageRequest
{
    QString text;
    QString title; // already filled with the program's title when the caller gave none
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    MessageIcon icon = MessageIcon::None;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton; // NoButton: the box's own choice
};

// The program's title for messages that give none ("Orvane", "Company").
void setProgramTitle(const QString &title);
QString programTitle();

// Shows a message box and returns the button pressed.
QMessageBox::StandardButton showMessage(const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        MessageIcon icon = MessageIcon::None, const QString &title = {},
                                        QWidget *parent = nullptr);

// A question whose default button (the one Enter presses) is given.
QMessageBox::StandardButton showQuestion(const QString &text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton,
                                         MessageIcon icon = MessageIcon::None, const QString &title = {},
                                         QWidget *parent = nullptr);

using MessageHandler = std::function<QMessageBox::StandardButton(const MessageRequest &)>;
// Replaces how messages are shown (tests record them and answer questions); empty restores.
void setMessageHandler(MessageHandler handler);
// The handler in place (empty: the real box), so a stand-in can put it back.
MessageHandler currentMessageHandler();

// Shows a window modally and returns its result (QDialog::exec for a dialog).
int showModal(QWidget *window);
using ModalHandler = std::function<int(QWidget *)>;
// Tests drive the window inside the handler and return a result instead of blocking.
void setModalHandler(ModalHandler handler);
ModalHandler currentModalHandler();

// Starts another program by path, detached. False when it could not be started.
bool startProgram(const QString &path, const QStringList &arguments = {});
using ProgramHandler = std::function<bool(const QString &, const QStringList &)>;
void setProgramHandler(ProgramHandler handler);
ProgramHandler currentProgramHandler();

// Opens a file or address with the desktop's handler (help file, documents).
bool openWithDesktop(const QString &pathOrUrl);
using DesktopHandler = std::function<bool(const QString &)>;
void setDesktopHandler(DesktopHandler handler);
DesktopHandler currentDesktopHandler();

// Ends the program with an exit code (tests record the request instead).
void endProgram(int code = 0);
using EndHandler = std::function<void(int)>;
// The code of the last end requested, if any (start-up checks it before the event loop).
std::optional<int> programEndRequested();
void clearProgramEndRequest();
void setEndHandler(EndHandler handler);
EndHandler currentEndHandler();

} // namespace orvane
