// The tick lists of the register screens: an id and a name per entry, in the order shown.
#pragma once

#include "RegisterPeriod.h"

#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

struct TickEntry
{
    qint32 id = 0;
    QString name; // a missing name is an empty text
};
using TickEntries = QList<TickEntry>;

class RegisterLists
{
public:
    explicit RegisterLists(QSqlDatabase db) : m_db(std::move(db)) {}

    // Patients with a result document dated in the period, by name.
    Result<TickEntries> patientsWithDocuments(const RegisterPeriod &period) const;
    // Doctors named on a result document dated in the period, by name.
    Result<TickEntries> doctorsWithDocuments(const RegisterPeriod &period) const;
    // Collection centres (not outside laboratories) that sent a document dated in the period.
    Result<TickEntries> centresWithDocuments(const RegisterPeriod &period) const;
    // Pathology tests done in the period whose name begins with `search` (any case; "%" and
    // "_" match themselves); an empty search keeps every one.
    Result<TickEntries> pathologyTests(const RegisterPeriod &period, const QString &search) const;
    // Every item of the catalogue, profiles and radiology included.
    Result<TickEntries> catalogue() const;
    // Patients registered in the period, by name.
    Result<TickEntries> patientsRegistered(const RegisterPeriod &period) const;
    Result<TickEntries> doctors() const;

private:
    Result<TickEntries> read(const QString &sql, const QVariantList &values) const;

    QSqlDatabase m_db;
};

} // namespace orvane
