// The list of profiles, declared on the shared list screen.
#pragma once

#include "core/ui/MasterList.h"

namespace orvane {

class frmProfileList : public MasterList
{
    Q_OBJECT
public:
    explicit frmProfileList(QWidget *parent = nullptr);

    // Lists the profiles whose name begins with the text (all for an empty text).
    void FillTestList(const QString &searchText);

    QTableWidget *const grdTestList;
    QPushButton *const cmdPreview; // "&Refresh"

private:
    static MasterListDeclaration declaration();
};

} // namespace orvane
