// The quick registration window's "Radiology" page: the patients of the working period with X-ray,
// sonography or histopathology documents, the documents of the one clicked, and each document's
// Word report built when it is missing, then opened for editing, previewed or printed.
#pragma once

#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvane {

class WordReportEngine;
class frmQuickPatient;
enum class WordViewer;

class QuickRadiologyPage : public QWidget
{
    Q_OBJECT
public:
    // On the window, whose tabs Refresh selects and which Cancel closes (none: the page alone).
    explicit QuickRadiologyPage(frmQuickPatient *window = nullptr, QWidget *parent = nullptr);
    ~QuickRadiologyPage() override;

    // Puts the page on every quick window made from now on.
    static void registerOnQuickWindow();

    // Grid columns, counted from 1 as the page names them.
    enum Column { DocId = 1, TestId, Type, PrintFormat, Blank, LabNo, TestName, DoctorName, Date };

    // With any argument the tree is in lab-number mode, without one in name mode.
    void FillRadiologyTree(std::optional<bool> sortByLabNo = std::nullopt);
    void FillGridWithDocument(qint32 lPatientId);

    WordReportEngine &engine() { return *m_engine; }

    // Without the right to the menu's radiology reports the page lists the documents only: their
    // reports are not built, opened, printed, previewed or removed from here.
    void setReportsAllowed(bool allowed);
    bool reportsAllowed() const { return m_reportsAllowed; }

    QTreeWidget *tvwDocumentRadio = nullptr;
    QCheckBox *ChkRadioSort = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text1 = nullptr;
    QTableWidget *grdTestList2 = nullptr;
    QLabel *LblRadiology = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdReport = nullptr;
    QPushButton *CmdRadioSave = nullptr;
    QPushButton *CmdSave_SMS = nullptr;
    QPushButton *CmdRefreshRadio = nullptr;
    QPushButton *cmdFont = nullptr;
    QPushButton *CmdRadioCancel = nullptr;
    QProgressBar *prgBar = nullptr;
    QLabel *lblPrinting2 = nullptr;

    // The print format and report file of the document the last command took; emptied as each
    // command starts.
    QString strPrintFormat;
    QString strReportFile;

public slots:
    void cmdEdit_Click();
    void cmdPrint_Click();
    void cmdReport_Click();
    void CmdSave_SMS_Click();
    void CmdRefreshRadio_Click();
    void ChkRadioSort_Click();
    void CmdRadioCancel_Click();
    void tvwDocumentRadio_NodeClick(QTreeWidgetItem *node);
    // The Delete key on the grid: the report files of an X-ray, sonography or histopathology row.
    void deleteReportFiles();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString cell(int row, Column column) const;
    // Reads the active row into the state; false (with its message shown) when the document can
    // not be reported.
    bool takeActiveRow(qint32 &documentId);
    // Builds the report when it is missing and shows it; true when the viewer produced it.
    bool report(qint32 documentId, WordViewer viewer);
    void printOrPreview(WordViewer viewer);
    void fillTreeAsTicked();

    frmQuickPatient *m_window;
    std::unique_ptr<WordReportEngine> m_engine;
    bool m_reportsAllowed = true;
};

} // namespace orvane
