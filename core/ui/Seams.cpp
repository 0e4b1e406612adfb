// Default behaviour of the seams: real message boxes, real modal loops, the real desktop.
#include "Seams.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace orvane {

namespace {
// Returns a reference to the one stored title, so the setter writes what programTitle() reads. The
// handler stores below work the same way; an empty handler there means the real behaviour.
QString &titleStore()
{
    static QString title = QStringLiteral("Orvane");
    return title;
}
MessageHandler &messageHandler()
{
    static MessageHandler h;
    return h;
}
ModalHandler &modalHandler()
{
    static ModalHandler h;
    return h;
}
ProgramHandler &programHandler()
{
    static ProgramHandler h;
    return h;
}
DesktopHandler &desktopHandler()
{
    static DesktopHandler h;
    return h;
}
EndHandler &endHandler()
{
    static EndHandler h;
    return h;
}
} // namespace

void setProgramTitle(const QString &title)
{
    titleStore() = title;
}

QString programTitle()
{
    return titleStore();
}

QMessageBox::StandardButton showMessage(const QString &text, QMessageBox::StandardButtons buttons,
                                        MessageIcon icon, const QString &title, QWidget *parent)
{
    return showQuestion(text, buttons, QMessageBox::NoButton, icon, title, parent);
}

// An installed handler answers in place of the box. It receives the title already filled in, but
// not the parent, which is no part of the request.
QMessageBox::StandardButton showQuestion(const QString &text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton, MessageIcon icon,
                                         const QString &title, QWidget *parent)
{
    MessageRequest request{text, title.isEmpty() ? programTitle() : title, buttons, icon, defaultButton};
    if (messageHandler())
        return messageHandler()(request);
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case MessageIcon::Exclamation:
        boxIcon = QMessageBox::Warning;
        break;
    case MessageIcon::Critical:
        boxIcon = QMessageBox::Critical;
        break;
    case MessageIcon::Question:
        boxIcon = QMessageBox::Question;
        break;
    }
    // Without a parent the box goes over the active window, so it does not open unattached while
    // one of the program's windows is in use.
    QMessageBox box(boxIcon, request.title, request.text, buttons,
                    parent ? parent : QApplication::activeWindow());
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Setting an empty handler brings the real message boxes back.
void setMessageHandler(MessageHandler handler)
{
    messageHandler() = std::move(handler);
}

// Returned by value, so code that replaces the handler for a while can keep the old one and set it
// again.
MessageHandler currentMessageHandler()
{
    return messageHandler();
}

// Gives the handler's answer, a dialog's result code, or 0 for a plain window. The window is not
// deleted here; that stays with the caller, as in openScreen.
int showModal(QWidget *window)
{
    if (modalHandler())
        return modalHandler()(window);
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        // Taken before exec, while the dialog's parent is known. The pointer is guarded because
        // the owner may be destroyed during the dialog's loop or the wait after it.
        QPointer<QWidget> owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        const int result = dialog->exec();
        // A dialog that closes right after one it opened (a receipt's preview, then its payment
        // window) can leave the keyboard with no window under some window managers: the window
        // that opened it takes it back.
        if (owner)
            QTimer::singleShot(150, owner, [owner] {
                // No active window means that none of the program's windows has the keyboard. The
                // owner is left alone when some other modal window is up, because that window
                // blocks it.
                const QWidget *modal = QApplication::activeModalWidget();
                if (owner && owner->isVisible() && !QApplication::activeWindow() &&
                    (!modal || modal == owner))
                    owner->activateWindow();
            });
        return result;
    }
    // A plain window shown modally: run a local loop until it is hidden or destroyed.
    QPointer<QWidget> guard(window);
    // Modality has to be set before show(); on a visible window it takes effect only after hiding
    // and showing again.
    window->setWindowModality(Qt::ApplicationModal);
    // Closing must only hide the window, since the caller still holds the pointer. The guard
    // covers a window destroyed in some other way.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    QEventLoop loop;
    // Sleeps until events arrive, handles them, then looks again whether the window is still there
    // and visible.
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}

void setModalHandler(ModalHandler handler)
{
    modalHandler() = std::move(handler);
}

ModalHandler currentModalHandler()
{
    return modalHandler();
}

// True means that the program was started, not that it has finished or succeeded.
bool startProgram(const QString &path, const QStringList &arguments)
{
    if (programHandler())
        return programHandler()(path, arguments);
    // The path is taken as a file and no search path is tried: a bare "tool" fails unless such a
    // file is in the current folder.
    if (!QFileInfo(path).isExecutable())
        return false;
    // The program starts in its own folder, so it finds files it names relative to itself.
    return QProcess::startDetached(path, arguments, QFileInfo(path).absolutePath());
}

void setProgramHandler(ProgramHandler handler)
{
    programHandler() = std::move(handler);
}

ProgramHandler currentProgramHandler()
{
    return programHandler();
}

bool openWithDesktop(const QString &pathOrUrl)
{
    if (desktopHandler())
        return desktopHandler()(pathOrUrl);
    // An existing file must become a file URL: parsed as it stands, "C:/a.pdf" would be read as
    // having the scheme "c". Text that names no existing file is parsed as a URL.
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

void setDesktopHandler(DesktopHandler handler)
{
    desktopHandler() = std::move(handler);
}

DesktopHandler currentDesktopHandler()
{
    return desktopHandler();
}

namespace {
// Optional, so that a request to end with code 0 differs from no request.
std::optional<int> &endRequest()
{
    static std::optional<int> code;
    return code;
}
} // namespace

void endProgram(int code)
{
    // Recorded before the handler or any window is called, so code run from them already sees the
    // request.
    endRequest() = code;
    if (endHandler()) {
        endHandler()(code);
        return;
    }
    // The answer is not used: exit() follows even when a window refuses to close, as
    // SchemaUpgradeWindow does during its run.
    QApplication::closeAllWindows();
    // Ends the event loop when it runs; before it runs, start-up sees programEndRequested().
    QCoreApplication::exit(code);
}

std::optional<int> programEndRequested()
{
    return endRequest();
}

// A request stays recorded until this is called, even when an end handler has dealt with it.
void clearProgramEndRequest()
{
    endRequest().reset();
}

void setEndHandler(EndHandler handler)
{
    endHandler() = std::move(handler);
}

EndHandler currentEndHandler()
{
    return endHandler();
}

} // namespace orvane
