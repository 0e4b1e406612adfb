// The company list window: the program's main window.
#pragma once

#include "company_setup/CompanyStore.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class frmCompany;
namespace orvane {
class frmSelect;
}

class frmCompanyList : public QWidget
{
    Q_OBJECT
public:
    explicit frmCompanyList(QSqlDatabase db, QWidget *parent = nullptr);
    ~frmCompanyList() override;

    // Refills the grid from the table; false (after a message) when it could not be read.
    bool LoadCompanylist();

    QLabel *Label1 = nullptr;
    QTableWidget *grdCompanyList = nullptr; // column 1 the id (never seen), column 2 the name
    QLabel *Label2 = nullptr;
    QLineEdit *txtQs = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdExit = nullptr;

    // The program's one folder picker, so its last folder stays from one use to the next.
    orvane::frmSelect *folderPicker() const { return m_picker; }

public slots:
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdExit_Click();
    void txtQs_Change();

protected:
    void showEvent(QShowEvent *event) override;

private:
    int activeRow() const;
    void selectRow(int row);
    void showRecordWindow(frmCompany &window);

    QSqlDatabase m_db;
    CompanyStore m_store;
    orvane::frmSelect *m_picker = nullptr;
};
