// The collection-centre box of the result screens.
#include "CollectionCentreList.h"

#include "core/Connections.h"
#include "result_entry/ResultDocumentStore.h"

#include <QComboBox>

namespace orvane {

// Fills the box with centre names, each carrying its id as item data; a failed read leaves the old
// entries.
Result<> fillCollectionCentres(QComboBox *box)
{
    Result<ResultDocumentStore::Choices> rows =
        withData([](QSqlDatabase db) { return ResultDocumentStore(db).collectionCentres(); });
    if (!rows)
        return rows.outcome();
    box->clear();
    for (const QStringList &row : rows.value())
        box->addItem(row.at(1), row.at(0).toInt());
    // Adding to an empty box selects its first entry, so the selection is cleared afterwards.
    box->setCurrentIndex(-1);
    return {};
}

} // namespace orvane
