// SMTPSETTING read and written with bound values; the password through StoredSecret.
#include "MailServerStore.h"

#include "core/BoundQuery.h"
#include "core/StoredSecret.h"

#include <QSqlQuery>

namespace orvane {

namespace {

// Reads, checks and saves the mail server's settings and turns them into what the mail layer
// connects with. Reading and saving pass the password through the same kind of StoredSecret, so
// the table receives what protect() returned and not the typed text. The check guards saving only.
// Building the server starts from a fresh read and turns a missing host or an unreadable password
// into an error.
constexpr const char *ReadSql = "SELECT Host, Port, Security, UserName, password, FromAddress, FromName "
                                "FROM SMTPSETTING ORDER BY ID LIMIT 1";
// The row is there from the schema step; an older copy without it gets it back.
constexpr const char *SaveSql =
    "INSERT INTO SMTPSETTING (ID, Host, Port, Security, UserName, password, FromAddress, FromName) "
    "VALUES (1, COALESCE(?, ''), ?, ?, COALESCE(?, ''), COALESCE(?, ''), COALESCE(?, ''), "
    "COALESCE(?, '')) ON CONFLICT (ID) DO UPDATE SET Host = excluded.Host, "
    "Port = excluded.Port, Security = excluded.Security, UserName = excluded.UserName, "
    "password = excluded.password, FromAddress = excluded.FromAddress, FromName = excluded.FromName";

StoredSecret mailPassword(const QSqlDatabase &db)
{
    return StoredSecret(StoredSecret::dataFolderOf(db), QStringLiteral("The mail server password"),
                        QStringLiteral("Set Mail Server"));
}

} // namespace

MailServerStore::MailServerStore(QSqlDatabase db) : m_db(std::move(db)) {}

Result<MailServerSettings> MailServerStore::read() const
{
    using R = Result<MailServerSettings>;
    QSqlQuery q(m_db);
    if (Result<> o = execBound(q, QLatin1String(ReadSql)); !o)
        return R::failed(o.message());
    MailServerSettings s;
    // Without a row the defaults stand: port 587, STARTTLS and an empty host, which server() then
    // refuses.
    if (!q.next())
        return s;
    s.host = columnText(q, 0).trimmed();
    // Only a Null port becomes 587; a stored number is passed on without a range check.
    s.port = q.value(1).isNull() ? 587 : q.value(1).toInt();
    // Going through the enum and back leaves callers with only the spellings securityText() gives;
    // save() does the same on the way in.
    s.security = mail::securityText(mail::securityFromText(columnText(q, 2)));
    s.userName = columnText(q, 3);
    const Result<QString> password = mailPassword(m_db).reveal(columnText(q, 4));
    if (password)
        s.password = password.value();
    else
        s.passwordProblem = password.message();
    s.fromAddress = columnText(q, 5).trimmed();
    s.fromName = columnText(q, 6);
    return s;
}

QString MailServerStore::check(const MailServerSettings &s)
{
    // Trimmed because save() stores the trimmed host: one of blanks alone would end up empty.
    if (s.host.trimmed().isEmpty())
        return QStringLiteral("Please enter the mail server");
    if (s.port < 1 || s.port > 65535)
        return QStringLiteral("Please enter a port from 1 to 65535");
    if (!s.fromAddress.contains(QLatin1Char('@')))
        return QStringLiteral("Please enter a valid From address");
    return {};
}

Result<> MailServerStore::save(const MailServerSettings &s) const
{
    if (const QString wrong = check(s); !wrong.isEmpty())
        return Result<>::refused(wrong);
    // Protected before the statement runs, so a failure here leaves the stored row as it was.
    const Result<QString> stored = mailPassword(m_db).protect(s.password);
    if (!stored)
        return stored.outcome();
    QSqlQuery q(m_db);
    // The seven values follow the order of the question marks in SaveSql; the ID is fixed at 1
    // there. COALESCE turns a text bound as Null into an empty one.
    return execBound(q, QLatin1String(SaveSql),
                     {s.host.trimmed(), s.port, mail::securityText(mail::securityFromText(s.security)),
                      s.userName.trimmed(), stored.value(), s.fromAddress.trimmed(), s.fromName.trimmed()});
}

Result<mail::Server> MailServerStore::server(MailServerSettings *settings) const
{
    const Result<MailServerSettings> read = this->read();
    if (!read)
        return read.outcome();
    const MailServerSettings &s = read.value();
    // The host is tested before the password, so a laboratory that has set up nothing is told to
    // set the server, not about a password.
    if (s.host.isEmpty())
        return Result<mail::Server>::refused(QLatin1String(NoMailServerMessage));
    if (!s.passwordProblem.isEmpty())
        return Result<mail::Server>::failed(s.passwordProblem);
    mail::Server server;
    server.host = s.host;
    server.port = s.port;
    server.security = mail::securityFromText(s.security);
    server.userName = s.userName;
    server.password = s.password;
    server.caFile = qEnvironmentVariable("ORVANE_MAIL_CA_FILE");
    // Filled on success only; after a refusal or failure the caller's settings are unchanged.
    if (settings)
        *settings = s;
    return server;
}

} // namespace orvane
