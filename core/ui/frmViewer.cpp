// The report window over the page preview; its print and set-up dialogs go through the modal seam.
#include "frmViewer.h"

#include "Seams.h"
#include "platform/report/Report.h"
#include "platform/report/WindowsPaperSize.h"
#include "platform/report/ui/ReportPreview.h"

#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

// Puts the page preview in a window with print, set-up and exit buttons. Both dialogs work on one
// QPrinter, which dialogPrinter makes when first needed and then keeps, so a choice made in one is
// still there in the other. An accepted set-up also raises m_setUp for later printing, moves the
// report to the chosen paper and refreshes the preview. Print and set-up do nothing until objRep
// is set.
frmViewer::frmViewer(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmViewer"));
    setWindowTitle(QStringLiteral("Report Viewer"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // The viewer fills the window above the strip and follows every resize.
    CRViewer1 = new ReportPreview(this);
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
    layout->addWidget(CRViewer1, 1);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto *strip = new QHBoxLayout(Picture1);
    strip->setContentsMargins(0, 0, 0, 0);
    // Sets the member through the reference and appends to the strip, so the order of the calls is
    // the order on screen. The stretch added first pushes the buttons to the right.
    auto button = [this, strip](QPushButton *&b, const char *name, const QString &text, const QString &tip) {
        b = new QPushButton(text, Picture1);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        strip->addWidget(b);
    };
    strip->addStretch();
    button(cmdPrint, "cmdPrint", QStringLiteral("&Print"),
           QStringLiteral("Click here to Print the displyed report."));
    button(cmdSetup, "cmdSetup", QStringLiteral("&Setup"), QStringLiteral("Click here to Print setup."));
    button(cmdExit, "cmdExit", QStringLiteral("E&xit"), QStringLiteral("Click here to Quit."));
    layout->addWidget(Picture1);

    connect(cmdPrint, &QPushButton::clicked, this, &frmViewer::cmdPrint_Click);
    connect(cmdSetup, &QPushButton::clicked, this, &frmViewer::cmdSetup_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmViewer::cmdExit_Click);
    resize(1000, 740);
}

// Defaulted here and not in the header, where QPrinter is only declared: unique_ptr needs the
// complete type to delete it.
frmViewer::~frmViewer() = default;

QPrinter &frmViewer::dialogPrinter()
{
    // Only the buttons call this, and they do nothing without objRep.
    if (!m_printer)
        m_printer = printer.makePrinter(*objRep);
    return *m_printer;
}

void frmViewer::cmdPrint_Click()
{
    if (!objRep)
        return;
    // On acceptance the dialog writes its choices into this printer, so printOn below must be
    // given the same one.
    QPrintDialog dialog(&dialogPrinter(), this);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    if (showModal(&dialog) != QDialog::Accepted)
        return;
    if (const ReportError e = ReportPrinter::printOn(*objRep, dialogPrinter(), m_setUp); !e.ok())
        showMessage(e.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
}

void frmViewer::cmdSetup_Click()
{
    if (!objRep)
        return;
    QPageSetupDialog dialog(&dialogPrinter(), this);
    dialog.setObjectName(QStringLiteral("dlgPrinterSetup"));
    if (showModal(&dialog) != QDialog::Accepted)
        return;
    // Set only after an accepted dialog and not cleared again, so each later print is told of the
    // set-up.
    m_setUp = true;
    // The preview follows the chosen paper where it is one of the report's paper codes.
    const QPageSize::PageSizeId chosen = dialogPrinter().pageLayout().pageSize().id();
    // Codes are tried in ascending order and the first with the chosen size wins. Some codes may
    // give no size, hence the test before the comparison; without a match the report keeps its
    // paper.
    for (int code = WindowsPaperSize::firstCode; code <= WindowsPaperSize::lastCode; ++code) {
        const auto size = WindowsPaperSize::pageSize(code);
        if (size && size->id() == chosen) {
            objRep->setPaperSize(code);
            break;
        }
    }
    if (const ReportError e = CRViewer1->refresh(); !e.ok())
        showMessage(e.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
}

void frmViewer::cmdExit_Click()
{
    close();
}

} // namespace orvane
