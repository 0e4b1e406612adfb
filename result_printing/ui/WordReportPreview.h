// The preview of a Word report: its pages as PDF, with Print and Exit. It stays open beside the
// screen that opened it, and removes its PDF when closed.
#pragma once

#include "platform/base/Result.h"

#include <QString>
#include <QWidget>

#include <memory>

class QPdfDocument;
class QPdfView;
class QPushButton;
class QTemporaryDir;

namespace orvane {

class WordReportPreview : public QWidget
{
    Q_OBJECT
public:
    // `folder` holds the PDF and goes with the window; `printer` is the one Print starts on.
    WordReportPreview(const QString &pdf, std::unique_ptr<QTemporaryDir> folder, const QString &printer,
                      QWidget *parent = nullptr);
    ~WordReportPreview() override;

    Result<> load();
    const QString &pdfPath() const { return m_pdf; }
    int pageCount() const;

    QPdfView *pdfView = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;

    // The print dialog (through the modal seam), then the PDF to the printer chosen there.
    void cmdPrint_Click();
    void cmdExit_Click() { close(); }

private:
    QString m_pdf;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_printer;
    QPdfDocument *m_document = nullptr;
};

} // namespace orvane
