// The profile editor window.
#include "frmProfileMaster.h"

#include "TestMemberLists.h"
#include "masters/CatalogueNumbers.h"
#include "masters/ProfileStore.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/Seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {
// Edits one profile in a modal window: its name, rates, commissions, texts, active flag and member
// tests. The constructor builds the controls, using named() to set object name and tip in the same
// expression that creates each one, and offers the tests once. AddNew then opens the window for a
// new profile, while FetchProfile opens it only after a successful load. loadRecord and
// writeRecord are mirror images between ProfileStore and the controls, except for the print
// format, which travels through m_printFormat and not through its box.
template <typename W> W *named(W *widget, const char *name, const QString &tip)
{
    widget->setObjectName(QLatin1String(name));
    widget->setToolTip(tip);
    return widget;
}
} // namespace

frmProfileMaster::frmProfileMaster(QWidget *parent)
    : MasterEdit(QStringLiteral("frmProfileMaster"), QStringLiteral("Profile Master"), 1018, parent)
{
    txtTestName = named(new QLineEdit(this), "txtTestName", QStringLiteral("Enter the Name of the Test"));
    cboPrintFormat = named(new QComboBox(this), "cboPrintFormat", QStringLiteral("Select the printformat "));
    // The number is padded to two digits, so 7 gives FORMAT07 and the list runs from FORMAT01 to
    // FORMAT99. loadRecord looks stored formats up by this exact text.
    for (int n = 1; n <= 99; ++n)
        cboPrintFormat->addItem(QStringLiteral("FORMAT%1").arg(n, 2, 10, QLatin1Char('0')));
    cboPrintFormat->setCurrentIndex(0);
    // The box only displays the format; the user cannot change it here.
    cboPrintFormat->setEnabled(false);
    txtRate = named(new QLineEdit(this), "txtRate", QStringLiteral("Enter the Rate of this Test In Rs."));
    txtReportHeading =
        named(new QLineEdit(this), "txtReportHeading", QStringLiteral("Enter the Name of the Test"));
    txtAlias = named(new QLineEdit(this), "txtAlias", QStringLiteral("Enter Test alias name."));
    txtTestCost =
        named(new QLineEdit(this), "txtTestCost", QStringLiteral("Enter the cost of this Test In Rs."));
    txtPercentage = named(new QLineEdit(this), "txtPercentage", QStringLiteral("% Test Commission."));
    txtLumsum = named(new QLineEdit(this), "txtLumsum",
                      QStringLiteral("If Speacial Test enter lumsum amt for Dr. Comm."));
    txtComments =
        named(new QLineEdit(this), "txtComments", QStringLiteral("Enter the description of the Test"));
    chkActiveInactive =
        named(new QCheckBox(QStringLiteral("Active/ Inactive"), this), "chkActiveInactive",
              QStringLiteral("Select to make the enter test to disply in patient detail entry form."));
    lstTests = named(new QListWidget(this), "lstTests", QStringLiteral("Available test list."));
    lstAvailableList =
        named(new QListWidget(this), "lstAvailableList", QStringLiteral("Select new test from the list."));
    cmdDone->setToolTip(QStringLiteral("Click here to Save the created profile."));
    cmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));
    m_members = new TestMemberLists(lstTests, lstAvailableList);

    auto *form = new QGridLayout;
    // Puts a label in column c and its box in column c + 1, so the calls below use 0 and 2 to get
    // two pairs on each row. The check box carries its own text and is added without a label.
    const auto row = [this, form](int r, int c, const QString &label, QWidget *box) {
        auto *l = new QLabel(label, this);
        l->setBuddy(box);
        form->addWidget(l, r, c);
        form->addWidget(box, r, c + 1);
    };
    row(0, 0, QStringLiteral("Test Name"), txtTestName);
    row(0, 2, QStringLiteral("Print Format"), cboPrintFormat);
    row(1, 0, QStringLiteral("Rate"), txtRate);
    row(1, 2, QStringLiteral("Report Heading"), txtReportHeading);
    row(2, 0, QStringLiteral("Alias"), txtAlias);
    row(2, 2, QStringLiteral("Test Cost"), txtTestCost);
    row(3, 0, QStringLiteral("% Comm"), txtPercentage);
    row(3, 2, QStringLiteral("Lumsum Comm"), txtLumsum);
    row(4, 0, QStringLiteral("Test Comments"), txtComments);
    form->addWidget(chkActiveInactive, 4, 3);
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Available Tests List"), this), 0, 0);
    // The names run against the captions: lstAvailableList holds the selected tests and lstTests
    // the available ones.
    lists->addWidget(new QLabel(QStringLiteral("Selected Tests"), this), 0, 1);
    lists->addWidget(lstTests, 1, 0);
    lists->addWidget(lstAvailableList, 1, 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cmdDone);
    actions->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(lists);
    layout->addLayout(actions);

    const Result<QList<OfferedTest>> offered =
        withData([&](QSqlDatabase db) { return ProfileStore(db).offeredTests(); }, AfterData::LeaveOpen);
    // If the tests cannot be read, the message is shown and the window is still built, with
    // nothing offered.
    if (offered)
        m_members->offer(offered.value());
    else
        showMessage(offered.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
}

void frmProfileMaster::AddNew()
{
    AddEditFlag = AddMode;
    // Shows FORMAT01, the format writeRecord stores for a new profile.
    cboPrintFormat->setCurrentIndex(0);
    showModal(this);
}

void frmProfileMaster::FetchProfile(qint32 profileId)
{
    // A load that fails at any step leaves the window closed.
    if (fetch(profileId))
        showModal(this);
}

Result<> frmProfileMaster::loadRecord(QSqlDatabase db, qint32 key)
{
    ProfileStore store(db);
    const auto record = store.fetch(key);
    if (!record)
        return Result<>::failed(record.message());
    // The read worked but found no profile under this key, which gets a different message from a
    // failed read.
    if (!record.value())
        return Result<>::failed(ProfileStore::vanishedMessage());
    // A reference into record, so record has to stay alive until the last control is filled.
    const ProfileRecord &r = *record.value();
    txtTestName->setText(r.TestName);
    // Kept apart from the box because findText gives -1 for a format outside the list, which
    // leaves the box without a selection. The stored text still survives in m_printFormat and is
    // saved back unchanged.
    m_printFormat = r.PrintFormat;
    cboPrintFormat->setCurrentIndex(cboPrintFormat->findText(r.PrintFormat));
    txtRate->setText(CatalogueNumbers::generalText(r.Rate));
    txtReportHeading->setText(r.ReportHeading);
    txtAlias->setText(r.Alias);
    txtTestCost->setText(CatalogueNumbers::generalText(r.TestCost));
    txtPercentage->setText(CatalogueNumbers::generalText(r.Percentage));
    txtLumsum->setText(CatalogueNumbers::generalText(r.Lumsum));
    txtComments->setText(r.Comments);
    chkActiveInactive->setChecked(r.Active);
    // The members are read last, so a failure here returns with the other controls already filled.
    // The tests were offered in the constructor and are not offered again, unlike in the
    // label-group editor, where the offer depends on the group.
    const auto members = store.members(key);
    if (!members)
        return Result<>::failed(members.message());
    m_members->tick(members.value());
    return {};
}

// Builds the whole record afresh from the controls, so a new column of ProfileRecord has to be
// added both here and in loadRecord, or an edit would save it with its default. An edit relies on
// loadRecord having set m_printFormat.
Result<qint32> frmProfileMaster::writeRecord(QSqlDatabase db, bool adding, qint32 key)
{
    ProfileRecord r;
    r.TestName = txtTestName->text();
    // A new profile prints with the first format; an edited one keeps its own.
    r.PrintFormat = adding ? QStringLiteral("FORMAT01") : m_printFormat;
    // The four amounts are free text in their boxes; numericValue turns them into numbers, as
    // generalText turned them into text on loading.
    r.Rate = CatalogueNumbers::numericValue(txtRate->text());
    r.ReportHeading = txtReportHeading->text();
    r.Alias = txtAlias->text();
    r.TestCost = CatalogueNumbers::numericValue(txtTestCost->text());
    r.Percentage = CatalogueNumbers::numericValue(txtPercentage->text());
    r.Lumsum = CatalogueNumbers::numericValue(txtLumsum->text());
    r.Comments = txtComments->text();
    r.Active = chkActiveInactive->isChecked();
    // Key 0 marks a new profile; an edit passes the key it was loaded with.
    return ProfileStore(db).save(adding ? 0 : key, r, m_members->selectedIds(), loginState().gCompanyId);
}

} // namespace orvane
