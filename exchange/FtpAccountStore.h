// The upload server's account: the one row of FTP, its password kept protected at rest.
#pragma once

#include "core/StoredSecret.h"
#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

namespace orvane {

struct FtpAccount
{
    qint32 id = 0; // 0: the table has no row yet
    QString url;   // host name or address, optionally ":port"
    QString userName;
    QString password; // plain, in memory only
    // Why the stored password cannot be read (its key file is gone); empty when it was read.
    // The rest of the row is there, and saving a password again replaces the unreadable one.
    QString passwordProblem;
};

// The FTP password under the key of the company's data folder.
inline StoredSecret FtpPassword(const QString &dataFolder)
{
    return StoredSecret(dataFolder, QStringLiteral("The FTP password"),
                        QStringLiteral("the screen \"Configure FTP\" (menu \"Set FTP Detail\")"));
}

class FtpAccountStore
{
public:
    explicit FtpAccountStore(QSqlDatabase db) : m_db(db) {}

    // The first row, its password revealed (a plain legacy value as it stands); a password that
    // cannot be revealed leaves it empty and says why in passwordProblem.
    Result<FtpAccount> load() const;
    // Writes the row of `account.id`, or a new row when the table has none; the password is
    // stored protected. Returns the row's id.
    Result<qint32> save(const FtpAccount &account) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
