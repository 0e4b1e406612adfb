// The fixture of the list tests.
#include "Fixture.h"

#include "core/LoginState.h"
#include "core/ui/frmLogin.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace orvane::test {

// Lays out a test installation and hands tests a separate named connection to its data file,
// through which they add users, run SQL and read values. The options leave the connections
// unopened and nobody logged in, since logIn() goes through the login window itself. A failing
// setup ends the program with qFatal, whereas a failing statement is reported through the return
// value.
InstallationOptions Installation::options()
{
    InstallationOptions o;
    o.adminPassword = QStringLiteral("secret");
    o.companyName = QStringLiteral("My Laboratory");
    o.shippedFiles = false;
    o.connections = NoConnection; // the login opens them
    o.logIn = false;
    o.now = {};
    return o;
}

Installation::Installation() : m_installation(options())
{
    if (!m_installation.ok())
        qFatal("cannot lay out the test installation: %s", qPrintable(m_installation.message()));
    // The folder is part of the name, so installations in different folders do not share a
    // connection.
    m_connection = QStringLiteral("lists-test:") + m_installation.folder();
}

QSqlDatabase Installation::data()
{
    QSqlDatabase db = m_installation.openOther(m_connection);
    if (!m_installation.ok())
        qFatal("cannot open the data file: %s", qPrintable(m_installation.message()));
    return db;
}

qint32 Installation::addUser(const QString &name, const QString &password, bool admin)
{
    return test::addUser(data(), name, password, admin);
}

bool Installation::exec(const QString &sql, const QVariantList &values)
{
    const QString e = runSql(data(), sql, values);
    if (!e.isEmpty())
        qWarning("%s", qPrintable(e));
    return e.isEmpty();
}

int Installation::count(const QString &sql, const QVariantList &values)
{
    QString e;
    const QVariant n = firstValue(data(), sql, values, &e);
    // A failed query and one without a usable value both give -1, so a count of 0 stays distinct.
    if (!e.isEmpty() || !n.isValid()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(e));
        return -1;
    }
    return n.toInt();
}

QString Installation::storedPassword(qint32 userid)
{
    QSqlQuery q(data());
    q.prepare(QStringLiteral("SELECT password FROM USERS WHERE userid = ?"));
    q.addBindValue(userid);
    // An unknown user and a failed query both give a null string.
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

bool logIn(const QString &user, const QString &password)
{
    WindowDriver splash(WindowDriver::closeWith(0));
    frmLogin login;
    // Without a filled list there is no company to select at index 0, so the login is given up
    // here.
    if (!FillCompanyList(&login))
        return false;
    login.cboCompany->setCurrentIndex(0);
    login.txtusername->setText(user);
    login.txtpassword->setText(password);
    login.cmdLogin_Click();
    return login.loggedIn();
}

ORVANE_TEST_SETUP
{
    setProgramTitle(QStringLiteral("Orvane"));
}

} // namespace orvane::test
