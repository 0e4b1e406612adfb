// Where the stored field numbers of a test go when a save numbers its fields anew.
#pragma once

#include <QList>
#include <QMap>
#include <QPair>

namespace orvane {

class FieldRenumbering
{
public:
    // `origins[i]`: the stored number of the field now at position i + 1 (0 for a new one);
    // `stored`: the numbers the stored test has. A number that is not stored, or that a
    // second field also claims, counts as a new field.
    FieldRenumbering(const QList<qint32> &origins, const QList<qint32> &stored);

    int fieldCount() const { return m_fieldCount; }
    // The new position of a stored field; 0 when the field is gone.
    qint32 newPosition(qint32 storedNumber) const { return m_positions.value(storedNumber, 0); }
    // New numbers for the numbers result rows use, only those that change: a field's rows
    // follow the field; rows of no field (a deleted one, or beyond the last) go past the
    // last field in their order, so no field, present or added later, takes them over.
    QList<QPair<qint32, qint32>> changes(const QList<qint32> &used) const;

private:
    QMap<qint32, qint32> m_positions;
    int m_fieldCount = 0;
};

} // namespace orvane
