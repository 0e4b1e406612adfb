// The result entry screens in one table, and how code opens a document on them.
#pragma once

#include "core/ui/ScreenRegistry.h"

namespace orvane {

// frmDocument, opened with a document: the argument is the document id, or a map with
// "testId" and "documentId" as the document lists pass them. frmXDocument, which no menu
// opens: a map with "testId" and, for a stored document, "documentId".
const ScreenTable &resultEntryScreens();

// Opens a pathology document on the single-test result screen (inside the main window when
// there is one), as the document lists do.
void openResultDocument(qint32 documentId, QWidget *mainWindow = nullptr);
void openResultDocument(qint32 testId, qint32 documentId, QWidget *mainWindow = nullptr);

} // namespace orvane
