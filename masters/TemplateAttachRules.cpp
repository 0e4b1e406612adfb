// The order of the attach checks, and what makes a file one of the template folder.
#include "TemplateAttachRules.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

std::optional<QString> TemplateAttachRules::refusal(const QString &fileName, const QString &chosenPath,
                                                    const QString &templateFolder,
                                                    const QStringList &attached)
{
    if (fileName.isEmpty())
        return noFileMessage();
    const QFileInfo chosen(chosenPath);
    const QString folder = QDir::cleanPath(QFileInfo(templateFolder).absoluteFilePath());
    // The name attached is the browsed file's own, and that file must be in the folder itself.
    if (chosenPath.isEmpty() || chosen.fileName() != fileName ||
        QDir::cleanPath(chosen.absolutePath()).compare(folder, Qt::CaseInsensitive) != 0 || !chosen.isFile())
        return wrongFolderMessage();
    for (const QString &name : attached)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return duplicateMessage();
    return std::nullopt;
}

} // namespace orvane
