// The engine's build and viewers over our document layer and LibreOffice.
#include "WordReportEngine.h"

#include "WordReportPreview.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"
#include "platform/word/LibreOfficeRunner.h"
#include "platform/word/print/PdfPrinting.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QProgressBar>
#include <QTemporaryDir>

namespace orvane {

namespace {

// Marks the engine busy for one operation.
class BusyGuard
{
public:
    // The old flag is read before the body sets it, so a guard made while another is alive has
    // m_entered false.
    explicit BusyGuard(bool &flag) : m_flag(flag), m_entered(!flag) { m_flag = true; }
    ~BusyGuard()
    {
        // Only the guard that found the flag clear may clear it; otherwise a refused second call
        // would mark the engine free while the first still works.
        if (m_entered)
            m_flag = false;
    }
    bool entered() const { return m_entered; }

private:
    bool &m_flag;
    bool m_entered;
};

} // namespace

WordReportEngine::WordReportEngine(QWidget *owner, QProgressBar *progressBar)
    : m_owner(owner), m_bar(progressBar)
{
    // Both callbacks hold this engine's address, so the engine must stay where it was built for as
    // long as the builder may call them.
    m_builder.setAskValue([this](const QString &prompt, const QString &title) {
        QInputDialog box(m_owner);
        box.setObjectName(QStringLiteral("InputBox"));
        box.setWindowTitle(title);
        box.setLabelText(prompt);
        box.setTextValue(QString());
        // Cancel and an accepted empty box both give an empty string, so the builder cannot tell
        // them apart.
        return showModal(&box) == QDialog::Accepted ? box.textValue() : QString();
    });
    m_builder.setStep([this] {
        if (m_bar)
            StepProgress(m_bar);
    });
}

bool WordReportEngine::BuildWordReport(const QString &outName, const QString &printFormat)
{
    BusyGuard guard(m_busy);
    // A busy engine gives false without a message, here and in the viewers; only a real failure is
    // shown.
    if (!guard.entered())
        return false;
    if (const Result<> o = m_builder.BuildWordReport(outName, printFormat); !o) {
        showMessage(QStringLiteral("Unhanled Error: ") + o.message(), QMessageBox::Ok, MessageIcon::None, {},
                    m_owner);
        return false;
    }
    return true;
}

// Gives false every time, so that a viewer can show its failure and leave in one return statement.
bool WordReportEngine::viewerFailed(const QString &description)
{
    showMessage(QStringLiteral("Error : ") + description, QMessageBox::Ok, MessageIcon::None, {}, m_owner);
    return false;
}

bool WordReportEngine::OpenWordReport(const QString &path)
{
    BusyGuard guard(m_busy);
    if (!guard.entered())
        return false;
    const Result<word::ProgramCommand> command = word::LibreOfficeRunner::shared().editCommand(path);
    if (!command)
        return viewerFailed(command.message());
    // The guard covers the start of Writer, not the editing: the engine is free again as soon as
    // this call returns.
    if (!startProgram(command.value().program, command.value().arguments))
        return viewerFailed(QStringLiteral("LibreOffice Writer could not be started for %1").arg(path));
    return true;
}

bool WordReportEngine::PreviewWordReport(const QString &path)
{
    BusyGuard guard(m_busy);
    if (!guard.entered())
        return false;
    if (!QFileInfo::exists(path))
        return viewerFailed(QStringLiteral("The file %1 does not exist").arg(path));
    // Held by pointer because the folder must outlive this method: QTemporaryDir deletes its
    // folder when destroyed, and the window still needs the PDF.
    auto pdfFolder =
        std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("orvane-preview-XXXXXX")));
    if (!pdfFolder->isValid())
        return viewerFailed(pdfFolder->errorString());
    // Only the last suffix is replaced: blood.v2.doc becomes blood.v2.pdf.
    const QString pdf =
        QDir(pdfFolder->path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".pdf"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<> converted = word::LibreOfficeRunner::shared().convert(path, QStringLiteral("pdf"), pdf);
    // Restored before the result is looked at, so a failure message does not appear under the
    // hourglass.
    QApplication::restoreOverrideCursor();
    if (!converted)
        return viewerFailed(converted.message());
    auto *window = new WordReportPreview(pdf, std::move(pdfFolder), m_printer, m_owner);
    if (const Result<> o = window->load(); !o) {
        // The window was never shown, so no user could close it; it is deleted here instead of
        // waiting for its owner to go.
        delete window;
        return viewerFailed(o.message());
    }
    // The QPointer turns null when the window is destroyed. A later preview takes its place here
    // without closing the earlier window.
    m_preview = window;
    window->show();
    window->raise();
    return true;
}

bool WordReportEngine::PrintWordReport(const QString &path)
{
    BusyGuard guard(m_busy);
    if (!guard.entered())
        return false;
    if (!QFileInfo::exists(path))
        return viewerFailed(QStringLiteral("The file %1 does not exist").arg(path));
    // On the stack, unlike the preview's folder: it goes with its PDF when this method returns, so
    // the print call must be done with the file by then.
    QTemporaryDir pdfFolder(QDir::temp().filePath(QStringLiteral("orvane-print-XXXXXX")));
    if (!pdfFolder.isValid())
        return viewerFailed(pdfFolder.errorString());
    const QString pdf =
        QDir(pdfFolder.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".pdf"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Result<> o = word::LibreOfficeRunner::shared().convert(path, QStringLiteral("pdf"), pdf);
    // Printing is tried only after a good conversion; otherwise o keeps the conversion's error for
    // the message below. The job is given the report's own file name, not the temporary PDF's.
    if (o)
        o = word::PdfPrinting::print(pdf, m_printer, QFileInfo(path).fileName());
    QApplication::restoreOverrideCursor();
    return o ? true : viewerFailed(o.message());
}

} // namespace orvane
