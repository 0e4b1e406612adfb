// File names made from data (a laboratory's, a patient's or a test's name) for exports, attachments and
// uploads.
#pragma once

#include <QString>

#include <functional>

namespace orvane {

// One file name (never a path) for the name: path separators, the characters Windows and FTP servers
// refuse, control and direction characters become "_"; leading and trailing dots and blanks go, so
// that ".." or "../x" cannot leave the folder; device names ("CON", "nul.txt") get a leading "_";
// the result is cut to fit a file system's name limit with room for a date and an extension.
// An empty result is the fallback.
QString safeFileName(const QString &name, const QString &fallback = QStringLiteral("Untitled"));

// "stem" + suffix when taken() says that name is free, else "stem (2)" + suffix, "stem (3)" + suffix ...
// The stem is made safe first. taken() looks wherever the file goes (a folder, a server).
QString uniqueFileName(const QString &stem, const QString &suffix,
                       const std::function<bool(const QString &)> &taken);
// The same in a local folder; returns the full path.
QString uniqueFilePath(const QString &folder, const QString &stem, const QString &suffix);

} // namespace orvane
