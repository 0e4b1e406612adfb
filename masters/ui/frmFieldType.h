// The field editor: one result field of the test open in the test editor.
#pragma once

#include "core/EditMode.h"
#include "masters/clsTest.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace orvane {

class frmFieldType : public QDialog
{
    Q_OBJECT
public:
    // Works on the test editor's test and group list, which outlive the window.
    frmFieldType(clsTest *test, QStringList *groups, QWidget *parent = nullptr);

    clsField *mObjField = nullptr;         // the field Done changes in edit mode
    EditMode AddEditFlag = EditMode::None; // Add adds a new field, any other value edits mObjField
    qint16 Lineno = 0;                     // how many fields come before this one

    // Shows mObjField in the controls.
    void FetchField();
    // Fills the controls from a field (also from the field help's choice).
    void showField(const clsField &field);
    // Sets the type box and runs the type choice.
    void setFieldType(int position);

    QLabel *lblTitle = nullptr;
    QTabWidget *tlbField = nullptr;
    QLineEdit *txtFieldName = nullptr;
    QComboBox *cboFieldType = nullptr;
    QLineEdit *txtDescription = nullptr;
    QLineEdit *txtNormalValues = nullptr;
    QComboBox *cboGroupName = nullptr;
    QLineEdit *txtGroupNo = nullptr;
    QCheckBox *chkCompulsory = nullptr;
    QComboBox *cboFieldStyle = nullptr;
    QLineEdit *txtMaximum = nullptr;
    QLineEdit *txtMinimum = nullptr;
    QLineEdit *txtDefaultValue = nullptr;
    QLineEdit *txtUnit = nullptr;
    QLineEdit *txtAlias = nullptr;
    QPushButton *CmdBrowse = nullptr;
    QTableWidget *grdValues = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDelete = nullptr;
    QLineEdit *txtFormula = nullptr;
    QComboBox *cboFields = nullptr;
    QPushButton *cmdAddField = nullptr;
    QComboBox *cboOperator = nullptr;
    QPushButton *cmdAddOperator = nullptr;
    QPushButton *cmdDone = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cboFieldType_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdAddField_Click();
    void cmdAddOperator_Click();
    void CmdBrowse_Click();
    void cmdDone_Click();

private:
    void takeControls(clsField &field) const;
    void warnAboutFormula() const;
    // The fields of a cycle the new formula would close, as the refusal names them; empty when none.
    QString formulaCycle() const;

    clsTest *m_test;
    QStringList *m_groups;
};

} // namespace orvane
