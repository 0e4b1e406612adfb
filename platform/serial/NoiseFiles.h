// What an analyzer sent that made no record it could write (noise, the half of a record cut off, a record
// refused), kept as files beside the raw copies for a look by hand, up to a bound a day, so that a stream
// of noise cannot fill the disk.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

namespace orvane::serial {

class NoiseFiles
{
public:
    static constexpr qint64 DefaultBytesPerDay = 1024 * 1024;
    static constexpr int DefaultFilesPerDay = 1000;
    // The names' beginnings: "fragment_yyMMdd_HHmmss.txt", "refused_yyMMdd_HHmmss.txt".
    static constexpr const char *Fragment = "fragment_";
    static constexpr const char *Refused = "refused_";

    explicit NoiseFiles(QString folder, qint64 bytesPerDay = DefaultBytesPerDay,
                        int filesPerDay = DefaultFilesPerDay);

    struct Kept
    {
        QString file;      // the file written; empty when nothing was
        QString problem;   // why it could not be written
        bool full = false; // this keep reached today's bound: nothing more is kept today
    };
    // Keeps as much of `bytes` as today's bound of bytes leaves as `stem`.txt (the raw copies' rules:
    // an existing file is never overwritten); nothing once either bound, of bytes or of files, is
    // reached. Files kept by an earlier run today count against the bounds.
    Kept keep(const QString &stem, const QByteArray &bytes, const QDate &today);
    // `prefix` followed by the moment in the picture "yyMMdd_HHmmss".
    static QString stem(const char *prefix, const QDateTime &at);

    qint64 bytesPerDay() const { return m_bytesPerDay; }
    int filesPerDay() const { return m_filesPerDay; }
    qint64 keptToday() const { return m_kept; }
    int filesToday() const { return m_files; }
    const QString &folder() const { return m_folder; }

private:
    void startDay(const QDate &day);

    QString m_folder;
    qint64 m_bytesPerDay;
    int m_filesPerDay;
    QDate m_day;
    qint64 m_kept = 0;
    int m_files = 0;
    QString m_lastStem; // the stem of the last file written, and its number
    int m_lastNumber = 0;
};

} // namespace orvane::serial
