// Moving a company's data file onto a server: every table copied into an empty server database at once.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QString>

#include <functional>

namespace orvane {

struct CopiedTable
{
    QString name;
    qint64 fileRows = 0;
    qint64 serverRows = 0;
};

struct DataFileCopyReport
{
    QList<CopiedTable> tables;
    qint64 rows() const;
};

// Called after each table is copied.
using DataCopyProgress = std::function<void(const CopiedTable &)>;

// Copies the SQLite data file `file` (brought up to date first, as every opening does) into the
// empty server database `location`, in one transaction on the server: the schema steps, then every
// table's rows in the file's rowid order (the server's InsertionOrder columns take that order),
// then the sequences set past the copied values. Each table's rows are counted on both sides; any
// difference or error rolls everything back, so the server database stays empty. A database that
// holds anything already is refused, and the file is only read.
Result<DataFileCopyReport> copyDataFileToServer(const QString &file, const QString &location,
                                                const DataCopyProgress &progress = {});

inline constexpr const char *NotEmptyMessage = "is not empty";

} // namespace orvane
