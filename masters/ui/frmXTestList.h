// The list of X-ray, sonography and histopathology tests, declared on the shared list screen.
#pragma once

#include "core/ui/MasterList.h"

namespace orvane {

class frmXTestList : public MasterList
{
    Q_OBJECT
public:
    explicit frmXTestList(QWidget *parent = nullptr);

    // Lists the tests whose name begins with the text (all for an empty text).
    void FillTestList(const QString &searchText);
    // A test already open in an editor of this list brings that editor forward.
    void cmdEdit_Click() override;
    // The test of the active row with the fixed layout of a format's preview, in the report window.
    void cmdPreview_Click();

    QTableWidget *const grdTestList;
    QPushButton *cmdPreview = nullptr;
    QPushButton *const cmdRefresh;

private:
    static MasterListDeclaration declaration();
};

} // namespace orvane
