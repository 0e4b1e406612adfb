// The patient-wise result screen: the patients of the working period on the left, every
// pathology result document of the chosen patient in one grid, one block of rows per document;
// the values are saved together, then the patient's reports printed, previewed or announced by SMS.
#pragma once

#include "platform/base/Result.h"
#include "result_entry/PatientWiseStore.h"

#include <QList>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace orvane {

class PatientTree;
class ResultGrid;
class clsAllTest;

class frmDocument_All : public QWidget
{
    Q_OBJECT
public:
    explicit frmDocument_All(QWidget *parent = nullptr);
    ~frmDocument_All() override;

    // The patient loaded last by a click in the tree; 0 until then.
    qint32 Patientid = 0;

    // Refills the tree, by lab number or by name.
    void FillTestNode(bool SortByLabNo = false);
    // Appends one block for a document: a blank row, then one row per field it holds.
    Result<> FetchTest(qint32 alTestid, qint32 lPatientId, qint32 lDocumentId);
    // Loads every pathology document of the patient into the grid as a tree click does. The
    // grid changes only when everything could be read; otherwise the reason is shown.
    bool loadPatient(qint32 patientId, const QString &nodeText);
    // Writes the values that differ from what is stored, in one transaction; a field the
    // document has no row for gets its row. A failure is shown and leaves the grid as it is;
    // true after the commit.
    bool SaveResultGrid();
    // The values a save would write, as they would be stored.
    QList<ChangedResult> changedResults() const;
    // A value entered and not saved (a formula that computes other than it stores is no reason
    // to ask).
    bool hasUnsavedChanges() const;
    // No rows, nothing changed.
    void emptyGrid();

    PatientTree *tvwDocument = nullptr;
    QLabel *Label2_0 = nullptr; // "Quick &Search"
    QLineEdit *txtSearch = nullptr;
    QCheckBox *chkSort = nullptr;
    QLabel *lblName = nullptr;
    QLabel *LblDoctor = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtcontact = nullptr;
    ResultGrid *grdFields = nullptr;
    QLabel *Label2_1 = nullptr; // the F11 / F12 hint
    QLabel *lblPrinting = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *LVButtonRefresh = nullptr;
    QPushButton *cmdSaveNext = nullptr;
    QPushButton *LaVolpeButton1 = nullptr;
    QPushButton *LVButtonSave_Preview = nullptr;
    QPushButton *cmdBioReport = nullptr;
    QPushButton *cmdSaveNew = nullptr;
    QCheckBox *Check1 = nullptr;

public slots:
    void cmdSave_Click();
    void cmdCancel_Click();
    void LVButtonRefresh_Click();
    void chkSort_Click();
    void cmdSaveNext_Click();
    void LaVolpeButton1_Click();
    void LVButtonSave_Preview_Click();
    void cmdBioReport_Click();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Run { Print, Preview, Plain };
    // The save, then the patient's reports of the working period; false when it stopped.
    bool reportRun(Run run);
    void tvwDocument_NodeClick(QTreeWidgetItem *node);
    void screenActivated();
    void activateGrid();
    void appendBlock(qint32 testId, qint32 documentId, const clsAllTest &data);

    bool m_filling = false;
};

} // namespace orvane
