// What made no record, kept up to a bound a day.
#include "NoiseFiles.h"

#include "RawRecordFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace orvane::serial {

// Writes unusable bytes to files and stops for the day once a bound of bytes or files is reached.
// keep() calls startDay() when the date changes, which sets the counters from the files already in
// the folder. Finding a free name and writing are left to keepRawRecord().
NoiseFiles::NoiseFiles(QString folder, qint64 bytesPerDay, int filesPerDay)
    : m_folder(std::move(folder)), m_bytesPerDay(bytesPerDay), m_filesPerDay(filesPerDay)
{
}

QString NoiseFiles::stem(const char *prefix, const QDateTime &at)
{
    return QLatin1String(prefix) + at.toString(QStringLiteral("yyMMdd_HHmmss"));
}

void NoiseFiles::startDay(const QDate &day)
{
    m_day = day;
    m_kept = 0;
    const QString date = day.toString(QStringLiteral("yyMMdd"));
    const QFileInfoList files = QDir(m_folder).entryInfoList(
        {QLatin1String(Fragment) + date + QLatin1Char('*'), QLatin1String(Refused) + date + QLatin1Char('*')},
        QDir::Files);
    for (const QFileInfo &file : files)
        m_kept += file.size();
    m_files = int(files.size());
}

NoiseFiles::Kept NoiseFiles::keep(const QString &stem, const QByteArray &bytes, const QDate &today)
{
    // m_day starts out invalid, so the first keep() with a valid date scans the folder too.
    if (today != m_day)
        startDay(today);
    Kept kept;
    const qint64 left = m_bytesPerDay - m_kept;
    if (left <= 0 || m_files >= m_filesPerDay || bytes.isEmpty())
        return kept;
    // With 100 bytes left, a piece of 250 is cut to its first 100, and the day is then full.
    const QByteArray part = bytes.size() > left ? bytes.left(left) : bytes;
    // Many pieces in one second share a stem: the next one tries after the last number used.
    int number = stem == m_lastStem ? m_lastNumber + 1 : 1;
    const Result<QString> written = keepRawRecord(m_folder, stem, QStringLiteral(".txt"), part, &number);
    if (!written) {
        kept.problem = written.message();
        return kept;
    }
    kept.file = written.value();
    // The counters move only after a successful write, so a failed one uses up nothing of the day.
    m_lastStem = stem;
    m_lastNumber = number;
    m_kept += part.size();
    ++m_files;
    kept.full = m_kept >= m_bytesPerDay || m_files >= m_filesPerDay;
    return kept;
}

} // namespace orvane::serial
