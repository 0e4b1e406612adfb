// The SMS gateway's row of SMSAPI: address, account, protected password, sender and switch.
#pragma once

#include "platform/base/Result.h"

#include <QSqlDatabase>
#include <QString>

namespace orvane {

struct SmsGatewaySettings
{
    qint32 id = 0; // 0: no row was read
    QString url;
    QString userName;
    QString password; // plain, in memory only
    QString sender;
    int enableSms = 0;
};

struct SmsGatewayRead
{
    SmsGatewaySettings settings;
    // Set when the stored password could not be turned back (a missing or changed key): the
    // password is left empty and this says where to type it again.
    QString passwordProblem;
};

class SmsGatewayStore
{
public:
    explicit SmsGatewayStore(QSqlDatabase db) : m_db(std::move(db)) {}

    Result<SmsGatewayRead> load() const;
    // Writes the row of `settings.id`, the password protected; inserts the row when it is missing
    // (none was read, or it has gone since). Returns the id written.
    Result<qint32> save(const SmsGatewaySettings &settings) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
