// The waiting analyzer results of SETTINGS.mdb (UNMATCH), its companies, and writing them into documents.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::hemalink {

struct CompanyEntry
{
    qint32 setupId = 0;
    QString name;
    QString dataLocation;
};

// The value columns of UNMATCH in the order of the screen's grid (its columns 4 to 22).
const QStringList &pendingValueColumns();

struct PendingRow
{
    qint64 rowKey = 0; // which row of UNMATCH this is, so exactly it is deleted
    qint32 labNumber = 0;
    QDate labDate;
    QString labDateText; // as stored
    QStringList values;  // pendingValueColumns(), "" for a missing value
};

struct PendingUpdate
{
    int written = 0;
    int noDocument = 0;
};

class PendingDataStore
{
public:
    static Result<QList<CompanyEntry>> companies(QSqlDatabase settings);
    static Result<QString> dataLocation(QSqlDatabase settings, qint32 setupId);
    // The rows whose LABDATE lies between the two days, both included.
    static Result<QList<PendingRow>> pending(QSqlDatabase settings, const QDate &from, const QDate &to);
    // Deletes exactly these rows; how many went.
    static Result<int> remove(QSqlDatabase settings, const QList<qint64> &rowKeys);

    // The document field for a grid column (4 to 14) of a company setup and a test (162 or 164);
    // 0 when the column is not written. No map exists for a setup id other than 1, 2 or 3.
    static bool hasFieldMap(qint32 setupId);
    static int fieldOf(qint32 setupId, qint32 testId, int gridColumn);

    // Writes each row into the first document (lowest id) of test 162 or 164 of its date and lab
    // number, complete or not, by the setup's map; one unit of work per row. A value the row lacks
    // leaves its field as it is. The documents are not marked complete; the rows stay in UNMATCH.
    static Result<PendingUpdate> writeIntoDocuments(QSqlDatabase data, qint32 setupId,
                                                    const QList<PendingRow> &rows);
};

} // namespace orvane::hemalink
