// Records waiting for the data, kept as files.
#include "WaitingRecords.h"

#include "RawRecordFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace orvane::serial {

namespace {

const QString Prefix = QStringLiteral("waiting_");

} // namespace

WaitingRecords::WaitingRecords(QString folder) : m_folder(std::move(folder)) {}

Result<QString> WaitingRecords::keep(const QByteArray &bytes)
{
    // The name sorts by the time it was kept, so the next open tries the records in their order.
    const QString stem = Prefix +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz")) +
                         QStringLiteral("_%1").arg(++m_sequence, 6, 10, QLatin1Char('0'));
    return keepRawRecord(m_folder, stem, QStringLiteral(".txt"), bytes);
}

QList<WaitingRecord> WaitingRecords::kept() const
{
    QList<WaitingRecord> records;
    const QDir folder(m_folder);
    for (const QString &name :
         folder.entryList({Prefix + QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            records.append({file.fileName(), file.readAll()});
    }
    return records;
}

void WaitingRecords::drop(const QString &file)
{
    if (!file.isEmpty())
        QFile::remove(file);
}

} // namespace orvane::serial
