// The Word report engine of one screen: builds a result document's report and opens it for
// editing in LibreOffice Writer, previews it as PDF or prints it. Failures are shown through the
// message seam; no process but our own children is ever ended.
#pragma once

#include "WordReportPreview.h"
#include "result_printing/WordReportBuilder.h"

#include <QPointer>
#include <QString>

class QProgressBar;
class QWidget;

namespace orvane {

class WordReportEngine
{
public:
    // The screen that owns the engine, and the progress bar the build steps (none for screens
    // without one).
    explicit WordReportEngine(QWidget *owner, QProgressBar *progressBar = nullptr);

    WordReportBuilder &builder() { return m_builder; }
    QProgressBar *progressBar() const { return m_bar; }
    // The printer reports go to; empty: the system's default printer.
    void setPrinterName(const QString &name) { m_printer = name; }
    // While a build or viewer runs (windows keep painting meanwhile), another one is not started.
    bool busy() const { return m_busy; }

    // A failure is shown as "Unhanled Error: " and its description; false then.
    bool BuildWordReport(const QString &outName, const QString &printFormat);
    // The viewers take the full path of an existing report; a failure is shown as "Error : " and
    // its description, and gives false.
    bool OpenWordReport(const QString &path);
    // Converts the report to PDF and shows it in a preview window of its own, which stays open.
    bool PreviewWordReport(const QString &path);
    // Converts the report to PDF and hands it to the printer; returns once the job is queued.
    bool PrintWordReport(const QString &path);

    // The preview window the last preview opened, while it is open.
    WordReportPreview *lastPreview() const { return m_preview; }

private:
    bool viewerFailed(const QString &description);

    QWidget *m_owner;
    QProgressBar *m_bar;
    QString m_printer;
    WordReportBuilder m_builder;
    QPointer<WordReportPreview> m_preview;
    bool m_busy = false;
};

} // namespace orvane
