// What the port delivered and no tick has handled yet, kept on disk as it arrives, so that a program
// that stops at any moment loses no record: the next start takes up what was kept.
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

namespace orvane::serial {

class CaptureJournal
{
public:
    // The largest place a stream reaches (at the fastest line, thousands of years): a head beyond it
    // cannot be right, and a stream that got there would go on under a new name from 0.
    static constexpr qint64 MaxPosition = qint64(1) << 50;

    // The journal of `folder` (two hidden files, ".received.0" and ".received.1"), taken up or made.
    explicit CaptureJournal(QString folder);

    // What an earlier run kept and no tick of it handled, and when it last wrote it.
    const QByteArray &kept() const { return m_kept; }
    const QDateTime &keptAt() const { return m_keptAt; }
    // The journal's own name (a random text given when it is made) and the place, in all it ever
    // received, of the first byte not handled yet: together they name a byte for good. The place
    // moves on with what was handled whether or not the disk took it.
    const QString &stream() const { return m_stream; }
    qint64 position() const { return m_position; }

    // The bytes go to the end of the file, written through to the system before this returns. While
    // the disk refuses, they are kept in memory only (problem() says why), and the next handled()
    // that the disk takes puts all there is back on disk.
    Result<> append(const QByteArray &bytes);
    // The first `count` bytes are handled; `rest` is all that remains. It is written into the other
    // file, whose head, written last, makes it the current one: a stop in the middle leaves the old
    // state or the new one. With nothing handled it only tries the disk again.
    Result<> handled(qint64 count, const QByteArray &rest);
    // The stream goes on from its place under a new name (its keys name other records already, from
    // a journal put back or copied); on disk at once where the disk takes it.
    Result<> renew();
    // A name no stream had before.
    static QString newStreamName();

    // Why what arrives is not on disk now; empty while it is.
    const QString &problem() const { return m_problem; }
    // What the files found at the start said that cannot be right, each set aside and not read.
    const QStringList &setAside() const { return m_setAside; }
    // The current file.
    QString fileName() const;

private:
    Result<> openForAppend();
    Result<> rewrite();
    Result<> trouble(const QString &problem);

    QString m_folder;
    QString m_stream;
    qint64 m_position = 0;
    qint64 m_generation = 0; // raised by every rewrite: the current file has the higher one
    int m_current = 0;
    QByteArray m_kept;
    QDateTime m_keptAt;
    QByteArray m_unhandled; // all that is not handled: what a rewrite puts on disk
    QFile m_file;
    QString m_problem;
    QStringList m_setAside;
};

} // namespace orvane::serial
