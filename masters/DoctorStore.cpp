// DOCTOR: fetch, save and delete with its use checks.
#include "DoctorStore.h"

#include "PartyRecords.h"

#include "core/BoundQuery.h"
#include "core/UnitOfWork.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvane {

// Turns doctor rows into records of texts, optional commissions and a flag, and back into column
// and value pairs for one keyed write. The two column lists are shared by fetch and save; the
// order of commissionColumns() also fixes what each slot of the commissions array means. Deleting
// takes two steps: deleteRefusal can be asked beforehand, and remove repeats the test within its
// own transaction before the row goes.
QString DoctorStore::listSql()
{
    return QStringLiteral("SELECT DOCTOR_id,DOCTOR_Name FROM DOCTOR Order By DOCTOR_Name, DOCTOR_id");
}

namespace {

// Every doctor column of the registrations and the result documents: a delete that left any
// of them dangling would hand the patients to the next doctor given the same id.
const References &doctorReferences()
{
    // Each table names a doctor in two columns, and both deleteRefusal and remove hand over all
    // four pairs. A doctor entered only as Doctorid2 of one PATIENT row is therefore kept as well.
    static const References refs{{QStringLiteral("DOCHDR"), QStringLiteral("DOCHDR_lDoctorId")},
                                 {QStringLiteral("DOCHDR"), QStringLiteral("Doctorid2")},
                                 {QStringLiteral("PATIENT"), QStringLiteral("PATIENT_Doctorid")},
                                 {QStringLiteral("PATIENT"), QStringLiteral("Doctorid2")}};
    return refs;
}

} // namespace

const QStringList &DoctorStore::textColumns()
{
    static const QStringList columns{
        QStringLiteral("DOCTOR_Name"),     QStringLiteral("DOCTOR_Qualification"),
        QStringLiteral("DOCTOR_Address1"), QStringLiteral("DOCTOR_Address2"),
        QStringLiteral("DOCTOR_City"),     QStringLiteral("DOCTOR_State"),
        QStringLiteral("DOCTOR_Region"),   QStringLiteral("DOCTOR_Country"),
        QStringLiteral("DOCTOR_Pincode"),  QStringLiteral("DOCTOR_Telno"),
        QStringLiteral("DOCTOR_MobileNo"), QStringLiteral("DOCTOR_Email"),
        QStringLiteral("OFFICE_Address1"), QStringLiteral("OFFICE_Address2"),
        QStringLiteral("OFFICE_City"),     QStringLiteral("OFFICE_State"),
        QStringLiteral("OFFICE_Region"),   QStringLiteral("OFFICE_Country"),
        QStringLiteral("OFFICE_Pincode"),  QStringLiteral("OFFICE_Telno"),
        QStringLiteral("OFFICE_url")};
    return columns;
}

const QStringList &DoctorStore::commissionColumns()
{
    // Must stay at five names, the size of DoctorRecord::commissions: fetch and save loop over
    // this list and index the array without a bounds check. Changing the order moves values to
    // other slots; index 1, for example, is DOCTOR_xCommission.
    static const QStringList columns{
        QStringLiteral("DOCTOR_Commission"), QStringLiteral("DOCTOR_xCommission"),
        QStringLiteral("DOCTOR_SCommission"), QStringLiteral("DOCTOR_RCommission"),
        QStringLiteral("DOCTOR_HCommission")};
    return columns;
}

QString DoctorStore::inUseMessage()
{
    return QStringLiteral(
        "You can not delete this Doctor Entry ,This Dr. had referred one or more patient !!!");
}

Result<std::optional<DoctorRecord>> DoctorStore::fetch(qint32 id) const
{
    using R = Result<std::optional<DoctorRecord>>;
    const auto row = readKeyedRow(m_db, QStringLiteral("DOCTOR"), QStringLiteral("DOCTOR_id"), id);
    if (!row)
        return row.outcome();
    // No row is a success without a record, which callers must tell apart from a failed read.
    if (!row.value())
        return R(std::nullopt);
    const QSqlRecord &r = *row.value();
    DoctorRecord doctor;
    doctor.DOCTOR_id = r.value(QStringLiteral("DOCTOR_id")).toInt();
    for (const QString &column : textColumns())
        doctor.texts.insert(column, r.value(column).toString());
    for (int i = 0; i < commissionColumns().size(); ++i)
        doctor.commissions[size_t(i)] = optionalNumber(r.value(commissionColumns().at(i)));
    // The comparison is exact: "y", an empty text or a Null gives false, although a new
    // DoctorRecord starts as permanent.
    doctor.permanent = r.value(QStringLiteral("DOCTOR_Permanent")).toString() == QLatin1String("Y");
    return R(doctor);
}

Result<qint32> DoctorStore::save(const DoctorRecord &doctor, qint32 companyId) const
{
    ColumnValues values;
    // Every text column is written, whether edited or not; a name absent from doctor.texts goes in
    // as a null QString.
    for (const QString &column : textColumns())
        values.append({column, doctor.texts.value(column)});
    for (int i = 0; i < commissionColumns().size(); ++i)
        values.append({commissionColumns().at(i), doctor.commissions[size_t(i)].value_or(0)});
    values.append(
        {QStringLiteral("DOCTOR_Permanent"), doctor.permanent ? QStringLiteral("Y") : QStringLiteral("N")});
    values.append({QStringLiteral("DOCTOR_Companyid"), companyId});
    return writeKeyedRow(m_db, QStringLiteral("DOCTOR"), QStringLiteral("DOCTOR_id"), doctor.DOCTOR_id,
                         values, QStringLiteral("Saving the doctor"));
}

Result<std::optional<QString>> DoctorStore::deleteRefusal(qint32 id) const
{
    using R = Result<std::optional<QString>>;
    const Result<bool> used = isReferenced(m_db, id, doctorReferences());
    if (!used)
        return used.outcome();
    return used.value() ? R(inUseMessage()) : R(std::nullopt);
}

Result<> DoctorStore::remove(qint32 id) const
{
    const QString doing = QStringLiteral("Deleting the doctor");
    UnitOfWork tx(m_db);
    if (!tx.ok())
        return whileDoing(doing, tx.status());
    // Another workstation may have registered a patient with the doctor since the check.
    const Result<bool> used = isReferenced(m_db, id, doctorReferences());
    if (!used)
        return whileDoing(doing, used.outcome());
    // Ends the call before the DELETE and without a commit; the message is passed on unwrapped,
    // the same text as from deleteRefusal.
    if (used.value())
        return Result<>::failed(inUseMessage());
    if (Result<> o = execStatement(m_db, QStringLiteral("DELETE FROM DOCTOR WHERE DOCTOR_id = ?"), {id}); !o)
        return whileDoing(doing, o);
    // The delete counts only once the commit succeeds, so its outcome is the method's result.
    return whileDoing(doing, tx.commit());
}

} // namespace orvane
