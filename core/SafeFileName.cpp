// One rule for every file name taken from data.
#include "SafeFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace orvane {

namespace {

// ext4 and most file systems allow 255 bytes; the rest is left for " yyyy-MM-dd HHmmss (NN).xlsx".
constexpr qsizetype MaxNameBytes = 200;

bool refused(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control: // NUL, tab, newline, DEL ...
    case QChar::Other_Format:  // direction overrides that disguise an extension
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate: // a lone half of a pair
    case QChar::Other_NotAssigned:
        return true;
    default:
        return QStringView(u"/\\:*?\"<>|").contains(c);
    }
}

bool isDeviceName(const QString &name)
{
    static const QStringList devices = [] {
        QStringList d{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                      QStringLiteral("NUL")};
        for (int n = 1; n <= 9; ++n)
            d << QStringLiteral("COM%1").arg(n) << QStringLiteral("LPT%1").arg(n);
        return d;
    }();
    const QString base = name.section(u'.', 0, 0).trimmed();
    return devices.contains(base, Qt::CaseInsensitive);
}

bool isTrimmed(QChar c)
{
    return c == u'.' || c.isSpace();
}

} // namespace

QString safeFileName(const QString &name, const QString &fallback)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            out += c;
            out += name.at(++i);
            continue;
        }
        out += refused(c) ? QChar(u'_') : c;
    }
    qsizetype begin = 0, end = out.size();
    while (begin < end && isTrimmed(out.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(out.at(end - 1)))
        --end;
    out = out.mid(begin, end - begin);

    if (out.isEmpty())
        return fallback.isEmpty() ? QStringLiteral("Untitled") : safeFileName(fallback);
    // The device name's "_" counts against the limit too; the cut keeps the name's start.
    if (isDeviceName(out))
        out.prepend(u'_');
    // Cut whole characters only, then trim what the cut left at the end.
    while (out.toUtf8().size() > MaxNameBytes) {
        out.chop(out.size() >= 2 && out.at(out.size() - 1).isLowSurrogate() ? 2 : 1);
        while (!out.isEmpty() && isTrimmed(out.back()))
            out.chop(1);
    }
    return out;
}

QString uniqueFileName(const QString &stem, const QString &suffix,
                       const std::function<bool(const QString &)> &taken)
{
    const QString safe = safeFileName(stem);
    QString candidate = safe + suffix;
    for (int n = 2; taken(candidate); ++n)
        candidate = safe + QStringLiteral(" (%1)").arg(n) + suffix;
    return candidate;
}

QString uniqueFilePath(const QString &folder, const QString &stem, const QString &suffix)
{
    const QDir dir(folder);
    return dir.filePath(uniqueFileName(
        stem, suffix, [&dir](const QString &name) { return QFileInfo::exists(dir.filePath(name)); }));
}

} // namespace orvane
