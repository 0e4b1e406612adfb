// A laid-out installation logged in through the login window, and the recorded seams.
#pragma once

#include "core/ui/Seams.h"
#include "installation/TestInstallation.h"
#include "support/MessageRecorder.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>

namespace orvane::test {

// A program folder with its three databases and the administrator "admin" / "secret".
class Installation
{
public:
    Installation(); // the session ends with the installation
    QString folder() const { return m_installation.folder(); }
    // A connection of the test's own to the data file, beside the program's.
    QSqlDatabase data();
    qint32 addUser(const QString &name, const QString &password, bool admin);
    bool exec(const QString &sql, const QVariantList &values = {});
    int count(const QString &sql, const QVariantList &values = {});
    QString storedPassword(qint32 userid);

private:
    static InstallationOptions options();

    TestInstallation m_installation;
    QString m_connection;
};

// Logs in through the login window (first company); false when the login did not switch.
bool logIn(const QString &user, const QString &password);

} // namespace orvane::test
