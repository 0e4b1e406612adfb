// The dashboard: a day's or a period's figures, the centre and doctor grids, two charts and the
// doctors' pending balances with the patients behind them.
#pragma once

#include "reports/DashboardStore.h"

#include <QPointer>
#include <QWidget>

class QChartView;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace orvane {

class FrmDashBoard : public QWidget
{
    Q_OBJECT
public:
    explicit FrmDashBoard(QWidget *parent = nullptr);
    QSize sizeHint() const override;

    QRadioButton *OptDaywise = nullptr;
    QRadioButton *OptPeriodically = nullptr;
    QLabel *LblstartDate = nullptr;
    QDateEdit *dtStartDate = nullptr;
    QLabel *LblEndDate = nullptr;
    QDateEdit *dtEndDate = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    QLabel *LblTotalPatient = nullptr;
    QLabel *LblTestCount = nullptr;
    QTableWidget *FgridTestCount = nullptr;

    QLabel *LblTotalTestRate = nullptr;
    QLabel *LblTotalAmtRec = nullptr;
    QLabel *LblEmergencyCharge = nullptr;
    QLabel *LblTotalDiscount = nullptr;
    QLabel *LblTotalBalanceAmt = nullptr;
    QLabel *LblExcessAmt = nullptr;
    QLabel *LblNotRefundAmt = nullptr;
    QLabel *LblRefundAmt = nullptr;
    QLabel *LblPendingBalance = nullptr;
    QLabel *LblPathTestAmt = nullptr;
    QLabel *LblSonoAmt = nullptr;
    QLabel *LblXraysAmt = nullptr;
    QLabel *lblHistoAmount = nullptr;

    QTableWidget *FGridCollectionCenter = nullptr;
    QLabel *LblTestCost = nullptr;
    QLabel *LblDCAmtRec = nullptr;
    QTableWidget *FGridDoctorTest = nullptr;

    QChartView *TestwiseGraph = nullptr;
    QGroupBox *FrmPatientGraph = nullptr;
    QChartView *PatientwiseGraph = nullptr;

    QGroupBox *FramePendingDetails = nullptr;
    QTableWidget *FGridPend_Bal = nullptr;
    QFrame *FramePatientDetails = nullptr;
    QTableWidget *FGridPatientDetails = nullptr;
    QPushButton *LvClose = nullptr;

    ChartTable ChartValues;
    bool SortDescending = false;
    // Only its parity matters; wrapping keeps it (the range is even).
    quint16 HeaderClicks = 0;

    void Form_Load();
    // Asked for again from the menu while open: the figures of the moment, as on opening.
    Q_INVOKABLE void openedAgain();
    void cmdOK_Click();
    void cmdExit_Click();
    void OptDaywise_Click();
    void OptPeriodically_Click();
    // Grid rows as the grids number them: 0 the heading row, 1.. the rows; columns from 1.
    void FGridPend_Bal_Click(int row, int col);
    void FGridPend_Bal_DblClick(int row);
    void FGridDoctorTest_DblClick(int row);
    void LvClose_Click();

    void SetChartLabels();
    void FillPendingBalances();
    void ShowBalanceDetails(int row, const QString &source, QTableWidget *grid);

    // The drill-down's sizes in twips, as last placed.
    int detailsGridTwips() const { return m_gridTwips; }
    int detailsPanelTwips() const { return m_panelTwips; }
    int closeTopTwips() const { return m_closeTopTwips; }

private:
    void showFigures(const DashboardFigures &f);
    void emptyGrids();
    int pixels(int twips) const;
    void placeDetails();
    // Enter on a row of a doctor grid: its double click, then the focus in the details.
    void openDetailsByKey(QTableWidget *grid, int row);

    int m_gridTwips = 900;
    int m_panelTwips = 0;
    int m_closeTopTwips = 0;
    // The grid the details were opened from by key, which gets the focus back on Close.
    QPointer<QTableWidget> m_detailsFrom;
};

} // namespace orvane
