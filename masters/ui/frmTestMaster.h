// The pathology test editor: master data and the ordered result fields of one test.
#pragma once

#include "masters/clsTest.h"

#include "core/ui/MasterEdit.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orvane {

class frmFieldType;

class frmTestMaster : public MasterEdit
{
    Q_OBJECT
public:
    explicit frmTestMaster(QWidget *parent = nullptr);

    clsTest objTest;
    QStringList Groups;

    // Loads a stored test into the window (edit mode); a failure is shown and returned.
    Result<> Fetch(qint32 testId) { return fetch(testId); }
    // Refills the field grid from objTest.Fields.
    void refillFields();

    QLineEdit *txtTestName = nullptr;
    QLineEdit *txtAlias = nullptr;
    QLineEdit *txtReportHeading = nullptr;
    QLineEdit *txtRate = nullptr;
    QLineEdit *txtTestCost = nullptr;
    QLineEdit *txtPercentage = nullptr;
    QLineEdit *txtLumsum = nullptr;
    QLineEdit *txtComments = nullptr;
    QCheckBox *chkActiveInactive = nullptr;
    QComboBox *cboTestType = nullptr;
    QComboBox *cboCategory = nullptr;
    QComboBox *cboPrintFormat = nullptr;
    QTableWidget *grdFields = nullptr;
    QPushButton *cmdAddField = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdUp = nullptr;
    QPushButton *cmdDown = nullptr;

    void cmdAddField_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    // Saves through clsTest::Submit; a refused or failed save keeps the window as it is.
    void cmdDone_Click();

    // The category letters in the order cboCategory lists them.
    static QString categoryLetters() { return QStringLiteral("HBCSIOTPEMY"); }

protected:
    void showEvent(QShowEvent *event) override;
    Result<> loadRecord(QSqlDatabase db, qint32 key) override;
    Result<qint32> writeRecord(QSqlDatabase db, bool adding, qint32 key) override;

private:
    void takeControls();
    void selectField(int row);
    // Names the formulas that name no field of the test; the save goes ahead.
    void warnAboutMissingFields();
};

} // namespace orvane
