// Splitting the import log into its fields.
#include "TallyImportLog.h"

#include "TallyFiles.h"
#include "core/LoginState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QStringList tallyLogFields(const QString &text)
{
    QStringList fields;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && isBlank(text[i]))
            ++i;
        QString field;
        if (i < n && text[i] == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            field = text.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            while (i < n && text[i] != u',' && text[i] != u'\n' && text[i] != u'\r')
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != u',' && text[i] != u'\n' && text[i] != u'\r')
                ++i;
            field = text.mid(start, i - start);
            while (!field.isEmpty() && isBlank(field.back()))
                field.chop(1);
        }
        fields << field;
        if (i >= n)
            break;
        if (text[i] == u',') {
            ++i;
            // A comma at the very end still ends a field: the empty one after it.
            if (i == n)
                fields << QString();
            continue;
        }
        // A line end: CR LF, LF or a lone CR.
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        ++i;
    }
    return fields;
}

Result<QStringList> readTallyImportLog(const QString &tallyFolder)
{
    using R = Result<QStringList>;
    if (tallyFolder.trimmed().isEmpty())
        return R::refused(QLatin1String(TallyLogMissingMessage));
    const QString path = pathIn(tallyFolder, QLatin1String(TallyImportLogName));
    const QFileInfo info(path);
    // The path looked at goes with the message: a folder kept from another machine shows as such.
    if (!info.exists() || info.isDir())
        return R::refused(QLatin1String(TallyLogMissingMessage) + QStringLiteral("\n\n") + path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return R::failed(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return R::failed(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return tallyLogFields(fromWindows1252(bytes));
}

} // namespace orvane
