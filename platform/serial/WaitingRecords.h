// Records that found the data locked, kept as files beside the raw copies until they are written, so
// that closing the link window loses none: the next open tries them again.
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvane::serial {

struct WaitingRecord
{
    QString file;
    QByteArray bytes;
};

class WaitingRecords
{
public:
    explicit WaitingRecords(QString folder);

    // Keeps a record's bytes as a "waiting_" file of the folder; returns the file written.
    Result<QString> keep(const QByteArray &bytes);
    // The records kept by this or an earlier run, oldest first.
    QList<WaitingRecord> kept() const;
    // The record was written (or will never be): its file goes.
    static void drop(const QString &file);

private:
    QString m_folder;
    int m_sequence = 0;
};

} // namespace orvane::serial
