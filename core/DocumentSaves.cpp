// The count of a document's saves.
#include "DocumentSaves.h"

#include "BoundQuery.h"

#include <QSqlQuery>

#include <algorithm>

namespace orvane {

QString documentSaveSql()
{
    // The first save of a document inserts 1; each later one meets the conflict and adds 1, so a
    // third save leaves 3. LastRecord is replaced every time, also by null.
    return QStringLiteral("INSERT INTO DOCSAVES (DOCHDR_lDocumentId, Saves, LastRecord) VALUES (?, 1, ?) "
                          "ON CONFLICT (DOCHDR_lDocumentId) DO UPDATE SET Saves = DOCSAVES.Saves + 1, "
                          "LastRecord = excluded.LastRecord");
}

Result<> countDocumentSaves(QSqlDatabase db, QList<qint32> documentIds)
{
    // std::unique drops only neighbours, so equal ids must be sorted together first: 7, 3, 7
    // becomes 3, 7.
    std::sort(documentIds.begin(), documentIds.end());
    documentIds.erase(std::unique(documentIds.begin(), documentIds.end()), documentIds.end());
    QSqlQuery q(db);
    if (documentIds.isEmpty())
        return {};
    if (Result<> o = prepareBound(q, documentSaveSql()); !o)
        return o;
    for (const qint32 id : documentIds)
        if (Result<> o = runBound(q, {id, QVariant(QMetaType::fromType<QString>())}); !o)
            return o;
    return {};
}

} // namespace orvane
