// Records that could not be written yet, kept as files beside the raw copies until they are written, so
// that closing the link window loses none: the next open tries them again.
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace orvane::serial {

struct WaitingRecord
{
    QString file;
    QByteArray bytes;
    QDateTime received; // when the record arrived; invalid for a file that does not say
    QString state;      // what its writer read of the data then; empty when nothing could be read
    QString key;        // the record's place in its link's stream; empty for a file that does not say
};

class WaitingRecords
{
public:
    explicit WaitingRecords(QString folder);

    // Keeps a record's bytes as a "waiting_" file of the folder, its arrival, `state` and `key` (letters,
    // digits and ".") in the name; returns the file written.
    Result<QString> keep(const QByteArray &bytes, const QDateTime &received, const QString &state,
                         const QString &key = {});
    // The records kept by this or an earlier run, oldest first.
    QList<WaitingRecord> kept() const;
    // The record was written (or will never be): its file goes.
    static void drop(const QString &file);
    // The record will not be written: its file is renamed "unwritten_...", which no run tries again.
    // Returns the new path, or the old one when it cannot be renamed.
    static QString setAside(const QString &file);

private:
    QString m_folder;
    int m_sequence = 0;
};

} // namespace orvane::serial
