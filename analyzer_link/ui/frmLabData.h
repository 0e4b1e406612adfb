// The pending data screen: waiting analyzer results of SETTINGS.mdb, written into documents or deleted.
#pragma once

#include "analyzer_link/PendingDataStore.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace orvane::hemalink {

inline constexpr const char *SettingsConnectionName = "gSettingsConnection";

class frmLabData : public QDialog
{
    Q_OBJECT
public:
    explicit frmLabData(const QString &programFolder, QWidget *parent = nullptr);
    ~frmLabData() override;

    void cmdUploadUpdatedData_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();

    QTabWidget *SSTab1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cbocompany = nullptr;
    QLabel *lblpath = nullptr;
    QDateEdit *dtpFromDate = nullptr;
    QDateEdit *dtpToDate = nullptr;
    QPushButton *cmdUploadUpdatedData = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QTableWidget *fpPendingData = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *lblStatus = nullptr; // what the settings database said when it did not open

private:
    void FillCompanyCombo();
    void companyChosen();
    QList<PendingRow> tickedRows() const;
    bool settingsOpen() const;

    QList<PendingRow> m_rows; // the rows of the grid, in its order
};

} // namespace orvane::hemalink
