// The folder dialog of the maintenance commands.
#pragma once

#include <QString>

class QWidget;

namespace orvane {

// Asks for an existing folder; the chosen path, or an empty text when cancelled. Shown
// through the modal seam (tests answer the QFileDialog there).
QString BrowseForFolder(QWidget *owner, const QString &title);

} // namespace orvane
