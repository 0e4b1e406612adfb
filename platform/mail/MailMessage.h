// A mail as the laboratory sends it: addresses, subject, a plain text body and files attached,
// and the header texts made from them.
#pragma once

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
// The addresses of a field when every one holds an "@" (and no line break); empty otherwise,
// also for a field without any address.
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
// RFC 2047 encoded words ("=?UTF-8?B?...?=") when the text is not plain ASCII, folded so that
// no line of the header grows past 78 characters; the text itself otherwise.
QByteArray encodedHeaderText(const QString &text);
// "Name <address>", the name quoted or encoded as it needs.
QByteArray mailbox(const QString &name, const QString &address);
// The value of Content-Disposition for a file: filename="..." for ASCII names, RFC 2231's
// filename*=UTF-8''... otherwise.
QByteArray attachmentDisposition(const QString &fileName);
// Content-Type by the file name's extension; application/octet-stream for one not known.
QByteArray contentTypeOf(const QString &fileName);
// The body with every line ended by CR LF.
QByteArray bodyText(const QString &body);
// RFC 5322's date of a moment, in English whatever the locale.
QByteArray dateHeader(const QDateTime &moment);
// A new Message-ID, "<random@domain of the sender>".
QByteArray newMessageId(const QString &fromAddress);

} // namespace orvane::mail
