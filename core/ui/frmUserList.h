// The list of users who may log in.
#pragma once

#include "MasterList.h"

namespace orvane {

class frmUserList : public MasterList
{
    Q_OBJECT
public:
    explicit frmUserList(QWidget *parent = nullptr);

    // Refills the grid from USERS.
    void LoadUserlist() { load(); }

    QTableWidget *const grdUsers;

private:
    static MasterListDeclaration declaration();
};

} // namespace orvane
