// The test fixture.
#include "Fixture.h"

#include "core/Connections.h"
#include "core/Installation.h"
#include "core/LoginState.h"
#include "core/Passwords.h"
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

Installation::Installation(const QString &admin, const QString &password)
{
    InstallationRequest r;
    r.folder = m_dir.path();
    r.adminName = admin;
    r.adminPassword = password;
    const Result<> o = layOutInstallation(r);
    if (!o)
        qFatal("cannot lay out the test installation: %s", qPrintable(o.message()));
    qputenv("ORVANE_HOME", m_dir.path().toLocal8Bit());
}

Installation::~Installation()
{
    for (const QString &c : std::as_const(m_connections))
        dropConnection(c);
    resetSession();
    qunsetenv("ORVANE_HOME");
}

QString Installation::dataFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Templates/Quelvar.mdb"));
}
QString Installation::sessionFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Reports/Session.mdb"));
}
QString Installation::systemFile() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("RerereRuzedor.mdb"));
}

QSqlDatabase Installation::data()
{
    const QString name = QStringLiteral("fixture:data:") + m_dir.path();
    if (!QSqlDatabase::contains(name)) {
        if (const Result<> o = openDatabaseFile(name, dataFile(), DatabaseKind::Data); !o)
            qFatal("fixture data file: %s", qPrintable(o.message()));
        m_connections << name;
    }
    return QSqlDatabase::database(name);
}

QSqlDatabase Installation::system()
{
    const QString name = QStringLiteral("fixture:system:") + m_dir.path();
    if (!QSqlDatabase::contains(name)) {
        if (const Result<> o = openDatabaseFile(name, systemFile(), DatabaseKind::System); !o)
            qFatal("fixture system file: %s", qPrintable(o.message()));
        m_connections << name;
    }
    return QSqlDatabase::database(name);
}

qint32 Installation::addUser(const QString &name, const QString &password, bool admin)
{
    QSqlQuery q(data());
    q.prepare(
        QStringLiteral("INSERT INTO USERS (UserName, password, admin) VALUES (?, ?, ?) RETURNING userid"));
    q.addBindValue(name);
    q.addBindValue(hashPassword(password));
    q.addBindValue(admin ? 1 : 0);
    if (!q.exec())
        qFatal("addUser: %s", qPrintable(q.lastError().text()));
    return q.next() ? q.value(0).toInt() : 0;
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
    frmLogin login;
    if (!FillCompanyList(&login))
        return nullptr;
    submitLogin(login, 0, user, password);
    return frmMainform::instance();
}

void closeMainForm()
{
    if (frmMainform *form = frmMainform::instance()) {
        setEndHandler([](int) {});
        delete form;
        setEndHandler({});
    }
}

} // namespace orvane::test
