// The folder dialog: a directory-only file dialog starting at the home folder.
#include "BrowseForFolder.h"

#include "Seams.h"

#include <QDir>
#include <QFileDialog>

namespace orvane {

QString BrowseForFolder(QWidget *owner, const QString &title)
{
    QFileDialog dialog(owner, title, QDir::homePath());
    dialog.setObjectName(QStringLiteral("BrowseForFolder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (showModal(&dialog) != QDialog::Accepted)
        return {};
    QString folder = dialog.selectedFiles().value(0);
    if (folder.isEmpty())
        folder = dialog.directory().absolutePath();
    return QDir::cleanPath(folder);
}

} // namespace orvane
