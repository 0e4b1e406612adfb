// How the result screens print or preview one result document through its test's report: the
// result report printing registers its routine once at start-up, and the screens call it.
#pragma once

#include "platform/base/Result.h"

#include <functional>

class QWidget;

namespace orvane {

// Prints the document's report without a dialog, or previews it in the report window shown
// modally over `parent` (returning when that window is closed). The routine tells the user of
// a failure itself, as every report of the program does, and returns it; the caller shows it
// no second time. It never changes the document's print count.
using PrintResultDocumentRoutine = std::function<Result<>(qint32 documentId, bool preview, QWidget *parent)>;

// Registering again replaces the routine; an empty one takes it away (tests).
void registerPrintResultDocument(PrintResultDocumentRoutine routine);
bool isPrintResultDocumentAvailable();

// Runs the registered routine. Without one it says that printing is not there yet and
// returns that as refused.
Result<> printResultDocument(qint32 documentId, bool preview, QWidget *parent);

} // namespace orvane
