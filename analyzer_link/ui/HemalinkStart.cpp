// The link program's start.
#include "HemalinkStart.h"

#include "frmAutomation.h"

#include "analyzer_link/LinkSettingsFile.h"
#include "core/DataServer.h"
#include "core/LinkConnection.h"
#include "core/LoginState.h"
#include "core/ui/SchemaUpgradeWindow.h"
#include "core/ui/Seams.h"

#include <QDir>
#include <QFile>

namespace orvane::hemalink {

// Turns the settings file in the program folder into an open data connection and a link window.
// Each step needs the one before: the file exists, opens and parses, it holds a connection string,
// the string yields a location, and the location opens under LabConnectionName. A step that fails
// shows its message and returns null, so no window is made without an open connection. The window
// later reaches that connection by its name.
QWidget *startHemalink(const QString &programFolder)
{
    QFile file(pathIn(programFolder, QLatin1String(SettingsFileName)));
    if (!file.exists()) {
        showMessage(QStringLiteral("Torvik.dll Not Found, Contact Vender\n"
                                   "Looked for %1. Put the installation's settings file there, or write "
                                   "one with the lines Provider=Orvane;Data Source= followed by the path of "
                                   "the laboratory's Quelvar.mdb, BOUDRATE=9600,N,8,1 and COMPORT= followed "
                                   "by the serial port.")
                        .arg(QDir::toNativeSeparators(file.fileName())),
                    QMessageBox::Ok, MessageIcon::None, QStringLiteral("Contact Vender"));
        return nullptr;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(file.errorString(), QMessageBox::Ok, MessageIcon::Critical);
        return nullptr;
    }
    const Result<LinkSettings> settings = readLinkSettings(file.readAll());
    if (!settings) {
        showMessage(settings.message(), QMessageBox::Ok, MessageIcon::Critical);
        return nullptr;
    }
    // A file can parse without a Provider line, so an empty connection string is tested apart from
    // a failed read.
    if (settings.value().gConnectionString.isEmpty()) {
        showMessage(
            QStringLiteral("%1 has no Provider line, so the laboratory's data is unknown. Add a line "
                           "\"Provider=Orvane;Data Source=\" followed by the path of its Quelvar.mdb.")
                .arg(file.fileName()),
            QMessageBox::Ok, MessageIcon::Critical);
        return nullptr;
    }
    const Result<QString> source = dataSourceOf(settings.value().gConnectionString);
    if (!source) {
        showMessage(source.message(), QMessageBox::Ok, MessageIcon::Critical);
        return nullptr;
    }
    // A server as a company row names it ("postgresql://..." or "service=..."), else a file.
    const QString location = source.value();
    // Used in the upgrade window and the failure message only; the open below takes the location
    // itself.
    const QString named = isServerLocation(location) ? describeServer(location) : location;
    // Data of an earlier version is brought up to date in a window that says so, as at a login.
    const SchemaUpgradeShown upgradeShown(nullptr, named);
    if (const Result<> opened = openLinkConnection(QLatin1String(LabConnectionName), location); !opened) {
        showMessage(QStringLiteral("The laboratory's data %1 will not open: %2").arg(named, opened.message()),
                    QMessageBox::Ok, MessageIcon::Critical);
        return nullptr;
    }
    // Made without a parent, so the caller owns it; main has it deleted when it closes.
    return new frmAutomation(settings.value(), programFolder);
}

} // namespace orvane::hemalink
