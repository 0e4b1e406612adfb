// The folder picker of the main program: a location list, a folder list, Create Folder.
#pragma once

#include "platform/base/Result.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace orvane {

class FolderList;

class frmSelect : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelect(QWidget *parent = nullptr);

    // Shows the picker modally: the folder chosen with OK, nothing after Cancel.
    static std::optional<QString> pickFolder(QWidget *parent = nullptr);

    // The folder chosen with the last OK of any picker while the program runs.
    QString DirectoryName;

    QComboBox *Drive1 = nullptr; // the mounted file systems stand for drives
    FolderList *Dir1 = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdCreate = nullptr;
    QLabel *Image1 = nullptr; // the company program's picture; hidden in the main program

    // The company program shows the picture and titles its messages "Company".
    void useCompanyProgramLook();

    void Drive1_Change();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdCreate_Click();

    // The path of a new folder `name` directly inside `parent`; refused when the name is
    // empty or would reach anywhere else.
    static Result<QString> newFolderPath(const QString &parent, const QString &name);

private:
    void fillDrives();
    void showError(const QString &description);

    QString m_messageTitle = QStringLiteral("Select Data Location");
};

} // namespace orvane
