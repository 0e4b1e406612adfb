// The rights screen: which governed menu items each ordinary user may use.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvane {

class frmUserRights : public QDialog
{
    Q_OBJECT
public:
    explicit frmUserRights(QWidget *parent = nullptr);

    // The tree of users who are not administrators, under the root "List Of Users".
    void FillUser();
    // One row per governed menu item of the main window, unticked.
    void FillMenus();
    // Ticks the items the user of that id holds.
    void RefreshGrid(qint32 id);

    // The user whose rights are shown; 0 before a user is chosen.
    qint32 chosenUserId() const { return m_userId; }

    QTreeWidget *tvwDocuments = nullptr;
    QTableWidget *grdMenus = nullptr; // tick, menu name, control name
    QLabel *Label1 = nullptr;
    QLineEdit *txtSearch = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdExit = nullptr;

    void tvwDocuments_NodeClick(QTreeWidgetItem *node);
    void txtSearch_Change();
    void cmdOk_Click();
    void cmdExit_Click();

private:
    qint32 m_userId = 0;
};

} // namespace orvane
