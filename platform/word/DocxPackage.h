// The zip package of a ".docx": its entries read into memory, changed, and written back whole.
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace orvane::word {

class DocxPackage
{
public:
    // Far above any letterhead or template with its pictures; a package beyond them is refused
    // before anything is unpacked, so that a small file cannot fill the memory.
    static constexpr quint64 MaxPartBytes = 128ull * 1024 * 1024;
    static constexpr quint64 MaxPackageBytes = 512ull * 1024 * 1024;

    // Reads every entry of the package. A file that is not a zip package, a part or a package
    // beyond the limits, or a part whose size is not what its header says is refused, naming it.
    static Result<DocxPackage> open(const QString &path);

    const QString &path() const { return m_path; }
    QStringList entryNames() const;
    bool contains(const QString &name) const;
    // The entry's bytes; empty when the package has none of that name.
    QByteArray entry(const QString &name) const;
    // Replaces an entry in place, or adds it at the end.
    void setEntry(const QString &name, const QByteArray &bytes);
    void removeEntry(const QString &name);

    // Writes the package to a temporary file beside `path` and renames it over `path`, so a
    // failure never leaves a half-written file; the folder must exist.
    Result<> saveAs(const QString &path) const;

private:
    QString m_path;
    QList<QPair<QString, QByteArray>> m_entries; // in the package's order; other entries kept as read
};

} // namespace orvane::word
