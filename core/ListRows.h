// The rows a list screen shows, read with bound values.
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

namespace orvane {

// Every row of a query as texts (a null value as an empty text), columns in query order.
Result<QList<QStringList>> readRows(QSqlDatabase db, const QString &sql, const QVariantList &values = {});

// A list's patient texts, read from two columns of its current row. A patient's rows mostly
// follow one another: the texts read for the first serve the rest, one shared copy each.
class PatientTexts
{
public:
    PatientTexts(int labNoColumn, int nameColumn) : m_labNoColumn(labNoColumn), m_nameColumn(nameColumn) {}

    // Makes the texts those of `patientId`, the patient of `q`'s current row.
    void read(const QSqlQuery &q, qint32 patientId);
    const QString &labNo() const { return m_labNo; }
    const QString &name() const { return m_name; }

private:
    int m_labNoColumn;
    int m_nameColumn;
    bool m_read = false;
    qint32 m_patientId = 0;
    QString m_labNo;
    QString m_name;
};

// A LIKE pattern for "begins with `text`" (used with ESCAPE '\'), so that % and _ typed by
// the user match themselves.
QString likePrefixPattern(const QString &text);

} // namespace orvane
