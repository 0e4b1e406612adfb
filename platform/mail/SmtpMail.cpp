// SMTP submission over a libcurl easy handle: envelope, headers, MIME parts, TLS and login.
#include "SmtpMail.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace orvane::mail {

namespace {

// Hands one mail to an SMTP server through a libcurl easy handle and turns the outcome into a
// Result and, when asked for, a Refusal. sendMail checks host, port, envelope and attached files
// before any connection is opened, then sets the URL, time limits, TLS, login, envelope, headers
// and MIME parts on the handle and performs the transfer. While that runs, traceReplies is called
// for each piece of traffic and keeps the server's last reply in a ReplyTrace, because libcurl's
// result code alone does not carry the server's words. That reply and the result code together
// choose the message that failure() returns.
void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The server's reply to the last command, from libcurl's trace. Only what comes in is kept:
// what goes out holds the login.
struct ReplyTrace
{
    // One entry for each reply line, trimmed; blank lines are left out and at most 20 are kept.
    QStringList lines;
    // Set by an outgoing command and taken back by the first line that comes in after it, which is
    // how a new reply is told from a further line of the same one.
    bool commandSent = false;
    bool closing = false;   // after QUIT: the reply that counts came before it
    bool dataEnded = false; // the whole mail went out: only the server's answer to it is missing
    QByteArray lastOut;     // the tail of the mail's data, to see its end in
};

int traceReplies(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *trace = static_cast<ReplyTrace *>(user);
    if (trace->closing)
        return 0;
    // Recomputed with every piece of data, so a match in the middle of the mail is undone by the
    // piece that follows. The tail is carried over because the delimiter may be split between two
    // calls; RFC 2046 allows a boundary of 70 characters, so CR LF, two dashes, boundary, two
    // dashes and CR LF come to 78 bytes at most and fit into the 80 kept.
    if (type == CURLINFO_DATA_OUT) {
        // The body ends with the MIME closing delimiter line; libcurl's final dot follows untraced.
        trace->lastOut = (trace->lastOut + QByteArray(data, qsizetype(size))).right(80);
        // Two things must hold: the tail ends in "--" and CR LF, and a line starting with "--"
        // begins before those last four bytes. The search starts at size - 5 so that the ending
        // cannot serve as its own line start.
        trace->dataEnded = trace->lastOut.endsWith("--\r\n") &&
                           trace->lastOut.lastIndexOf("\r\n--", trace->lastOut.size() - 5) >= 0;
    } else if (type == CURLINFO_HEADER_OUT) {
        trace->dataEnded = false;
        trace->commandSent = true;
        // From QUIT on, the early return above ignores everything, so the goodbye's 221 cannot
        // replace the reply that explains a failure.
        trace->closing = size >= 4 && qstrnicmp(data, "QUIT", 4) == 0;
    } else if (type == CURLINFO_HEADER_IN) {
        // The previous reply is dropped only when the next one starts to arrive, not when the
        // command goes out. If the server falls silent after a command, the lines still hold its
        // last words.
        if (trace->commandSent) {
            trace->lines.clear();
            trace->commandSent = false;
        }
        const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
        if (!line.isEmpty() && trace->lines.size() < 20)
            trace->lines << line;
    }
    // libcurl expects 0 from a debug callback, whatever was done with the data.
    return 0;
}

struct SlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// Adds a copy of the line; the list keeps owning all its nodes.
void append(Slist &list, const QByteArray &line)
{
    curl_slist *grown = curl_slist_append(list.get(), line.constData());
    // For a list that is not empty, curl_slist_append returns the same head again. Without the
    // release, reset() would free that head and keep a dangling pointer to it.
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

// Accepts a name of ASCII letters, digits, dots and hyphens that starts and ends with a letter or
// digit, or an IP address in square brackets. "mail.example.org" and "[::1]" pass; "mail:25",
// "user@mail" and "mail-" do not. As the host is pasted into the URL, this keeps characters with a
// meaning there out of it, and makes toLatin1 lossless.
bool isHostName(const QString &host)
{
    static const QRegularExpression name(
        QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])$"));
    return name.match(host).hasMatch();
}

// Builds the failed Result and fills the caller's Refusal in one step, so the two cannot drift
// apart. A code of 0 tells that no refusing reply stands behind the failure.
Result<> failure(const QString &message, int code, const QString &reply, Refusal *refusal,
                 bool serverUnusable = false)
{
    if (refusal) {
        refusal->code = code;
        refusal->reply = reply;
        refusal->serverUnusable = serverUnusable;
    }
    return Result<>::failed(message);
}

} // namespace

QString securityText(Security security)
{
    switch (security) {
    case Security::StartTls:
        return QStringLiteral("STARTTLS");
    case Security::SslTls:
        return QStringLiteral("SSL/TLS");
    case Security::None:
        return QStringLiteral("None");
    }
    return QStringLiteral("STARTTLS");
}

// Case is ignored, blanks are not. A misspelt text ends at STARTTLS, so a typing error in the
// settings cannot turn encryption off.
Security securityFromText(const QString &text)
{
    if (text.compare(QLatin1String("SSL/TLS"), Qt::CaseInsensitive) == 0)
        return Security::SslTls;
    if (text.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        return Security::None;
    return Security::StartTls;
}

Result<> sendMail(const Server &server, const Message &message, Refusal *refusal)
{
    // Cleared first, so that a Refusal reused for several mails does not show the last one's
    // answer when this call returns early or succeeds.
    if (refusal)
        *refusal = {};
    const QString host = server.host.trimmed();
    if (host.isEmpty())
        return Result<>::refused(QStringLiteral("Please set the mail server first."));
    if (!isHostName(host) || server.port < 1 || server.port > 65535)
        return Result<>::refused(QStringLiteral("The mail server's name or port is not valid."));
    const Result<Envelope> envelope = envelopeOf(message, QDateTime::currentDateTime());
    if (!envelope)
        return envelope.outcome();
    const QStringList &recipients = envelope.value().recipients;
    // Looked at before connecting, so a missing file costs no dialogue with the server.
    for (const Attachment &a : message.attachments)
        if (!QFileInfo(a.path).isFile())
            return Result<>::refused(
                QStringLiteral("The file to attach %1 is missing.").arg(QDir::toNativeSeparators(a.path)));

    // Must come before curl_easy_init, which would otherwise do the global set-up itself, without
    // the guard against two threads doing so at once.
    initialiseOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return Result<>::failed(QStringLiteral("Could not start a mail transfer."));
    CURL *h = curl.get();

    const QByteArray scheme = server.security == Security::SslTls ? "smtps://" : "smtp://";
    const QByteArray url = scheme + host.toLatin1() + ":" + QByteArray::number(server.port);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Holds the handle to mail protocols, whatever the URL might say.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // At least 1 here and below: libcurl reads 0 as its own default for the connect time, and as
    // no limit at all for the low speed time.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(qMax(1, server.connectTimeoutSeconds)));
    // Limits the wait for a reply to a command; the low speed pair below covers the sending of
    // data, giving up when less than one byte a second moves for stallSeconds.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, server.stallSeconds)));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(qMax(1, server.stallSeconds)));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = QFile::encodeName(server.caFile);
    if (!server.caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    // CURLUSESSL_ALL makes the transfer fail when the server offers no STARTTLS; a weaker level
    // would go on in plain text, login included.
    if (server.security == Security::StartTls)
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));

    const QByteArray user = server.userName.toUtf8();
    QByteArray password = server.password.toUtf8();
    // With Security::None a user name in the settings is passed over, so the password never
    // crosses an unencrypted connection.
    const bool login = server.security != Security::None && !server.userName.isEmpty();
    if (login) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray mailFrom = "<" + envelope.value().from.toLatin1() + ">";
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.constData());
    // libcurl keeps only the pointer to this list and to the header list below, so both must live
    // until the transfer has ended. By default it gives up when one recipient is refused, which is
    // why success stands for all of them.
    Slist rcpt;
    for (const QString &r : recipients)
        append(rcpt, "<" + r.toLatin1() + ">");
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());

    Slist headers;
    for (const QByteArray &line : envelope.value().headers)
        append(headers, line);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(curl_mime_init(h), curl_mime_free);
    const QByteArray body = bodyText(message.body);
    curl_mimepart *text = curl_mime_addpart(mime.get());
    // The size is given, so the body does not end at a zero byte.
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    QList<QByteArray> kept; // libcurl copies strings, but not the part header lists' owners
    for (const Attachment &a : message.attachments) {
        // The name also decides the content type: a file "a1.tmp" sent under the name "report.pdf"
        // is typed by ".pdf".
        const QString name = a.name.isEmpty() ? QFileInfo(a.path).fileName() : a.name;
        curl_mimepart *part = curl_mime_addpart(mime.get());
        const QByteArray path = QFile::encodeName(a.path);
        if (curl_mime_filedata(part, path.constData()) != CURLE_OK)
            return Result<>::failed(QStringLiteral("Could not attach %1.").arg(name));
        // The name goes in a disposition of our own, RFC 2231 encoded when it needs to be.
        curl_mime_filename(part, nullptr);
        curl_mime_type(part, contentTypeOf(name).constData());
        curl_mime_encoder(part, "base64");
        curl_slist *partHeaders = curl_slist_append(
            nullptr, QByteArray("Content-Disposition: " + attachmentDisposition(name)).constData());
        // The 1 gives the list to the part, which frees it with the MIME tree; freeing it here as
        // well would be a double free.
        curl_mime_headers(part, partHeaders, 1);
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());

    ReplyTrace trace;
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, traceReplies);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &trace);
    // The debug function is called only while verbose is on; without this line no reply would be
    // kept and the texts below would lose the server's words.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);

    const CURLcode code = curl_easy_perform(h);
    password.fill('\0');
    if (code == CURLE_OK)
        return {};
    const QString reply = trace.lines.join(QLatin1Char(' '));
    // The code of the reply that ended the dialogue, not of the QUIT after it. Only a 4xx or 5xx
    // reply says no; any other one last means the connection ended while the server was taking it.
    const long status = reply.left(3).toLong();
    // For example "550 No such user" gives 550, a refusal; 250 or 354 does not.
    const bool refused = status >= 400 && status < 600;
    const QString where = QStringLiteral("%1:%2").arg(host).arg(server.port);
    const QString why = QString::fromUtf8(curl_easy_strerror(code));
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        // The last argument marks the server as unusable: a caller with more mails to send can
        // stop instead of waiting for the same failure with each.
        return failure(QStringLiteral("Could not reach the mail server %1: %2").arg(where, why), 0, {},
                       refusal, true);
    case CURLE_OPERATION_TIMEDOUT:
        // Asked before the 354 test, since 354, the go-ahead for the data, is still the last reply
        // in both cases. The difference matters for sending again: once all of the mail is out,
        // the server may have taken it, and a second try could deliver it twice.
        if (trace.dataEnded)
            return failure(QStringLiteral("The mail server %1 did not confirm the mail after all of it "
                                          "was sent: it may not have been delivered.")
                               .arg(where),
                           0, reply, refusal, true);
        if (status == 354)
            return failure(QStringLiteral("The mail server %1 stopped taking the mail before the "
                                          "server accepted it.")
                               .arg(where),
                           0, reply, refusal, true);
        return failure(QStringLiteral("The mail server %1 did not answer in time.").arg(where), 0, {},
                       refusal, true);
    case CURLE_LOGIN_DENIED:
        return failure(QStringLiteral("The mail server %1 refused the login: %2").arg(where, reply),
                       int(status), reply, refusal, true);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CACERT_BADFILE:
        return failure(QStringLiteral("No secure connection to the mail server %1: %2").arg(where, why),
                       int(status), reply, refusal, true);
    default:
        break;
    }
    // The server stays marked as usable here and below: what stopped this mail need not stop the
    // next one.
    if (refused)
        return failure(QStringLiteral("The mail server %1 did not accept the mail: %2").arg(where, reply),
                       int(status), reply, refusal);
    // The last reply was no refusal, so its code is not passed on as one; the Refusal gets 0 and
    // the reply's text.
    if (status > 0)
        return failure(QStringLiteral("The connection to the mail server %1 was lost before the server "
                                      "accepted the mail (%2).")
                           .arg(where, why),
                       0, reply, refusal);
    return failure(QStringLiteral("The mail could not be sent through %1: %2").arg(where, why), 0, reply,
                   refusal);
}

} // namespace orvane::mail
