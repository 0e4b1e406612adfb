// The test-wise document list: a tree of the catalogue's tests and, for the test clicked, its
// documents of the working period, to open, print or preview, and to drop a Word report so that
// it is built afresh.
#pragma once

#include "WordReportEngine.h"
#include "WordReportSteps.h"

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvane {

class DocumentGridModel;

class frmMaintainDocuments : public QWidget
{
    Q_OBJECT
public:
    explicit frmMaintainDocuments(QWidget *parent = nullptr);
    ~frmMaintainDocuments() override;

    // The tree: five roots, every test of the catalogue under its type's root, by name.
    void FillTestNodes();
    // The grid: the test's documents of the working period, newest first.
    void FillGridWithDocuments(qint32 lTestCatid);

    // Grid columns (0-based).
    enum Column { DocId, TestId, Type, PrintFormat, LabNo, PatientName, DoctorName, Date, TestNo };

    qint32 currentTestId() const { return m_testId; }
    const QString &currentTypeLetter() const { return m_typeLetter; }
    // The print format of the test last clicked; kept across openings of the screen.
    static QString &currentPrintFormat();
    DocumentGridModel *documents() const { return m_model; }
    WordReportEngine &wordEngine() { return m_engine; }

    QTreeWidget *tvwDocuments = nullptr;
    QTableView *grdTestList = nullptr;
    QLineEdit *txtSearch = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdReport = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdDelete = nullptr;
    QLabel *lblPrinting2 = nullptr;
    QProgressBar *prgBar = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblName = nullptr;

    void tvwDocuments_NodeClick(QTreeWidgetItem *node);
    void cmdEdit_Click();
    void cmdPrint_Click();
    void cmdReport_Click();
    void cmdRefresh_Click();
    void cmdExit_Click();
    void grdTestList_KeyDown(int keyCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void printOrPreview(bool preview);

    DocumentGridModel *m_model = nullptr;
    WordReportEngine m_engine;
    WordReportSteps m_steps;
    qint32 m_testId = 0;
    QString m_typeLetter;
};

} // namespace orvane
