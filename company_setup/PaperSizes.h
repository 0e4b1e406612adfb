// The paper sizes the company editor offers, with their Windows paper codes.
#pragma once

#include <QList>
#include <QString>

namespace company {

struct PaperSize
{
    QString name;
    qint16 code = 0;
};

// "Default" (0) first, then 41 named sizes, each code 1..41 once, in the editor's order.
const QList<PaperSize> &paperSizes();
// Index in paperSizes() of a code, -1 when the list has none.
int indexOfPaperCode(int code);

} // namespace company
