// The bill list: the category bills of the working period on five tabs, with the year's totals,
// sorting, quick search, Select All, printing, deletion and the spreadsheet export.
#pragma once

#include "billing/BillListStore.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace orvane {

class frmPatientBillLIst : public QDialog
{
    Q_OBJECT
public:
    explicit frmPatientBillLIst(QWidget *parent = nullptr);

    // Grid columns (0-based here; the list names them 1 to 9).
    enum Column {
        ColPatientId,
        ColSelect,
        ColName,
        ColBillNo,
        ColBillDate,
        ColAmount,
        ColPaid,
        ColBalance,
        ColKey
    };

    void LoadPatientlist(qint16 sortMode = 0);
    void LoadPatientlistX(qint16 sortMode = 0);
    void LoadPatientlistS(qint16 sortMode = 0);
    void LoadPatientlistA(qint16 sortMode = 0);
    void LoadPatientlistH(qint16 sortMode = 0);
    void Sub_PrintBillList();
    void Sub_PrintBillListX();
    void Sub_PrintBillListS();
    void Sub_PrintBillListA();
    void Sub_PrintBillListH();

    void cmdPrint_Click();
    void cmdDelete_Click();
    void LaVolpeButton1_Click();
    void cmdRefresh_Click();
    void cmdExit_Click();
    void chkSelectAll_Click();
    void lstCP1_Click();

    // The grid, search box and total label of a tab (0 to 4).
    QTableWidget *gridOf(int tab) const { return m_grids.value(tab); }
    QLineEdit *searchOf(int tab) const { return m_searches.value(tab); }
    QLabel *totalOf(int tab) const { return m_totals.value(tab); }
    // The ticked lines of a tab.
    QList<TickedBill> tickedBills(int tab) const;
    // The file the last export wrote.
    QString lastExport() const { return m_lastExport; }

    QLabel *lblHeading = nullptr;
    QTabWidget *lstCP1 = nullptr;
    QTableWidget *grdPatientList = nullptr;
    QTableWidget *grdPatientListX = nullptr;
    QTableWidget *grdPatientListS = nullptr;
    QTableWidget *grdPatientListA = nullptr;
    QTableWidget *grdPatientListH = nullptr;
    QLineEdit *txtQs = nullptr;
    QLineEdit *txtQsX = nullptr;
    QLineEdit *txtQsS = nullptr;
    QLineEdit *txtQsA = nullptr;
    QLineEdit *txtQsH = nullptr;
    QLabel *lblPathology = nullptr;
    QLabel *lblXray = nullptr;
    QLabel *lblSono = nullptr;
    QLabel *lblAll = nullptr;
    QLabel *lblHisto = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *LaVolpeButton1 = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    void buildTab(int tab, const QString &caption, const QString &totalCaption);
    void loadTab(int tab, int sortMode);
    void ShowYearTotals();
    void searchTab(int tab);
    void selectAll(int tab, bool ticked);
    void PrintTickedBills(int tab);
    void exportTab(int tab);

    QList<QTableWidget *> m_grids;
    QList<QLineEdit *> m_searches;
    QList<QLabel *> m_totals;
    QString m_lastExport;
};

} // namespace orvane
