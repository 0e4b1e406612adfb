// The dialog that edits the text of one narration.
#pragma once

#include "core/ui/MasterEdit.h"

class QLabel;
class QPlainTextEdit;

namespace orvane {

class frmNarration : public MasterEdit
{
    Q_OBJECT
public:
    static constexpr int MaxLength = 1000;

    explicit frmNarration(QWidget *parent = nullptr);

    // Loads that narration, turns to edit mode and shows the dialog modally; a narration
    // that is gone is reported and the dialog is not shown.
    Result<> FetchNarration(qint32 id);

    QPlainTextEdit *txtNarration = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *const cmdOk; // the dialog's Done

    void txtNarration_Change();
    void cmdOk_Click() { cmdDone_Click(); }

protected:
    Result<> loadRecord(QSqlDatabase db, qint32 key) override;
    Result<qint32> writeRecord(QSqlDatabase db, bool adding, qint32 key) override;
};

} // namespace orvane
