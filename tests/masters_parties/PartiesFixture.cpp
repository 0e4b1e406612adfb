// Lays out an installation as the setup tool does and fills the login state as the login does.
#include "PartiesFixture.h"

#include "core/Connections.h"
#include "core/Installation.h"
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

namespace {

// One installation laid out per run (the password hash and the schema take most of a second),
// copied into each test's own folder.
QString templateFolder(QString *error)
{
    static QTemporaryDir dir;
    static QString failure;
    static bool laidOut = false;
    if (!laidOut) {
        laidOut = true;
        InstallationRequest r;
        r.folder = dir.path();
        r.adminName = QStringLiteral("admin");
        r.adminPassword = QStringLiteral("not-a-real-one");
        r.companyName = QStringLiteral("Hillview Laboratory");
        r.shippedFiles = QStringLiteral(ORVANE_SOURCE_DIR "/install");
        if (const Result<> o = layOutInstallation(r); !o)
            failure = o.message();
    }
    *error = failure;
    return dir.path();
}

bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

} // namespace

PartiesFixture::PartiesFixture()
{
    answer = QMessageBox::Yes;
    const QString laidOut = templateFolder(&m_error);
    if (!m_error.isEmpty())
        return;
    if (!copyFolder(laidOut, m_dir.path())) {
        m_error = QStringLiteral("cannot copy the installation");
        return;
    }
    qputenv("ORVANE_HOME", m_dir.path().toLocal8Bit());
    const QString data = m_dir.filePath(QStringLiteral("Templates/Quelvar.mdb"));
    for (auto [name, path, kind] :
         {std::tuple{SystemConnectionName, m_dir.filePath(QLatin1String(SystemDatabaseName)),
                     DatabaseKind::System},
          std::tuple{DataConnectionName, data, DatabaseKind::Data},
          std::tuple{ReportConnectionName, data, DatabaseKind::Data},
          std::tuple{SessionConnectionName, m_dir.filePath(QStringLiteral("Reports/Session.mdb")),
                     DatabaseKind::Session}})
        if (const Result<> o = openDatabaseFile(QLatin1String(name), path, kind); !o) {
            m_error = o.message();
            return;
        }
    m_other = QStringLiteral("parties:other:") + m_dir.path();
    if (const Result<> o = openDatabaseFile(m_other, data, DatabaseKind::Data); !o) {
        m_error = o.message();
        return;
    }

    // The copy's own folders, as the setup tool would have written them.
    QSqlQuery move(gSystemConnection());
    move.prepare(QStringLiteral("UPDATE COMPANY SET COMPANY_DataLoc = ?, COMPANY_ReportLoc = ?"));
    move.addBindValue(QDir(m_dir.path()).filePath(QStringLiteral("Templates")));
    move.addBindValue(QDir(m_dir.path()).filePath(QStringLiteral("Reports")));
    if (!move.exec()) {
        m_error = move.lastError().text();
        return;
    }
    QSqlQuery q(gSystemConnection());
    if (!q.exec(QStringLiteral("SELECT COMPANY_Setupid, COMPANY_Name, COMPANY_DataLoc, COMPANY_ReportLoc, "
                               "COMPANY_PaperSize FROM COMPANY ORDER BY COMPANY_Setupid")) ||
        !q.next()) {
        m_error = QStringLiteral("no company: ") + q.lastError().text();
        return;
    }
    LoginState &s = loginState();
    s = LoginState{};
    s.gCompanyId = q.value(0).toInt();
    s.gCompanyName = q.value(1).toString();
    s.gDataLocation = q.value(2).toString();
    s.gReportLocation = q.value(3).toString();
    s.gPaperSize = qint16(q.value(4).toInt());
    s.gUserName = QStringLiteral("admin");
    s.gIsAdmin = true;
    CloseDataConnection();
}

PartiesFixture::~PartiesFixture()
{
    for (const char *name :
         {DataConnectionName, ReportConnectionName, SessionConnectionName, SystemConnectionName})
        if (QSqlDatabase::contains(QLatin1String(name)))
            dropConnection(QLatin1String(name));
    if (!m_other.isEmpty() && QSqlDatabase::contains(m_other))
        dropConnection(m_other);
    loginState() = LoginState{};
    qunsetenv("ORVANE_HOME");
}

QSqlDatabase PartiesFixture::other()
{
    return QSqlDatabase::database(m_other);
}

namespace {
QSqlQuery run(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        qFatal("prepare %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("exec %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}
} // namespace

void PartiesFixture::exec(const QString &sql, const QVariantList &values)
{
    run(other(), sql, values);
}

QVariant PartiesFixture::value(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = run(other(), sql, values);
    return q.next() ? q.value(0) : QVariant();
}

int PartiesFixture::count(const QString &sql, const QVariantList &values)
{
    return value(sql, values).toInt();
}

qint32 PartiesFixture::addDoctor(const QString &name)
{
    return run(other(), QStringLiteral("INSERT INTO DOCTOR (DOCTOR_Name, DOCTOR_Permanent) VALUES (?, 'Y')"),
               {name})
        .lastInsertId()
        .toInt();
}

qint32 PartiesFixture::addCenter(const QString &name, int status)
{
    return run(other(),
               QStringLiteral("INSERT INTO COLLECTIONCENTER (CENTER_Name, CENTER_Status) VALUES (?, ?)"),
               {name, status})
        .lastInsertId()
        .toInt();
}

qint32 PartiesFixture::addEmployee(const QString &name)
{
    return run(other(), QStringLiteral("INSERT INTO EMPLOYEE (EMPLOYEE_Name) VALUES (?)"), {name})
        .lastInsertId()
        .toInt();
}

qint32 PartiesFixture::addTest(const QString &name, const QString &type, const QVariant &rate)
{
    return run(other(),
               QStringLiteral("INSERT INTO TESTMST (TESTMST_Name, Type, TESTMST_Rate) VALUES (?, ?, ?)"),
               {name, type, rate})
        .lastInsertId()
        .toInt();
}

QStringList columnTexts(const QTableWidget *grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
    return texts;
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

ORVANE_TEST_SETUP
{
    setProgramTitle(QStringLiteral("Orvane"));
}

} // namespace orvane::test
