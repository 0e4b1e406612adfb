// The user edit screen.
#include "frmUser.h"

#include "core/Connections.h"
#include "core/UserStore.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orvane {

// Edits one user on top of MasterEdit, which supplies the record key, the add or edit mode and the
// two buttons. checkInput judges the boxes, loadRecord fills them through UserStore, and
// writeRecord hands them back to it. Blank password boxes carry a meaning between these methods:
// loadRecord leaves them blank, and writeRecord takes that in an edit as no change.
frmUser::frmUser(QWidget *parent)
    : MasterEdit(QStringLiteral("frmUser"), QStringLiteral("User"), 1029, parent)
{
    auto box = [this](const char *name, bool secret) {
        auto *b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        b->setMaxLength(20);
        if (secret)
            b->setEchoMode(QLineEdit::Password);
        return b;
    };
    txtUserName = box("txtUserName", false);
    txtPassword = box("txtPassword", true);
    txtConfirmPass = box("txtConfirmPass", true);
    chkAdmin = new QCheckBox(QStringLiteral("Admin User"), this);
    chkAdmin->setObjectName(QStringLiteral("chkAdmin"));

    Label1 = new QLabel(QStringLiteral("User Name"), this);
    Label2 = new QLabel(QStringLiteral("Password"), this);
    Label3 = new QLabel(QStringLiteral("Confirm Password"), this);
    const QList<QPair<QLabel *, QLineEdit *>> rows = {
        {Label1, txtUserName}, {Label2, txtPassword}, {Label3, txtConfirmPass}};
    auto *grid = new QGridLayout(this);
    // The index gives both the grid row and the object name: i = 0 puts Label1 in row 0. Three
    // pairs fill rows 0 to 2, so the check box follows in row 3 and the buttons in row 4.
    for (int i = 0; i < rows.size(); ++i) {
        rows[i].first->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        rows[i].first->setBuddy(rows[i].second);
        grid->addWidget(rows[i].first, i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    grid->addWidget(chkAdmin, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDone);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    // Taken once the layout is complete, as the hint depends on it. The width is at least 340; the
    // 0 leaves the height to the hint.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

std::optional<MasterEdit::InputRefusal> frmUser::checkInput()
{
    if (txtUserName->text().trimmed().isEmpty())
        return InputRefusal{QStringLiteral("User Name field can not be left blank."), MessageIcon::None};
    // Two blank boxes compare equal, which lets an edit through without a new password.
    if (txtConfirmPass->text() != txtPassword->text())
        return InputRefusal{QStringLiteral("Both password's are not same "), MessageIcon::None};
    // Refused like the last administrator's delete; the save checks again in its transaction.
    if (AddEditFlag != AddMode && !chkAdmin->isChecked()) {
        // There are three outcomes: a failed result is a database error, a text inside a good
        // result is the reason to refuse, and an empty optional lets the change pass.
        const Result<std::optional<QString>> refusal =
            withData([&](QSqlDatabase db) { return UserStore(db).demotionRefusal(recordKey()); },
                     AfterData::LeaveOpen);
        if (!refusal)
            return InputRefusal{refusal.message(), MessageIcon::None};
        if (refusal.value())
            return InputRefusal{*refusal.value(), MessageIcon::Information};
    }
    return std::nullopt;
}

Result<> frmUser::loadRecord(QSqlDatabase db, qint32 key)
{
    const auto user = UserStore(db).fetch(key);
    if (!user)
        return Result<>::failed(user.message());
    if (user.value()) {
        txtUserName->setText(user.value()->UserName);
        chkAdmin->setChecked(user.value()->admin);
    }
    // The stored password is never shown: empty boxes keep it.
    txtPassword->clear();
    txtConfirmPass->clear();
    return {};
}

Result<qint32> frmUser::writeRecord(QSqlDatabase db, bool adding, qint32 key)
{
    // save receives 0 for a new user, so an edit without a real key must stop here or it would
    // look like an addition.
    if (!adding && key <= 0)
        return Result<qint32>::failed(QStringLiteral("This user no longer exists."));
    // No value and an empty string differ: without a value, save is given no password at all. An
    // addition always passes the box's text.
    std::optional<QString> password;
    if (adding || !txtPassword->text().isEmpty())
        password = txtPassword->text();
    return UserStore(db).save(adding ? 0 : key, txtUserName->text(), password, chkAdmin->isChecked());
}

} // namespace orvane
