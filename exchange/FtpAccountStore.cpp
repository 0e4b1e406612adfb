// Reading and writing the FTP row with bound values.
#include "FtpAccountStore.h"

#include "core/BoundQuery.h"
#include "core/UnitOfWork.h"

#include <QSqlQuery>

namespace orvane {

namespace {

// Loads and saves the account held in the first FTP row, with the password passing through
// StoredSecret in both directions. load() hands out the row's ID in the account, and save() needs
// that ID back to update the same row. When the update meets no row, save() inserts one and
// returns the new ID, which the caller must keep for its next save.
constexpr const char *FirstRowSql = "SELECT ID, URL, UserName, password FROM FTP ORDER BY ID LIMIT 1";
constexpr const char *UpdateSql = "UPDATE FTP SET URL = ?, UserName = ?, password = ? WHERE ID = ?";
// MAX without grouping yields one row even from an empty table, so the first ID is 1; with 7 as
// the highest, the next is 8.
constexpr const char *InsertSql =
    "INSERT INTO FTP (ID, URL, UserName, password) SELECT COALESCE(MAX(ID), 0) + 1, ?, ?, ? FROM FTP "
    "RETURNING ID";

} // namespace

Result<FtpAccount> FtpAccountStore::load() const
{
    QSqlQuery q(m_db);
    if (Result<> o = execBound(q, QLatin1String(FirstRowSql)); !o)
        return o;
    FtpAccount account;
    if (!q.next())
        return account;
    account.id = q.value(0).toInt();
    account.url = columnText(q, 1);
    account.userName = columnText(q, 2);
    const Result<QString> plain = FtpPassword(StoredSecret::dataFolderOf(m_db)).reveal(columnText(q, 3));
    if (plain)
        account.password = plain.value();
    else
        account.passwordProblem = plain.message();
    return account;
}

Result<qint32> FtpAccountStore::save(const FtpAccount &account) const
{
    // The password is protected before the unit of work begins, so a failure here leaves the row
    // untouched.
    const Result<QString> stored = FtpPassword(StoredSecret::dataFolderOf(m_db)).protect(account.password);
    if (!stored)
        return stored.outcome();
    UnitOfWork unit(m_db);
    if (!unit.ok())
        return Result<qint32>::failed(unit.message());
    QSqlQuery q(unit.database());
    if (Result<> o = execBound(q, QLatin1String(UpdateSql),
                               {account.url, account.userName, stored.value(), account.id});
        !o)
        return o;
    qint32 id = account.id;
    // The row read at load is gone, or there never was one: the account gets a row of its own.
    if (q.numRowsAffected() == 0) {
        if (Result<> o =
                execBound(q, QLatin1String(InsertSql), {account.url, account.userName, stored.value()});
            !o)
            return o;
        if (!q.next())
            return Result<qint32>::failed(QStringLiteral("The FTP row was not written."));
        id = q.value(0).toInt();
        q.finish(); // a statement still stepping would hold the commit back
    }
    if (Result<> o = unit.commit(); !o)
        return o;
    return id;
}

} // namespace orvane
