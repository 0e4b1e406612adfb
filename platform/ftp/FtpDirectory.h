// A remote folder's listing: one entry per file or folder, in the order the server listed them.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace orvane::ftp {

// The attribute bits of an entry. FTP tells only whether an entry is a folder; a file is Normal.
enum FileAttribute : quint32 {
    ReadOnlyAttribute = 0x1,
    HiddenAttribute = 0x2,
    SystemAttribute = 0x4,
    DirectoryAttribute = 0x10,
    ArchiveAttribute = 0x20,
    NormalAttribute = 0x80,
    TemporaryAttribute = 0x100,
    CompressedAttribute = 0x800,
    OfflineAttribute = 0x1000,
};

struct cDirItem
{
    bool ReadOnly = false;
    bool Hidden = false;
    bool System = false;
    bool Directory = false;
    bool Archive = false;
    bool Normal = false;
    bool Temporary = false;
    bool Compressed = false;
    bool Offline = false;
    // FTP gives one time, the modification; it stands for all three, in local time.
    QDateTime CreationTime;
    QDateTime LastAccessTime;
    QDateTime LastWriteTime;
    qint32 FileSize = 0; // the low 32 bits of the size
    QString Filename;
};

class cDirList
{
public:
    // A second entry of a name already listed is not added; the first one is returned.
    const cDirItem &Add(quint32 lAttrib, const QDateTime &dtCreationTime, const QDateTime &dtLastAccessTime,
                        const QDateTime &dtLastWriteTime, qint64 lFileSize, const QString &sFilename);
    // By position from 1; nullptr outside 1..Count().
    const cDirItem *Item(int index) const;
    const cDirItem *Item(const QString &filename) const;
    int Count() const { return int(m_items.size()); }

    QList<cDirItem>::const_iterator begin() const { return m_items.cbegin(); }
    QList<cDirItem>::const_iterator end() const { return m_items.cend(); }

private:
    QList<cDirItem> m_items;
};

} // namespace orvane::ftp
