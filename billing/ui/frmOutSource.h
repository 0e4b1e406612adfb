// The register of tests sent to outside laboratories: the tests of a date range, narrowed to one
// laboratory, assigned by choosing the laboratory in a row (saved at once), and exported.
#pragma once

#include "billing/OutSourceStore.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orvane {

class frmOutSource : public QDialog
{
    Q_OBJECT
public:
    explicit frmOutSource(QWidget *parent = nullptr);

    // Grid columns (0-based here; the register names them 1 to 9).
    enum Column {
        ColPatientId,
        ColLabNo,
        ColDate,
        ColName,
        ColTestId,
        ColTestName,
        ColLabId,
        ColLab,
        ColRate
    };

    // Fills the grid for the pickers' dates; 0 lists every test, another id those of that laboratory.
    void LoadPatientlist(qint32 centerId);

    // The drop-down of a row's laboratory closed on the entry of that laboratory id.
    void grdPatientList_ComboCloseUp(int row, qint32 labId);
    void cboCollectionCenter_Click();
    void cmdPrint_Click();
    void cmdRefresh_Click();
    void cmdExit_Click();
    void txtQs_Change();

    // The outside laboratories the row drop-downs offer, by name.
    const QList<OutsideLab> &outsideLabs() const { return m_labs; }
    QString lastExport() const { return m_lastExport; }

    QComboBox *cboCollectionCenter = nullptr;
    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QTableWidget *grdPatientList = nullptr;
    QLineEdit *txtQs = nullptr;
    QLabel *lblNote = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    void openList();
    void FillOutsideLabColumn();
    bool SaveOutsideTest(int row);

    QList<OutsideLab> m_labs;
    QString m_lastExport;
};

} // namespace orvane
