// The fixture of the list tests.
#include "Fixture.h"

#include "support/EndGuard.h"

#include "core/Connections.h"
#include "core/Installation.h"
#include "core/LoginState.h"
#include "core/Passwords.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMainform.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace orvane::test {

Installation::Installation()
{
    InstallationRequest r;
    r.folder = m_dir.path();
    r.adminName = QStringLiteral("admin");
    r.adminPassword = QStringLiteral("secret");
    if (const Result<> o = layOutInstallation(r); !o)
        qFatal("cannot lay out the test installation: %s", qPrintable(o.message()));
    qputenv("ORVANE_HOME", m_dir.path().toLocal8Bit());
    m_connection = QStringLiteral("lists-test:") + m_dir.path();
}

Installation::~Installation()
{
    endSession();
    if (QSqlDatabase::contains(m_connection))
        dropConnection(m_connection);
    qunsetenv("ORVANE_HOME");
}

QSqlDatabase Installation::data()
{
    if (!QSqlDatabase::contains(m_connection)) {
        const QString file = QDir(m_dir.path()).filePath(QStringLiteral("Templates/Quelvar.mdb"));
        if (const Result<> o = openDatabaseFile(m_connection, file, DatabaseKind::Data); !o)
            qFatal("cannot open the data file: %s", qPrintable(o.message()));
    }
    return QSqlDatabase::database(m_connection);
}

qint32 Installation::addUser(const QString &name, const QString &password, bool admin)
{
    QSqlQuery q(data());
    q.prepare(QStringLiteral("INSERT INTO USERS (UserName, password, admin) VALUES (?, ?, ?)"));
    q.addBindValue(name);
    q.addBindValue(hashPassword(password));
    q.addBindValue(admin ? 1 : 0);
    if (!q.exec())
        qFatal("addUser: %s", qPrintable(q.lastError().text()));
    return q.lastInsertId().toInt();
}

bool Installation::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(data());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

int Installation::count(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(data());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return -1;
    }
    return q.value(0).toInt();
}

QString Installation::storedPassword(qint32 userid)
{
    QSqlQuery q(data());
    q.prepare(QStringLiteral("SELECT password FROM USERS WHERE userid = ?"));
    q.addBindValue(userid);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

bool logIn(const QString &user, const QString &password)
{
    WindowDriver splash(WindowDriver::closeWith(0));
    frmLogin login;
    if (!FillCompanyList(&login))
        return false;
    login.cboCompany->setCurrentIndex(0);
    login.txtusername->setText(user);
    login.txtpassword->setText(password);
    login.cmdLogin_Click();
    return login.loggedIn();
}

void endSession()
{
    if (frmMainform *form = frmMainform::instance()) {
        EndGuard ending;
        delete form;
    }
    for (const char *name :
         {DataConnectionName, ReportConnectionName, SessionConnectionName, SystemConnectionName})
        if (QSqlDatabase::contains(QLatin1String(name)))
            dropConnection(QLatin1String(name));
    loginState() = LoginState{};
    clearProgramEndRequest();
}

ORVANE_TEST_SETUP
{
    setProgramTitle(QStringLiteral("Orvane"));
}

} // namespace orvane::test
