// The accounting program's import log, shown field by field.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace orvane {

class frmT_TallyRep : public QDialog
{
    Q_OBJECT
public:
    explicit frmT_TallyRep(QWidget *parent = nullptr);

    void cmdExit_Click();

    QPlainTextEdit *txtError = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    void LoadImportLog();
};

} // namespace orvane
