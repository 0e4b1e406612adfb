// Sends a report's pages to a printer of the system, chosen by device name or set up by a dialog.
#pragma once

#include "platform/report/ReportError.h"

#include <QString>

#include <memory>

class QPrinter;

namespace orvane {

class Report;

class ReportPrinter
{
public:
    // Case-insensitive, first match in the system's order; false (and the default printer) when none.
    bool selectPrinter(const QString &deviceName);
    // The installed name as the system spells it; empty for the default printer.
    const QString &printerName() const { return m_printer; }

    // On the selected printer, without a dialog.
    ReportError printOut(Report &report, int copies = 1) const;
    // A printer for the report window's dialogs to start from: the selected one (else the default)
    // with the report's page layout.
    std::unique_ptr<QPrinter> makePrinter(Report &report) const;

    // On a printer the caller set up (the report window's print and set-up dialogs); the report's page
    // layout is applied unless keepPageLayout, when the dialog's paper stands.
    static ReportError printOn(Report &report, QPrinter &printer, bool keepPageLayout = false);

private:
    QString m_printer;
};

} // namespace orvane
