// The patient list's rows and the patient delete.
#include "PatientListStore.h"

namespace orvane {

Result<QList<QStringList>> PatientListStore::LoadPatientlist(const QDate &, const QDate &, const QString &,
                                                             const QString &) const
{
    return QList<QStringList>();
}

Result<PatientDeletionCheck> PatientListStore::deletionCheck(qint32) const
{
    return PatientDeletionCheck{};
}

Result<DeletionReport> PatientListStore::deletePatient(qint32, const QString &) const
{
    return Result<DeletionReport>::failed(QStringLiteral("Not built yet."));
}

QString PatientListStore::secondQuestion(const PatientDeletionCheck &)
{
    return QString();
}

} // namespace orvane
