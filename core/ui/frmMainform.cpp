// The main window: menu and toolbar tables, rights, status bar and the orderly end.
#include "frmMainform.h"

#include "AccessKeys.h"
#include "Help.h"
#include "LockKeyState.h"
#include "ScreenRegistry.h"
#include "Seams.h"
#include "core/Clock.h"
#include "core/Connections.h"
#include "core/DatabaseMaintenance.h"
#include "core/LoginService.h"
#include "core/LoginState.h"
#include "frmAbout.h"
#include "frmChangeDate.h"
#include "frmLogin.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace orvane {

namespace {

QPointer<frmMainform> &theMainForm()
{
    static QPointer<frmMainform> form;
    return form;
}

// Help context id 1 marks the items that rights never change.
constexpr int Fixed = 1;
constexpr int Governed = 0;
constexpr const char *HelpContextProperty = "HelpContextID";

// What a menu item does: open a screen by form name, or one of the main window's own commands.
struct MenuEntry
{
    const char *menu; // control name of the top-level menu
    const char *name; // control name of the item; "-" items are separators
    const char *caption;
    const char *shortcut; // QKeySequence text, empty for none
    int helpContext;
    const char *command; // "modeless:<form>", "modal:<form>", "action:<name>" or a command of this window
    const char *argument = nullptr;
    bool switchedOff = false; // switched off at design
};

struct TopMenu
{
    const char *name;
    const char *caption;
};

constexpr TopMenu topMenus[] = {
    {"mnuFile", "&File"},
    {"mnuMaster", "&Master"},
    {"mnuTransactions", "&Transactions"},
    {"mnuUsers", "Users"},
    {"mnuUtilities", "&Utilities"},
    {"mnuReports", "&Reports"},
    {"mnuMisReports", "M&IS Reports"},
    {"mnuWindow", "&Window"},
    {"mnuHelp", "&Help"},
};

const MenuEntry menuTable[] = {
    {"mnuFile", "mnuFileLOgin", "&Login", "Ctrl+L", Fixed, "login"},
    {"mnuFile", "mnuFileExit", "E&xit", "Ctrl+X", Fixed, "exit"},
    {"mnuMaster", "mnuMasterPatients", "&Patients", "Ctrl+P", Governed, "modeless:frmPatientLIst"},
    {"mnuMaster", "mnuMasterDoctors", "&Doctors", "Ctrl+D", Governed, "modeless:frmDoctorList"},
    {"mnuMaster", "mnuMasterEmployees", "&Employees", "Ctrl+E", Governed, "modeless:frmEmployeeList"},
    {"mnuMaster", "mnuCollections", "&Collection Centers", "", Governed, "modeless:frmCollectionCenterList"},
    {"mnuMaster", "mnuRateList", "Rate &List", "", Governed, "modal:frmCollectionCenterRateList"},
    {"mnuMaster", "mnuSep1", "-", "", Fixed, ""},
    {"mnuMaster", "mnuMasterTests", "&Test List", "Ctrl+T", Governed, "modeless:frmTestList"},
    {"mnuMaster", "mnuXrayList", "&Radiology Test List", "Ctrl+R", Governed, "modeless:frmXTestList"},
    {"mnuMaster", "mnuProfileMaster", "Profile Master", "", Governed, "modeless:frmProfileList"},
    {"mnuMaster", "mnuNarrations", "&Narrations", "Ctrl+N", Governed, "modeless:frmNarrations"},
    {"mnuMaster", "mnuResultMaster", "Results Master", "", Governed, "modal:frmResultRegister"},
    {"mnuMaster", "mnusep31", "-", "", Fixed, ""},
    {"mnuMaster", "mnuLabelGroup", "Label Group", "", Governed, "modeless:frmLabelGroupList"},
    {"mnuMaster", "mnusmsset", "Set SMS Parameters", "", Governed, "modal:frmSMSSettings"},
    {"mnuMaster", "mnuSetSMSApi", "Set SMS API", "", Governed, "modal:frmAddApiDetails"},
    {"mnuMaster", "mnuSetMailServer", "Set Mail Server", "", Governed, "modal:frmMailServer"},
    {"mnuMaster", "mnusetFTPDetail", "Set FTP Detail", "", Governed, "modal:frmConfigureFTP"},
    {"mnuMaster", "mnuTallySetting", "Set Tally Parameter", "", Governed, "modeless:frmTallySetting"},
    {"mnuTransactions", "mnuChangeDate", "Change Date Selection", "", Governed, "changedate"},
    {"mnuTransactions", "mnuTransactionsTest", "Test wise E&ntry", "Ctrl+A", Governed,
     "modeless:frmMaintainDocuments"},
    {"mnuTransactions", "mnuPatient", "Pat&ient Wise Entry", "Ctrl+I", Governed,
     "modeless:frmPatientSelection"},
    {"mnuTransactions", "mnuAllTestEntries", "All Test Entries", "", Governed, "modeless:frmDocument_All"},
    {"mnuTransactions", "mnusep21", "-", "", Fixed, ""},
    {"mnuTransactions", "mnuPayments", "Payments", "", Governed, "modeless:frmPayments"},
    {"mnuTransactions", "mnubilldetails", "&Bill Details", "", Governed, "modal:frmPatientBillLIst"},
    {"mnuTransactions", "mnuDeleteTransactions", "Delete Transactions", "Ctrl+H", Governed,
     "modal:frmDeleteTransactions"},
    {"mnuTransactions", "mnusms", "SMS TO Patient", "", Governed, "modal:frmSMSMain", nullptr, true},
    {"mnuTransactions", "mnuOutsourceTest", "Outsource Test", "", Governed, "modal:frmOutSource"},
    {"mnuUsers", "mnuUser", "Manage Users", "", Governed, "modal:frmUserList"},
    {"mnuUsers", "mnuChangePassword", "Change Password", "", Fixed, "modal:frmChangePassword"},
    {"mnuUsers", "mnuUserRights", "User Rights", "", Governed, "modal:frmUserRights"},
    {"mnuUtilities", "mnuSearchReports", "&Search Reports", "", Governed, "modal:frmReportSelection"},
    {"mnuUtilities", "mnuPrintallRpts", "&Print All Reports", "", Governed, "modeless:frmSmartReport"},
    {"mnuUtilities", "seps1", "-", "", Fixed, ""},
    {"mnuUtilities", "mnusms2patient", "&Bulk SMS", "", Governed, "modal:frmBulkSMS"},
    {"mnuUtilities", "mnuTD2WEB", "Transfer Data to &Web", "", Governed, "modal:frmwebtransfer"},
    {"mnuUtilities", "mnuEmailReports", "Pathology Email Reports", "", Governed,
     "modeless:frmEmailSmartReport"},
    {"mnuUtilities", "mnuRadioEmailReports", "Radiology Email Reports", "", Governed,
     "modeless:frmEmailSmartReportRadio"},
    {"mnuUtilities", "mnuUploadFTP", "Upload FTP", "", Governed, "modal:frmUploadFTP"},
    {"mnuUtilities", "mnusep2", "-", "", Fixed, ""},
    {"mnuUtilities", "mnuBackupdata", "&Back Up Database", "", Governed, "backup"},
    {"mnuUtilities", "mnuCompactRepair", "&Compact && Repair Database", "", Governed, "compact"},
    {"mnuUtilities", "mnuExportData", "&Export to Tally", "", Governed, "modal:frmExportToTally"},
    {"mnuUtilities", "mnuTallyReport", "&Tally Report", "", Governed, "modal:frmT_TallyRep"},
    {"mnuUtilities", "mnusep4", "-", "", Fixed, ""},
    {"mnuUtilities", "mnuCounter", "&Counter", "", Governed, "modal:frmcounter"},
    {"mnuUtilities", "mnuCaptureData", "RS232 Capture Data", "", Governed, "modeless:frmAutomation"},
    {"mnuUtilities", "mnuInterface", "Interface", "", Governed, "interface"},
    {"mnuUtilities", "mnusep", "-", "", Fixed, ""},
    {"mnuUtilities", "mnuDashBoard", "Dash Board", "", Governed, "modeless:FrmDashBoard"},
    {"mnuUtilities", "mnuSep10", "-", "", Fixed, ""},
    {"mnuUtilities", "mnuReportModification", "Report Modification", "", Governed, "modeless:frmDesigner"},
    {"mnuReports", "mnuPatientList", "Patient List", "Shift+F2", Governed, "modal:frmPatientWiseReport"},
    {"mnuReports", "mnuDoctorList", "Doctor List", "Shift+F3", Governed, "modal:frmDoctorListReport"},
    {"mnuReports", "mnuEmployeeList", "Employee List", "Shift+F4", Governed, "action:mnuEmployeeList"},
    {"mnuReports", "mnuRateListReport", "Rate List", "", Governed, "modal:frmRateList"},
    {"mnuReports", "mnuWorkSheet", "&Work Sheet Printing", "", Governed, "modal:frmWorkSheet"},
    {"mnuReports", "mnuPatientWise", "Collection Report", "Shift+F5", Governed, "modal:frmPatientWise"},
    {"mnuReports", "mnuTestCountRpt", "Test Count Report", "", Governed, "modal:frmTestCount"},
    {"mnuMisReports", "mnuDailyEntReg", "&Daily Entry Register", "", Governed, "modal:frmDailyRegister"},
    {"mnuMisReports", "mnuResultReg", "&Result Register", "", Governed, "modal:frmReportResultRegister"},
    {"mnuMisReports", "mnuBalShtRpt", "&Balance Sheet Reports", "", Governed, "", nullptr, true},
    {"mnuMisReports", "mnuAccountBook", "&Account Book", "", Governed, "modal:frmDailyCollection"},
    {"mnuMisReports", "mnusep3", "-", "", Fixed, ""},
    {"mnuMisReports", "mnuRefchgRptDoct", "&Reference Charges Report [Doctor]", "", Governed,
     "modal:frmDoctorWise", "1"},
    {"mnuMisReports", "mnuRefchgRptTest", "Re&ference Charges Report [Test Wise]", "", Governed,
     "modal:frmDoctorWise", "2"},
    {"mnuMisReports", "mnuRefchgRptAll", "&Reference Charges Report  [ALL]", "", Governed,
     "modal:frmDoctorWise", "3"},
    {"mnuMisReports", "mnusep5", "-", "", Fixed, ""},
    {"mnuMisReports", "mnuCollCentreMonBill", "&Collection Centre Wise Monthly Bill", "", Governed,
     "modal:frmCollectionReport"},
    {"mnuMisReports", "mnuCollectionRegister", "&Collection Centre Register", "", Governed,
     "modal:frmCollectionRegister"},
    {"mnuMisReports", "mnusep6", "-", "", Fixed, ""},
    {"mnuMisReports", "mnuPendingTest", "Pending Test", "", Governed, "modeless:frmPendingTest"},
    {"mnuHelp", "mnuAbout", "&About", "Shift+F1", Fixed, "about"},
    {"mnuHelp", "mnuOrvaneHelp", "Orvane Help", "", Governed, "help"},
};

struct ToolbarEntry
{
    int index;
    const char *tooltip;
    const char *copies; // menu item whose command it runs and whose availability it copies
    QStyle::StandardPixmap icon;
};

const ToolbarEntry toolbarTable[] = {
    {1, "Log On (ctrl + L)", "mnuFileLOgin", QStyle::SP_DialogYesButton},
    {3, "Patient list (ctrl + P)", "mnuMasterPatients", QStyle::SP_FileDialogListView},
    {4, "Doctor list (ctrl + D)", "mnuMasterDoctors", QStyle::SP_FileDialogContentsView},
    {5, "Employee list (ctrl + E)", "mnuMasterEmployees", QStyle::SP_FileDialogDetailedView},
    {6, "Collection Center", "mnuCollections", QStyle::SP_DirHomeIcon},
    {7, "Rate List", "mnuRateList", QStyle::SP_FileDialogInfoView},
    {8, "Pathology Test List (ctrl + T)", "mnuMasterTests", QStyle::SP_FileIcon},
    {9, "Radiology Test List (ctrl + R)", "mnuXrayList", QStyle::SP_DriveCDIcon},
    {10, "Profile Master", "mnuProfileMaster", QStyle::SP_DirIcon},
    {11, "Narration (ctrl + N)", "mnuNarrations", QStyle::SP_FileDialogNewFolder},
    {12, "SMS Parameter", "mnusmsset", QStyle::SP_MessageBoxInformation},
    {13, "Change Date Selection", "mnuChangeDate", QStyle::SP_BrowserReload},
    {15, "Test Wise Entry (ctrl + A)", "mnuTransactionsTest", QStyle::SP_DialogApplyButton},
    {16, "Patient Wise Entry (ctrl + I)", "mnuPatient", QStyle::SP_DialogOkButton},
    {17, "All Test Entry", "mnuAllTestEntries", QStyle::SP_DialogSaveButton},
    {18, "Payment", "mnuPayments", QStyle::SP_DriveFDIcon},
    {19, "Bill Detail", "mnubilldetails", QStyle::SP_FileDialogStart},
    {20, "Delete Transaction (ctrl + H)", "mnuDeleteTransactions", QStyle::SP_TrashIcon},
    {22, "Change Password", "mnuChangePassword", QStyle::SP_DialogResetButton},
    {24, "Search Report", "mnuSearchReports", QStyle::SP_FileDialogToParent},
    {25, "Print All Reports", "mnuPrintallRpts", QStyle::SP_DriveNetIcon},
    {26, "Bulk SMS", "mnusms2patient", QStyle::SP_MessageBoxQuestion},
    {27, "BackUp Database", "mnuBackupdata", QStyle::SP_DriveHDIcon},
    {28, "Compact && Repair", "mnuCompactRepair", QStyle::SP_ComputerIcon},
    {29, "Export to Tally", "mnuExportData", QStyle::SP_ArrowRight},
    {30, "RS232 Caputre Data", "mnuCaptureData", QStyle::SP_MediaPlay},
    {31, "Dash Board", "mnuDashBoard", QStyle::SP_DesktopIcon},
    {33, "Work Sheet Printing", "mnuWorkSheet", QStyle::SP_FileDialogBack},
    {35, "Account Book", "mnuAccountBook", QStyle::SP_DialogHelpButton},
    {36, "Reference Charges Report (Doctor)", "mnuRefchgRptDoct", QStyle::SP_ArrowUp},
    {37, "Collection Center Register", "mnuCollectionRegister", QStyle::SP_ArrowDown},
    {39, "Exit (ctrl + X)", "mnuFileExit", QStyle::SP_DialogCloseButton},
};
constexpr int separatorButtons[] = {2, 14, 21, 23, 32, 34, 38};

QString panelText(const QString &text, int blanks)
{
    return text + QString(blanks, QLatin1Char(' '));
}

// Takes a screen's frame away once the screen has closed itself (Exit, Cancel, Done): a frame
// is never left empty. Minimizing the frame hides the screen too, and keeps both.
class FrameFollower : public QObject
{
public:
    FrameFollower(QMdiSubWindow *frame, QWidget *screen) : QObject(frame), m_frame(frame), m_screen(screen)
    {
        screen->installEventFilter(this);
        frame->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_screen && event->type() == QEvent::Hide)
            QMetaObject::invokeMethod(this, &FrameFollower::closeEmptyFrame, Qt::QueuedConnection);
        // Escape that no control and not the screen itself took reaches the frame: it closes the
        // screen as its window button does, unsaved-work questions included.
        if (watched == m_frame && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && m_screen) {
                m_screen->close();
                return true;
            }
        }
        return false;
    }

private:
    void closeEmptyFrame()
    {
        if (!m_frame || m_frame->isHidden() || m_frame->isMinimized() || m_frame->isShaded())
            return;
        if (m_screen && !m_screen->isHidden())
            return; // the screen refused to close, or shows again
        // The screen closed already: gone first, so the frame does not ask it a second time.
        delete m_screen.data();
        m_frame->close();
    }

    QPointer<QMdiSubWindow> m_frame;
    QPointer<QWidget> m_screen;
};

// Lets a screen that has agreed to close go without asking a second time.
class AgreedClose : public QObject
{
public:
    explicit AgreedClose(QObject *screen) : QObject(screen) { screen->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Close; }
};

} // namespace

frmMainform::frmMainform(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMainform"));
    setWindowTitle(QStringLiteral("Orvane"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIForm"));
    keepAccessKeyRuleFirst(); // the area's own filter would take Ctrl+Tab from the screens' tab pages
    setCentralWidget(m_mdi);
    buildMenu();
    buildToolbar();
    buildStatusBar();
    setChildWindowHost([this](QWidget *window) { showInFrame(window); });
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmMainform::refreshWindowMenuLater);
    // A window that comes forward when another closes takes the keyboard back where it left it,
    // or its access keys (Alt+E for Edit) would be dead until it is clicked.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (QWidget *w = now; w; w = w->parentWidget()) {
            if (auto *frame = qobject_cast<QMdiSubWindow *>(w)) {
                if (now == frame || now == frame->widget())
                    return;
                if (!m_lastFocus.contains(frame))
                    connect(frame, &QObject::destroyed, this, [this, frame] { m_lastFocus.remove(frame); });
                m_lastFocus.insert(frame, now);
                return;
            }
        }
    });
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *frame) {
        if (!frame || !frame->widget())
            return;
        const QWidget *focus = QApplication::focusWidget();
        if (focus && frame->isAncestorOf(focus) && focus != frame->widget())
            return;
        QPointer<QWidget> last = m_lastFocus.value(frame);
        if (last && last->isVisible() && last->isEnabled())
            last->setFocus(Qt::ActiveWindowFocusReason);
    });
    resize(1100, 760);
    // The lock panels follow the keyboard: every key and every change of focus reads it again.
    m_lockRefresh = new QTimer(this);
    m_lockRefresh->setSingleShot(true);
    m_lockRefresh->setInterval(0);
    connect(m_lockRefresh, &QTimer::timeout, this, &frmMainform::refreshLockPanels);
    qApp->installEventFilter(this);
}

frmMainform::~frmMainform()
{
    qApp->removeEventFilter(this);
    setChildWindowHost({});
    // The frames go while this window is whole: their going updates its Window menu.
    delete m_mdi;
    m_mdi = nullptr;
}

void frmMainform::showInFrame(QWidget *screen)
{
    QMdiSubWindow *frame = m_mdi->addSubWindow(screen);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    new FrameFollower(frame, screen);
    connect(frame, &QObject::destroyed, this, &frmMainform::refreshWindowMenuLater);
    connect(screen, &QWidget::windowTitleChanged, this, &frmMainform::refreshWindowMenuLater);
    frame->show();
    screen->show();
    // The keyboard goes where the screen put it, else to its first Tab stop: a screen opened from
    // the menu takes typing and its access keys at once.
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !screen->isAncestorOf(focus)) {
        QWidget *target = screen->focusWidget();
        for (QWidget *w = screen->nextInFocusChain(); !target && w && w != screen; w = w->nextInFocusChain())
            if (screen->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus))
                target = w;
        if (target && target != screen)
            target->setFocus(Qt::ActiveWindowFocusReason);
    }
    refreshWindowMenuLater();
}

bool frmMainform::activateOpenScreen(const QString &formName)
{
    const auto frames = m_mdi->subWindowList();
    for (QMdiSubWindow *frame : frames) {
        QWidget *screen = frame->widget();
        if (!screen || screen->objectName() != formName || frame->isHidden())
            continue;
        if (frame->isMinimized() || frame->isShaded())
            frame->showNormal();
        m_mdi->setActiveSubWindow(frame);
        // A screen of figures shows those of the moment when it is asked for again.
        if (screen->metaObject()->indexOfMethod("openedAgain()") >= 0)
            QMetaObject::invokeMethod(screen, "openedAgain");
        return true;
    }
    return false;
}

void frmMainform::refreshWindowMenuLater()
{
    // Not at once: the signal may come from an item of the menu being rebuilt.
    if (m_windowMenuPending)
        return;
    m_windowMenuPending = true;
    QMetaObject::invokeMethod(this, &frmMainform::refreshWindowMenu, Qt::QueuedConnection);
}

void frmMainform::refreshWindowMenu()
{
    m_windowMenuPending = false;
    m_windowMenu->clear();
    const auto frames = m_mdi->subWindowList();
    int n = 0;
    for (QMdiSubWindow *frame : frames) {
        if (frame->isHidden())
            continue; // closing
        QAction *a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(frame->windowTitle()));
        a->setCheckable(true);
        a->setChecked(frame == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, frame = QPointer<QMdiSubWindow>(frame)] {
            if (!frame)
                return;
            if (frame->isMinimized() || frame->isShaded())
                frame->showNormal();
            m_mdi->setActiveSubWindow(frame);
        });
    }
}

bool frmMainform::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::ApplicationActivate:
        m_lockRefresh->start();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMainform::refreshLockPanels()
{
    // Left empty where the keyboard's state cannot be read; an unlit lock shows dimmed.
    const std::optional<LockKeyState> state = readLockKeyState();
    m_panels[2]->setText(state ? QStringLiteral("NUM") : QString());
    m_panels[3]->setText(state ? QStringLiteral("CAPS") : QString());
    m_panels[2]->setEnabled(state && state->numLock);
    m_panels[3]->setEnabled(state && state->capsLock);
}

frmMainform *frmMainform::instance()
{
    return theMainForm();
}

void frmMainform::buildMenu()
{
    QHash<QString, QMenu *> menus;
    for (const TopMenu &top : topMenus) {
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(top.caption));
        menu->setObjectName(QLatin1String(top.name));
        menu->menuAction()->setObjectName(QLatin1String(top.name));
        menu->menuAction()->setProperty(HelpContextProperty, Fixed);
        menus.insert(QLatin1String(top.name), menu);
        m_items.insert(QLatin1String(top.name), menu->menuAction());
    }
    // The Window menu is kept up to date as frames open, close and take turns, so that it
    // never shows empty or stale, whichever way it is opened.
    m_windowMenu = menus.value(QStringLiteral("mnuWindow"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmMainform::refreshWindowMenu);
    // A menu closed with Escape leaves no widget with the keyboard: it goes back to the screen it
    // came from, whose access keys then work.
    for (QMenu *menu : std::as_const(menus))
        connect(menu, &QMenu::aboutToHide, this, [this] {
            QMetaObject::invokeMethod(this, &frmMainform::giveKeyboardBackAfterMenu, Qt::QueuedConnection);
        });

    for (const MenuEntry &e : menuTable) {
        QMenu *menu = menus.value(QLatin1String(e.menu));
        QAction *a = nullptr;
        if (qstrcmp(e.caption, "-") == 0) {
            a = menu->addSeparator();
        } else {
            a = menu->addAction(QString::fromUtf8(e.caption));
            if (*e.shortcut)
                a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            const QString name = QLatin1String(e.name);
            connect(a, &QAction::triggered, this, [this, name] { runCommand(name, false); });
        }
        a->setObjectName(QLatin1String(e.name));
        a->setProperty(HelpContextProperty, e.helpContext);
        a->setProperty("command", QString::fromLatin1(e.command));
        if (e.argument)
            a->setProperty("argument", QString::fromLatin1(e.argument));
        if (e.switchedOff) {
            a->setVisible(false);
            a->setProperty("switchedOff", true);
        }
        m_items.insert(QLatin1String(e.name), a);
    }
}

void frmMainform::giveKeyboardBackAfterMenu()
{
    // Another menu open, or a command that opened a window of its own: that one has the keyboard.
    if (QApplication::activePopupWidget())
        return;
    const QWidget *focus = QApplication::focusWidget();
    if (focus && focus != menuBar())
        return;
    if (QApplication::activeWindow() != this && QApplication::activeModalWidget())
        return;
    menuBar()->setActiveAction(nullptr);
    activateWindow();
    QMdiSubWindow *frame = m_mdi->activeSubWindow();
    QPointer<QWidget> last = frame ? m_lastFocus.value(frame) : QPointer<QWidget>();
    if (last && last->isVisible() && last->isEnabled())
        last->setFocus(Qt::ActiveWindowFocusReason);
    else if (frame && frame->widget())
        frame->widget()->setFocus(Qt::ActiveWindowFocusReason);
    else
        setFocus(Qt::ActiveWindowFocusReason);
}

void frmMainform::buildToolbar()
{
    tlbMain = addToolBar(QStringLiteral("Main"));
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setMovable(false);
    tlbMain->setIconSize(QSize(24, 24));
    int next = 0;
    auto separatorAt = [](int index) {
        for (int s : separatorButtons)
            if (s == index)
                return true;
        return false;
    };
    for (int index = 1; index <= 39; ++index) {
        QAction *button = nullptr;
        if (separatorAt(index)) {
            button = tlbMain->addSeparator();
        } else {
            const ToolbarEntry &e = toolbarTable[next++];
            Q_ASSERT(e.index == index);
            button = tlbMain->addAction(style()->standardIcon(e.icon), QString());
            button->setToolTip(QString::fromUtf8(e.tooltip));
            const QString copies = QLatin1String(e.copies);
            m_buttonCopies.insert(index, copies);
            connect(button, &QAction::triggered, this, [this, copies] { runCommand(copies, true); });
        }
        button->setObjectName(QStringLiteral("tlbMain_%1").arg(index));
        m_buttons.insert(index, button);
    }
}

void frmMainform::buildStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 6; ++i) {
        auto *panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | (i < 2 ? QFrame::Raised : QFrame::Sunken));
        panel->setContentsMargins(4, 0, 4, 0);
        if (i < 2)
            StatusBar1->addWidget(panel);
        else
            StatusBar1->addPermanentWidget(panel);
        m_panels.append(panel);
    }
    m_panels[2]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("CAPS")) + 12);
    m_panels[3]->setMinimumWidth(m_panels[2]->minimumWidth());
    refreshLockPanels();
    m_panels[5]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *clock = new QTimer(this);
    auto tick = [this] {
        const QDateTime now = Clock::now();
        m_panels[4]->setText(QLocale(QLocale::English).toString(now.date(), QStringLiteral("dd-MMM-yyyy")));
        m_panels[5]->setText(QLocale(QLocale::English).toString(now.time(), QStringLiteral("hh:mm AP")));
    };
    connect(clock, &QTimer::timeout, this, tick);
    clock->start(15000);
    tick();
}

void frmMainform::refreshForLogin()
{
    const LoginState &s = loginState();
    m_panels[0]->setText(panelText(QStringLiteral("Licensed To :- ") + s.gCompanyName, 13));
    m_panels[1]->setText(panelText(QStringLiteral("User Name :- ") + s.gUserName, 8));
    if (QAction *designer = m_items.value(QStringLiteral("mnuReportModification")))
        designer->setVisible(s.gIsAdmin);
    // The Tally settings are read by their own screen when it opens.
}

void frmMainform::showAfterLogin()
{
    frmMainform *form = theMainForm();
    const bool first = !form;
    if (first) {
        form = new frmMainform;
        form->setAttribute(Qt::WA_DeleteOnClose);
        theMainForm() = form;
    }
    form->refreshForLogin();
    form->applyRights();
    if (first) {
        // The whole screen, so that every toolbar button shows; also without a window manager
        // that would carry out the maximizing.
        if (QScreen *screen = form->screen())
            form->setGeometry(screen->availableGeometry());
        form->showMaximized();
    } else {
        form->show();
    }
    // Without a window manager nobody hands the keyboard on when the login and splash close: the
    // main window takes it, or no key would reach the program.
    form->raise();
    form->activateWindow();
}

QList<frmMainform::GovernedItem> frmMainform::governedMenuItems()
{
    QList<GovernedItem> items;
    for (const MenuEntry &e : menuTable)
        if (e.helpContext == Governed && qstrcmp(e.caption, "-") != 0)
            items.append({QLatin1String(e.name), QString::fromUtf8(e.caption)});
    return items;
}

void frmMainform::applyRights()
{
    if (loginState().gIsAdmin) {
        for (QAction *a : std::as_const(m_items))
            a->setEnabled(true);
        for (QAction *b : std::as_const(m_buttons))
            b->setEnabled(true);
        return;
    }
    ApplyUserRights();
}

void frmMainform::ApplyUserRights()
{
    QSet<QString> granted;
    const auto rights = withData([](QSqlDatabase db) { return grantedMenuNames(loginState().gUserId, db); },
                                 AfterData::LeaveOpen);
    if (rights)
        granted = rights.value();
    else
        showMessage(rights.message(), QMessageBox::Ok, MessageIcon::Critical);
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        if (it.value()->property(HelpContextProperty).toInt() == Governed)
            it.value()->setEnabled(granted.contains(it.key()));
    for (auto it = m_buttonCopies.cbegin(); it != m_buttonCopies.cend(); ++it) {
        if (it.key() == 1)
            continue;
        m_buttons.value(it.key())->setEnabled(m_items.value(it.value())->isEnabled());
    }
    CloseDataConnection();
}

void frmMainform::runCommand(const QString &name, bool fromToolbar)
{
    QAction *item = m_items.value(name);
    if (!item)
        return;
    const QString command = item->property("command").toString();
    const QVariant argument = item->property("argument");
    // The menu's "modal:" or "modeless:" is what the item expects; the screen's own table decides,
    // and the main window test holds the two together. A screen not built yet is named by its
    // menu caption.
    const QString caption = item->iconText();
    if (command.startsWith(QLatin1String("modeless:")) || command.startsWith(QLatin1String("modal:"))) {
        const QString form = command.mid(command.indexOf(QLatin1Char(':')) + 1);
        // One window per screen: choosing it again brings the open one forward.
        if (screenShowMode(form).value_or(ShowMode::Modeless) == ShowMode::Modal || !activateOpenScreen(form))
            openScreen(form, this, argument, caption);
    } else if (command.startsWith(QLatin1String("action:"))) {
        runAction(command.mid(7), this);
    } else if (command == QLatin1String("login")) {
        // The next user meets the main window alone: this user's screens close first, asking about
        // unsaved work as Exit does. A screen that keeps its work keeps this user logged in.
        if (!closeEveryScreen())
            return;
        frmLogin login(true, this);
        if (FillCompanyList(&login))
            showModal(&login);
    } else if (command == QLatin1String("exit")) {
        shutdown();
    } else if (command == QLatin1String("changedate")) {
        if (fromToolbar) {
            if (!activateOpenScreen(QStringLiteral("frmChangeDate"))) {
                auto *window = new frmChangeDate;
                window->setAttribute(Qt::WA_DeleteOnClose);
                showInFrame(window);
            }
        } else {
            frmChangeDate window(this);
            showModal(&window);
        }
    } else if (command == QLatin1String("backup")) {
        mnuTorvikBackup();
    } else if (command == QLatin1String("compact")) {
        CloseDataConnection();
        CloseReportConnection();
        if (isActionAvailable(QStringLiteral("mnuCompactRepair"))) {
            runAction(QStringLiteral("mnuCompactRepair"), this);
        } else {
            const Result<> o = CompactAndRepairDatabase(dataDatabaseOf(loginState()));
            if (!o)
                showMessage(o.message(), QMessageBox::Ok, MessageIcon::Critical);
        }
    } else if (command == QLatin1String("interface")) {
        const QString path =
            pathIn(pathIn(programFolder(), QStringLiteral("Integration")), QStringLiteral("Integration.Exe"));
        if (!startProgram(path))
            showMessage(QStringLiteral("The program %1 could not be started.").arg(path), QMessageBox::Ok,
                        MessageIcon::Information);
    } else if (command == QLatin1String("about")) {
        frmAbout about(this);
        showModal(&about);
    } else if (command == QLatin1String("help")) {
        openHelpTopic(0);
    }
}

void frmMainform::mnuTorvikBackup()
{
    runAction(QStringLiteral("mnuTorvikBackup"), this);
}

bool frmMainform::closeEveryScreen()
{
    QList<QPointer<AgreedClose>> agreed;
    QList<QWidget *> screens;
    for (QMdiSubWindow *frame : m_mdi->subWindowList())
        if (frame->widget()) // an empty frame has nothing to keep
            screens << frame->widget();
    // Windows of their own that the main window owns (reports shown without waiting).
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : findChildren<QWidget *>())
        if (w->isWindow() && w->isVisible() && !w->isModal() && !qobject_cast<QMenu *>(w)) {
            screens << w;
            windows << w;
        }
    for (QWidget *screen : std::as_const(screens)) {
        QCloseEvent ask;
        QCoreApplication::sendEvent(screen, &ask);
        if (!ask.isAccepted()) {
            for (const QPointer<AgreedClose> &a : agreed)
                delete a.data();
            return false;
        }
        agreed.append(new AgreedClose(screen));
    }
    m_mdi->closeAllSubWindows();
    for (const QPointer<QWidget> &w : std::as_const(windows))
        if (w)
            w->close();
    for (const QPointer<AgreedClose> &a : agreed)
        delete a.data(); // a screen still open asks again next time
    return m_mdi->subWindowList().isEmpty();
}

void frmMainform::shutdown()
{
    if (m_closing)
        return;
    // A screen that refuses to close (unsaved work, the user said No) keeps the program running.
    if (!closeEveryScreen())
        return;
    m_closing = true;
    CloseConnectionsAtExit();
    close();
    endProgram(0);
}

void frmMainform::closeEvent(QCloseEvent *event)
{
    // Every way out (window close, menu Exit, toolbar Exit) ends in the same orderly close.
    if (!closeEveryScreen()) {
        event->ignore();
        return;
    }
    CloseConnectionsAtExit();
    event->accept();
    if (!m_closing) {
        m_closing = true;
        endProgram(0);
    }
}

} // namespace orvane
