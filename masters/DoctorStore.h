// The referring doctors: all SQL of DOCTOR, and the use checks before one is deleted.
#pragma once

#include "platform/base/Result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace orvane {

struct DoctorRecord
{
    qint32 DOCTOR_id = 0;
    // The text columns by name, DOCTOR_Name to OFFICE_url; a Null reads as an empty text.
    QHash<QString, QString> texts;
    // Per cent by kind of item, in the order of commissionColumns(); nothing for a stored Null.
    std::array<std::optional<double>, 5> commissions;
    bool permanent = true; // DOCTOR_Permanent "Y"
};

class DoctorStore
{
public:
    // The rows of the doctor list screen: key, then name.
    static QString listSql();
    explicit DoctorStore(QSqlDatabase db) : m_db(db) {}

    // DOCTOR_Name ... OFFICE_url in the table's order.
    static const QStringList &textColumns();
    // DOCTOR_Commission (P), DOCTOR_xCommission (X), DOCTOR_SCommission (S),
    // DOCTOR_RCommission (R), DOCTOR_HCommission (H).
    static const QStringList &commissionColumns();

    // The doctor of that id; nothing when there is none.
    Result<std::optional<DoctorRecord>> fetch(qint32 id) const;
    // Adds (DOCTOR_id 0) or updates; an empty commission stores 0. Returns the doctor's id.
    Result<qint32> save(const DoctorRecord &doctor, qint32 companyId) const;

    // The refusal text while a registration or a result document names the doctor in any
    // of its doctor columns; nothing when the delete may go ahead.
    Result<std::optional<QString>> deleteRefusal(qint32 id) const;
    // Deletes the doctor, checking the references again inside the transaction.
    Result<> remove(qint32 id) const;

    static QString inUseMessage();

private:
    QSqlDatabase m_db;
};

} // namespace orvane
