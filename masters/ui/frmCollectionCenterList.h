// The list of collection centres and outside laboratories.
#pragma once

#include "core/ui/MasterList.h"

namespace orvane {

class frmCollectionCenterList : public MasterList
{
    Q_OBJECT
public:
    explicit frmCollectionCenterList(QWidget *parent = nullptr);

    // Refills the grid from COLLECTIONCENTER.
    void LoadCollectionCenterlist() { load(); }

    QTableWidget *const grdCollectionCenterList;

private:
    static MasterListDeclaration declaration();
};

} // namespace orvane
