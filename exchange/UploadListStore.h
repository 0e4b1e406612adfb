// The result documents of a period that may be uploaded, and the centres that offer some.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSharedData>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace orvane {

// What a listed document takes from its test, and what from its centre: made once for each test
// and centre and shared by their rows, so that a month of rows stays small.
struct UploadTestTexts : QSharedData
{
    QString printFormat;
    QString name;
    QString testType; // category letter; "B" biochemistry
    QString type;     // "P", "X", "S", "H" or another kind
};

struct UploadCentreTexts : QSharedData
{
    qint32 id = 0;
    QString email; // the centre's address (CENTER_Country)
    QString name;
    bool collection = false; // a collection centre, not an outside laboratory
    bool listed = true;      // false: a centre no longer in the list, known by the folder it keeps
    // The folder of its reports, on the local disk and on the server: its name as a file name, or
    // the folder it keeps (as first made) when that is the same apart from letter case.
    QString folder;
    // The centre that keeps the folder this centre's name gives (apart from letter case and Unicode
    // form): its reports go nowhere else, and this centre's are not uploaded. None when the folder
    // is its own. A folder is kept for good by the first collection centre (by id) seen with it.
    QExplicitlySharedDataPointer<const UploadCentreTexts> folderOwner;
};

// One listed document, the columns of the upload grid.
struct UploadRow
{
    qint32 documentId = 0;
    qint32 patientId = 0;
    QDate date;
    QString labNo;
    QString patientName;
    QExplicitlySharedDataPointer<const UploadTestTexts> test;
    QExplicitlySharedDataPointer<const UploadCentreTexts> centre;

    // Empty when the test or the centre is not known.
    const QString &printFormat() const;
    const QString &testName() const;
    const QString &testType() const;
    const QString &type() const;
    const QString &email() const;
    const QString &email1() const { return email(); }
    const QString &centreName() const;
    // Empty when the centre is not known.
    const QString &centreFolder() const;
    // The centre whose folder this row's centre's name gives; none when the folder is its own.
    const UploadCentreTexts *folderOwner() const;

    bool isWordReport() const;
    bool isBioChem() const { return testType() == QLatin1String("B"); }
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
    // category, then document. A collection centre that has no folder yet is given the one its name
    // gives, when no other centre keeps it, and keeps it from now on (written in one unit).
    Result<QList<UploadRow>> FillUploadGrid(const QDate &from, const QDate &to, const QString &centre) const;
    // The list's statement: the period's first day and the day after its last (ISO dates), then
    // for `oneCentre` the centre's name.
    QString listStatement(bool oneCentre) const;
    // The collection centres with a completed document of a patient registered in the period.
    Result<QStringList> centreNames(const QDate &from, const QDate &to) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
