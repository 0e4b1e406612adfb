// The main window: the frame of every screen, with its menu, toolbar, status bar and rights.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;

namespace orvane {

class frmMainform : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMainform(QWidget *parent = nullptr);
    ~frmMainform() override;

    // The one main window, or nullptr before the first login.
    static frmMainform *instance();
    // After a successful login: create or refresh the main window, then apply the rights.
    static void showAfterLogin();

    // Every menu item by its control name, and the toolbar buttons by index 1..39.
    QAction *menuItem(const QString &name) const { return m_items.value(name); }
    QList<QAction *> menuItems() const { return m_items.values(); }
    QAction *toolbarButton(int index) const { return m_buttons.value(index); }
    QMdiArea *mdiArea() const { return m_mdi; }

    // The menu items that rights govern (help context id 0), in menu order.
    struct GovernedItem
    {
        QString name;    // control name, as USERRIGHTS stores it
        QString caption; // as the menu shows it, "&" included
    };
    static QList<GovernedItem> governedMenuItems();

    QStatusBar *StatusBar1 = nullptr;
    QToolBar *tlbMain = nullptr;

    // Enables every item for an administrator, else what USERRIGHTS grants.
    void applyRights();
    void ApplyUserRights();
    // The database backup (menu item and toolbar button 27).
    void mnuTorvikBackup();
    // The panels and the per-login items, refreshed at every login.
    void refreshForLogin();

    // Shows a modeless screen in the frame; closing the screen takes its frame away.
    void showInFrame(QWidget *screen);
    // Brings the open screen of that form forward, and has it run its openedAgain() where it has
    // one; false when none is open.
    bool activateOpenScreen(const QString &formName);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item;
    void buildMenu();
    void buildToolbar();
    void buildStatusBar();
    void runCommand(const QString &name, bool fromToolbar);
    void shutdown();
    // Every screen is asked first and only then do they close, so that one screen that keeps
    // its work leaves every screen open. True when none is left.
    bool closeEveryScreen();
    void refreshWindowMenu();
    void refreshWindowMenuLater();
    void refreshLockPanels();
    void giveKeyboardBackAfterMenu();

    QMdiArea *m_mdi = nullptr;
    QHash<QString, QAction *> m_items;
    QHash<int, QAction *> m_buttons;
    QHash<int, QString> m_buttonCopies; // toolbar index -> menu item whose availability it copies
    QList<QLabel *> m_panels;
    QMenu *m_windowMenu = nullptr;
    bool m_windowMenuPending = false;
    QTimer *m_lockRefresh = nullptr;
    bool m_closing = false;
    QHash<const QObject *, QPointer<QWidget>> m_lastFocus; // MDI frame -> its last focused control
};

} // namespace orvane
