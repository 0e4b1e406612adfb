// The patient-wise document list: the patients of the working period in a tree and, for the
// patient clicked, the documents, to open, print, preview, print all or print ticked ones together.
#pragma once

#include "WordReportEngine.h"
#include "WordReportSteps.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTreeWidgetItem;

namespace orvane {

class DocumentGridModel;
class PatientTree;

class frmPatientSelection : public QWidget
{
    Q_OBJECT
public:
    explicit frmPatientSelection(QWidget *parent = nullptr);
    ~frmPatientSelection() override;

    // The patient tree of the working period, by name, or by lab number (patient id).
    void FillTestNode(bool SortByLabNo = false);
    // The grid: the patient's documents of the working period; Patientid stays as it is.
    void FillGridWithDocument(qint32 lPatientId);

    // Grid columns (0-based); Tick is the tick box.
    enum Column { DocId, TestId, Type, PrintFormat, Tick, LabNo, TestName, DoctorName, Date };

    qint32 Patientid = 0;
    DocumentGridModel *documents() const { return m_model; }
    WordReportEngine &wordEngine() { return m_engine; }
    // The text shown when ticked radiology, sonography or histopathology rows are left out.
    static QString wordRowsLeftOut();

    QLabel *Label1 = nullptr;
    PatientTree *tvwDocument = nullptr;
    QCheckBox *chkSort = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtSearch = nullptr;
    QTableView *grdTestList = nullptr;
    QProgressBar *prgBar = nullptr;
    QLabel *lblPrinting = nullptr;
    QLabel *lblPrinting2 = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdReport = nullptr;
    QPushButton *cmdPrintAll = nullptr;
    QPushButton *cmdPrintTogether = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdExit = nullptr;

    void tvwDocument_NodeClick(QTreeWidgetItem *node);
    void chkSort_Click();
    void cmdEdit_Click();
    void cmdPrint_Click();
    void cmdReport_Click();
    void cmdPrintAll_Click();
    void cmdPrintTogether_Click();
    void cmdRefresh_Click();
    void cmdExit_Click();
    void grdTestList_KeyDown(int keyCode);
    void Form_Activate();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void printOrPreview(bool preview);
    void setCommandsEnabled(bool enabled);

    DocumentGridModel *m_model = nullptr;
    WordReportEngine m_engine;
    WordReportSteps m_steps;
    bool m_running = false;
};

} // namespace orvane
