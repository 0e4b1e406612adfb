// A mail as the laboratory sends it: addresses, subject, a plain text body and files attached,
// and the header texts made from them.
#pragma once

#include "platform/base/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane::mail {

// True when the text holds an "@" anywhere: what the address fields of the masters are held to.
bool IsEmailAddress(const QString &text);

// An address field may list several addresses, split at ";" or ","; blanks around each go and
// empty pieces are dropped.
QStringList splitAddresses(const QString &field);
// An address a mailbox can hold and SMTP can carry as it stands: printable ASCII without blanks,
// quotes, brackets or separators, one "@" between a local part and a domain, at most 254 octets.
bool isMailboxAddress(const QString &address);
// The addresses of a field when every one is a mailbox address; empty otherwise, also for a field
// without any address.
QStringList checkedAddresses(const QString &field);

struct Attachment
{
    QString path; // the file sent
    QString name; // the name the mail gives it; empty: the file's own name
};

struct Message
{
    QString fromAddress;
    QString fromName;
    QStringList to;
    QString subject;
    QString body; // line ends become CR LF
    QList<Attachment> attachments;
};

// A header value made safe: a CR or LF from data becomes a blank, so no data can add a header.
QString headerSafe(const QString &text);
// Header values are folded as RFC 5322 asks: at blanks, so that no line passes 78 characters
// where that can be helped and none ever passes 998. `used` is what the header's first line holds
// before the value ("Subject: " is 9).

// The text folded at its blanks when it is plain ASCII of short words; RFC 2047 encoded words
// ("=?UTF-8?B?...?=") otherwise.
QByteArray encodedHeaderText(const QString &text, qsizetype used = 0);
// "Name <address>", the name quoted or encoded as it needs.
QByteArray mailbox(const QString &name, const QString &address, qsizetype used = 0);
// The value of Content-Disposition for a file, after "Content-Disposition: ": filename="..." for
// ASCII names, RFC 2231's filename*=UTF-8''... otherwise, in RFC 2231 continuations when long.
QByteArray attachmentDisposition(const QString &fileName);
// Content-Type by the file name's extension; application/octet-stream for one not known.
QByteArray contentTypeOf(const QString &fileName);
// The body with every line ended by CR LF.
QByteArray bodyText(const QString &body);
// RFC 5322's date of a moment, in English whatever the locale.
QByteArray dateHeader(const QDateTime &moment);
// A new Message-ID, "<random@domain of the sender>".
QByteArray newMessageId(const QString &fromAddress);

// What goes on the wire before the body: the checked sender and recipients and the header lines
// (each may hold folds).
struct Envelope
{
    QString from;
    QStringList recipients;
    QByteArrayList headers; // From, To, Subject, Date, Message-ID
};
// Refused, naming the field, when the sender or a recipient is not a mailbox address or there is
// no recipient.
Result<Envelope> envelopeOf(const Message &message, const QDateTime &date);

} // namespace orvane::mail
