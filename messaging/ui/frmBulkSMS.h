// Bulk SMS: the patients sampled in a period with their "report is ready" message, sent to the
// ticked ones with one summary; and the print of the result reports ticked in grdTests.
#pragma once

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

namespace orvane {

class BulkSmsListModel;

class frmBulkSMS : public QDialog
{
    Q_OBJECT
public:
    explicit frmBulkSMS(QWidget *parent = nullptr);

    // grdTests' columns, numbered as its readers take them (column 0 is the row's number).
    enum TestColumn {
        DocumentId = 1,
        PrintFormat = 2,
        Tick = 3,
        TestName = 4,
        LabNo = 5,
        PatientName = 6,
        Date = 7,
        PatientId = 8,
        TestColumnCount = 9
    };

    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QPushButton *Command1 = nullptr;
    QTableView *SSGrid = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QCheckBox *Check1 = nullptr; // hidden, no effect
    QPushButton *cmdSendSMS = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *cmdPrint = nullptr;  // hidden
    QTableWidget *grdTests = nullptr; // hidden
    QPushButton *cmdCancel = nullptr;

    BulkSmsListModel *model() const { return m_model; }

    void LoadSmsList(const QDate &start, const QDate &end);
    void Command1_Click();
    void chkSelectAll_Click();
    void dtpenddate_Change();
    void cmdSendSMS_Click();
    void cmdPrint_Click();
    void cmdCancel_Click();

private:
    BulkSmsListModel *m_model = nullptr;
};

} // namespace orvane
