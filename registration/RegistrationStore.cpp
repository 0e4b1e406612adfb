// The registration save and load.
#include "RegistrationStore.h"

namespace orvane {

Result<SavePatientOutcome> RegistrationStore::SavePatient(const SavePatientRequest &) const
{
    return Result<SavePatientOutcome>::failed(QStringLiteral("Not built yet."));
}

Result<std::optional<LoadedRegistration>> RegistrationStore::FetchPatient(qint32) const
{
    return Result<std::optional<LoadedRegistration>>::failed(QStringLiteral("Not built yet."));
}

Result<QList<OrderableItem>> RegistrationStore::orderableItems() const
{
    return QList<OrderableItem>();
}

Result<QList<CentreChoice>> RegistrationStore::collectionCentres() const
{
    return QList<CentreChoice>();
}

Result<QList<QStringList>> RegistrationStore::doctorChoices(bool) const
{
    return QList<QStringList>();
}

Result<QString> RegistrationStore::doctorName(qint32) const
{
    return QString();
}

QString RegistrationStore::removalQuestion(const QList<RemovedDocument> &)
{
    return QString();
}

QString RegistrationStore::labNoReplacedMessage(qint32, qint32)
{
    return QString();
}

} // namespace orvane
