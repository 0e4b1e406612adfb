// Print all reports of a period: the documents of a date range, ticked and printed in one run.
#pragma once

#include "PeriodPrintRun.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;

namespace orvane {

class WordReportEngine;

class frmSmartReport : public QWidget
{
    Q_OBJECT
public:
    explicit frmSmartReport(QWidget *parent = nullptr);
    ~frmSmartReport() override;

    // Grid columns, from 0.
    enum Column {
        DocumentIdColumn,
        FormatColumn,
        TickColumn,
        TestNameColumn,
        LabNoColumn,
        PatientNameColumn,
        DateColumn,
        PatientIdColumn,
        TypeColumn,
        ColumnCount
    };

    QLabel *lblTitle = nullptr;
    QDateEdit *dtpstartdate = nullptr;
    QDateEdit *dtpenddate = nullptr;
    QPushButton *Command1 = nullptr;
    QTableWidget *grdTests = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;

    void Command1_Click();
    void FillTestGrid(const QDate &startDate, const QDate &endDate);
    void chkSelectAll_Click();
    void cmdPrint_Click();

    // The engine Word reports print through (its printer can be set).
    WordReportEngine &wordEngine() { return *m_word; }
    // Pathology reports as PDF files in a folder instead of the printer; empty: the printer.
    void setPdfFolder(const QString &folder) { m_pdfFolder = folder; }
    const PeriodRunOutcome &lastRun() const { return m_lastRun; }
    bool running() const { return m_running; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool rangeAccepted();
    void endDateChanged();
    QList<PeriodRow> rows() const;
    void setRunning(bool running);

    std::unique_ptr<WordReportEngine> m_word;
    QString m_pdfFolder;
    PeriodRunOutcome m_lastRun;
    bool m_running = false;
};

} // namespace orvane
