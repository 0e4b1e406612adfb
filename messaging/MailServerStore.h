// The laboratory's mail server (the one row of SMTPSETTING), its password kept as a stored secret.
#pragma once

#include "platform/base/Result.h"
#include "platform/mail/SmtpMail.h"

#include <QSqlDatabase>
#include <QString>

namespace orvane {

struct MailServerSettings
{
    QString host;
    int port = 587;
    QString security = QStringLiteral("STARTTLS"); // "STARTTLS", "SSL/TLS" or "None"
    QString userName;
    QString password; // plain, in memory only
    QString fromAddress;
    QString fromName;
    // Why the stored password cannot be read (its key file is gone); empty when it was read.
    QString passwordProblem;
};

class MailServerStore
{
public:
    explicit MailServerStore(QSqlDatabase db);

    // A password that cannot be revealed leaves it empty and says why in passwordProblem; the
    // other settings are read as stored.
    Result<MailServerSettings> read() const;
    // Checks the settings first (check()); writes the row, the password protected.
    Result<> save(const MailServerSettings &settings) const;
    // What the mail layer is given: refused with "Please set the mail server first." without a host.
    // Certificates of ORVANE_MAIL_CA_FILE are trusted besides the system's (a laboratory's own
    // authority, the tests' server).
    Result<mail::Server> server(MailServerSettings *settings = nullptr) const;

    // The first thing wrong with the settings, for the user; empty when they can be saved.
    static QString check(const MailServerSettings &settings);

private:
    QSqlDatabase m_db;
};

inline constexpr const char *NoMailServerMessage = "Please set the mail server first.";

} // namespace orvane
