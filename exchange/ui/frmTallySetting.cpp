// The Tally settings screen.
#include "frmTallySetting.h"

#include "core/Connections.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "core/ui/frmSelect.h"
#include "exchange/TallySettingStore.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orvane {

// Edits the Tally folder, the XML folder and the Tally version kept in one settings row. The
// constructor builds the form and calls the LoadTallySetting method, which fills it from the free
// function of the same name. CmdOK_Click saves the form through TallySettingStore and then loads
// again, so the boxes and the program-wide values follow the stored row. The two picker buttons
// only fill their boxes; nothing is stored until Ok.
frmTallySetting::frmTallySetting(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTallySetting"));
    setWindowTitle(QStringLiteral("Tally Setting"));
    auto *layout = new QVBoxLayout(this);

    auto *paths = new QGroupBox(QStringLiteral("Select Path"), this);
    auto *grid = new QGridLayout(paths);
    // Builds one line of the path grid. The box and button pointers are taken by reference, so the
    // call sets the members that the click handlers use later.
    auto row = [&](int r, QLineEdit *&box, const char *boxName, QPushButton *&pick, const char *pickName,
                   const char *label) {
        auto *l = new QLabel(QString::fromLatin1(label), paths);
        box = new QLineEdit(paths);
        box->setObjectName(QLatin1String(boxName));
        box->setMinimumWidth(320);
        l->setBuddy(box);
        pick = new QPushButton(QStringLiteral("...."), paths);
        pick->setObjectName(QLatin1String(pickName));
        // Keeps Enter from opening the folder picker when such a button has the focus.
        pick->setAutoDefault(false);
        grid->addWidget(l, r, 0);
        grid->addWidget(box, r, 1);
        grid->addWidget(pick, r, 2);
    };
    row(0, txtTallyPath, "txtTallyPath", Command1, "Command1", "Tally Path");
    row(1, txtXML, "txtXML", Command2, "Command2", "XML Path");
    layout->addWidget(paths);

    auto *versions = new QGroupBox(QStringLiteral("Tally Version"), this);
    auto *options = new QHBoxLayout(versions);
    auto *group = new QButtonGroup(this);
    const char *captions[] = {"Tally 7.2", "Tally 9 / Tally ERP"};
    for (int i = 0; i < 2; ++i) {
        optTallyVersion[i] = new QRadioButton(QString::fromLatin1(captions[i]), versions);
        // Gives the names optTallyVersion0 and optTallyVersion1, matching the array index.
        optTallyVersion[i]->setObjectName(QStringLiteral("optTallyVersion%1").arg(i));
        group->addButton(optTallyVersion[i], i);
        options->addWidget(optTallyVersion[i]);
    }
    options->addStretch(1);
    layout->addWidget(versions);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    CmdOK = new QPushButton(QStringLiteral("Ok"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setToolTip(QStringLiteral("Click here to Save the communication setting."));
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    layout->addLayout(buttons);

    connect(Command1, &QPushButton::clicked, this, &frmTallySetting::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmTallySetting::Command2_Click);
    connect(CmdOK, &QPushButton::clicked, this, &frmTallySetting::CmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmTallySetting::CmdCancel_Click);
    installHelp(this, 1041);
    setEnterAndEscapeButtons(this, CmdOK, CmdCancel);
    setTabOrderByLayout(this);
    // Inside the class this names the method, not the free function. It must follow the building
    // of the boxes and options it fills.
    LoadTallySetting();
}

void frmTallySetting::LoadTallySetting()
{
    // The qualifier is needed: without it the name would mean this method itself.
    const Result<std::optional<TallySettings>> row = orvane::LoadTallySetting();
    if (!row) {
        showMessage(row.message(), QMessageBox::Ok, MessageIcon::Information, {}, this);
        return;
    }
    // No row stored yet is not an error: the boxes stay as they are, and on a first opening
    // neither version is chosen.
    if (!row.value())
        return;
    const TallySettings &s = *row.value();
    txtTallyPath->setText(s.tallyPath);
    txtXML->setText(s.xmlPath);
    // Only the exact 7.2 value selects the first option; any other stored text, an empty one
    // included, shows as the second.
    optTallyVersion[s.tallyVersion == QLatin1String(TallyVersion72) ? 0 : 1]->setChecked(true);
}

void frmTallySetting::Command1_Click()
{
    // Cancel in the picker leaves the box as it was.
    if (const std::optional<QString> folder = frmSelect::pickFolder(this))
        txtTallyPath->setText(*folder);
}

// As with the other picker, no folder chosen means no change to the box.
void frmTallySetting::Command2_Click()
{
    if (const std::optional<QString> folder = frmSelect::pickFolder(this))
        txtXML->setText(*folder);
}

// The dialog stays open after a save, whether it worked or not, so the entries can be changed and
// saved again.
void frmTallySetting::CmdOK_Click()
{
    // Paths are taken as typed. The version follows the first option alone, so with neither chosen
    // TallyVersion9 is stored.
    const TallySettings settings{
        txtTallyPath->text(), txtXML->text(),
        QLatin1String(optTallyVersion[0]->isChecked() ? TallyVersion72 : TallyVersion9)};
    Result<> saved =
        withData([&](QSqlDatabase db) { return TallySettingStore(db).save(settings); }, AfterData::LeaveOpen);
    if (!saved) {
        // The row keeps its values and so do the program-wide ones.
        showMessage(saved.message(), QMessageBox::Ok, MessageIcon::Information, {}, this);
        return;
    }
    showMessage(QStringLiteral("Record Save Successfly"), QMessageBox::Ok, MessageIcon::Information, {},
                this);
    // Reading back brings the program-wide values up to date, which the export and the log viewer
    // use for their folders. Without it they would keep the old paths until something else loaded
    // the settings.
    LoadTallySetting();
}

// Closes without writing; a folder picked but not confirmed with Ok is dropped, while earlier
// saves in this dialog stand.
void frmTallySetting::CmdCancel_Click()
{
    close();
}

} // namespace orvane
