// The modem's ring log of sent messages, "smslist.txt" (100 records of 220 bytes, Latin-1), and
// its phone book "Rubrica.txt", both in the program folder.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orvane {

class SmsLogFile
{
public:
    static constexpr int RecordSize = 220;
    static constexpr int RecordCount = 100;

    explicit SmsLogFile(QString path) : m_path(std::move(path)) {}
    static SmsLogFile inProgramFolder();

    // Writes the message to the record after the last one (record 2 after record 100) and that
    // number into record 1. A missing or damaged file is laid out afresh first.
    bool AppendSmsLog(const QString &number, const QString &message, const QString &status,
                      const QDateTime &when);
    bool InitSmsLog();
    // The ten newest records, newest first, as the log box lists them.
    QString ShowRecentSms();

    // Record 1's count of the last record written; 0 when the file cannot be read.
    int lastRecord() const;

private:
    QByteArray readRecord(int number) const;
    QString ShowSmsLogRange(int upper, int lower, int &count) const;
    bool isSound() const;

    QString m_path;
};

// The phone book's lines: a line shorter than 3 characters or whose first ten are blanks is left
// out, the others padded to ten; at most 100, sorted by character code. A missing file gives none.
QStringList LoadPhoneBook(const QString &path);

} // namespace orvane
