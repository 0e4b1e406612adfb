// The test fixture.
#include "Fixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMainform.h"

#include <QComboBox>
#include <QLineEdit>

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

namespace orvane::test {

namespace {

// Lays out a program folder for a test, opens the test's own connections to its data and system
// files, and drives the login and main windows. The folder is made with no connection open and
// nobody logged in, so a test passes through the real login. A step that fails while laying out,
// opening or inserting ends the program through qFatal. The named connections, the login state and
// the end request are global and outlive an Installation, so resetSession puts them back, and the
// destructor calls it.
InstallationOptions laidOutOnly(const QString &admin, const QString &password)
{
    InstallationOptions o;
    o.adminName = admin;
    o.adminPassword = password;
    o.companyName = QStringLiteral("My Laboratory");
    o.shippedFiles = false;
    o.connections = NoConnection; // the login opens them
    o.logIn = false;
    o.now = {};
    return o;
}

} // namespace

Installation::Installation(const QString &admin, const QString &password)
    : m_installation(laidOutOnly(admin, password))
{
    if (!m_installation.ok())
        qFatal("cannot lay out the test installation: %s", qPrintable(m_installation.message()));
}

Installation::~Installation()
{
    // Runs before m_installation is destroyed, so the program's named connections are dropped
    // while that object still exists.
    resetSession();
}

QString Installation::dataFile() const
{
    return m_installation.dataFile();
}

QString Installation::sessionFile() const
{
    return m_installation.sessionFile();
}

QString Installation::systemFile() const
{
    return m_installation.systemFile();
}

QSqlDatabase Installation::data()
{
    // The folder in the name keeps the connections of two installations apart, and the prefix
    // keeps data and system files of one folder apart.
    QSqlDatabase db = m_installation.openOther(QStringLiteral("fixture:data:") + folder());
    if (!m_installation.ok())
        qFatal("fixture data file: %s", qPrintable(m_installation.message()));
    return db;
}

QSqlDatabase Installation::system()
{
    QSqlDatabase db =
        m_installation.openOther(QStringLiteral("fixture:system:") + folder(), SystemConnection);
    if (!m_installation.ok())
        qFatal("fixture system file: %s", qPrintable(m_installation.message()));
    return db;
}

qint32 Installation::addUser(const QString &name, const QString &password, bool admin)
{
    return test::addUser(data(), name, password, admin);
}

void Installation::grant(qint32 userId, const QStringList &menuNames)
{
    for (const QString &menu : menuNames) {
        QSqlQuery q(data());
        q.prepare(QStringLiteral("INSERT INTO USERRIGHTS (Userid, MenuName) VALUES (?, ?)"));
        q.addBindValue(userId);
        q.addBindValue(menu);
        if (!q.exec())
            qFatal("grant: %s", qPrintable(q.lastError().text()));
    }
}

qint32 Installation::addCompany(const QString &name, const QString &dataFolder, const QString &reportFolder)
{
    QSqlQuery q(system());
    // One past the highest id: with 3 the highest, the new company gets 4. On an empty table Max
    // is null, which reads as 0.
    q.exec(QStringLiteral("SELECT Max(COMPANY_Setupid) + 1 FROM COMPANY"));
    q.next();
    const int id = q.value(0).toInt();
    q.prepare(QStringLiteral("INSERT INTO COMPANY (COMPANY_Setupid, COMPANY_Name, COMPANY_DataLoc, "
                             "COMPANY_ReportLoc, COMPANY_Series) VALUES (?, ?, ?, ?, 'D')"));
    q.addBindValue(id);
    q.addBindValue(name);
    q.addBindValue(dataFolder);
    q.addBindValue(reportFolder);
    if (!q.exec())
        qFatal("addCompany: %s", qPrintable(q.lastError().text()));
    return id;
}

void resetSession()
{
    // Names not registered are passed over, so the reset can run twice, or before any login.
    for (const char *name :
         {DataConnectionName, ReportConnectionName, SessionConnectionName, SystemConnectionName})
        if (QSqlDatabase::contains(QLatin1String(name)))
            dropConnection(QLatin1String(name));
    loginState() = LoginState{};
    clearProgramEndRequest();
}

void submitLogin(frmLogin &login, int companyIndex, const QString &user, const QString &password)
{
    login.cboCompany->setCurrentIndex(companyIndex);
    login.txtusername->setText(user);
    login.txtpassword->setText(password);
    login.cmdLogin_Click();
}

frmMainform *logInFirstCompany(const QString &user, const QString &password)
{
    // The login window ends with this function; the main window is reached through its own
    // instance.
    frmLogin login;
    if (!FillCompanyList(&login))
        return nullptr;
    submitLogin(login, 0, user, password);
    return frmMainform::instance();
}

void closeMainForm()
{
    if (frmMainform *form = frmMainform::instance()) {
        // While the form is deleted, an end request meets a handler that does nothing. Afterwards
        // the handler is left empty, so a test that had set its own must set it again.
        setEndHandler([](int) {});
        delete form;
        setEndHandler({});
    }
}

} // namespace orvane::test
