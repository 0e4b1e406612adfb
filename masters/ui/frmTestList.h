// The list of pathology tests, declared on the shared list screen.
#pragma once

#include "core/ui/MasterList.h"

namespace orvane {

class frmTestList : public MasterList
{
    Q_OBJECT
public:
    explicit frmTestList(QWidget *parent = nullptr);

    // Lists the tests whose name begins with the text (all for an empty text).
    void FillTestList(const QString &searchText);
    // A test already open in an editor of this list brings that editor forward.
    void cmdEdit_Click() override;

    QTableWidget *const grdTestList;
    QPushButton *const cmdPreview; // "&Refresh"

private:
    static MasterListDeclaration declaration();
};

// A use check shared by the test and profile lists: refused while a result document names it.
Result<std::optional<DeleteRefusal>> refuseItemInTransactions(QSqlDatabase db, qint32 itemId);
// Sets the search box so that the list reloads with it.
void fillFromSearch(MasterList *list, const QString &searchText);

} // namespace orvane
