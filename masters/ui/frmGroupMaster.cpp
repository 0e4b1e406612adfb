// The label-group editor window.
#include "frmGroupMaster.h"

#include "TestMemberLists.h"
#include "masters/LabelGroupStore.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Seams.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

// Edits one label group in a modal window: its name, a one-character upper-case prefix, an active
// flag and its member tests. AddNew opens it for a new group and FetchProfile for a stored one;
// loadRecord and writeRecord carry the values between the controls and LabelGroupStore, and
// checkInput refuses a group without a name. TestMemberLists works the two list boxes, which are
// first offered the tests that may join and then ticked for the members. The list names run
// against the captions: lstTests stands under "Available Tests List" and lstAvailableList under
// "Selected Tests".
frmGroupMaster::frmGroupMaster(QWidget *parent)
    : MasterEdit(QStringLiteral("frmGroupMaster"), QStringLiteral("Label Group Master"), 0, parent)
{
    auto *heading = new QLabel(QStringLiteral("Label Group Master"), this);
    setHeadingFont(heading, 1.3);
    txtTestName = new QLineEdit(this);
    txtTestName->setObjectName(QStringLiteral("txtTestName"));
    txtTestName->setMaxLength(255);
    TxtPrefix = new QLineEdit(this);
    TxtPrefix->setObjectName(QStringLiteral("TxtPrefix"));
    TxtPrefix->setMaxLength(1);
    TxtPrefix->setMaximumWidth(40);
    // textEdited fires for the user's edits but not for setText, so the upper-casing does not call
    // itself again. setText moves the caret to the end, so its place is kept and put back: a typed
    // "b" becomes "B" with the caret still behind it.
    connect(TxtPrefix, &QLineEdit::textEdited, this, [this](const QString &text) {
        const int caret = TxtPrefix->cursorPosition();
        TxtPrefix->setText(text.toUpper());
        TxtPrefix->setCursorPosition(caret);
    });
    chkActiveInactive = new QCheckBox(QStringLiteral("Active/ Inactive"), this);
    chkActiveInactive->setObjectName(QStringLiteral("chkActiveInactive"));
    chkActiveInactive->setChecked(true);
    lstTests = new QListWidget(this);
    lstTests->setObjectName(QStringLiteral("lstTests"));
    lstAvailableList = new QListWidget(this);
    lstAvailableList->setObjectName(QStringLiteral("lstAvailableList"));
    m_members = new TestMemberLists(lstTests, lstAvailableList);

    auto *form = new QGridLayout;
    auto *nameLabel = new QLabel(QStringLiteral("Enter Group Name"), this);
    nameLabel->setBuddy(txtTestName);
    auto *prefixLabel = new QLabel(QStringLiteral("Enter Prefix"), this);
    prefixLabel->setBuddy(TxtPrefix);
    form->addWidget(nameLabel, 0, 0);
    form->addWidget(txtTestName, 0, 1);
    form->addWidget(prefixLabel, 1, 0);
    form->addWidget(TxtPrefix, 1, 1, Qt::AlignLeft);
    form->addWidget(chkActiveInactive, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("Available Tests List"), this), 3, 0);
    form->addWidget(new QLabel(QStringLiteral("Selected Tests"), this), 3, 1);
    form->addWidget(lstTests, 4, 0);
    form->addWidget(lstAvailableList, 4, 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cmdDone);
    actions->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addLayout(actions);

    // A new group is offered the tests of no group.
    const Result<QList<OfferedTest>> offered =
        withData([&](QSqlDatabase db) { return LabelGroupStore(db).offeredTests(0); }, AfterData::LeaveOpen);
    // A failed read only shows its message; the window is still built, with no tests offered.
    if (offered)
        m_members->offer(offered.value());
    else
        showMessage(offered.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
}

void frmGroupMaster::AddNew()
{
    AddEditFlag = AddMode;
    showModal(this);
}

void frmGroupMaster::FetchProfile(qint32 groupId)
{
    // A failed load leaves the window closed, so a half-filled form is not shown.
    if (fetch(groupId))
        showModal(this);
}

// A name of blanks counts as empty: "   " trims to "" and is refused. The trim serves this test
// alone, as writeRecord takes the text as typed. An empty optional lets the input pass.
std::optional<MasterEdit::InputRefusal> frmGroupMaster::checkInput()
{
    if (txtTestName->text().trimmed().isEmpty())
        return InputRefusal{QStringLiteral("Please Enter The Group Name"), MessageIcon::Information,
                            txtTestName};
    return std::nullopt;
}

Result<> frmGroupMaster::loadRecord(QSqlDatabase db, qint32 key)
{
    LabelGroupStore store(db);
    const auto record = store.fetch(key);
    // The fetch has two ways to come back without a group: the read itself failed, or it worked
    // and found no record. Each gets its own message.
    if (!record)
        return Result<>::failed(record.message());
    if (!record.value())
        return Result<>::failed(LabelGroupStore::vanishedMessage());
    // The tests of no group or of this one.
    const auto offered = store.offeredTests(key);
    if (!offered)
        return Result<>::failed(offered.message());
    // The constructor offered only the tests of no group, so this group's own tests have to be
    // offered here before tick is given the members.
    m_members->offer(offered.value());
    txtTestName->setText(record.value()->grpName);
    chkActiveInactive->setChecked(record.value()->Active);
    TxtPrefix->setText(record.value()->Prefix);
    const auto members = store.members(key);
    if (!members)
        return Result<>::failed(members.message());
    m_members->tick(members.value());
    return {};
}

// Passes key 0 for a new group and the group's own key for an edit, together with the selected
// test ids and the company of the current login.
Result<qint32> frmGroupMaster::writeRecord(QSqlDatabase db, bool adding, qint32 key)
{
    LabelGroupRecord r;
    r.grpName = txtTestName->text();
    r.Active = chkActiveInactive->isChecked();
    r.Prefix = TxtPrefix->text();
    return LabelGroupStore(db).save(adding ? 0 : key, r, m_members->selectedIds(), loginState().gCompanyId);
}

} // namespace orvane
