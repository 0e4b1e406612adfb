// One pathology test's fields with the entered values of one result document of a patient.
#pragma once

#include "core/EditMode.h"
#include "masters/clsField.h"
#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace orvane {

class clsAllTest
{
public:
    qint32 Testid = 0;
    QString TestName;
    QString PrintFormat;
    double TestRate = 0;
    QString ReportHeading;
    EditMode AddEditFlag = EditMode::None;
    double TestCost = 0;
    QString TestAlias;
    double TestPercentage = 0;
    double Lumsum = 0;
    bool Active = false;
    QString Comments;
    // One per field of the test, in field order. A field added to the test after the document
    // was made has no result row yet: its lHeaderId is 0 and its value empty.
    QList<clsField> Fields;
    // The distinct group names of the test's fields (a field without one gives "").
    QStringList Groups;

    // Loads the fields of test alTestid with the values of document lDocumentId of patient
    // lPatientId. Only that document's rows are read, so two documents of one test never mix.
    // Every Null reads as 0 or "". Fields are appended to those held before; Groups is rebuilt.
    // Leaves gDataConnection open for its caller.
    Result<> Fetch(qint32 alTestid, qint32 lPatientId, qint32 lDocumentId);
    // The same on a connection the caller holds.
    Result<> Fetch(QSqlDatabase db, qint32 alTestid, qint32 lPatientId, qint32 lDocumentId);
};

} // namespace orvane
