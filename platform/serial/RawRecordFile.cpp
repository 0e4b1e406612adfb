// The raw text of every record an analyzer sent, kept as a file.
#include "RawRecordFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace orvane::serial {

QString rawRecordStem(const QString &stem)
{
    QString safe;
    for (const QChar c : stem) {
        const bool plain = c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
                           c == QLatin1Char('.') || c == QLatin1Char(' ');
        safe += plain && c.unicode() < 128 ? c : QLatin1Char('_');
    }
    while (safe.startsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char(' ')))
        safe.remove(0, 1);
    safe = safe.trimmed().left(80);
    return safe.isEmpty() ? QStringLiteral("record") : safe;
}

Result<QString> keepRawRecord(const QString &folder, const QString &stem, const QString &suffix,
                              const QByteArray &bytes, int *number)
{
    if (!QDir().mkpath(folder))
        return Result<QString>::failed(QStringLiteral("The folder %1 cannot be made.").arg(folder));
    const QString safe = rawRecordStem(stem);
    for (int n = number ? std::max(1, *number) : 1; n < 10000; ++n) {
        const QString name = n == 1 ? safe + suffix : QStringLiteral("%1-%2%3").arg(safe).arg(n).arg(suffix);
        QFile file(QDir(folder).filePath(name));
        // NewOnly: the check for a free name and the creation are one step.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            return Result<QString>::failed(
                QStringLiteral("The file %1 cannot be written: %2").arg(file.fileName(), file.errorString()));
        }
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            const QString problem =
                QStringLiteral("The file %1 cannot be written: %2").arg(file.fileName(), file.errorString());
            // A cut copy would pass for the record: a waiting one would be taken up at the next start.
            // Closing tries the buffer again and fails, and remove() on a file in error removes nothing.
            file.close();
            QFile::remove(file.fileName());
            return Result<QString>::failed(problem);
        }
        if (number)
            *number = n;
        return file.fileName();
    }
    return Result<QString>::failed(
        QStringLiteral("Too many files named %1 in %2.").arg(safe + suffix, folder));
}

} // namespace orvane::serial
