// Writing files into zip archives and listing them, over libzip.
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvane::zip {

// Puts a file into an archive as one entry (no folder names), creating the archive when it
// does not exist and replacing an entry of the same name when it does (the new one comes last); other entries
// stay.
// The archive is rewritten through a temporary file, so a failure leaves an existing archive
// as it was.
// `progress`, when given, is told the share of the file's bytes compressed so far (0 to 1)
// after each block; when it returns false the writing stops, the partial archive is removed
// and an existing one stays as it was. The entry is deflated at `level` (1 fastest to 9
// smallest).
using ZipProgress = std::function<bool(double done)>;
Result<> addFile(const QString &archivePath, const QString &entryName, const QString &sourcePath,
                 const ZipProgress &progress = {}, int level = 6);

// The entry names of an archive, in the archive's order.
Result<QStringList> listEntries(const QString &archivePath);
// The bytes of one entry.
Result<QByteArray> readEntry(const QString &archivePath, const QString &entryName);

} // namespace orvane::zip
