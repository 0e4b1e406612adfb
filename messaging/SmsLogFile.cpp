// Fixed records written in place: a record never moves, so the ring survives a broken write of
// another record.
#include "SmsLogFile.h"

#include "core/LoginState.h"

#include <QFile>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>

namespace orvane {

namespace {

// Keeps a ring of sent messages in a file of equal records: the first is a header whose counter
// names the record written last, the others hold messages. Appending lays the file out afresh if
// its size or counter is wrong, steps the counter, then writes header and entry. Listing walks
// back from the counter and goes on from the file's end. Each text is cut or padded with blanks to
// its width, which keeps the offsets constant. The phone book reader is independent of the ring.
QByteArray field(const QString &text, int size)
{
    QByteArray bytes = text.left(size).toLatin1();
    bytes.append(QByteArray(size - bytes.size(), ' '));
    return bytes;
}

QByteArray record(qint16 counter, const QString &date = {}, const QString &time = {},
                  const QString &number = {}, const QString &text = {}, const QString &status = {})
{
    // The offsets that ShowSmsLogRange() reads follow from these widths: counter 0, date 2, time
    // 12, number 20, text 30, status 190, and blanks from 205 to the end at 220. Changing a width
    // means changing them and RecordSize too.
    QByteArray r(2, '\0');
    qToLittleEndian<qint16>(counter, r.data());
    r += field(date, 10) + field(time, 8) + field(number, 10) + field(text, 160) + field(status, 15) +
         field({}, 15);
    return r;
}

qint16 counterOf(const QByteArray &r)
{
    // An unreadable or short record gives 0, a counter that isSound() rejects.
    return r.size() >= 2 ? qFromLittleEndian<qint16>(r.constData()) : 0;
}

QString text(const QByteArray &r, int offset, int size)
{
    return QString::fromLatin1(r.mid(offset, size));
}

} // namespace

SmsLogFile SmsLogFile::inProgramFolder()
{
    return SmsLogFile(pathIn(programFolder(), QStringLiteral("smslist.txt")));
}

bool SmsLogFile::isSound() const
{
    QFile f(m_path);
    // A missing file has size 0 and fails here too; a whole one has 220 * 100 = 22000 bytes.
    if (f.size() != qint64(RecordSize) * RecordCount)
        return false;
    const int last = lastRecord();
    return last >= 1 && last <= RecordCount;
}

QByteArray SmsLogFile::readRecord(int number) const
{
    QFile f(m_path);
    // Records are numbered from 1, so record 3 starts at byte 440.
    if (!f.open(QIODevice::ReadOnly) || !f.seek(qint64(number - 1) * RecordSize))
        return {};
    return f.read(RecordSize);
}

int SmsLogFile::lastRecord() const
{
    return counterOf(readRecord(1));
}

bool SmsLogFile::InitSmsLog()
{
    QFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Counter 1 points at the header itself, meaning no message yet; the first append then goes to
    // record 2.
    QByteArray all = record(1);
    for (int i = 2; i <= RecordCount; ++i)
        all += record(0);
    return f.write(all) == all.size() && f.flush();
}

bool SmsLogFile::AppendSmsLog(const QString &number, const QString &message, const QString &status,
                              const QDateTime &when)
{
    if (!isSound() && !InitSmsLog())
        return false;
    int last = lastRecord() + 1;
    // After record 100 comes 2, not 1, because record 1 is the header.
    if (last > RecordCount)
        last = 2;
    QFile f(m_path);
    // ReadWrite keeps the other records; WriteOnly alone would empty the file.
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QString destination = number;
    destination.remove(u'"');
    const QByteArray header = record(qint16(last));
    const QByteArray entry =
        record(qint16(last), when.date().toString(QStringLiteral("yyyy-MM-dd")),
               when.time().toString(QStringLiteral("HH:mm:ss")), destination, message, status);
    return f.seek(0) && f.write(header) == RecordSize && f.seek(qint64(last - 1) * RecordSize) &&
           f.write(entry) == RecordSize && f.flush();
}

QString SmsLogFile::ShowSmsLogRange(int upper, int lower, int &count) const
{
    QString out;
    const QString lineEnd = QStringLiteral("\r\n");
    for (int n = upper; n >= lower; --n) {
        const QByteArray r = readRecord(n);
        // Counts every record visited, blank or unreadable ones included, because ShowRecentSms()
        // works out from it how many are still to visit.
        ++count;
        if (r.size() != RecordSize)
            continue;
        const QString date = text(r, 2, 10);
        const QString number = text(r, 20, 10);
        if (date.trimmed().isEmpty() && number.trimmed().isEmpty())
            continue;
        out += QStringLiteral(" %1/ %2").arg(n).arg(count) + lineEnd + date + lineEnd + text(r, 12, 8) +
               lineEnd + number + lineEnd + text(r, 30, 160) + lineEnd + text(r, 190, 15) + lineEnd +
               QStringLiteral("<---------------->") + lineEnd;
    }
    return out;
}

QString SmsLogFile::ShowRecentSms()
{
    if (!isSound())
        return {};
    const int last = lastRecord();
    int count = 0;
    if (last > 10)
        return ShowSmsLogRange(last, last - 9, count);
    QString out = ShowSmsLogRange(last, 2, count);
    // With last = 4 the first call visits 4, 3 and 2, so 7 remain and the second goes from 100
    // down to 101 - 7 = 94. Before the ring has wrapped those are blank and add nothing.
    const int rest = 10 - count;
    // The newest entries before the ring last wrapped.
    out += ShowSmsLogRange(RecordCount, RecordCount + 1 - rest, count);
    return out;
}

QStringList LoadPhoneBook(const QString &path)
{
    QFile f(path);
    QStringList lines;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Latin1);
    // The limit counts kept lines in file order, before the sorting.
    while (!in.atEnd() && lines.size() < 100) {
        QString line = in.readLine();
        if (line.size() < 3 || line.left(10).trimmed().isEmpty())
            continue;
        if (line.size() < 10)
            line += QString(10 - line.size(), u' ');
        lines << line;
    }
    std::sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return lines;
}

} // namespace orvane
