// The field help: every field of every pathology test, to copy one into the field editor.
#pragma once

#include "masters/clsTest.h"

#include "platform/base/Result.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace orvane {

class frmFieldHelp : public QDialog
{
    Q_OBJECT
public:
    explicit frmFieldHelp(QWidget *parent = nullptr);

    // Reads the fields afresh and fills the grid; a failure is returned, not shown.
    Result<> Fetch();
    // The field chosen by Done, if any.
    const std::optional<clsField> &chosenField() const { return m_chosen; }

    clsTest objTest;

    QTableWidget *grdFields = nullptr;
    QLineEdit *txtQs = nullptr;
    QPushButton *cmdDone = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QRadioButton *optOrvaneData = nullptr;
    QRadioButton *optOtherData = nullptr;

    void cmdDone_Click();
    void cmdRefresh_Click();
    void txtQs_Change();

private:
    void fillGrid();
    std::optional<clsField> m_chosen;
};

// The four columns that both field grids show: name, type number, normal values, group.
void writeFieldRow(QTableWidget *grid, int row, const clsField &field);

} // namespace orvane
