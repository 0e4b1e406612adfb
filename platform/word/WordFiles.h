// Finding letterheads, templates and reports as an installation names them: in any letter case,
// and under the legacy ".doc" name as well as ".docx"; legacy files converted once for our use.
#pragma once

#include "platform/base/Result.h"

#include <QString>

namespace orvane::word {

class LibreOfficeRunner;

class WordFiles
{
public:
    // The file or folder of that name in the folder: the name as given, else in another letter
    // case, else (for a ".docx" or ".doc") under the other of those two extensions. Empty when
    // there is none. The folder itself is found in any letter case too.
    static QString find(const QString &folder, const QString &fileName);
    // A folder of that name in another, in any letter case; the name as given when none exists.
    static QString folder(const QString &parent, const QString &name);

    static bool isLegacy(const QString &path);
    // A ".docx" as it is; a ".doc" converted by LibreOffice into the cache folder once, under a
    // name made of its path, size and time of change, so an edited ".doc" is converted again.
    static Result<QString> asDocx(const QString &path, LibreOfficeRunner &runner, const QString &cacheFolder);
};

} // namespace orvane::word
