// Gathering of a run's biochemistry documents.
#include "BioChemGathering.h"

namespace orvane {

bool BioChemGathering::gather(qint32 documentId, const QString &testType)
{
    if (testType != u"B")
        return false;
    m_ids << documentId;
    return true;
}

QString BioChemGathering::idList() const
{
    QString list;
    for (qint32 id : m_ids)
        list += QString::number(id) + u',';
    return list;
}

} // namespace orvane
