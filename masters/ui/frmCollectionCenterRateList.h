// The rate list of one centre: the whole catalogue with the centre's rates and referral fees.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace orvane {

class frmCollectionCenterRateList : public QDialog
{
    Q_OBJECT
public:
    // Grid columns (0-based): the hidden item key, type caption, name, rate, referral fee.
    enum Column { KeyColumn, TypeColumn, NameColumn, RateColumn, FeeColumn };

    explicit frmCollectionCenterRateList(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cboCollectionCenter = nullptr;
    QTableWidget *grdTestList = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdSaveAs = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *CmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Fills the grid for the centre of that combo entry.
    void cboCollectionCenter_Click(int index);
    void cmdSave_Click();
    void cmdSaveAs_Click();
    void cmdDelete_Click();
    void CmdPrint_Click();
    void cmdCancel_Click() { reject(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillCenters();
    // The chosen centre's key, 0 when none is chosen.
    qint32 chosenCenter() const;
};

} // namespace orvane
