// The old-to-new map of field numbers that a test save applies to its stored results.
#include "FieldRenumbering.h"

#include <QSet>

#include <algorithm>

namespace orvane {

// Builds the map from stored field numbers to new positions once, and changes() derives the
// renumbering of result rows from it; of two fields claiming one origin, the first keeps it.
FieldRenumbering::FieldRenumbering(const QList<qint32> &origins, const QList<qint32> &stored)
    : m_fieldCount(int(origins.size()))
{
    const QSet<qint32> storedSet(stored.begin(), stored.end());
    for (int i = 0; i < origins.size(); ++i) {
        const qint32 from = origins.at(i);
        if (from > 0 && storedSet.contains(from) && !m_positions.contains(from))
            m_positions.insert(from, i + 1);
    }
}

QList<QPair<qint32, qint32>> FieldRenumbering::changes(const QList<qint32> &used) const
{
    QList<qint32> numbers = used;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QList<QPair<qint32, qint32>> result;
    qint32 past = m_fieldCount;
    for (const qint32 from : std::as_const(numbers)) {
        // With stored fields 1 and 3 kept as the only two and 1, 2, 3 in use, 2 goes to 3 and 3 to
        // 2, so the pairs must be applied as one step, not in turn.
        const qint32 to = m_positions.contains(from) ? m_positions.value(from) : ++past;
        if (to != from)
            result.append({from, to});
    }
    return result;
}

} // namespace orvane
