// The list of narrations, the stock texts offered at result entry.
#pragma once

#include "core/ui/MasterList.h"

namespace orvane {

class frmNarrations : public MasterList
{
    Q_OBJECT
public:
    explicit frmNarrations(QWidget *parent = nullptr);

    QTableWidget *const grdNarrations;
    QPushButton *const cmdNew; // the list's Add
    QPushButton *cmdRefresh = nullptr;
    QPushButton *const cmdCancel; // the list's Exit

    void cmdRefresh_Click() { load(); }

private:
    static MasterListDeclaration declaration();
};

} // namespace orvane
