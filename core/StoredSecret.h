// Passwords the program must send again (SMS gateway, mail server, FTP), kept encrypted at rest.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

namespace orvane {

// A secret is stored as "enc:v1:" + base64(nonce + secretbox cipher text) under a random key
// in the key file of the company's data folder. The key never goes into the data database,
// so a backup or a copy of the database alone gives no password away.
class StoredSecret
{
public:
    // `what` names the secret for the user ("The SMS gateway password"); `screen` names the
    // screen where it is typed again when it can no longer be read.
    StoredSecret(QString dataFolder, QString what, QString screen);

    // The plain value of a stored one. A value without the prefix is a plain value saved by
    // an older program and is handed back as it is.
    Result<QString> reveal(const QString &stored) const;
    // The value to store; makes the key file at the first save. Never keeps the plain text.
    Result<QString> protect(const QString &plain) const;

    static bool isProtected(const QString &stored);
    static QString keyFilePath(const QString &dataFolder);
    // The company's data folder of a data connection: the SQLite file's folder, else the login's.
    static QString dataFolderOf(const QSqlDatabase &db);

private:
    Result<QByteArray> readKey() const;
    Result<QByteArray> readOrMakeKey() const;
    QString typeAgain() const;

    QString m_dataFolder;
    QString m_what;
    QString m_screen;
};

inline constexpr const char *SecretKeyFileName = "Quelvar.key";
inline constexpr const char *StoredSecretPrefix = "enc:v1:";

} // namespace orvane
