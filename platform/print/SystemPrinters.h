// The printers of the system: the default, the one a print dialog starts on, and the message for none.
#pragma once

#include <QString>

namespace orvane {

namespace SystemPrinters {

// The installed printer of that name, letter case ignored (the first in the system's order); empty when
// none is.
QString installedNamed(const QString &name);

// Why a job for the default printer cannot go anywhere: no printer at all, or printers but none set as
// the default (named, so the person knows what to choose from). Empty when there is a default.
QString noDefaultPrinterMessage();

// The printer a print dialog starts on: the wanted one when installed, else the default, else the one
// last used in this run, else the first installed; empty only when no printer is installed. Never the
// dialog's own choice, which is printing to a file.
QString dialogStartPrinter(const QString &wanted = {});

// Remembers the printer a dialog printed on, for the next dialog of the run.
void rememberUsed(const QString &name);

} // namespace SystemPrinters

} // namespace orvane
