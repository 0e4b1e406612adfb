// The list of label groups, declared on the shared list screen.
#pragma once

#include "core/ui/MasterList.h"

namespace orvane {

class frmLabelGroupList : public MasterList
{
    Q_OBJECT
public:
    explicit frmLabelGroupList(QWidget *parent = nullptr);

    void FillTestList() { load(); }

    QTableWidget *const grdTestList;
    QPushButton *cmdRefresh = nullptr;

private:
    static MasterListDeclaration declaration();
};

} // namespace orvane
