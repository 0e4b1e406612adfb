// The report designer window: opens a layout of the report folder or starts a new one, edits it on the
// Design tab and shows it printed with sample rows on the Preview tab.
#pragma once

#include "platform/report/Report.h"

#include <QString>
#include <QWidget>

class QPushButton;
class QTabWidget;
class QFileDialog;

namespace orvane {

class ReportDesigner;
class ReportPreview;

class frmDesigner : public QWidget
{
    Q_OBJECT
public:
    explicit frmDesigner(QWidget *parent = nullptr);
    ~frmDesigner() override;

    // Shows the held layout in the designer and in the preview.
    void DisplayReport();

    // The file last opened or saved; empty until then.
    const QString &reportFile() const { return m_reportFile; }
    ReportDesigner *designer() const { return CRDesignerCtrl1; }
    // The report the preview shows (its layout as of the last refresh).
    const Report &previewReport() const { return m_preview; }

    QWidget *Picture1 = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdSaveAs = nullptr;
    QPushButton *cmdExit = nullptr;
    QTabWidget *SSTab1 = nullptr;
    ReportDesigner *CRDesignerCtrl1 = nullptr;
    ReportPreview *CRViewer1 = nullptr;

    void cmdNew_Click();
    void cmdOpen_Click();
    // False when the layout was not saved (cancelled or failed).
    bool cmdSave_Click();
    bool cmdSaveAs_Click();
    void cmdExit_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void SSTab1_Click(int previousTab);
    void refreshPreview();
    void showError(int number, const QString &description, const QString &source);
    // Unsaved changes: asks whether to save them; false when the user keeps working instead.
    bool mayLeave();
    QString chooseFile(bool save);
    void updateCaption();

    QString m_reportFile;
    Report m_preview;
    int m_shownTab = 0;
};

} // namespace orvane
