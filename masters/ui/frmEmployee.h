// The edit screen of one employee: name, personal details and address.
#pragma once

#include "core/ui/MasterEdit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace orvane {

class frmEmployee : public MasterEdit
{
    Q_OBJECT
public:
    explicit frmEmployee(QWidget *parent = nullptr);

    // Loads that employee and turns to edit mode; an employee that is gone is reported.
    Result<> FetchEmployee(qint32 id) { return fetch(id); }
    // Writes the screen to EMPLOYEE, adding or editing by AddEditFlag.
    Result<> SaveEmployee() { return save(); }

    QLabel *Label1 = nullptr; // the heading
    QLineEdit *txtEmployeeName = nullptr;
    QTabWidget *tab1 = nullptr;
    QLineEdit *txtDob = nullptr;
    QLineEdit *txtDoj = nullptr;
    QComboBox *cboMaritalStatus = nullptr;
    QComboBox *cboGender = nullptr;
    QLineEdit *txtQualification = nullptr;
    QLineEdit *txtSalary = nullptr;
    QCheckBox *chkSalaryMode = nullptr;
    QLineEdit *txtAddress1 = nullptr;
    QLineEdit *txtAddress2 = nullptr;
    QLineEdit *txtCity = nullptr;
    QLineEdit *txtState = nullptr;
    QLineEdit *txtRegion = nullptr;
    QLineEdit *txtCountry = nullptr;
    QLineEdit *txtPincode = nullptr;
    QLineEdit *txtTelNo = nullptr;
    QLineEdit *txtMobileNo = nullptr;
    QLineEdit *txtEmail = nullptr;

protected:
    std::optional<InputRefusal> checkInput() override;
    Result<> loadRecord(QSqlDatabase db, qint32 key) override;
    Result<qint32> writeRecord(QSqlDatabase db, bool adding, qint32 key) override;

private:
    QList<QPair<QString, QLineEdit *>> m_boxes;
};

} // namespace orvane
