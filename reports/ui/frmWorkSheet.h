// The work sheet: the bench sheet of the ticked pathology tests of a period, with a blank to
// write each result on.
#pragma once

#include "RegisterFrame.h"

#include <optional>

class QGroupBox;
class QLineEdit;

namespace orvane {

struct LabNumberRange;

class frmWorkSheet : public RegisterFrame
{
    Q_OBJECT
public:
    explicit frmWorkSheet(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QPushButton *cmdGo = nullptr;
    QLineEdit *txtQs = nullptr;
    QListWidget *lstTests = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QGroupBox *fraLabNo = nullptr;
    QLineEdit *txtStartno = nullptr;
    QLineEdit *txtEndLabno = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Refills the test list for the period and the search text.
    void FillPeriodTests() { FillList(); }

protected:
    Result<TickEntries> listRows(const QSqlDatabase &db) const override;
    void fillClicked() override;
    void printClicked() override;
};

} // namespace orvane
