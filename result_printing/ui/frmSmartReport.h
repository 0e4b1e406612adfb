// Print all reports of a period: the documents of a date range, ticked and printed in one run.
#pragma once

#include "PeriodDocumentScreen.h"
#include "PeriodPrintRun.h"

#include <memory>

class QLabel;

namespace orvane {

class WordReportEngine;

class frmSmartReport : public PeriodDocumentScreen
{
    Q_OBJECT
public:
    explicit frmSmartReport(QWidget *parent = nullptr);
    ~frmSmartReport() override;

    // Grid columns after the shared ones.
    enum Column { PatientIdColumn = SharedColumnCount, TypeColumn, ColumnCount };

    QLabel *lblTitle = nullptr;

    void Command1_Click();
    void FillTestGrid(const QDate &startDate, const QDate &endDate);
    void cmdPrint_Click();

    // The engine Word reports print through (its printer can be set).
    WordReportEngine &wordEngine() { return *m_word; }
    // Pathology reports as PDF files in a folder instead of the printer; empty: the printer.
    void setPdfFolder(const QString &folder) { m_pdfFolder = folder; }
    const PeriodRunOutcome &lastRun() const { return m_lastRun; }

private:
    bool rangeAccepted();
    QList<PeriodRow> rows() const;

    std::unique_ptr<WordReportEngine> m_word;
    QString m_pdfFolder;
    PeriodRunOutcome m_lastRun;
};

} // namespace orvane
