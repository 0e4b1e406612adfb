// The listing's entries, keyed by name in the order added.
#include "FtpDirectory.h"

namespace orvane::ftp {

// Keeps a folder's entries in one growing list, read by position from 1 or by exact,
// case-sensitive name. Adding looks the name up first, so names stay unique. Entries are handed
// out as references into the list, which a later addition may move.
const cDirItem &cDirList::Add(quint32 lAttrib, const QDateTime &dtCreationTime,
                              const QDateTime &dtLastAccessTime, const QDateTime &dtLastWriteTime,
                              qint64 lFileSize, const QString &sFilename)
{
    if (const cDirItem *existing = Item(sFilename))
        return *existing;
    cDirItem item;
    item.ReadOnly = lAttrib & ReadOnlyAttribute;
    item.Hidden = lAttrib & HiddenAttribute;
    item.System = lAttrib & SystemAttribute;
    item.Directory = lAttrib & DirectoryAttribute;
    item.Archive = lAttrib & ArchiveAttribute;
    item.Normal = lAttrib & NormalAttribute;
    item.Temporary = lAttrib & TemporaryAttribute;
    item.Compressed = lAttrib & CompressedAttribute;
    item.Offline = lAttrib & OfflineAttribute;
    item.CreationTime = dtCreationTime;
    item.LastAccessTime = dtLastAccessTime;
    item.LastWriteTime = dtLastWriteTime;
    // The low 32 bits are read as signed: 3,000,000,000 bytes are kept as -1,294,967,296, and
    // exactly 4 GiB as 0.
    item.FileSize = static_cast<qint32>(static_cast<quint32>(lFileSize & 0xffffffff));
    item.Filename = sFilename;
    m_items.append(item);
    return m_items.last();
}

const cDirItem *cDirList::Item(int index) const
{
    // Position 1 is index 0 of the list, so 0 must be turned away before the subtraction.
    if (index < 1 || index > m_items.size())
        return nullptr;
    return &m_items.at(index - 1);
}

const cDirItem *cDirList::Item(const QString &filename) const
{
    for (const cDirItem &item : m_items) {
        if (item.Filename == filename)
            return &item;
    }
    return nullptr;
}

} // namespace orvane::ftp
