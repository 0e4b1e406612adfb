// The SQL of the radiology catalogue: X-ray, sonography and histopathology tests with the Word
// templates attached to each.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

struct RadiologyTest
{
    QString name;
    QString reportHeading;
    QString alias;
    double rate = 0;
    QString type; // "X", "S" or "H"
    QString printFormat;
    double testCost = 0;
    double percentage = 0;
    double lumsum = 0;
    bool active = true;
    QStringList templates; // file names in the template folder, in list order
};

class RadiologyTestStore
{
public:
    explicit RadiologyTestStore(QSqlDatabase db) : m_db(db) {}

    // The list's rows (id, name) of X, S and H tests whose name begins with the one bound LIKE
    // pattern, by name. Profiles and pathology tests have lists of their own.
    static QString listSql();
    // Table 1 of a test's preview: its format lines (QER_Preview) for the one bound test key, with
    // the result layouts' mark columns, empty since a preview holds no results.
    static QString previewSql();
    // The types the editor offers, in its order, and their letters.
    static QStringList typeNames();
    static QString typeLetters() { return QStringLiteral("XSH"); }

    // A test with its templates in list order; nothing when the test is gone.
    Result<std::optional<RadiologyTest>> fetch(qint32 testId);
    // Adds (refusing a name that another item other than a pathology test has, letter case and
    // surrounding blanks ignored) or updates the test, its field row and its templates in one
    // transaction; returns the test's key. The field row keeps its default text.
    Result<qint32> save(const RadiologyTest &test, bool adding, qint32 key);

    static QString duplicateNameMessage() { return QStringLiteral("Test Name Already exist."); }

private:
    QSqlDatabase m_db;
};

} // namespace orvane
