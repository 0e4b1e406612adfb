// Lays out an installation as the setup tool does and logs in as the login would.
#include "ReportFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace orvane::test {

namespace {

// Passes the driver's error text to the installation, whose ok() and message() a test checks
// before it goes on, so a caller only has to return.
bool exec(QSqlQuery &q, TestInstallation &installation)
{
    if (q.exec())
        return true;
    installation.fail(q.lastError().text());
    return false;
}

} // namespace

// Static because the constructor calls it in its initializer list, before m_installation exists.
InstallationOptions ReportFixture::options()
{
    InstallationOptions o;
    o.companyName = QLatin1String(FirstCompany);
    o.now = {};
    return o;
}

ReportFixture::ReportFixture() : m_installation(options())
{
    if (!ok())
        return;
    // The second company shares the folders; both carry log-in values that no report may show.
    QSqlQuery q(gSystemConnection());
    // The folders are copied from row 1, so that row must exist first. The margins of 0.5 and 1.5
    // inches are the ones paperCodeReachesThePdf looks for as 36 and 108 points.
    q.prepare(
        QStringLiteral("INSERT INTO COMPANY (COMPANY_Setupid, COMPANY_Name, COMPANY_City, COMPANY_DataLoc, "
                       "COMPANY_ReportLoc, COMPANY_Series, COMPANY_TopMargin, COMPANY_BotMargin, "
                       "COMPANY_PaperSize) SELECT 2, ?, 'Lakeside', COMPANY_DataLoc, COMPANY_ReportLoc, 'M', "
                       "0.5, 1.5, 9 FROM COMPANY WHERE COMPANY_Setupid = 1"));
    q.addBindValue(QLatin1String(LoggedInCompany));
    if (!exec(q, m_installation))
        return;
    // Without a WHERE both rows get the same password, so a search for it notices a leak from
    // either company.
    q.prepare(
        QStringLiteral("UPDATE COMPANY SET COMPANY_Username = 'lablogin', COMPANY_Password = 'hunter22'"));
    if (!exec(q, m_installation))
        return;

    // As the login copies the chosen row.
    q.prepare(QStringLiteral("SELECT COMPANY_Name, COMPANY_DataLoc, COMPANY_ReportLoc, COMPANY_TopMargin, "
                             "COMPANY_BotMargin, COMPANY_PaperSize FROM COMPANY WHERE COMPANY_Setupid = 2"));
    if (!exec(q, m_installation) || !q.next())
        return;
    LoginState &s = loginState();
    // The login state outlives a test, so it is reset first; fields not set below then hold their
    // defaults, not an earlier test's values.
    s = LoginState{};
    s.gCompanyId = 2;
    s.gCompanyName = q.value(0).toString();
    s.gDataLocation = q.value(1).toString();
    s.gReportLocation = q.value(2).toString();
    s.gTopMargin = q.value(3).toDouble();
    s.gBottomMargin = q.value(4).toDouble();
    s.gPaperSize = qint16(q.value(5).toInt());
    s.gUserName = QStringLiteral("admin");
    s.gIsAdmin = true;
}

ReportFixture::~ReportFixture() = default;

QString ReportFixture::reportFolder() const
{
    return loginState().gReportLocation;
}

// The statement is prepared once; after each exec the next addBindValue fills the first
// placeholder again. A failure ends the whole run, as this helper has no result to return.
void ReportFixture::addEmployees(const QStringList &names)
{
    QSqlQuery q(gDataConnection());
    q.prepare(QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_Name, EMPLOYEE_City) VALUES (?, 'Pune')"));
    for (const QString &name : names) {
        q.addBindValue(name);
        if (!q.exec())
            qFatal("addEmployees: %s", qPrintable(q.lastError().text()));
    }
}

void ReportFixture::writeLayout(const QString &fileName, const QString &xml)
{
    // Replaces a layout of the same name. The destructor closes and flushes the file, so a report
    // can load it as soon as this returns.
    QFile f(QDir(reportFolder()).filePath(fileName));
    if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0)
        qFatal("writeLayout: %s", qPrintable(f.errorString()));
}

} // namespace orvane::test
