// One result field of a test, and in result entry one field of one document with its value.
#pragma once

#include "clsPredefinedValues.h"

#include <QList>
#include <QString>

namespace orvane {

class clsField
{
public:
    static constexpr qint16 TypedIn = 0;
    static constexpr qint16 Predefined = 1;
    static constexpr qint16 Formula = 2;

    // TESTDET_FieldNo as fetched; 0 for a field not saved yet. A save numbers by position
    // and uses this number to carry the field's stored results along.
    qint32 Fieldno = 0;
    QString TestType;
    QString FieldName;
    qint16 FieldType = TypedIn;
    QList<clsPredefinedValues> PredefinedValues;
    QString NormalValues;
    QString PrintFormat;
    QString FieldDescription;
    QString FieldValue;
    QString GroupName;
    qint32 GroupNo = 0;
    qint16 FieldStyle = 0; // 0 alphanumeric, 1 numeric
    double MaxValue = 0;
    double MinValue = 0;
    QString DefaultValue;
    bool Compulsory = false;
    QString Alias;
    QString Unit;
    QString formula;
    QString TestCatid;
    QString TestCatName;
    qint32 lHeaderId = 0;
};

} // namespace orvane
