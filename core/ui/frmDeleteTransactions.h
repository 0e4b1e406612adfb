// The screen that deletes the patients of a period with all their transactions.
#pragma once

#include <QDialog>
#include <QList>

class QDateEdit;
class QGroupBox;
class QPushButton;
class QTableWidget;

namespace orvane {

class frmDeleteTransactions : public QDialog
{
    Q_OBJECT

public:
    // Grid columns: the tick box, PATIENT_id, PATIENT_Name.
    enum Column { TickColumn = 0, IdColumn = 1, NameColumn = 2 };

    explicit frmDeleteTransactions(QWidget *parent = nullptr);

    QDateEdit *dtpStartdate = nullptr;
    QDateEdit *dtpEndDate = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QGroupBox *fraPatients = nullptr;
    QTableWidget *grdPatients = nullptr;
    QPushButton *cmdSelectAll = nullptr;
    QPushButton *cmdUnselectAll = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdExit = nullptr;

    void Refresh();
    // The ids of the ticked rows, in grid order.
    QList<qint32> tickedPatientIds() const;

private:
    void cmdSelectAll_Click();
    void cmdUnselectAll_Click();
    void cmdDelete_Click();
    void setAllTicks(bool ticked);
};

} // namespace orvane
