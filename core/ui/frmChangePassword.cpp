// Changing a password: the old one is checked against the stored hash first.
#include "frmChangePassword.h"

#include "FormUtilities.h"
#include "Help.h"
#include "Seams.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/UserStore.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvane {

// Lets a user replace a password after giving the old one. The constructor builds four labelled
// boxes and fills in the current user's name, which can still be edited. cmdDone_Click compares
// the two new entries, then passes the name, old and new passwords to UserStore through withData
// and shows the outcome. Checking the old password is left to the store, not done on the screen.
// Only Cancel or closing the window ends the dialog.
frmChangePassword::frmChangePassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("Change Password"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout(this);
    int row = 0;
    // Builds one caption and box in the next grid row. The label and box come in as references to
    // the member pointers, so the call sets the members, and row is captured by reference so that
    // it advances from call to call.
    auto line = [&](QLabel *&label, const char *labelName, const QString &caption, QLineEdit *&box,
                    const char *boxName, bool secret) {
        label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(labelName));
        box = new QLineEdit(this);
        box->setObjectName(QLatin1String(boxName));
        box->setMaxLength(20);
        if (secret)
            box->setEchoMode(QLineEdit::Password);
        // Lets the caption's shortcut move the focus to the box, as Alt+U does for the user name.
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    };
    line(Label1, "Label1", QStringLiteral("&User Name"), txtUserName, "txtUserName", false);
    line(Label2, "Label2", QStringLiteral("Old Password"), txtPassword, "txtPassword", true);
    line(Label3, "Label3", QStringLiteral("Change Password"), txtChangePassword, "txtChangePassword", true);
    line(Label4, "Label4", QStringLiteral("Confirm Password"), txtConfirmPassword, "txtConfirmPassword",
         true);

    cmdDone = new QPushButton(QStringLiteral("&Done"), this);
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
    // take over Enter.
    cmdDone->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDone);
    buttons->addWidget(cmdCancel);
    // After the four lines row is 4, so the buttons sit under the boxes and span both columns.
    grid->addLayout(buttons, row, 0, 1, 2);
    // At least 360 wide, with the height the layout asks for: a hint of 300 by 180 becomes 360 by
    // 180.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    connect(cmdDone, &QPushButton::clicked, this, &frmChangePassword::cmdDone_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChangePassword::cmdCancel_Click);
    setEnterAndEscapeButtons(this, cmdDone, cmdCancel);
    setTabOrderByLayout(this);
    installHelp(this, 1030);

    txtUserName->setText(loginState().gUserName);
}

void frmChangePassword::cmdDone_Click()
{
    // Checked before the database is used, so a mistyped confirmation costs no connection.
    if (txtChangePassword->text() != txtConfirmPassword->text()) {
        showMessage(QStringLiteral("Both password are not same"), QMessageBox::Ok, MessageIcon::Information,
                    {}, this);
        return;
    }
    Result<PasswordChange> changed = withData([&](QSqlDatabase db) {
        return UserStore(db).changePassword(txtUserName->text(), txtPassword->text(),
                                            txtChangePassword->text());
    });
    // The screen stays open whatever happened, so the user can try again.
    if (!changed) {
        showMessage(changed.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // Reached only when the database work itself succeeded; an unknown user or a wrong old
    // password is an ordinary answer here, not a failed Result.
    switch (changed.value()) {
    case PasswordChange::UnknownUser:
        showMessage(QStringLiteral("There is no user named %1").arg(txtUserName->text().trimmed()),
                    QMessageBox::Ok, MessageIcon::Information, {}, this);
        break;
    case PasswordChange::WrongOldPassword:
        showMessage(QStringLiteral("Incorrect old password"), QMessageBox::Ok, MessageIcon::Information, {},
                    this);
        break;
    case PasswordChange::Changed:
        showMessage(QStringLiteral("Password has been changed successfully"), QMessageBox::Ok,
                    MessageIcon::Information, QStringLiteral("Orvane"), this);
        break;
    }
}

void frmChangePassword::cmdCancel_Click()
{
    reject();
}

} // namespace orvane
