// The seeding rule of result fields and the document code.
#include "PatientRecords.h"

namespace orvane {

SeededValues seededValues(const QString &typeLetter, bool profileMember, const QString &fieldDefault)
{
    if (typeLetter == QLatin1String("P"))
        return {fieldDefault, QString()};
    return {QString(), profileMember ? fieldDefault + QLatin1Char(' ') : fieldDefault};
}

QString documentCode(const QDate &savingDay, qint32 documentId)
{
    return savingDay.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('-') + QString::number(documentId);
}

} // namespace orvane
