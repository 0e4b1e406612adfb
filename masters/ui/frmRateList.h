// The rate-list report screen: the chosen kinds of items at the laboratory's or one centre's rates.
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace orvane {

class frmRateList : public QDialog
{
    Q_OBJECT
public:
    explicit frmRateList(QWidget *parent = nullptr);

    QGroupBox *Frame1 = nullptr;
    QCheckBox *chkPath = nullptr;
    QCheckBox *chkXray = nullptr;
    QCheckBox *chkSono = nullptr;
    QCheckBox *chkHisto = nullptr;
    QCheckBox *ChkProfile = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cboCollectionCenter = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;

    // The type letters of the ticked boxes, in the order P, X, S, H, R.
    QStringList kindList() const;

    void cmdPrint_Click();
    void cmdExit_Click() { reject(); }

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace orvane
