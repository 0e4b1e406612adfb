// The result documents of a period that may be uploaded, and the centres that offer some.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace orvane {

// One listed document, the columns of the upload grid.
struct UploadRow
{
    qint32 documentId = 0;
    QString printFormat;
    QString testName;
    QString labNo;
    QString patientName;
    QDate date;
    qint32 patientId = 0;
    QString email;    // the centre's address (CENTER_Country)
    QString testType; // category letter; "B" biochemistry
    QString email1;
    QString centreName;
    QString type; // "P", "X", "S", "H" or another kind

    bool isWordReport() const;
    bool isBioChem() const { return testType == QLatin1String("B"); }
};

} // namespace orvane

Q_DECLARE_TYPEINFO(orvane::UploadRow, Q_RELOCATABLE_TYPE);

namespace orvane {

inline constexpr const char *AllCentres = "ALL";

class UploadListStore
{
public:
    explicit UploadListStore(QSqlDatabase db) : m_db(db) {}

    // Documents dated in the period, of collection centres (not outside laboratories), with result
    // lines; pathology tests only when complete, profile headers never. `centre` is AllCentres
    // (exactly) or a centre's name, which matches without regard to case. By patient, then
    // category, then document.
    Result<QList<UploadRow>> FillUploadGrid(const QDate &from, const QDate &to, const QString &centre) const;
    // The collection centres with a completed document of a patient registered in the period.
    Result<QStringList> centreNames(const QDate &from, const QDate &to) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
