// The web list: a period's result documents for all centres or one, with ticks; it only lists.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTableView;

namespace orvane {

class DocumentGridModel;

class frmwebtransfer : public QDialog
{
    Q_OBJECT
public:
    explicit frmwebtransfer(QWidget *parent = nullptr);

    enum Column { Tick, Date, PatientName, TestName, LabNo, CentreName, PatientId, ColumnCount };

    QComboBox *cboCollectionCenter = nullptr;
    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QPushButton *Command1 = nullptr;
    QTableView *grdTests = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QPushButton *cmdCancel = nullptr;

    void FillTransferGrid(const QDate &startDate, const QDate &endDate);
    void chkSelectAll_Click();
    DocumentGridModel *model() const { return m_model; }

private:
    void Form_Load();
    void dtpenddate_Change();

    DocumentGridModel *m_model = nullptr;
};

} // namespace orvane
