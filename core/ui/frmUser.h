// The edit screen of one user: name, password with its confirmation, administrator flag.
#pragma once

#include "MasterEdit.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace orvane {

class frmUser : public MasterEdit
{
    Q_OBJECT
public:
    explicit frmUser(QWidget *parent = nullptr);

    // Loads the user of that id (never its password) and turns to edit mode.
    Result<> FetchUser(qint32 id) { return fetch(id); }
    // Writes the boxes to USERS; in edit mode empty password boxes keep the stored password.
    Result<> SaveUser() { return save(); }

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLineEdit *txtConfirmPass = nullptr;
    QCheckBox *chkAdmin = nullptr;

protected:
    std::optional<InputRefusal> checkInput() override;
    Result<> loadRecord(QSqlDatabase db, qint32 key) override;
    Result<qint32> writeRecord(QSqlDatabase db, bool adding, qint32 key) override;
};

} // namespace orvane
