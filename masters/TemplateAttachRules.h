// What attaching a Word template to a radiology test refuses.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

class TemplateAttachRules
{
public:
    static QString noFileMessage() { return QStringLiteral("Please select File Name"); }
    static QString wrongFolderMessage()
    {
        return QStringLiteral("You Can select from WORD TEMPLATE Orvane Folder Only");
    }
    static QString duplicateMessage() { return QStringLiteral("File Title alreay present"); }

    // The refusal for attaching the file chosen with Browse (`chosenPath`, shown by its name as
    // `fileName`), or nothing when it may be attached. Only a file that exists directly in the
    // template folder may be; the name stored is its plain file name. A name the list has
    // already, in any letter case, is refused.
    static std::optional<QString> refusal(const QString &fileName, const QString &chosenPath,
                                          const QString &templateFolder, const QStringList &attached);
    // The file dialog's choice of file types.
    static QString fileFilter() { return QStringLiteral("Word documents (*.docx *.doc)"); }
};

} // namespace orvane
