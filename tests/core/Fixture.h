// A fresh installation in a temporary program folder, and the seams recorded for tests.
#pragma once

#include "core/ui/Seams.h"
#include "installation/TestInstallation.h"
#include "platform/base/Result.h"
#include "support/ClockGuard.h"
#include "support/EndGuard.h"
#include "support/MessageRecorder.h"
#include "support/WindowDriver.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

namespace orvane {
class frmLogin;
class frmMainform;
} // namespace orvane

namespace orvane::test {

// A program folder laid out as orvane-setup lays it out, with ORVANE_HOME pointing at it.
class Installation
{
public:
    explicit Installation(const QString &admin = QStringLiteral("admin"),
                          const QString &password = QStringLiteral("secret"));
    ~Installation();
    QString folder() const { return m_installation.folder(); }
    QString dataFile() const;
    QString sessionFile() const;
    QString systemFile() const;
    // A scratch connection to one of the files, removed with the installation.
    QSqlDatabase data();
    QSqlDatabase system();
    qint32 addUser(const QString &name, const QString &password, bool admin);
    void grant(qint32 userId, const QStringList &menuNames);
    qint32 addCompany(const QString &name, const QString &dataFolder, const QString &reportFolder);

private:
    TestInstallation m_installation;
};

void resetSession();

// Chooses the company at `companyIndex` in a filled login window and presses Login.
void submitLogin(frmLogin &login, int companyIndex, const QString &user, const QString &password);
// One login on the first company from a freshly filled login window; the main window when one opened.
frmMainform *logInFirstCompany(const QString &user = QStringLiteral("admin"),
                               const QString &password = QStringLiteral("secret"));
// Ends the main window of a test's login without ending the test program.
void closeMainForm();

} // namespace orvane::test
