// Login: the company row, the three database files and the user, checked before anything switches.
#include "LoginService.h"

#include "BoundQuery.h"
#include "Connections.h"
#include "DataServer.h"
#include "DatabaseMaintenance.h"
#include "Passwords.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orvane {

namespace {

// Connection names used only for checking, apart from the program-wide ones, so an attempt leaves
// the running session's connections alone.
constexpr const char *CompanyCheck = "login:company";
constexpr const char *DataCheck = "login:data";

// The session file of its own that a server company's program prints through.
Result<> ensureOwnSession(const LoginState &s)
{
    // A session file that exists is kept; it is created only when there is none.
    const QString own = sessionDatabaseOf(s);
    if (QFileInfo::exists(own))
        return {};
    return createDatabaseFile(own, DatabaseKind::Session);
}

// A private connection that is removed again when the attempt ends, whatever its path.
class PrivateConnection
{
public:
    PrivateConnection(const char *name, const QString &path, DatabaseKind kind) : m_name(QLatin1String(name))
    {
        // A failed opening is kept in `m_outcome`, so callers test outcome() before they use db().
        // `m_fault` says whether the cause was a damaged file.
        m_outcome = openDatabaseFile(m_name, path, kind, &m_fault);
    }
    // Queries on the connection must be gone by now. Declaring them after this object in the same
    // or an inner scope ensures it, since C++ destroys in reverse order.
    ~PrivateConnection() { dropConnection(m_name); }
    const Result<> &outcome() const { return m_outcome; }
    bool damaged() const { return m_fault == DatabaseFileFault::Damaged; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    Result<> m_outcome;
    DatabaseFileFault m_fault = DatabaseFileFault::None;
};

QString text(const QSqlRecord &r, const char *column)
{
    return r.value(QLatin1String(column)).toString();
}

// The attempt is taken by value and handed back with whatever state was filled in so far, so the
// state of a failed attempt may be half new and half old and is not fit for activateLogin.
LoginAttempt fail(LoginAttempt a, LoginStatus status, const QString &message = {}, const QString &path = {})
{
    a.status = status;
    a.message = message;
    a.path = path;
    return a;
}

} // namespace

Result<QList<CompanyEntry>> companyList(QSqlDatabase system)
{
    QSqlQuery q(system);
    // In the order of the rows' keys, as a scan of the table gives them.
    if (Result<> o = readBound(
            q, QStringLiteral(" SELECT COMPANY_Setupid,COMPANY_Name FROM Company ORDER BY COMPANY_Setupid"));
        !o)
        return o;
    // Entries hold the key and the name in the SELECT's order; a failure part way returns the
    // failure, not a shortened list.
    QList<CompanyEntry> list;
    const Result<> read = forEachRow(q, [&] { list.append({q.value(0).toInt(), q.value(1).toString()}); });
    if (!read)
        return read;
    return list;
}

// Works on a copy of `current` and returns the new state; the program's own login state and
// connections are not touched. The steps build on each other: the company row gives the locations,
// these give the files, and the data file gives the user. A caller passes the state to
// activateLogin after a success.
LoginAttempt attemptLogin(const QString &programFolder, qint32 companyId, const QString &companyName,
                          const QString &typedUserName, const QString &typedPassword,
                          const LoginState &current)
{
    LoginAttempt a;
    a.state = current;
    if (companyId <= 0)
        return fail(a, LoginStatus::SelectCompanyFirst);

    LoginState &s = a.state;
    {
        // The block closes the system database before the data file is opened, so the two checks
        // do not hold connections at the same time.
        PrivateConnection company(CompanyCheck, pathIn(programFolder, QLatin1String(SystemDatabaseName)),
                                  DatabaseKind::System);
        if (!company.outcome())
            return fail(a, LoginStatus::Error, company.outcome().message());
        QSqlQuery q(company.db());
        if (Result<> o =
                readBound(q, QStringLiteral("SELECT * FROM COMPANY WHERE COMPANY_Setupid = ?"), {companyId});
            !o)
            return fail(a, LoginStatus::Error, o.message());
        if (!q.next())
            return fail(a, LoginStatus::Error,
                        QStringLiteral("The company \"%1\" no longer exists.").arg(companyName));
        const QSqlRecord r = q.record();
        // Null values read as empty text or 0, so a half-filled company row still logs in.
        s.gCompanyId = companyId;
        s.gCompanyName = companyName;
        s.gDataLocation = text(r, "COMPANY_DataLoc");
        s.gReportLocation = text(r, "COMPANY_ReportLoc");
        s.gDataServer = text(r, "COMPANY_DataServer");
        s.gLabNoSeries = text(r, "COMPANY_Series");
        s.gTopMargin = r.value(QStringLiteral("COMPANY_TopMargin")).toDouble();
        s.gBottomMargin = r.value(QStringLiteral("COMPANY_BotMargin")).toDouble();
        s.gRadiologist = text(r, "COMPANY_Radiologist");
        s.gSonologist = text(r, "COMPANY_SonoLogist");
        s.gPaperSize = static_cast<qint16>(r.value(QStringLiteral("COMPANY_PaperSize")).toInt());
    }
    // The state began as a copy of the current one; without this a later failure would return the
    // new company together with the previous user and his rights.
    s.gUserName.clear();
    s.gUserId = 0;
    s.gIsAdmin = false;

    // Must follow the block above: the location is worked out from the company fields just filled
    // in.
    const QString dataFile = dataDatabaseOf(s);
    const bool onServer = isServerLocation(dataFile);
    // The session file is made here so that the test for it below can succeed at a server
    // company's first login.
    if (onServer) {
        if (const Result<> setting = checkServerSetting(s.gDataServer); !setting)
            return fail(a, LoginStatus::Error, setting.message());
        if (const Result<> session = ensureOwnSession(s); !session)
            return fail(a, LoginStatus::Error, session.message());
    }
    const QString sessionFile = sessionDatabaseOf(s);
    // A server has no data file to look for, so this test is for file companies only. The next one
    // covers both kinds, as a server company also uses a session file; only its report folder may
    // be empty.
    if (!onServer && (s.gDataLocation.isEmpty() || !QFileInfo(dataFile).isFile()))
        return fail(a, LoginStatus::DataDatabaseMissing, {}, dataFile);
    if ((!onServer && s.gReportLocation.isEmpty()) || !QFileInfo(sessionFile).isFile())
        return fail(a, LoginStatus::SessionDatabaseMissing, {}, sessionFile);

    PrivateConnection data(DataCheck, dataFile, DatabaseKind::Data);
    // Damage gets its own status and the file's path, so that the caller can treat it differently
    // from a lock or another failure.
    if (!data.outcome()) {
        if (data.damaged())
            return fail(a, LoginStatus::DamagedDatabase, data.outcome().message(), dataFile);
        return fail(a, LoginStatus::Error, data.outcome().message());
    }
    // Should several users share a name, the one with the lowest userid is taken and only that
    // user's password is tried.
    QSqlQuery q(data.db());
    if (Result<> o =
            readBound(q,
                      QStringLiteral("SELECT userid, UserName, password, admin FROM USERS WHERE UserName = ? "
                                     "ORDER BY userid LIMIT 1"),
                      {typedUserName.trimmed()});
        !o) {
        // An opening that succeeded does not prove the file sound: damage in a page can show up
        // only when a query reads it, so the error code is tested again here.
        if (isDamagedDatabaseError(q.lastError().nativeErrorCode()))
            return fail(a, LoginStatus::DamagedDatabase, q.lastError().text(), dataFile);
        return fail(a, LoginStatus::Error, o.message());
    }
    if (!q.next())
        return fail(a, LoginStatus::InvalidUser);
    if (!verifyPassword(typedPassword, q.value(2).toString()))
        return fail(a, LoginStatus::InvalidPassword);
    // Indexes follow the SELECT: 0 userid, 1 UserName, 2 password, 3 admin. The name is taken from
    // the row, not as typed, and any admin value other than 0 grants the rights.
    s.gUserId = q.value(0).toInt();
    s.gUserName = q.value(1).toString();
    s.gIsAdmin = q.value(3).toInt() != 0;
    // Read now, while the private data connection is open; it is dropped on return.
    s.gSmsSignature = smsSignature(data.db());
    a.status = LoginStatus::Success;
    return a;
}

// Points the three program-wide connections at the files of `state`. The login state is replaced
// only after all three have opened, so a failure leaves the previous state in force.
Result<> activateLogin(const LoginState &state)
{
    const QString dataFile = dataDatabaseOf(state);
    const QString sessionFile = sessionDatabaseOf(state);
    const LoginState previous = loginState();
    // Asked before openAll, which may itself add the connection; afterwards the answer would no
    // longer tell whether a session was running.
    const bool hadSession = QSqlDatabase::contains(QLatin1String(DataConnectionName));

    // Stops at the first failure, which can leave the data connection on the new company and the
    // session one on the old. That is why going back reopens all three, not just the one that
    // failed.
    auto openAll = [](const QString &data, const QString &session) -> Result<> {
        if (Result<> o = openDatabaseFile(QLatin1String(DataConnectionName), data, DatabaseKind::Data); !o)
            return o;
        if (Result<> o = openDatabaseFile(QLatin1String(ReportConnectionName), data, DatabaseKind::Data); !o)
            return o;
        return openDatabaseFile(QLatin1String(SessionConnectionName), session, DatabaseKind::Session);
    };
    if (Result<> o = openAll(dataFile, sessionFile); !o) {
        if (!hadSession)
            return o;
        // The running session goes on with its own files; say so when even they are gone.
        const Result<> back = openAll(dataDatabaseOf(previous), sessionDatabaseOf(previous));
        if (!back)
            return Result<>::failed(
                QStringLiteral("%1\nThe files of the company in use could not be opened again either: %2")
                    .arg(o.message(), back.message()));
        return o;
    }
    loginState() = state;
    return {};
}

// Writes the same two folders that a fresh installation puts into its company row, Templates and
// Reports under the program folder, for the one company given.
Result<> setDefaultFolders(const QString &programFolder, qint32 companyId)
{
    PrivateConnection company(CompanyCheck, pathIn(programFolder, QLatin1String(SystemDatabaseName)),
                              DatabaseKind::System);
    if (!company.outcome())
        return company.outcome();
    return whileDoing(
        QStringLiteral("Setting the default folders"),
        execStatement(
            company.db(),
            QStringLiteral(
                "UPDATE COMPANY SET COMPANY_DataLoc = ?, COMPANY_ReportLoc = ? WHERE COMPANY_Setupid = ?"),
            {pathIn(programFolder, QStringLiteral("Templates")),
             pathIn(programFolder, QStringLiteral("Reports")), companyId}));
}

Result<QSet<QString>> grantedMenuNames(qint32 userId, QSqlDatabase data)
{
    QSqlQuery q(data);
    if (Result<> o =
            readBound(q, QStringLiteral("SELECT MenuName FROM USERRIGHTS WHERE Userid = ?"), {userId});
        !o)
        return o;
    // A set, so a menu granted twice counts once. A user without rows gets an empty set, which is
    // a success and not a failure.
    QSet<QString> names;
    const Result<> read = forEachRow(q, [&] { names.insert(q.value(0).toString()); });
    if (!read)
        return read;
    return names;
}

// Takes the first row only. A failed read and an empty table both give an empty text, so a missing
// signature does not stop a login.
QString smsSignature(QSqlDatabase data)
{
    QSqlQuery q(data);
    if (readBound(q, QStringLiteral("select sign from SMS_SET")) && q.next())
        return q.value(0).toString();
    return {};
}

} // namespace orvane
