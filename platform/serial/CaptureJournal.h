// What the port delivered and no tick has handled yet, kept on disk as it arrives, so that a program
// that stops at any moment loses no record: the next start takes up what was kept.
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

namespace orvane::serial {

class CaptureJournal
{
public:
    // The journal of `folder` (two hidden files, ".received.0" and ".received.1"), taken up or made.
    explicit CaptureJournal(QString folder);

    // What an earlier run kept and no tick of it handled, and when it last wrote it.
    const QByteArray &kept() const { return m_kept; }
    const QDateTime &keptAt() const { return m_keptAt; }
    // The journal's own name (a random text given when it is made) and the place, in all it ever
    // received, of the first byte not handled yet: together they name a byte for good.
    const QString &stream() const { return m_stream; }
    qint64 position() const { return m_position; }

    // The bytes go to the end of the file, written through to the system before this returns.
    Result<> append(const QByteArray &bytes);
    // The first `count` bytes are handled; `rest` is all that remains. It is written into the other
    // file, whose head, written last, makes it the current one: a stop in the middle leaves the old
    // state or the new one.
    Result<> handled(qint64 count, const QByteArray &rest);

    // Why the journal cannot be kept (the folder or the file cannot be written); empty while it is.
    const QString &problem() const { return m_problem; }
    // The current file.
    QString fileName() const;

private:
    Result<> openForAppend();

    QString m_folder;
    QString m_stream;
    qint64 m_position = 0;
    qint64 m_generation = 0; // raised by every rewrite: the current file has the higher one
    int m_current = 0;
    QByteArray m_kept;
    QDateTime m_keptAt;
    QFile m_file;
    QString m_problem;
};

} // namespace orvane::serial
