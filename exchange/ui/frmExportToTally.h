// The bill export to the accounting program: the bills of a category and period, ticked ones
// written as Receipt vouchers into Bills.xml, the ledger masters into Master.Xml.
#pragma once

#include "exchange/TallyFiles.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace orvane {

class frmExportToTally : public QDialog
{
    Q_OBJECT
public:
    explicit frmExportToTally(QWidget *parent = nullptr);

    // The grid's columns (0-based here; the screen numbers them 1 to 7).
    enum Column {
        ColSelect,
        ColBillNo,
        ColBillDate,
        ColPatientName,
        ColBillAmount,
        ColTallyDate,
        ColBillDetId
    };

    // The caption of the export's messages.
    static QString messageTitle();

    // Writes Bills.xml at `path` with the ticked bills; false after a failure, which `reason` tells.
    bool xmlBills(const QString &path, QString *reason = nullptr);

    void cmdGetData_Click();
    void chkSelectAll_Click();
    void cmdExport_Click();
    void cmdMaster_Click();
    void cmdExit_Click();

    // The category of the first set option, in the order of the options.
    TallyCategory chosenCategory() const;

    QRadioButton *optXray = nullptr;
    QRadioButton *optSonography = nullptr;
    QRadioButton *optHisto = nullptr;
    QRadioButton *optPath = nullptr;
    QRadioButton *optallinone = nullptr;
    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QTableWidget *grdBills = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QPushButton *cmdGetData = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdMaster = nullptr;
    QPushButton *cmdExit = nullptr;
    QGroupBox *fraPrg = nullptr;
    QProgressBar *prgBar = nullptr;
    QLabel *lblScreen = nullptr;

private:
    bool xmlMaster(const QString &path, QString *reason);
    void emptyGrid();
    // The XML folder of the settings; empty after telling that the settings are missing.
    QString xmlFolder();
    void tellOutcome(bool written, const QString &path, const QString &reason);

    QList<TallyBill> m_bills; // what each grid row shows, by row
};

} // namespace orvane
