// The PDF pages of a report in a window of their own.
#include "WordReportPreview.h"

#include "core/ui/Seams.h"
#include "platform/print/SystemPrinters.h"
#include "platform/word/print/PdfPrinting.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace orvane {

// Shows a finished PDF in a window of its own and sends the same file to a printer on request. The
// constructor only builds the widgets and joins the view to an empty document; load() must follow
// to read the pages, and its result tells whether there is anything to show. Printing works from
// the file at m_pdf, not from the pages on screen, so the file must last as long as the window,
// which m_folder sees to by owning its folder. Closing deletes the window, so it must be created
// with new.
WordReportPreview::WordReportPreview(const QString &pdf, std::unique_ptr<QTemporaryDir> folder,
                                     const QString &printer, QWidget *parent)
    : QWidget(parent, Qt::Window), m_pdf(pdf), m_folder(std::move(folder)), m_printer(printer)
{
    setObjectName(QStringLiteral("WordReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QFileInfo(pdf).completeBaseName());
    m_document = new QPdfDocument(this);
    pdfView = new QPdfView(this);
    pdfView->setObjectName(QStringLiteral("pdfView"));
    pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    pdfView->setDocument(m_document);
    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    connect(cmdPrint, &QPushButton::clicked, this, &WordReportPreview::cmdPrint_Click);
    connect(cmdExit, &QPushButton::clicked, this, &WordReportPreview::cmdExit_Click);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdExit);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(pdfView, 1);
    resize(760, 900);
}

WordReportPreview::~WordReportPreview()
{
    // The view lets go of the document before its file and folder go.
    pdfView->setDocument(nullptr);
    // m_folder is destroyed before QWidget deletes its children, so m_document would otherwise
    // still have the PDF open while the folder is being removed.
    m_document->close();
}

Result<> WordReportPreview::load()
{
    // A file that loads but has no pages counts as a failure too.
    if (m_document->load(m_pdf) != QPdfDocument::Error::None || m_document->pageCount() < 1)
        return Result<>::failed(QStringLiteral("The PDF of %1 can not be shown").arg(windowTitle()));
    return {};
}

int WordReportPreview::pageCount() const
{
    return m_document->pageCount();
}

void WordReportPreview::cmdPrint_Click()
{
    // Left to itself the dialog would start on printing to a file when no default is set.
    QPrinter printer(QPrinterInfo::printerInfo(SystemPrinters::dialogStartPrinter(m_printer)));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (showModal(&dialog) != QDialog::Accepted)
        return;
    // The QPrinter only carries the choice: its name and copy count are handed on and nothing is
    // painted on it.
    if (const Result<> o =
            word::PdfPrinting::print(m_pdf, printer.printerName(), windowTitle(), printer.copyCount());
        !o)
        showMessage(QStringLiteral("Error : ") + o.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
}

} // namespace orvane
