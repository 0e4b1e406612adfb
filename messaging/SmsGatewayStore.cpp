// SMSAPI by column name; the password goes through the company's stored secret.
#include "SmsGatewayStore.h"

#include "core/BoundQuery.h"
#include "core/SmsSender.h"
#include "core/StoredSecret.h"
#include "core/UnitOfWork.h"

namespace orvane {

// Loads the SMSAPI row with the lowest ID and writes it back, revealing the password on the way
// out and protecting it on the way in. An empty table gives default settings with id 0, and a
// password that cannot be revealed still lets the other columns load. The id from loading decides
// how saving goes: that row is updated, or a new one is inserted when there is no such row.
Result<SmsGatewayRead> SmsGatewayStore::load() const
{
    QSqlQuery q(m_db);
    const Result<> read = execBound(
        q, QStringLiteral(
               "SELECT ID, URL, UserName, password, sender, EnableSMS FROM SMSAPI ORDER BY ID LIMIT 1"));
    if (!read)
        return read;
    SmsGatewayRead out;
    if (!q.next())
        return out;
    SmsGatewaySettings &s = out.settings;
    s.id = columnInt(q, 0);
    s.url = columnText(q, 1);
    s.userName = columnText(q, 2);
    s.sender = columnText(q, 4);
    s.enableSms = columnInt(q, 5);
    const Result<QString> password =
        SmsGatewayPassword(StoredSecret::dataFolderOf(m_db)).reveal(columnText(q, 3));
    if (password)
        s.password = password.value();
    else
        out.passwordProblem = password.message();
    return out;
}

Result<qint32> SmsGatewayStore::save(const SmsGatewaySettings &settings) const
{
    // Done before the unit of work begins, so a password that cannot be protected never opens a
    // transaction.
    const Result<QString> stored =
        SmsGatewayPassword(StoredSecret::dataFolderOf(m_db)).protect(settings.password);
    if (!stored)
        return stored.outcome();
    UnitOfWork unit(m_db);
    if (!unit.ok())
        return unit.status();
    QSqlQuery q(m_db);
    // The order fits the column lists of both statements; the UPDATE adds the id as its sixth
    // value. The switch is stored as 1 or 0 only: 5 becomes 1, -1 becomes 0.
    const QVariantList values{settings.url, settings.userName, stored.value(), settings.sender,
                              settings.enableSms >= 1 ? 1 : 0};
    qint32 id = settings.id;
    bool written = false;
    if (id != 0) {
        const Result<> updated = execBound(
            q,
            QStringLiteral("UPDATE SMSAPI SET URL = ?, UserName = ?, password = ?, sender = ?, EnableSMS = ? "
                           "WHERE ID = ?"),
            values + QVariantList{id});
        if (!updated)
            return updated;
        // No row affected means the row has gone since it was loaded, and the insert below takes
        // over.
        written = q.numRowsAffected() > 0;
    }
    if (!written) {
        // The row read at load is missing: the gateway gets a row of its own with the next key.
        const Result<> inserted = execBound(
            q,
            QStringLiteral("INSERT INTO SMSAPI (ID, URL, UserName, password, sender, EnableSMS) "
                           "SELECT COALESCE(MAX(ID), 0) + 1, ?, ?, ?, ?, ? FROM SMSAPI RETURNING ID"),
            values);
        // MAX over an empty table still yields one row, so the first key is 0 + 1 = 1; with 4 as
        // the highest it is 5.
        if (!inserted)
            return inserted;
        if (!q.next())
            return Result<qint32>::failed(QStringLiteral("The SMS gateway row was not written."));
        id = q.value(0).toInt();
        q.finish(); // a statement still open would keep the commit from ending the transaction
    }
    if (const Result<> committed = unit.commit(); !committed)
        return committed;
    // May differ from settings.id after an insert; a caller that saves again needs this one to hit
    // the same row.
    return id;
}

} // namespace orvane
