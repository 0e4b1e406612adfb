// Records waiting for the data, kept as files.
#include "WaitingRecords.h"

#include "RawRecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

namespace orvane::serial {

namespace {

const QString Prefix = QStringLiteral("waiting_");
const QString SetAsidePrefix = QStringLiteral("unwritten_");
const QString TimePicture = QStringLiteral("yyyyMMddHHmmsszzz");
// The state part of a name when nothing could be read.
const QString Unread = QStringLiteral("unread");

} // namespace

WaitingRecords::WaitingRecords(QString folder) : m_folder(std::move(folder)) {}

Result<QString> WaitingRecords::keep(const QByteArray &bytes, const QDateTime &received, const QString &state,
                                     const QString &key)
{
    // "waiting_<arrival, UTC>_<sequence>_<state>_<key>.txt" (the key of letters, digits and "."): the names
    // sort by arrival, so the next open tries the records in their order.
    const QString stem = Prefix + received.toUTC().toString(TimePicture) +
                         QStringLiteral("_%1_").arg(++m_sequence, 6, 10, QLatin1Char('0')) +
                         (state.isEmpty() ? Unread : state) +
                         (key.isEmpty() ? QString() : QLatin1Char('_') + key);
    return keepRawRecord(m_folder, stem, QStringLiteral(".txt"), bytes);
}

QList<WaitingRecord> WaitingRecords::kept() const
{
    QList<WaitingRecord> records;
    const QDir folder(m_folder);
    for (const QString &name :
         folder.entryList({Prefix + QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        WaitingRecord record{file.fileName(), file.readAll(), {}, {}, {}};
        // Older files are named "waiting_<time>_<sequence>.txt": their state is not known.
        const QStringList parts = QFileInfo(name).completeBaseName().split(QLatin1Char('_'));
        if (parts.size() >= 3) {
            const QDateTime at = QDateTime::fromString(parts[1], TimePicture);
            if (at.isValid())
                record.received = QDateTime(at.date(), at.time(), QTimeZone::utc()).toLocalTime();
        }
        if (parts.size() >= 4 && parts[3] != Unread)
            record.state = parts[3];
        // A name taken already gets "-2", "-3" ... after the key.
        if (parts.size() >= 5)
            record.key = parts[4].section(QLatin1Char('-'), 0, 0);
        records.append(record);
    }
    return records;
}

void WaitingRecords::drop(const QString &file)
{
    if (!file.isEmpty())
        QFile::remove(file);
}

QString WaitingRecords::setAside(const QString &file)
{
    const QFileInfo info(file);
    if (!info.fileName().startsWith(Prefix))
        return file;
    const QString target = info.dir().filePath(SetAsidePrefix + info.fileName().mid(Prefix.size()));
    return QFile::rename(file, target) ? target : file;
}

} // namespace orvane::serial
