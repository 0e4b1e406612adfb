// One predefined value of a result field.
#pragma once

#include <QString>

namespace orvane {

class clsPredefinedValues
{
public:
    qint32 Valueid = 0; // PREDEFVAL_ValNo
    QString Value;      // PREDEFVAL_Value
};

} // namespace orvane
