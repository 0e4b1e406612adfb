// Lays out an installation as the setup tool does and fills the login state as the login does.
#include "PartiesFixture.h"

#include "core/Connections.h"
#include "core/LoginState.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>

namespace orvane::test {

// Gives each test case its own installation and the SQL helpers to prepare and inspect its data.
// The constructor lays out the installation, then copies the company's paper size into the login
// state; a failure there is kept for ok() and message(), so a case checks ok() before anything
// else. The helpers work over a second connection, and a statement that fails in them ends the
// whole test process instead of reporting back.
InstallationOptions PartiesFixture::options()
{
    InstallationOptions o;
    o.companyName = QStringLiteral("Hillview Laboratory");
    o.layOutOnce = true;
    o.now = {};
    return o;
}

PartiesFixture::PartiesFixture() : m_installation(options())
{
    answer = QMessageBox::Yes;
    if (!ok())
        return;
    // Qt keeps connection names in one table for the whole process, so the folder is part of the
    // name to keep it apart from other connections.
    m_other = QStringLiteral("parties:other:") + m_installation.folder();
    QSqlQuery q(gSystemConnection());
    if (!q.exec(QStringLiteral("SELECT COMPANY_PaperSize FROM COMPANY ORDER BY COMPANY_Setupid")) ||
        !q.next()) {
        // When the query ran but found no row, the driver has no error to add and the prefix alone
        // tells what happened.
        m_installation.fail(QStringLiteral("no company: ") + q.lastError().text());
        return;
    }
    // The company with the lowest COMPANY_Setupid decides; a Null paper size becomes 0.
    loginState().gPaperSize = qint16(q.value(0).toInt());
    CloseDataConnection();
}

PartiesFixture::~PartiesFixture() = default;

QSqlDatabase PartiesFixture::other()
{
    // Opened at its first use: most cases never work behind the screen, and on the server every
    // connection is a server process started for the case.
    return m_installation.openOther(m_other);
}

namespace {
QSqlQuery run(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        qFatal("prepare %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    // Values bind by position, so their order must follow the question marks in the statement.
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("exec %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

// The key a RETURNING insert gave the new row.
qint32 returnedKey(QSqlQuery q)
{
    // The key arrives as a result row, and the query stands before that row until next() is
    // called.
    if (!q.next())
        qFatal("no key returned: %s", qPrintable(q.lastError().text()));
    return q.value(0).toInt();
}
} // namespace

void PartiesFixture::exec(const QString &sql, const QVariantList &values)
{
    run(other(), sql, values);
}

QVariant PartiesFixture::value(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = run(other(), sql, values);
    // No row gives an invalid QVariant, which count() turns into 0, just as it does a Null.
    return q.next() ? q.value(0) : QVariant();
}

QStringList PartiesFixture::rows(const QString &sql, const QVariantList &values)
{
    return rowsOf(other(), sql, values);
}

int PartiesFixture::count(const QString &sql, const QVariantList &values)
{
    return value(sql, values).toInt();
}

qint32 PartiesFixture::addDoctor(const QString &name)
{
    return returnedKey(
        run(other(),
            QStringLiteral(
                "INSERT INTO DOCTOR (DOCTOR_Name, DOCTOR_Permanent) VALUES (?, 'Y') RETURNING DOCTOR_id"),
            {name}));
}

qint32 PartiesFixture::addCenter(const QString &name, int status)
{
    return returnedKey(run(
        other(),
        QStringLiteral(
            "INSERT INTO COLLECTIONCENTER (CENTER_Name, CENTER_Status) VALUES (?, ?) RETURNING CENTER_id"),
        {name, status}));
}

qint32 PartiesFixture::addEmployee(const QString &name)
{
    return returnedKey(
        run(other(), QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_Name) VALUES (?) RETURNING EMPLOYEE_id"),
            {name}));
}

qint32 PartiesFixture::addTest(const QString &name, const QString &type, const QVariant &rate)
{
    return returnedKey(run(other(),
                           QStringLiteral("INSERT INTO TESTMST (TESTMST_Name, Type, TESTMST_Rate) VALUES (?, "
                                          "?, ?) RETURNING TESTMST_CurrentId"),
                           {name, type, rate}));
}

ORVANE_TEST_SETUP
{
    setProgramTitle(QStringLiteral("Orvane"));
}

} // namespace orvane::test
