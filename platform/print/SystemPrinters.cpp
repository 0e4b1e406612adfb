// Printer choice over QPrinterInfo, which asks CUPS each time: queues come and go while the program runs.
#include "platform/print/SystemPrinters.h"

#include <QPrinterInfo>
#include <QStringList>

namespace orvane {

namespace SystemPrinters {

namespace {

// The function-local static lives until the program ends and is returned by reference, so
// rememberUsed writes the name that dialogStartPrinter later reads. It starts empty, which
// installedNamed answers with an empty result.
QString &lastUsed()
{
    static QString name;
    return name;
}

} // namespace

QString installedNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    // The result is the system's own spelling, not the caller's: asked for "office" with "Office"
    // installed, it gives "Office".
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    for (const QString &p : installed)
        if (p.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return {};
}

QString noDefaultPrinterMessage()
{
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        return {};
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (installed.isEmpty())
        return QStringLiteral("No printer is installed");
    return QStringLiteral("No default printer is set. The printers installed are: %1")
        .arg(installed.join(QStringLiteral(", ")));
}

QString dialogStartPrinter(const QString &wanted)
{
    if (const QString p = installedNamed(wanted); !p.isEmpty())
        return p;
    if (const QString p = QPrinterInfo::defaultPrinterName(); !p.isEmpty())
        return p;
    // The remembered name is looked up again because its queue may have been removed since that
    // job.
    if (const QString p = installedNamed(lastUsed()); !p.isEmpty())
        return p;
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    return installed.isEmpty() ? QString() : installed.first();
}

void rememberUsed(const QString &name)
{
    // An empty name leaves the earlier one in place.
    if (!name.isEmpty())
        lastUsed() = name;
}

} // namespace SystemPrinters

} // namespace orvane
