// The report window: the pages of one report with paging, zoom, print and printer set-up.
#pragma once

#include "platform/report/print/ReportPrinter.h"

#include <QDialog>
#include <QString>

#include <memory>

class QPrinter;
class QPushButton;

namespace orvane {

class Report;
class ReportPreview;

class frmViewer : public QDialog
{
    Q_OBJECT
public:
    explicit frmViewer(QWidget *parent = nullptr);
    ~frmViewer() override;

    // The report shown; the caller sets it with CRViewer1's report and keeps it alive.
    Report *objRep = nullptr;
    QString strFormRights; // kept for callers; the window does not read it
    // The printer chosen for the report; the print and set-up dialogs start on it.
    ReportPrinter printer;

    ReportPreview *CRViewer1 = nullptr;
    QWidget *Picture1 = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdSetup = nullptr;
    QPushButton *cmdExit = nullptr;

    void cmdPrint_Click();
    void cmdSetup_Click();
    void cmdExit_Click();

private:
    QPrinter &dialogPrinter();

    std::unique_ptr<QPrinter> m_printer; // made on first use, on the chosen printer
    bool m_setUp = false;                // the set-up dialog's paper stands for printing
};

} // namespace orvane
