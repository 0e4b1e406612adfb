// One result document in memory: the header of its DOCHDR row and the entered values of its
// fields, written together by SaveNode.
#pragma once

#include "core/EditMode.h"
#include "masters/clsField.h"
#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace orvane {

class clsNode
{
public:
    static constexpr EditMode NewDocument = EditMode::Add;
    static constexpr EditMode ExistingDocument = EditMode::Edit;

    qint32 TestCatid = 0;
    qint32 DocumentId = 0;
    qint32 Employeeid = 0; // 0: none, stored as Null
    qint32 Patientid = 0;
    qint32 Doctorid = 0;
    QDate TestDate;
    QString Sex;
    QString Docno; // empty: the stored code stays
    QString Description;
    QString Age;
    QString Sample; // the collection centre's id as text
    double TestRate = 0;
    bool MarkComplete = false;
    qint32 doc2 = 0;
    qint32 Labno = 0;
    QString WardNo;
    QString HospType;
    QDate SampleDate;
    bool TestCommissionFlag = false;
    // One per result field; the save reads Fieldno and FieldValue only.
    QList<clsField> Fields;
    EditMode AddEditFlag = EditMode::None; // new or existing document; anything else writes nothing

    // Writes the header and the values in one transaction on gDataConnection, which is
    // closed after a commit. A new document becomes an existing one (its id in DocumentId)
    // only when the save went through. Nothing of a failed save remains.
    Result<> SaveNode();
};

} // namespace orvane
