// The received bytes kept on disk until a tick has handled them.
#include "CaptureJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace orvane::serial {

namespace {

// Two files, hidden (the folder is the raw copies' too, which a clerk looks through). A tick that
// handled bytes writes what remains into the older one, its head last, and takes it as the current
// one: a stop at any moment leaves at least one whole file, and no file is made anew each tick.
const QString FileNames[2] = {QStringLiteral(".received.0"), QStringLiteral(".received.1")};
// "orvane-received <stream> <position> <generation>\n", of fixed width.
const QByteArray Magic = "orvane-received";
constexpr int StreamWidth = 13;
constexpr int NumberWidth = 20;
constexpr qsizetype HeadSize = 15 + 1 + StreamWidth + 1 + NumberWidth + 1 + NumberWidth + 1;

QString newStream()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

QByteArray head(const QString &stream, qint64 position, qint64 generation)
{
    return Magic + ' ' + stream.toLatin1().rightJustified(StreamWidth, '0') + ' ' +
           QByteArray::number(position).rightJustified(NumberWidth, '0') + ' ' +
           QByteArray::number(generation).rightJustified(NumberWidth, '0') + '\n';
}

struct Read
{
    bool whole = false;
    QString stream;
    qint64 position = 0;
    qint64 generation = -1;
    QByteArray bytes;
    QDateTime at;
};

Read readFile(const QString &path)
{
    Read r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return r;
    const QByteArray all = file.readAll();
    const QList<QByteArray> parts = all.left(HeadSize - 1).split(' ');
    if (all.size() < HeadSize || all[HeadSize - 1] != '\n' || parts.size() != 4 || parts[0] != Magic)
        return r;
    bool a = false;
    bool b = false;
    r.position = parts[2].toLongLong(&a);
    r.generation = parts[3].toLongLong(&b);
    r.stream = QString::fromLatin1(parts[1]);
    r.whole = a && b && !r.stream.isEmpty();
    r.bytes = all.mid(HeadSize);
    r.at = QFileInfo(file).lastModified();
    return r;
}

} // namespace

CaptureJournal::CaptureJournal(QString folder) : m_folder(std::move(folder))
{
    Read best;
    for (int i = 0; i < 2; ++i) {
        const Read r = readFile(QDir(m_folder).filePath(FileNames[i]));
        if (r.whole && r.generation > best.generation) {
            best = r;
            m_current = i;
        }
    }
    if (!best.whole) {
        // None yet, or none of ours: a new stream, so that no key of an old one is given again.
        m_stream = newStream();
        m_current = 1;
        if (Result<> o = handled(0, {}); !o)
            m_problem = o.message();
        return;
    }
    m_stream = best.stream;
    while (m_stream.startsWith(QLatin1Char('0')) && m_stream.size() > 1)
        m_stream.remove(0, 1);
    m_position = best.position;
    m_generation = best.generation;
    m_kept = best.bytes;
    m_keptAt = best.at;
    if (Result<> o = openForAppend(); !o)
        m_problem = o.message();
}

QString CaptureJournal::fileName() const
{
    return QDir(m_folder).filePath(FileNames[m_current]);
}

Result<> CaptureJournal::openForAppend()
{
    m_file.close();
    m_file.setFileName(fileName());
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return Result<>::failed(
            QStringLiteral("The file %1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString()));
    return {};
}

Result<> CaptureJournal::append(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    if (!m_file.isOpen()) {
        if (Result<> o = openForAppend(); !o) {
            m_problem = o.message();
            return o;
        }
    }
    // Unbuffered: each write is the system's at once, so a killed program has lost none of it.
    if (!m_file.seek(m_file.size()) || m_file.write(bytes) != bytes.size()) {
        m_problem =
            QStringLiteral("The file %1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString());
        return Result<>::failed(m_problem);
    }
    m_problem.clear();
    return {};
}

Result<> CaptureJournal::handled(qint64 count, const QByteArray &rest)
{
    if (!QDir().mkpath(m_folder))
        return Result<>::failed(QStringLiteral("The folder %1 cannot be made.").arg(m_folder));
    const int other = 1 - m_current;
    m_file.close();
    m_file.setFileName(QDir(m_folder).filePath(FileNames[other]));
    // The rest first, behind a head that no reader takes; the head last makes the file the current
    // one, and the one appended to from now on.
    const QByteArray blank(HeadSize, ' ');
    const QByteArray newHead = head(m_stream, m_position + count, m_generation + 1);
    const bool written = m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) && m_file.resize(0) &&
                         m_file.write(blank + rest) == HeadSize + rest.size() && m_file.seek(0) &&
                         m_file.write(newHead) == HeadSize;
    if (!written) {
        m_problem =
            QStringLiteral("The file %1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString());
        (void)openForAppend();
        return Result<>::failed(m_problem);
    }
    m_current = other;
    m_position += count;
    ++m_generation;
    m_problem.clear();
    return {};
}

} // namespace orvane::serial
