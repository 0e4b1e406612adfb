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
    // Reads every entry of the package. A file that is not a zip package is refused, naming it.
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
