// The registered routine that prints result documents.
#include "ResultDocumentPrinting.h"

#include "core/ui/Seams.h"

namespace orvane {

namespace {
// Keeps one replaceable routine in a function-local static, created on first use, so it can be
// registered whatever the order of start-up. Print calls go straight through it, and an empty
// routine turns into a shown message and a refusal.
PrintResultDocumentRoutine &routine()
{
    static PrintResultDocumentRoutine r;
    return r;
}
} // namespace

void registerPrintResultDocument(PrintResultDocumentRoutine r)
{
    routine() = std::move(r);
}

bool isPrintResultDocumentAvailable()
{
    return bool(routine());
}

Result<> printResultDocument(qint32 documentId, bool preview, QWidget *parent)
{
    if (!routine()) {
        const QString text = QStringLiteral("This command is not available yet in this version.");
        showMessage(text, QMessageBox::Ok, MessageIcon::Information, {}, parent);
        return Result<>::refused(text);
    }
    return routine()(documentId, preview, parent);
}

} // namespace orvane
