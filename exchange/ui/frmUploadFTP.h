// The upload screen: a period's documents listed by centre, the ticked ones written to files and
// sent into one folder per centre on the FTP server.
#pragma once

#include "exchange/UploadRun.h"

#include <QComboBox>
#include <QDialog>

#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTreeWidget;

namespace orvane {

class DocumentGridModel;

// The centre box refills itself each time its list drops down.
class CentreComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void dropDown();
};

class frmUploadFTP : public QDialog
{
    Q_OBJECT
public:
    explicit frmUploadFTP(QWidget *parent = nullptr);
    ~frmUploadFTP() override;

    // Grid columns, from 0 (the stored columns 1 to 13).
    enum Column {
        DocId,
        PrintFormat,
        Tick,
        TestName,
        LabNo,
        PatientName,
        Date,
        PatientId,
        Email,
        TestType,
        Email1,
        CentreName,
        Type,
        ColumnCount
    };

    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    CentreComboBox *Combo1 = nullptr;
    QPushButton *Command1 = nullptr;
    QTableView *grdTests = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;
    QProgressBar *prgbar1 = nullptr;
    QLineEdit *TxtTotalBytesQueued = nullptr;
    QLineEdit *Text1 = nullptr;
    QTreeWidget *ListView3 = nullptr;

    void Combo1_DropDown();
    void Command1_Click();
    void chkSelectAll_Click();
    void cmdPrint_Click();
    bool running() const { return m_running; }
    DocumentGridModel *model() const { return m_model; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FillUploadGrid(const QDate &from, const QDate &to);
    void dtpenddate_Change();
    void showQueue();
    void setRunning(bool running);

    QList<UploadRow> m_rows;
    DocumentGridModel *m_model = nullptr;
    FtpAccount m_account;
    ftp::cFTP m_ftp;
    std::unique_ptr<UploadRun> m_run;
    bool m_running = false;
};

} // namespace orvane
