// The reference charges registers: the ticked doctors' referred patients of a period with their
// charges and referral fees, by doctor, by test or by both, in detail or summed.
#pragma once

#include "RegisterFrame.h"

namespace orvane {

class frmDoctorWise : public RegisterFrame
{
    Q_OBJECT
public:
    explicit frmDoctorWise(QWidget *parent = nullptr);
    // The menus' factory: the report mode from the menu item's argument.
    static QWidget *make(QWidget *parent, const QVariant &argument);

    // 1 by doctor, 2 by test, 3 (or any other value) by doctor and test; sets the label and help.
    qint16 lTestType() const { return m_testType; }
    void setTestType(qint16 mode);

    QLabel *Label1 = nullptr;
    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QPushButton *cmdGo = nullptr;
    QListWidget *lstDoctors = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QCheckBox *chkSummary = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The layout of the mode and the Summary box.
    QString reportFile() const;

protected:
    Result<TickEntries> listRows(const QSqlDatabase &db) const override;
    void printClicked() override;

private:
    qint16 m_testType = 0;
};

} // namespace orvane
