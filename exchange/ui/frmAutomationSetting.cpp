// The cell counter link's serial setting.
#include "frmAutomationSetting.h"

#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "exchange/CellCounterStore.h"
#include "platform/serial/SerialLink.h"
#include "platform/serial/SerialSettings.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Lets the user choose a serial port and its line parameters and stores them through the named
// connection given by the caller. The constructor fills editable boxes with the usual values,
// chooses defaults and then lays the stored setting over them. On Ok the texts are checked step by
// step, from empty boxes to the port and the setting as a whole, and then saved. A failed step
// shows its message and leaves the dialog open, so an accepted dialog means that the setting was
// stored.
QComboBox *box(QWidget *parent, const char *name, const char *tag, const char *tip, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    // CmdOK_Click() uses the tag to name an empty box, as in "Select Port No.".
    combo->setProperty("tag", QLatin1String(tag));
    combo->setToolTip(QLatin1String(tip));
    // Being editable lets a box hold a value outside its list, whether typed or stored earlier, so
    // the checks on Ok work with the text and not with the index.
    combo->setEditable(true);
    combo->addItems(items);
    return combo;
}

// Selects the entry equal to the trimmed text, ignoring case, or else puts the text itself into
// the edit field. " even " selects "Even", while "14400", which is not in the list, is shown as it
// is; this works only with an editable box.
void choose(QComboBox *combo, const QString &text)
{
    const int at = combo->findText(text.trimmed(), Qt::MatchFixedString);
    if (at >= 0)
        combo->setCurrentIndex(at);
    else
        combo->setEditText(text.trimmed());
}

} // namespace

// Only the connection's name is kept and the connection is looked up at each use, so it must exist
// as long as the dialog is open.
frmAutomationSetting::frmAutomationSetting(const QString &connectionName, QWidget *parent)
    : QDialog(parent), m_connectionName(connectionName)
{
    setObjectName(QStringLiteral("frmAutomationSetting"));
    setWindowTitle(QStringLiteral("Automation Setting"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // The machine's ports are listed without opening any: opening one toggles the lines of whatever hangs on
    // it.
    CmbPort = box(this, "CmbPort", "Port No.", "Select port no.", serial::SerialLink::availablePorts());
    CmbBitPerSec = box(this, "CmbBitPerSec", "Bit Per sec", "Select bit per second.",
                       {"110", "300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200",
                        "230400", "460800", "921600"});
    CmbDataBits = box(this, "CmbDataBits", "Data Bits", "Select data bits", {"5", "6", "7", "8"});
    CmbParity = box(this, "CmbParity", "Parity", "select parity", {"Even", "Odd", "None"});
    CmbStopBit = box(this, "CmbStopBit", "Stop Bits", "Select stop bit", {"1", "1.5", "2"});
    form->addRow(QStringLiteral("Port No."), CmbPort);
    form->addRow(QStringLiteral("Bit Per Second"), CmbBitPerSec);
    form->addRow(QStringLiteral("Data Bits"), CmbDataBits);
    form->addRow(QStringLiteral("Parity"), CmbParity);
    form->addRow(QStringLiteral("Stop Bit"), CmbStopBit);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    CmdOK = new QPushButton(QStringLiteral("Ok"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setToolTip(QStringLiteral("Click here to Save the communication setting."));
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));
    buttons->addStretch(1);
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    layout->addLayout(buttons);
    connect(CmdOK, &QPushButton::clicked, this, &frmAutomationSetting::CmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    installHelp(this, 1041);

    // The stored setting is shown; the defaults only stand in for a missing one.
    choose(CmbBitPerSec, QStringLiteral("2400"));
    choose(CmbDataBits, QStringLiteral("8"));
    choose(CmbParity, QStringLiteral("None"));
    choose(CmbStopBit, QStringLiteral("1"));
    const Result<std::optional<ComSetting>> stored =
        CellCounterStore::comSetting(QSqlDatabase::database(m_connectionName, false));
    // A failed read is treated like a missing setting: the defaults stay and the user can still
    // enter one.
    if (stored && stored.value()) {
        const ComSetting &row = *stored.value();
        const QString device = serial::portDevice(row.port);
        // A stored port that gives no device is shown in its stored form, so the user can see what
        // has to be changed.
        choose(CmbPort, device.isEmpty() ? row.port : device);
        choose(CmbBitPerSec, row.bitsPerSec);
        choose(CmbDataBits, row.dataBits);
        choose(CmbParity, row.parity);
        choose(CmbStopBit, row.stopBit);
    }
}

void frmAutomationSetting::CmdOK_Click()
{
    // Stops at the first empty box in this order, port first and bits per second last, and puts
    // the focus there; text of blanks counts as empty.
    for (QComboBox *combo : {CmbPort, CmbStopBit, CmbParity, CmbDataBits, CmbBitPerSec}) {
        if (combo->currentText().trimmed().isEmpty()) {
            showMessage(QStringLiteral("Select ") + combo->property("tag").toString(), QMessageBox::Ok,
                        MessageIcon::None, {}, this);
            combo->setFocus();
            return;
        }
    }
    const QString device = serial::portDevice(CmbPort->currentText());
    // Only the existence of the device is checked, without opening it. This also catches a port
    // typed by hand or one unplugged since the list was filled.
    if (device.isEmpty() || !QFileInfo::exists(device)) {
        showMessage(QStringLiteral("The port \"%1\" is not a serial port of this machine.")
                        .arg(CmbPort->currentText().trimmed()),
                    QMessageBox::Ok, MessageIcon::None, {}, this);
        CmbPort->setFocus();
        return;
    }
    // The device is stored, not the text typed for it. The values must stand in the order of
    // ComSetting's fields; all five are texts, so a mix-up would still compile.
    const ComSetting setting{device, CmbBitPerSec->currentText().trimmed(),
                             CmbDataBits->currentText().trimmed(), CmbParity->currentText().trimmed(),
                             CmbStopBit->currentText().trimmed()};
    // Each box may be filled and the whole still be no valid setting, since free text is allowed.
    // The parsed form serves only as a check; the texts themselves are saved.
    if (const Result<serial::SerialSettings> line = serial::parseSerialSettings(setting.settingsText());
        !line) {
        showMessage(line.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    if (const Result<> saved =
            CellCounterStore::saveComSetting(QSqlDatabase::database(m_connectionName, false), setting);
        !saved) {
        showMessage(saved.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // Reached only after the save succeeded; frmAutomation reopens the port on this result and
    // reads the stored setting anew.
    accept();
}

} // namespace orvane
