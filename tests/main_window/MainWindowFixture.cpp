// The main window test's installation and its seam recorder.
#include "MainWindowFixture.h"

#include "support/SeamGuard.h"

#include "core/ui/Help.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMainform.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace orvane::test {

namespace {

// Logs the administrator in through a real login window on a freshly laid-out installation, and
// turns what one menu or toolbar action does into lines that tests can compare. The constructor
// creates the installation first, then fills in and submits the login; a problem on the way is
// stored in the installation, so ok() and message() report it. triggerRecorded needs that main
// window: it replaces the seams, triggers the action, lists the new child windows and closes them
// again. Effects::lines then writes the result grouped by kind.
QString iconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QStringLiteral("None");
    case MessageIcon::Information:
        return QStringLiteral("Information");
    case MessageIcon::Exclamation:
        return QStringLiteral("Exclamation");
    case MessageIcon::Critical:
        return QStringLiteral("Critical");
    case MessageIcon::Question:
        return QStringLiteral("Question");
    }
    return {};
}

} // namespace

InstallationOptions MainWindowFixture::options()
{
    InstallationOptions o;
    // The constructor types the same password at the login, so the two must change together.
    o.adminPassword = QStringLiteral("secret");
    o.companyName = QStringLiteral("My Laboratory");
    o.connections = NoConnection; // the login opens them
    o.logIn = false;
    o.now = {};
    return o;
}

MainWindowFixture::MainWindowFixture() : m_installation(options())
{
    if (!ok())
        return;
    SeamGuard guard;
    setModalHandler([](QWidget *) { return 0; }); // the splash
    setMessageHandler([this](const MessageRequest &m) {
        m_installation.fail(QStringLiteral("the login said: ") + m.text);
        return QMessageBox::Ok;
    });
    frmLogin login;
    if (!FillCompanyList(&login)) {
        m_installation.fail(QStringLiteral("no company to log in to"));
        return;
    }
    login.cboCompany->setCurrentIndex(0);
    login.txtusername->setText(QStringLiteral("admin"));
    login.txtpassword->setText(QStringLiteral("secret"));
    login.cmdLogin_Click();
    // Checked only while nothing has failed yet, so a message from the login stays the reported
    // reason.
    if (ok() && (!login.loggedIn() || !frmMainform::instance()))
        m_installation.fail(QStringLiteral("the login did not open the main window"));
}

QStringList Effects::lines(bool anyText) const
{
    QStringList out;
    for (const QString &m : modal)
        out << QStringLiteral("modal ") + m;
    for (const QString &c : children)
        out << QStringLiteral("child ") + c;
    // Only icon and text are written, so an expected request can leave its other fields empty.
    // Both values go into one arg() call, which keeps a %1 inside a message text from being
    // replaced.
    for (const MessageRequest &m : messages)
        out << QStringLiteral("message[%1] %2")
                   .arg(iconName(m.icon), anyText ? QStringLiteral("...") : m.text);
    for (const QString &h : help)
        out << QStringLiteral("help ") + h;
    for (const QString &p : programs)
        out << QStringLiteral("program ") + p;
    for (int code : ends)
        out << QStringLiteral("end %1").arg(code);
    return out;
}

Effects triggerRecorded(QAction *action)
{
    Effects seen;
    frmMainform *main = frmMainform::instance();
    QMdiArea *frame = main ? main->mdiArea() : nullptr;
    // Windows open before the trigger are neither reported nor closed; the exit tests rely on this
    // for the screens they put in the frame.
    const QList<QMdiSubWindow *> before = frame ? frame->subWindowList() : QList<QMdiSubWindow *>{};
    QList<QPointer<QMdiSubWindow>> opened;
    {
        SeamGuard guard;
        bool recording = true;
        setMessageHandler([&](const MessageRequest &m) {
            if (recording)
                seen.messages << m;
            return QMessageBox::No;
        });
        setModalHandler([&](QWidget *w) {
            if (recording)
                seen.modal << w->objectName();
            return 0;
        });
        setHelpHandler([&](const QString &path, int topic) {
            seen.help << QStringLiteral("%1#%2").arg(path).arg(topic);
            return true;
        });
        setProgramHandler([&](const QString &path, const QStringList &arguments) {
            seen.programs << (QStringList{path} + arguments).join(QLatin1Char(' '));
            return true;
        });
        setEndHandler([&](int code) { seen.ends << code; });

        action->trigger();

        // Exit can take the main window away during the trigger, and frame with it, so the
        // instance is asked for again.
        if (frame && frmMainform::instance()) {
            for (QMdiSubWindow *sub : frame->subWindowList()) {
                if (before.contains(sub))
                    continue;
                seen.children << (sub->widget() ? sub->widget()->objectName() : QStringLiteral("(empty)"));
                opened << sub;
            }
        }
        recording = false;
        for (const QPointer<QMdiSubWindow> &sub : std::as_const(opened))
            if (sub)
                sub->close();
        // close() may only post the deletion; it is carried out here, inside the guarded block and
        // with the flag already off.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return seen;
}

} // namespace orvane::test
