// Submits a mail to the laboratory's mail server by SMTP, over libcurl with its MIME parts.
#pragma once

#include "platform/base/Result.h"
#include "platform/mail/MailMessage.h"

#include <QString>

namespace orvane::mail {

enum class Security {
    StartTls, // "STARTTLS": plain connection upgraded before anything else is said
    SslTls,   // "SSL/TLS": TLS from the first byte (smtps)
    None,     // "None": no encryption and therefore no login
};

// The texts the settings keep and show: "STARTTLS", "SSL/TLS", "None".
QString securityText(Security security);
// STARTTLS for an empty or unknown text.
Security securityFromText(const QString &text);

struct Server
{
    QString host;
    int port = 587;
    Security security = Security::StartTls;
    QString userName; // no login when empty
    QString password; // never shown, logged or put in a message
    QString caFile;   // certificates trusted besides the system's (empty: the system's only)
    int connectTimeoutSeconds = 15;
    int stallSeconds = 60; // a server that says nothing for this long is given up
};

// What the server answered when it did not take the mail.
struct Refusal
{
    int code = 0;  // SMTP reply code; 0 when no reply came (no connection, time-out)
    QString reply; // the server's last reply lines
    // No connection, no secure connection or no login: no other mail would go through either.
    bool serverUnusable = false;
};

// Ok once the server accepted the mail for every recipient. Refused: the message cannot be sent
// as it stands (no recipient, an address without "@", a missing attachment). Failed: the
// connection, TLS, login or server said no; the message names the server's code and reply.
// `refusal` (when given) receives the code and reply of a failure.
Result<> sendMail(const Server &server, const Message &message, Refusal *refusal = nullptr);

} // namespace orvane::mail
