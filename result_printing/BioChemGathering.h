// The biochemistry documents a print run meets, kept to be printed on one report after the others.
#pragma once

#include <QList>
#include <QString>

namespace orvane {

class BioChemGathering
{
public:
    // True for a document of a biochemistry test (test type "B"): it is kept, in the order met, and
    // not printed on its own.
    bool gather(qint32 documentId, const QString &testType);
    bool any() const { return !m_ids.isEmpty(); }
    const QList<qint32> &documentIds() const { return m_ids; }
    // Each id followed by ",", as the report over them takes the list.
    QString idList() const;
    void clear() { m_ids.clear(); }

private:
    QList<qint32> m_ids;
};

} // namespace orvane
