// The test installation and the one opening of a test's data database.
#include "TestInstallation.h"

#include "core/Connections.h"
#include "core/Installation.h"
#include "core/LoginState.h"
#include "core/Passwords.h"
#include "core/ui/Seams.h"
#include "core/ui/frmMainform.h"
#include "platform/pgsql/PgDriver.h"
#include "support/EndGuard.h"
#include "support/TestServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>
#include <memory>

namespace orvane::test {

Result<> openDataDatabase(const QString &connectionName, const QString &path, DataDatabase which)
{
    if (which == DataDatabase::Fresh) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return Result<>::failed(QStringLiteral("cannot make the folder of ") + path);
        if (Result<> made = createDatabaseFile(path, DatabaseKind::Data); !made)
            return made;
    }
    return openDatabaseFile(connectionName, path, DatabaseKind::Data);
}

namespace {

bool prepared(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    // The server prepares only queries and row changes: a statement without values (a view or a
    // trigger made by a test) runs as it stands.
    if (values.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

InstallationRequest requestFor(const InstallationOptions &options, const QString &folder)
{
    InstallationRequest r;
    r.folder = folder;
    r.adminName = options.adminName;
    r.adminPassword = options.adminPassword;
    r.companyName = options.companyName;
    if (options.shippedFiles)
        r.shippedFiles = QStringLiteral(ORVANE_SOURCE_DIR "/install");
    return r;
}

// One laid-out folder per kind of request, kept for the run.
QString laidOutOnce(const InstallationRequest &r, QString *error)
{
    struct Laid
    {
        std::unique_ptr<QTemporaryDir> dir;
        QString failure;
    };
    static std::map<QString, Laid> laid;
    const QString key = QStringList{r.adminName, r.adminPassword, r.companyName, r.shippedFiles}.join(u'\n');
    auto it = laid.find(key);
    if (it == laid.end()) {
        Laid l{std::make_unique<QTemporaryDir>(), {}};
        InstallationRequest copy = r;
        copy.folder = l.dir->filePath(QStringLiteral("installation"));
        if (Result<> o = layOutInstallation(copy); !o)
            l.failure = o.message();
        it = laid.emplace(key, std::move(l)).first;
    }
    *error = it->second.failure;
    return it->second.dir->filePath(QStringLiteral("installation"));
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

QString runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (prepared(q, sql, values))
        return {};
    return sql + QStringLiteral(": ") + q.lastError().text();
}

QStringList rowsOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                   const QString &null)
{
    QSqlQuery q(db);
    if (!prepared(q, sql, values))
        return {QStringLiteral("error: ") + q.lastError().text()};
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? null : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

namespace {

QString execAll(QSqlDatabase db, const QStringList &statements)
{
    // The program closes its data connection between uses; the trigger goes in all the same.
    if (!db.isOpen() && !db.open())
        return db.lastError().text();
    for (const QString &sql : statements) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            return sql + QStringLiteral(": ") + q.lastError().text();
    }
    return {};
}

bool onServer(const QSqlDatabase &db)
{
    return pgsql::isServerConnection(db);
}

// The names and the message are the test's own constants, never outside input.
QString quotedText(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

QString addRefusingTrigger(const QSqlDatabase &db, const QString &name, const QString &timing,
                           const QString &table, const QString &message, const QString &when)
{
    if (!onServer(db))
        return execAll(db, {QStringLiteral("CREATE TRIGGER %1 %2 ON %3 %4BEGIN SELECT RAISE(ABORT, %5); END")
                                .arg(name, timing, table,
                                     when.isEmpty() ? QString() : QStringLiteral("WHEN %1 ").arg(when),
                                     quotedText(message))});
    return execAll(
        db,
        {QStringLiteral("CREATE OR REPLACE FUNCTION %1_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ "
                        "BEGIN RAISE EXCEPTION '%', %2; END $$")
             .arg(name, quotedText(message)),
         QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW %4EXECUTE FUNCTION %1_refuse()")
             .arg(name, timing, table, when.isEmpty() ? QString() : QStringLiteral("WHEN (%1) ").arg(when))});
}

QString dropTrigger(const QSqlDatabase &db, const QString &name, const QString &table)
{
    if (!onServer(db))
        return execAll(db, {QStringLiteral("DROP TRIGGER %1").arg(name)});
    return execAll(db, {QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table),
                        QStringLiteral("DROP FUNCTION %1_refuse()").arg(name)});
}

QVariant firstValue(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery q(db);
    if (!prepared(q, sql, values)) {
        if (error)
            *error = sql + QStringLiteral(": ") + q.lastError().text();
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

TestInstallation::TestInstallation(const InstallationOptions &options)
    : m_options(options), m_clock(options.now)
{
    m_folder = m_options.subfolder.isEmpty() ? m_dir.path() : m_dir.filePath(m_options.subfolder);
    layOut();
    if (ok() && m_options.setHome)
        qputenv("ORVANE_HOME", m_folder.toLocal8Bit());
    if (ok())
        openConnections();
    if (ok())
        logIn();
}

qint32 addUser(const QSqlDatabase &db, const QString &name, const QString &password, bool admin)
{
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("INSERT INTO USERS (UserName, password, admin) VALUES (?, ?, ?) RETURNING userid"));
    q.addBindValue(name);
    q.addBindValue(hashPassword(password));
    q.addBindValue(admin ? 1 : 0);
    if (!q.exec() || !q.next())
        qFatal("addUser: %s", qPrintable(q.lastError().text()));
    return q.value(0).toInt();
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

TestInstallation::~TestInstallation()
{
    // What the program opened under the standard names belongs to this installation too.
    endSession();
    for (const QString &name : std::as_const(m_opened))
        if (QSqlDatabase::contains(name))
            dropConnection(name);
    if (m_options.setHome)
        qunsetenv("ORVANE_HOME");
    dropTestServerDatabasesUnder(m_dir.path());
}

void TestInstallation::fail(const QString &message) const
{
    if (m_error.isEmpty())
        m_error = message.isEmpty() ? QStringLiteral("failed without a message") : message;
    if (m_options.fatal)
        qFatal("test installation: %s", qPrintable(m_error));
}

QString TestInstallation::filePath(const QString &relative) const
{
    return QDir(m_folder).filePath(relative);
}

QString TestInstallation::dataFolder() const
{
    if (m_options.layout == InstallationOptions::Layout::SetupTool)
        return filePath(QStringLiteral("Templates"));
    return m_options.dataFolder.isEmpty() ? m_folder : filePath(m_options.dataFolder);
}

QString TestInstallation::reportFolder() const
{
    return filePath(m_options.reportFolder);
}

QString TestInstallation::dataFile() const
{
    return QDir(dataFolder()).filePath(QLatin1String(DataDatabaseName));
}

QString TestInstallation::systemFile() const
{
    return filePath(QLatin1String(SystemDatabaseName));
}

QString TestInstallation::sessionFile() const
{
    return QDir(reportFolder()).filePath(QLatin1String(SessionDatabaseName));
}

QDate TestInstallation::today() const
{
    return m_options.now.isValid() ? m_options.now.date() : QDate::currentDate();
}

void TestInstallation::layOut()
{
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder"));
    if (m_options.layout == InstallationOptions::Layout::SetupTool && !m_options.layOutOnce) {
        if (Result<> o = layOutInstallation(requestFor(m_options, m_folder)); !o)
            fail(o.message());
        return;
    }
    if (m_options.layout == InstallationOptions::Layout::SetupTool) {
        QString error;
        const QString laid = laidOutOnce(requestFor(m_options, m_folder), &error);
        if (!error.isEmpty())
            return fail(error);
        if (!copyFolder(laid, m_folder))
            return fail(QStringLiteral("cannot copy the installation"));
        const QString fix = QStringLiteral("test-installation:") + m_folder;
        if (Result<> o = openDatabaseFile(fix, systemFile(), DatabaseKind::System); !o)
            return fail(o.message());
        const QString e =
            runSql(QSqlDatabase::database(fix),
                   QStringLiteral("UPDATE COMPANY SET COMPANY_DataLoc = ?, COMPANY_ReportLoc = ?"),
                   {filePath(QStringLiteral("Templates")), filePath(QStringLiteral("Reports"))});
        dropConnection(fix);
        if (!e.isEmpty())
            fail(e);
        return;
    }
    if (!QDir().mkpath(reportFolder()) || !QDir().mkpath(dataFolder()))
        return fail(QStringLiteral("cannot make the folders"));
    if (m_options.copyReportLayouts) {
        const QDir shipped(QStringLiteral(ORVANE_SOURCE_DIR "/install/Reports"));
        for (const QString &name : shipped.entryList({QStringLiteral("*.rpt")}, QDir::Files))
            QFile::copy(shipped.filePath(name), QDir(reportFolder()).filePath(name));
    }
    if (m_options.connections & SystemConnection)
        if (Result<> o = createDatabaseFile(systemFile(), DatabaseKind::System); !o)
            return fail(o.message());
    if (m_options.connections & SessionConnection)
        if (Result<> o = createDatabaseFile(sessionFile(), DatabaseKind::Session); !o)
            return fail(o.message());
}

void TestInstallation::openConnections()
{
    // A bare layout has no data file yet: the first data connection makes it.
    DataDatabase data =
        m_options.layout == InstallationOptions::Layout::Bare ? DataDatabase::Fresh : DataDatabase::Existing;
    auto open = [&](const char *name, Connection which) {
        if (!ok() || !(m_options.connections & which))
            return;
        Result<> o;
        switch (which) {
        case ReportConnection:
            // Most tests print nothing: the report connection opens at its first use, as it does
            // after every use on a file. On the server an open one is a server process of its own,
            // which started for every test cost a fifth of a server run.
            if (m_options.connections & DataConnection) {
                o = addDatabaseFile(QLatin1String(name), dataFile(), DatabaseKind::Data);
                break;
            }
            [[fallthrough]];
        case DataConnection:
            o = openDataDatabase(QLatin1String(name), dataFile(), data);
            data = DataDatabase::Existing;
            break;
        case SystemConnection:
            o = openDatabaseFile(QLatin1String(name), systemFile(), DatabaseKind::System);
            break;
        default:
            o = openDatabaseFile(QLatin1String(name), sessionFile(), DatabaseKind::Session);
            break;
        }
        if (!o)
            return fail(o.message());
        m_opened << QLatin1String(name);
    };
    open(SystemConnectionName, SystemConnection);
    open(DataConnectionName, DataConnection);
    open(ReportConnectionName, ReportConnection);
    open(SessionConnectionName, SessionConnection);
}

void TestInstallation::logIn()
{
    LoginState &s = loginState();
    s = LoginState{};
    if (!m_options.logIn)
        return;
    if (m_options.layout == InstallationOptions::Layout::SetupTool &&
        (m_options.connections & SystemConnection)) {
        QSqlQuery q(gSystemConnection());
        if (!q.exec(QStringLiteral("SELECT COMPANY_Setupid, COMPANY_Name, COMPANY_DataLoc, "
                                   "COMPANY_ReportLoc FROM COMPANY ORDER BY COMPANY_Setupid")) ||
            !q.next())
            return fail(QStringLiteral("no company: ") + q.lastError().text());
        s.gCompanyId = q.value(0).toInt();
        s.gCompanyName = q.value(1).toString();
        s.gDataLocation = q.value(2).toString();
        s.gReportLocation = q.value(3).toString();
    } else {
        s.gDataLocation = dataFolder();
        s.gReportLocation = reportFolder();
    }
    s.gUserName = m_options.userName;
    s.gIsAdmin = m_options.isAdmin;
    const QDate day = m_options.now.date(); // null when the clock runs
    s.gFromDate = m_options.fromDate.isValid() ? m_options.fromDate : day;
    s.gToDate = m_options.toDate.isValid() ? m_options.toDate : day;
}

void TestInstallation::exec(const QString &sql, const QVariantList &values) const
{
    if (!ok())
        return;
    ConnectionUse use(DataConnectionName);
    if (!use.ok())
        return fail(use.message());
    if (const QString e = runSql(use.database(), sql, values); !e.isEmpty())
        fail(e);
}

QVariant TestInstallation::scalar(const QString &sql, const QVariantList &values) const
{
    ConnectionUse use(DataConnectionName);
    QString e;
    const QVariant v = firstValue(use.database(), sql, values, &e);
    if (!e.isEmpty())
        fail(e);
    return v;
}

QStringList TestInstallation::rows(const QString &sql, const QVariantList &values, const QString &null) const
{
    ConnectionUse use(DataConnectionName);
    return rowsOf(use.database(), sql, values, null);
}

QMap<int, QString> TestInstallation::documentResults(qint32 documentId) const
{
    ConnectionUse use(DataConnectionName);
    QSqlQuery q(use.database());
    QMap<int, QString> map;
    if (!prepared(q,
                  QStringLiteral(
                      "SELECT DOCDET_lFieldNo, DOCDET_tFieldValue FROM DOCDET WHERE DOCDET_lHeaderId = ?"),
                  {documentId})) {
        fail(q.lastError().text());
        return map;
    }
    while (q.next())
        map.insert(q.value(0).toInt(), q.value(1).toString());
    return map;
}

void TestInstallation::addWaitingDocument(qint32 id, qint32 testId, const QString &date, qint32 labno,
                                          const QString &complete) const
{
    exec(QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_dDate, "
                        "DOCHDR_TestCatID, MarkComplete, labno) VALUES (?, ?, ?, ?, ?, ?)"),
         {id, 500 + id, date + QStringLiteral(" 00:00:00"), testId, complete, labno});
    for (int field = 1; field <= 24; ++field)
        exec(QStringLiteral("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                            "DOCDET_lTestCatId) VALUES (?, ?, '-', ?)"),
             {id, field, testId});
}

QSqlDatabase TestInstallation::openOther(const QString &connectionName, Connection which)
{
    if (!QSqlDatabase::contains(connectionName)) {
        Result<> o;
        if (which == SystemConnection)
            o = openDatabaseFile(connectionName, systemFile(), DatabaseKind::System);
        else if (which == SessionConnection)
            o = openDatabaseFile(connectionName, sessionFile(), DatabaseKind::Session);
        else
            o = openDataDatabase(connectionName, dataFile());
        if (!o)
            fail(o.message());
        else
            m_opened << connectionName;
    }
    return QSqlDatabase::database(connectionName);
}

} // namespace orvane::test
