// Prints a PDF file on a printer of the system chosen by name, without a dialog.
#pragma once

#include "platform/base/Result.h"

#include <QString>

namespace orvane::word {

class PdfPrinting
{
public:
    // The installed printer of that name (letter case ignored, the first in the system's order);
    // the default printer for an empty name. Refused when there is no such printer.
    static Result<QString> printerNamed(const QString &name);
    // Hands the file to the print system as one job titled `title`, and returns once it is queued.
    static Result<> print(const QString &pdf, const QString &printer, const QString &title, int copies = 1);
};

} // namespace orvane::word
