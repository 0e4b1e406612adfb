// A centre's own prices: all SQL of RATELIST, its copy to another centre, and the rate-list report query.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace orvane {

// One catalogue item as the rate-list grid shows it for a centre.
struct RateListRow
{
    qint32 testId = 0;
    QString type;                   // TESTMST.Type
    QString name;                   // TESTMST_Name
    std::optional<double> rate;     // the centre's TestRate when it has a row, else TESTMST_Rate
    std::optional<double> discount; // the centre's Discount, 0 without a row
    bool saved = false;             // the centre has a row for the item
};

// One row to write: the rate and the referral fee of an item.
struct RateEntry
{
    qint32 testId = 0;
    double rate = 0;
    double discount = 0;
};

// The statement and heading of the rate-list report.
struct RateListReportQuery
{
    QString sql;
    QVariantList values;
    QString heading;
};

class RateListStore
{
public:
    explicit RateListStore(QSqlDatabase db) : m_db(db) {}

    // The caption of a type letter in the grid ("Pathalogy" ...); empty for another letter.
    static QString typeCaption(const QString &type);

    // How many rows the centre's list holds.
    Result<int> count(qint32 centerId) const;
    // The whole catalogue, every type, by type letter and name, overlaid with the centre's rows.
    Result<QList<RateListRow>> rows(qint32 centerId) const;
    // Writes every entry for the centre in one transaction: an existing row of the item is
    // updated, a missing one added; nothing is written when any row fails.
    Result<> save(qint32 centerId, const QList<RateEntry> &entries) const;
    // Deletes the centre's list.
    Result<> remove(qint32 centerId) const;
    // Replaces the target's list by a copy of the source's saved rows, in one transaction.
    Result<> copy(qint32 sourceCenterId, qint32 targetCenterId) const;

    // Kinds are the letters P, X, S, H, R of the ticked boxes (empty: every item); without a
    // centre the catalogue's own rates, with one the centre's saved rates.
    static RateListReportQuery reportQuery(const QStringList &kinds, std::optional<qint32> centerId,
                                           const QString &centerName);

private:
    QSqlDatabase m_db;
};

} // namespace orvane
