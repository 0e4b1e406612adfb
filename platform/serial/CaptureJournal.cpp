// The received bytes kept on disk until a tick has handled them.
#include "CaptureJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstring>

namespace orvane::serial {

namespace {

// Two files, hidden (the folder is the raw copies' too, which a clerk looks through). A tick that
// handled bytes writes what remains into the older one, its head last, and takes it as the current
// one: a stop at any moment leaves at least one whole file, and no file is made anew each tick.
const QString FileNames[2] = {QStringLiteral(".received.0"), QStringLiteral(".received.1")};
// A file whose head cannot be right is renamed so, for a look, and never read again.
const QString UnreadPrefix = QStringLiteral("unread");
// "orvane-received <stream> <position> <generation>\n", of fixed width.
const QByteArray Magic = "orvane-received";
constexpr int StreamWidth = 13;
constexpr int NumberWidth = 20;
constexpr qsizetype HeadSize = 15 + 1 + StreamWidth + 1 + NumberWidth + 1 + NumberWidth + 1;

QByteArray head(const QString &stream, qint64 position, qint64 generation)
{
    return Magic + ' ' + stream.toLatin1().rightJustified(StreamWidth, '0') + ' ' +
           QByteArray::number(position).rightJustified(NumberWidth, '0') + ' ' +
           QByteArray::number(generation).rightJustified(NumberWidth, '0') + '\n';
}

bool allOf(const QByteArray &text, const char *allowed)
{
    for (const char c : text)
        if (!std::strchr(allowed, c))
            return false;
    return !text.isEmpty();
}

struct Read
{
    bool whole = false;
    QString damage; // why a file of ours has a head that cannot be right
    QString stream;
    qint64 position = 0;
    qint64 generation = -1;
    QByteArray bytes;
    QDateTime at;
};

// A file that is not of ours (none yet, another's, a head being written) is passed by; one that starts
// as ours and whose head cannot be right is named as damaged.
Read readFile(const QString &path)
{
    Read r;
    // Only a plain file: a device in its place would never end.
    if (!QFileInfo(path).isFile())
        return r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return r;
    const QByteArray all = file.readAll();
    if (!all.startsWith(Magic))
        return r;
    const QList<QByteArray> parts = all.left(HeadSize - 1).split(' ');
    if (all.size() < HeadSize || all[HeadSize - 1] != '\n' || parts.size() != 4 || parts[0] != Magic ||
        parts[1].size() != StreamWidth || parts[2].size() != NumberWidth || parts[3].size() != NumberWidth ||
        !allOf(parts[1], "0123456789abcdefghijklmnopqrstuvwxyz") || !allOf(parts[2], "0123456789") ||
        !allOf(parts[3], "0123456789")) {
        r.damage = QStringLiteral("its head is cut or damaged");
        return r;
    }
    // Twenty digits hold more than a 64-bit number: read as text, compared with the bound first.
    const QByteArray bound = QByteArray::number(CaptureJournal::MaxPosition).rightJustified(NumberWidth, '0');
    if (parts[2] > bound || parts[3] > bound) {
        r.damage = QStringLiteral("its place in the stream, %1, is beyond any a link reaches")
                       .arg(QString::fromLatin1(parts[2 + (parts[2] > bound ? 0 : 1)]));
        return r;
    }
    r.position = parts[2].toLongLong();
    r.generation = parts[3].toLongLong();
    r.stream = QString::fromLatin1(parts[1]);
    while (r.stream.startsWith(QLatin1Char('0')) && r.stream.size() > 1)
        r.stream.remove(0, 1);
    if (r.stream == QLatin1String("0")) {
        r.damage = QStringLiteral("its head names no stream");
        return r;
    }
    r.whole = true;
    r.bytes = all.mid(HeadSize);
    r.at = QFileInfo(file).lastModified();
    return r;
}

// The file renamed for a look, under a name no run reads; empty when it cannot be renamed.
QString setAsideFile(const QString &path)
{
    const QFileInfo info(path);
    QString target = info.dir().filePath(UnreadPrefix + info.fileName());
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = info.dir().filePath(UnreadPrefix + info.fileName() + QStringLiteral("-%1").arg(n));
    return QFile::rename(path, target) ? target : QString();
}

} // namespace

QString CaptureJournal::newStreamName()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

CaptureJournal::CaptureJournal(QString folder) : m_folder(std::move(folder))
{
    Read best;
    for (int i = 0; i < 2; ++i) {
        const QString path = QDir(m_folder).filePath(FileNames[i]);
        const Read r = readFile(path);
        if (!r.damage.isEmpty()) {
            const QString target = setAsideFile(path);
            m_setAside << (target.isEmpty()
                               ? QStringLiteral("The file %1 of what arrived cannot be right (%2): it is not "
                                                "read, and it could not be set aside")
                                     .arg(QDir::toNativeSeparators(path), r.damage)
                               : QStringLiteral("The file %1 of what arrived cannot be right (%2): it is not "
                                                "read, and is kept as %3")
                                     .arg(QDir::toNativeSeparators(path), r.damage,
                                          QDir::toNativeSeparators(target)));
            continue;
        }
        if (r.whole && r.generation > best.generation) {
            best = r;
            m_current = i;
        }
    }
    if (!best.whole) {
        // None yet, or none of ours: a new stream, so that no key of an old one is given again.
        m_stream = newStreamName();
        m_current = 1;
        (void)rewrite();
        return;
    }
    m_stream = best.stream;
    m_position = best.position;
    m_generation = best.generation;
    m_kept = best.bytes;
    m_keptAt = best.at;
    m_unhandled = m_kept;
    (void)openForAppend();
}

QString CaptureJournal::fileName() const
{
    return QDir(m_folder).filePath(FileNames[m_current]);
}

Result<> CaptureJournal::trouble(const QString &problem)
{
    m_problem = problem;
    // What is on disk is behind from now on: nothing more goes to its end, the next rewrite replaces it.
    m_file.close();
    return Result<>::failed(m_problem);
}

Result<> CaptureJournal::openForAppend()
{
    m_file.close();
    m_file.setFileName(fileName());
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return trouble(
            QStringLiteral("The file %1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString()));
    return {};
}

Result<> CaptureJournal::append(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    m_unhandled += bytes;
    if (!m_problem.isEmpty())
        return Result<>::failed(m_problem);
    // Unbuffered: each write is the system's at once, so a killed program has lost none of it.
    if (!m_file.seek(m_file.size()) || m_file.write(bytes) != bytes.size())
        return trouble(
            QStringLiteral("The file %1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString()));
    return {};
}

Result<> CaptureJournal::handled(qint64 count, const QByteArray &rest)
{
    if (m_position > MaxPosition - count) {
        m_stream = newStreamName();
        m_position = 0;
    } else {
        m_position += count;
    }
    m_unhandled = rest;
    return rewrite();
}

Result<> CaptureJournal::renew()
{
    m_stream = newStreamName();
    return rewrite();
}

Result<> CaptureJournal::rewrite()
{
    if (!QDir().mkpath(m_folder))
        return trouble(
            QStringLiteral("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(m_folder)));
    const int other = 1 - m_current;
    m_file.close();
    m_file.setFileName(QDir(m_folder).filePath(FileNames[other]));
    // The rest first, behind a head that no reader takes; the head last makes the file the current
    // one, and the one appended to from now on.
    const QByteArray blank(HeadSize, ' ');
    const QByteArray newHead = head(m_stream, m_position, m_generation + 1);
    const bool written = m_file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered) &&
                         m_file.write(blank + m_unhandled) == HeadSize + m_unhandled.size() &&
                         m_file.seek(0) && m_file.write(newHead) == HeadSize;
    if (!written)
        return trouble(
            QStringLiteral("The file %1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString()));
    m_current = other;
    ++m_generation;
    m_problem.clear();
    return {};
}

} // namespace orvane::serial
