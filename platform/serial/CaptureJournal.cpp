// The received bytes kept on disk until a tick has handled them.
#include "CaptureJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace orvane::serial {

namespace {

// Hidden: the folder is the raw copies' too, which a clerk looks through.
const QString FileName = QStringLiteral(".received.journal");
// The first line: "orvane-received <stream> <position>".
const QByteArray Magic = "orvane-received";

QString newStream()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

QByteArray header(const QString &stream, qint64 position)
{
    return Magic + ' ' + stream.toLatin1() + ' ' + QByteArray::number(position) + '\n';
}

} // namespace

CaptureJournal::CaptureJournal(QString folder) : m_folder(std::move(folder))
{
    QFile file(fileName());
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray all = file.readAll();
        const qsizetype end = all.indexOf('\n');
        const QList<QByteArray> parts = all.left(end).split(' ');
        bool number = false;
        const qint64 position = parts.size() == 3 ? parts[2].toLongLong(&number) : 0;
        if (end > 0 && parts[0] == Magic && number && !parts[1].isEmpty()) {
            m_stream = QString::fromLatin1(parts[1]);
            m_position = position;
            m_kept = all.mid(end + 1);
            m_keptAt = QFileInfo(file).lastModified();
        }
        file.close();
    }
    if (m_stream.isEmpty()) {
        // None yet, or one that is not ours: a new stream, so no key of an old one is taken again.
        m_stream = newStream();
        m_position = 0;
        m_kept.clear();
        if (Result<> o = handled(0, {}); !o)
            m_problem = o.message();
        return;
    }
    if (Result<> o = openForAppend(); !o)
        m_problem = o.message();
}

QString CaptureJournal::fileName() const
{
    return QDir(m_folder).filePath(FileName);
}

Result<> CaptureJournal::openForAppend()
{
    m_file.close();
    m_file.setFileName(fileName());
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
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
    if (m_file.write(bytes) != bytes.size()) {
        m_problem =
            QStringLiteral("The file %1 cannot be written: %2").arg(m_file.fileName(), m_file.errorString());
        return Result<>::failed(m_problem);
    }
    m_problem.clear();
    return {};
}

Result<> CaptureJournal::handled(qint64 count, const QByteArray &rest)
{
    m_position += count;
    m_file.close();
    if (!QDir().mkpath(m_folder))
        return Result<>::failed(QStringLiteral("The folder %1 cannot be made.").arg(m_folder));
    QSaveFile file(fileName());
    if (!file.open(QIODevice::WriteOnly) || file.write(header(m_stream, m_position) + rest) < 0 ||
        !file.commit()) {
        m_problem = QStringLiteral("The file %1 cannot be written: %2").arg(fileName(), file.errorString());
        return Result<>::failed(m_problem);
    }
    if (Result<> o = openForAppend(); !o) {
        m_problem = o.message();
        return o;
    }
    m_problem.clear();
    return {};
}

} // namespace orvane::serial
