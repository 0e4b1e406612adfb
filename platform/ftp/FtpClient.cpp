// cFTP over one libcurl easy handle; the handle keeps the control connection between calls.
#include "FtpClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace orvane::ftp {

namespace {

// Runs FTP requests one at a time through a single libcurl handle and turns their outcome into
// return values, an error text and progress signals. Opening a connection logs in and takes the
// start folder into m_cwd; later requests pass connectedFor(), resolve names against m_cwd and go
// through perform() as a URL or, by way of quote(), as raw commands. perform() clears the last
// reply and blocks until libcurl is done, after which recordError() combines code and reply.
// Chunked transfers process events while they run, so m_busy turns back calls that arrive in
// between. Their progress advances in steps of ChunkSize.
constexpr qint64 ChunkSize = 255;

void initialiseOnce()
{
    // libcurl's global set-up has to come before the first handle. call_once runs it a single time
    // and makes other threads wait until it has finished.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The server refused what was asked: its own reply says why better than libcurl's text.
bool isRefusal(CURLcode code)
{
    switch (code) {
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
        return true;
    default:
        return false;
    }
}

// libcurl passes server reply lines here as they arrive. Each non-blank line replaces the one
// before, so a reply of several lines leaves its last. Returning less than the full size would
// make libcurl stop the request.
size_t keepReply(char *data, size_t size, size_t count, void *user)
{
    const QString line = QString::fromUtf8(data, qsizetype(size * count)).trimmed();
    if (!line.isEmpty())
        *static_cast<QString *>(user) = line;
    return size * count;
}

// Takes and discards data for requests that set no write function of their own; libcurl's default
// would print it to standard output.
size_t dropBody(char *, size_t size, size_t count, void *)
{
    return size * count;
}

size_t appendBody(char *data, size_t size, size_t count, void *user)
{
    static_cast<QByteArray *>(user)->append(data, qsizetype(size * count));
    return size * count;
}

// The host goes into the URL unescaped, so a character such as "/" or "@" would change what the
// URL means. "a-1.b" passes, "-a" and "a/b" do not, and an IPv6 address needs its square brackets.
bool validHost(const QByteArray &host)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    static const QRegularExpression v6(QStringLiteral("^\\[[0-9A-Fa-f:.]+\\]$"));
    const QString text = QString::fromLatin1(host);
    return name.match(text).hasMatch() || v6.match(text).hasMatch();
}

QDateTime fromFactTime(const QString &value)
{
    // MLSD times are UTC, "YYYYMMDDHHMMSS" with an optional fraction.
    QDateTime t = QDateTime::fromString(value.left(14), QStringLiteral("yyyyMMddHHmmss"));
    if (!t.isValid())
        return {};
    // This relabels the parsed clock time as UTC without moving it; the next line converts it. For
    // a user one hour ahead of UTC, 10:12 becomes 11:12.
    t.setTimeSpec(Qt::UTC);
    return t.toLocalTime();
}

struct ListedEntry
{
    // The common form both parsers fill. A listing that gives no size leaves 0, and one that gives
    // no usable time leaves an invalid QDateTime.
    QString name;
    bool directory = false;
    qint64 size = 0;
    QDateTime modified;
};

QList<ListedEntry> parseMlsd(const QByteArray &text)
{
    QList<ListedEntry> entries;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(u'\r');
        // The first blank ends the facts and the rest is the name, so "type=file;size=120; a
        // b.txt" gives the name "a b.txt" with its own blank kept.
        const qsizetype blank = line.indexOf(u' ');
        if (blank < 0)
            continue;
        ListedEntry e;
        e.name = line.mid(blank + 1);
        QString type;
        for (const QString &fact : line.left(blank).split(u';', Qt::SkipEmptyParts)) {
            // Without "=" the index is -1, so left() and mid() both return the whole fact. A bare
            // "size" therefore gives a size of 0.
            const qsizetype eq = fact.indexOf(u'=');
            const QString key = fact.left(eq).toLower();
            const QString value = fact.mid(eq + 1);
            if (key == QLatin1String("type"))
                type = value.toLower();
            else if (key == QLatin1String("size"))
                e.size = value.toLongLong();
            else if (key == QLatin1String("modify"))
                e.modified = fromFactTime(value);
        }
        // "cdir" and "pdir" stand for the listed folder itself and its parent. The test waits
        // until the loop is over because the facts may come in any order.
        if (type == QLatin1String("cdir") || type == QLatin1String("pdir") || e.name.isEmpty())
            continue;
        e.directory = type == QLatin1String("dir");
        entries << e;
    }
    return entries;
}

// "drwxr-xr-x 1 owner group 0 Mar 05 10:12 name" of a server without MLSD.
QList<ListedEntry> parseList(const QByteArray &text)
{
    // The groups are the kind letter, size, month, day, time or year, and name. Lines of another
    // shape, such as "total 12", do not match and are skipped.
    static const QRegularExpression unixLine(
        QStringLiteral("^([-dl])\\S*\\s+\\S+\\s+\\S+\\s+\\S+\\s+(\\d+)\\s+(\\w{3})\\s+(\\d{1,2})\\s+(\\d{1,2}"
                       ":\\d{2}|\\d{4})\\s+(.+)$"));
    QList<ListedEntry> entries;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(u'\r');
        const QRegularExpressionMatch m = unixLine.match(line);
        if (!m.hasMatch())
            continue;
        ListedEntry e;
        e.directory = m.captured(1) == QLatin1String("d");
        e.size = m.captured(2).toLongLong();
        e.name = m.captured(6);
        // A link is listed as "name -> target" and only the name is kept. It counts as no
        // directory, whatever its target is.
        if (m.captured(1) == QLatin1String("l"))
            e.name = e.name.section(QStringLiteral(" -> "), 0, 0);
        const QString when = m.captured(5);
        // The "dd" and "HH" formats need two digits, so day "5" becomes "05" here and "9:05"
        // becomes "09:05" below.
        const QString date = m.captured(3) + u' ' + m.captured(4).rightJustified(2, u'0') + u' ';
        // Month names in the listing are English, so the C locale reads them whatever language the
        // system uses.
        const QLocale c = QLocale::c();
        if (when.contains(u':')) {
            // A line with a clock time has no year. The current one is tried, and a result more
            // than a day ahead moves back a year: a December entry read in January belongs to the
            // year before. The day of slack allows for a server clock or time zone that runs
            // ahead.
            const int year = QDate::currentDate().year();
            QDateTime t = c.toDateTime(date + QString::number(year) + u' ' + when.rightJustified(5, u'0'),
                                       QStringLiteral("MMM dd yyyy HH:mm"));
            if (t.isValid() && t > QDateTime::currentDateTime().addDays(1))
                t = t.addYears(-1);
            e.modified = t;
        } else {
            // A line with a year has no clock time, so midnight stands in for it.
            e.modified =
                c.toDateTime(date + when + QStringLiteral(" 00:00"), QStringLiteral("MMM dd yyyy HH:mm"));
        }
        if (e.name != QLatin1String(".") && e.name != QLatin1String(".."))
            entries << e;
    }
    return entries;
}

} // namespace

struct cFTP::Handle
{
    CURL *curl = nullptr;
    // libcurl keeps the address of this buffer, so it lives and ends together with the handle.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Handle()
    {
        initialiseOnce();
        curl = curl_easy_init();
    }
    ~Handle()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

// What the chunked callbacks share with the member that runs them.
struct cFTP::Transfer
{
    cFTP *self = nullptr;
    QFile *file = nullptr;
    QSaveFile *target = nullptr;
    qint64 size = 0;
    // Bytes handed to libcurl on upload, or written to the target on download. An upload works out
    // its next chunk from size less moved.
    qint64 moved = 0;
    // Used by downloads: the byte count of the last progress step, which trails moved by less than
    // one chunk between blocks.
    qint64 reported = 0;
    int stage = 0; // 0 nothing moved yet, 1 in the full chunks, 2 the last chunk handed over
    bool ended = false;
    // Set when the local file could not be written, so that download() does not record the failure
    // as the server's.
    bool writeFailed = false;
};

cFTP::cFTP(QObject *parent) : QObject(parent), m_handle(std::make_unique<Handle>()) {}

// Defined here because the unique_ptr to Handle needs the complete type to delete it.
cFTP::~cFTP() = default;

void cFTP::setTimeouts(int connectMs, int replySeconds, int stalledSeconds)
{
    // Zero would make libcurl fall back to its own default or switch the check off, so one is the
    // least. New values count from the next perform().
    m_connectMs = std::max(1, connectMs);
    m_replySeconds = std::max(1, replySeconds);
    m_stalledSeconds = std::max(1, stalledSeconds);
}

// Returns the last listing, or an empty one made on demand. The reference ends when
// GetDirectoryListing() next runs, since that drops the list.
const cDirList &cFTP::Directory()
{
    if (!m_directory)
        m_directory = std::make_unique<cDirList>();
    return *m_directory;
}

void cFTP::CloseConnection()
{
    // During a transfer libcurl is still working inside the handle, and replacing it then would
    // free memory in use. The call is ignored and the connection stays.
    if (m_busy)
        return;
    // Ending the handle sends QUIT on its connection; the next one starts clean.
    m_handle = std::make_unique<Handle>();
    m_connected = false;
}

void cFTP::recordError(int code, const char *operation)
{
    const auto c = static_cast<CURLcode>(code);
    // These codes belong to active mode, where the server connects back to this machine: that
    // connection could not be prepared, failed or came too late.
    m_activeModeFailed =
        c == CURLE_FTP_PORT_FAILED || c == CURLE_FTP_ACCEPT_FAILED || c == CURLE_FTP_ACCEPT_TIMEOUT;
    QString text;
    // Both the code and the reply must speak of a refusal. CURLE_QUOTE_ERROR with "550 No such
    // file" yields that reply as the text, while a time-out yields the operation, the code number
    // and libcurl's message, even if an old 5xx line is still the last reply.
    m_refused = isRefusal(c) && (m_lastReply.startsWith(u'4') || m_lastReply.startsWith(u'5'));
    if (m_refused)
        text = m_lastReply;
    else
        text = QString::fromLatin1(operation) + QStringLiteral(" error code: ") + QString::number(code) +
               QStringLiteral(" Message: ") + QString::fromUtf8(curl_easy_strerror(c));
    // A server may quote what it was sent; a password never reaches the text.
    if (m_password.size() >= 3)
        text.replace(QString::fromUtf8(m_password), QStringLiteral("****"));
    m_lastError = text;
}

// The gate in front of requests. False means an error text for the named operation has been set,
// so callers return at once and record nothing more.
bool cFTP::connectedFor(const char *operation)
{
    if (m_busy) {
        // A call from an event handled during a transfer would re-enter the handle.
        m_refused = false;
        m_lastError = QString::fromLatin1(operation) + QStringLiteral(" error code: ") +
                      QString::number(CURLE_RECURSIVE_API_CALL) + QStringLiteral(" Message: ") +
                      QString::fromUtf8(curl_easy_strerror(CURLE_RECURSIVE_API_CALL));
        return false;
    }
    if (!m_connected || !m_handle->curl) {
        recordError(CURLE_COULDNT_CONNECT, operation);
        return false;
    }
    return true;
}

int cFTP::perform(const std::function<void(void *)> &setUp, bool fresh)
{
    CURL *h = m_handle->curl;
    // Reset keeps the live connection: the control connection carries on.
    curl_easy_reset(h);
    // recordError() reads the last reply, so a line from an earlier request must not survive into
    // this one.
    m_lastReply.clear();
    m_activeModeFailed = false;
    m_refused = false;
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERNAME, m_user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, m_password.constData());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectMs));
    curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, long(m_connectMs));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_replySeconds));
    // Together with the next option this ends a transfer that stays below one byte a second for
    // the stalled time. A slow transfer that still moves goes on.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(m_stalledSeconds));
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, keepReply);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &m_lastReply);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, dropBody);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_handle->errorBuffer);
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, m_binary ? 0L : 1L);
    curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    // Active: the server connects back to the address of the control connection.
    curl_easy_setopt(h, CURLOPT_FTPPORT, m_passiveInUse ? nullptr : "-");
    // Matters in passive mode: the extended command is tried first, and libcurl turns to PASV when
    // the server does not take it.
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L);
    if (fresh)
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    // The caller's options come last so that they win over the common ones, as with the write
    // function or the binary mode of the size request. What they point to must live until
    // perform() returns.
    setUp(h);
    m_busy = true;
    const CURLcode code = curl_easy_perform(h);
    // Cleared before the result is handled, because one member may run several requests in a row:
    // download() asks for the size and then for the file.
    m_busy = false;
    return code;
}

// Works on the text alone, without asking the server. With m_cwd "/in", "../out/./a" becomes
// "/out/a"; ".." at the root is dropped, and an empty path gives m_cwd itself.
QString cFTP::absolute(const QString &path) const
{
    QString p = path.trimmed();
    if (!p.startsWith(u'/'))
        p = (m_cwd.endsWith(u'/') ? m_cwd : m_cwd + u'/') + p;
    QStringList parts;
    for (const QString &part : p.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    return u'/' + parts.join(u'/');
}

// For "/a b/c" the path part of the URL becomes "/%2Fa%20b/c". The closing "/" added for a folder
// makes libcurl enter or list it instead of fetching a file of that name.
QByteArray cFTP::urlOf(const QString &absolutePath, bool folder) const
{
    // "%2F" first: the path starts at the server's root, not at the login folder.
    QByteArray url = "ftp://" + m_host + ':' + QByteArray::number(m_port) + "/%2F";
    const QStringList parts = absolutePath.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return url + '/';
    // Encoding part by part keeps the separating slashes, while a "?" or "#" inside a name cannot
    // cut the URL short.
    for (int i = 0; i < parts.size(); ++i) {
        // The root's own "/" comes from the "%2F"; the rest is one folder per part.
        url += (i == 0 ? "" : "/") + QUrl::toPercentEncoding(parts.at(i));
    }
    if (folder)
        url += '/';
    return url;
}

// Drops the current connection first, so a refused address or a failed login leaves the object
// unconnected. A port written after the host takes precedence over sPort, and port 21 is used when
// neither gives one.
bool cFTP::OpenConnection(const QString &sServer, const QString &sPort, const QString &sUser,
                          const QString &sPassword)
{
    if (m_busy)
        return connectedFor("InternetConnect");
    m_handle = std::make_unique<Handle>();
    m_connected = false;
    m_passiveInUse = m_passiveAsked;
    m_user = sUser.toUtf8();
    m_password = sPassword.toUtf8();
    QString server = sServer.trimmed();
    QString port = sPort.trimmed();
    const qsizetype colon = server.lastIndexOf(u':');
    // "host:2121" is split, and so is a bracketed IPv6 address followed by a port. One that ends
    // with its bracket keeps sPort. Several colons without brackets are left whole and then fail
    // validHost().
    if (colon > 0 && !server.endsWith(u']') && (server.count(u':') == 1 || server.startsWith(u'['))) {
        port = server.mid(colon + 1);
        server = server.left(colon);
    }
    // Stays false for an empty port too, which is why the check below tests the port for being
    // empty before it looks at this.
    bool numeric = false;
    const int portNumber = port.isEmpty() ? 21 : port.toInt(&numeric);
    m_host = server.toLatin1();
    if (!validHost(m_host) || (!port.isEmpty() && (!numeric || portNumber < 1 || portNumber > 65535))) {
        recordError(CURLE_URL_MALFORMAT, "InternetConnect");
        return false;
    }
    m_port = portNumber;
    // No path here, so the login leaves the session in the server's own start folder, which is
    // read back below.
    const QByteArray url = "ftp://" + m_host + ':' + QByteArray::number(m_port) + '/';
    const int code = perform(
        [&](void *h) {
            curl_easy_setopt(h, CURLOPT_URL, url.constData());
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        },
        true);
    if (code != CURLE_OK) {
        recordError(code, "InternetConnect");
        return false;
    }
    // The text belongs to the handle, so it is copied into m_cwd at once. A missing or relative
    // start folder is replaced by the root, as absolute() needs an m_cwd that begins with "/".
    char *entry = nullptr;
    curl_easy_getinfo(m_handle->curl, CURLINFO_FTP_ENTRY_PATH, &entry);
    m_cwd = entry && *entry == '/' ? QString::fromUtf8(entry) : QStringLiteral("/");
    m_connected = true;
    return true;
}

namespace {

// The server's final reply to each command of a quote list, in order: libcurl tells the lines
// it sends and receives to its debug function.
struct QuoteReplies
{
    QList<QByteArray> commands;
    // Gains one entry per answered command, so its size is also the index of the command to watch
    // for next.
    QList<QString> replies;
    bool awaiting = false;
};

int watchQuote(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *watch = static_cast<QuoteReplies *>(user);
    const QByteArray text(data, qsizetype(size));
    if (type == CURLINFO_HEADER_OUT) {
        const qsizetype next = watch->replies.size();
        // Login and folder commands that libcurl sends by itself do not match the expected text,
        // so their replies are not collected. In a rename, RNFR is awaited first, and RNTO only
        // once a reply to RNFR has been stored.
        watch->awaiting = next < watch->commands.size() && text.trimmed() == watch->commands.at(next);
    } else if (type == CURLINFO_HEADER_IN && watch->awaiting) {
        for (const QByteArray &line : text.split('\n')) {
            const QByteArray reply = line.trimmed();
            // "550-..." continues a reply; "550 ..." ends it.
            if (reply.size() >= 4 && reply.at(3) == ' ' && std::isdigit(uchar(reply.at(0)))) {
                watch->replies << QString::fromUtf8(reply);
                watch->awaiting = false;
                break;
            }
        }
    }
    return 0;
}

} // namespace

// Sends the commands on the open connection and judges them by the collected replies, since
// libcurl reports success even after a refusal. The first refused or unanswered command makes the
// whole call fail.
bool cFTP::quote(const QList<QByteArray> &commands, const char *operation)
{
    if (!connectedFor(operation))
        return false;
    // "*": libcurl goes on after a refusal instead of closing the control connection, which would
    // cost a new login for every existing folder asked for again; the replies tell the outcome.
    QuoteReplies watch;
    watch.commands = commands;
    curl_slist *list = nullptr;
    // curl_slist_append() copies the text, so the temporary may end here. The "*" is for libcurl
    // and is not sent, which is why watch.commands holds the plain form.
    for (const QByteArray &c : commands)
        list = curl_slist_append(list, ('*' + c).constData());
    const QByteArray url = urlOf(QStringLiteral("/"), true);
    const int code = perform([&](void *h) {
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(h, CURLOPT_QUOTE, list);
        curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, watchQuote);
        curl_easy_setopt(h, CURLOPT_DEBUGDATA, &watch);
        // libcurl calls the debug function only in verbose mode; without this no replies would be
        // collected and each command would count as unanswered.
        curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    });
    // libcurl does not copy the list, so it is freed only after perform(), and before the first
    // return.
    curl_slist_free_all(list);
    if (code != CURLE_OK) {
        recordError(code, operation);
        return false;
    }
    for (int i = 0; i < commands.size(); ++i) {
        const QString reply = i < watch.replies.size() ? watch.replies.at(i) : QString();
        if (reply.startsWith(u'4') || reply.startsWith(u'5')) {
            // Later replies have overwritten the last one by now. The refusal is put back so that
            // recordError() finds its 4xx or 5xx text.
            m_lastReply = reply;
            recordError(CURLE_QUOTE_ERROR, operation);
            return false;
        }
        if (reply.isEmpty()) {
            recordError(CURLE_WEIRD_SERVER_REPLY, operation);
            return false;
        }
    }
    return true;
}

namespace {

// A name for a command line: a CR or LF would end the command and start another.
QByteArray commandPath(const QString &path)
{
    QByteArray p = path.toUtf8();
    p.replace('\r', "").replace('\n', "");
    return p;
}

} // namespace

bool cFTP::CreateFTPDirectory(const QString &sDirectory)
{
    return quote({"MKD " + commandPath(absolute(sDirectory))}, "CreateFTPDirectory");
}

bool cFTP::RemoveFTPDirectory(const QString &sDirectory)
{
    return quote({"RMD " + commandPath(absolute(sDirectory))}, "RemoveFTPDirectory");
}

bool cFTP::DeleteFTPFile(const QString &sRemote)
{
    return quote({"DELE " + commandPath(absolute(sRemote))}, "DeleteFTPFile");
}

// The new name is resolved against m_cwd, not against the folder of the old one: with m_cwd "/in",
// renaming "x/a" to "b" moves "/in/x/a" to "/in/b".
bool cFTP::RenameFTPFile(const QString &sExisting, const QString &sNewName)
{
    return quote({"RNFR " + commandPath(absolute(sExisting)), "RNTO " + commandPath(absolute(sNewName))},
                 "RenameFTPFile");
}

// Answers from m_cwd without a request to the server. An empty text means there is no usable
// connection.
QString cFTP::GetFTPDirectory()
{
    if (!connectedFor("FtpGetCurrentDirectory"))
        return {};
    return m_cwd;
}

bool cFTP::SetFTPDirectory(const QString &sDir)
{
    if (!connectedFor("FtpSetCurrentDirectory"))
        return false;
    const QString target = absolute(sDir);
    // A folder URL without a body makes libcurl enter the folder, which tests that it exists.
    // m_cwd moves only after that succeeds, so a failure keeps the old folder.
    const QByteArray url = urlOf(target, true);
    const int code = perform([&](void *h) {
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    });
    if (code != CURLE_OK) {
        recordError(code, "FtpSetCurrentDirectory");
        return false;
    }
    m_cwd = target;
    return true;
}

// Returns the size, -1 when the file is not found or its size is unknown, and -2 when the request
// failed. Only -2 leaves an error text, so a caller that treats -1 as a failure records it itself,
// as download() does.
qint64 cFTP::GetFTPFileSize(const QString &sFile)
{
    if (!connectedFor("FtpFindFirstFile"))
        return -2;
    const QByteArray url = urlOf(absolute(sFile), false);
    const int code = perform([&](void *h) {
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        // The size in bytes: servers refuse SIZE in ASCII mode.
        curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    });
    if (code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_FTP_COULDNT_RETR_FILE)
        return -1;
    if (code != CURLE_OK) {
        recordError(code, "FtpFindFirstFile");
        return -2;
    }
    curl_off_t size = -1;
    curl_easy_getinfo(m_handle->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    return size < 0 ? -1 : qint64(size);
}

bool cFTP::SimpleFTPPutFile(const QString &sLocal, const QString &sRemote)
{
    if (!connectedFor("SimpleFtpPutFile"))
        return false;
    QFile file(sLocal);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray url = urlOf(absolute(sRemote), false);
    const int code = perform([&](void *h) {
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        curl_easy_setopt(h, CURLOPT_READDATA, &file);
        curl_easy_setopt(
            h, CURLOPT_READFUNCTION, +[](char *buffer, size_t size, size_t count, void *user) {
                const qint64 n = static_cast<QFile *>(user)->read(buffer, qint64(size * count));
                // A read error has to abort: returning 0 would tell libcurl that the file had
                // ended.
                return n < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(n);
            });
    });
    if (code != CURLE_OK) {
        recordError(code, "SimpleFtpPutFile");
        return false;
    }
    return true;
}

// Uploads in chunks with a progress signal after each, unlike SimpleFTPPutFile(), which sends no
// signals and processes no events while it runs.
bool cFTP::FTPUploadFile(const QString &sLocal, const QString &sRemote)
{
    const QString local = sLocal.trimmed();
    const QString remote = sRemote.trimmed();
    if (local.isEmpty() || remote.isEmpty())
        return false;
    if (!connectedFor("FtpOpenFile:PutFile"))
        return false;
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return false; // not the server's doing: nothing recorded
    Transfer t;
    t.self = this;
    t.file = &file;
    t.size = file.size();
    const QByteArray url = urlOf(absolute(remote), false);
    const int code = perform([&](void *h) {
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.size));
        curl_easy_setopt(h, CURLOPT_READDATA, &t);
        curl_easy_setopt(
            h, CURLOPT_READFUNCTION, +[](char *buffer, size_t size, size_t count, void *user) {
                auto *t = static_cast<Transfer *>(user);
                if (t->ended)
                    return size_t(0);
                // A file of 600 bytes goes out as 255, 255 and 90; the 90 is less than a chunk, so
                // it ends the upload. One of 510 bytes goes out as 255 and 255 and never reaches
                // that branch.
                const qint64 left = t->size - t->moved;
                const qint64 n = std::min<qint64>({ChunkSize, left, qint64(size * count)});
                if (n > 0 && t->file->read(buffer, n) != n)
                    return size_t(CURL_READFUNC_ABORT);
                t->moved += n;
                if (left < ChunkSize) {
                    t->stage = 2; // the remainder
                    t->ended = true;
                } else {
                    t->stage = 1;
                }
                // Counts what libcurl has taken, not what the server has confirmed, so the full
                // size can be reported before an upload that still fails.
                emit t->self->FileTransferProgress(t->moved, t->size);
                QCoreApplication::processEvents();
                return size_t(n);
            });
    });
    // A whole number of chunks ends with an empty remainder, which libcurl never asks for.
    const bool inRemainder = t.ended || (t.stage == 1 && t.moved == t.size);
    if (code != CURLE_OK) {
        // The stage picks the operation named in the error: nothing moved means that opening
        // failed, otherwise the full chunks or the remainder did.
        recordError(code, t.stage == 0 ? "FtpOpenFile:PutFile"
                                       : (inRemainder ? "InternetWriteFile2" : "InternetWriteFile"));
        return false;
    }
    // Sends the closing signal for a file without a remainder: 510 bytes report 255, 510 and then
    // 510 again.
    if (!t.ended)
        emit FileTransferProgress(t.moved, t.size);
    return true;
}

bool cFTP::download(const QString &sLocal, const QString &sRemote, bool chunked, const char *openOperation)
{
    const QString absolutePath = absolute(sRemote);
    // The size is asked for first because the signals need a total and the error text needs to
    // know where the remainder starts. A -2 has already been recorded there.
    const qint64 size = GetFTPFileSize(absolutePath);
    if (size < 0) {
        if (size == -1)
            recordError(CURLE_REMOTE_FILE_NOT_FOUND, openOperation);
        return false;
    }
    // Data goes to a temporary file that replaces sLocal on commit(), so a failed download leaves
    // an existing local file as it was.
    QSaveFile target(sLocal);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    Transfer t;
    t.self = chunked ? this : nullptr;
    t.target = &target;
    t.size = size;
    const QByteArray url = urlOf(absolutePath, false);
    const int code = perform([&](void *h) {
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(
            h, CURLOPT_WRITEFUNCTION, +[](char *data, size_t size, size_t count, void *user) {
                auto *t = static_cast<Transfer *>(user);
                const qint64 n = qint64(size * count);
                if (t->target->write(data, n) != n) {
                    t->writeFailed = true;
                    // Taking fewer bytes than offered makes libcurl end the transfer with an
                    // error, which is then handled below as a local failure.
                    return size_t(0);
                }
                t->moved += n;
                t->stage = 1;
                if (t->self) {
                    // libcurl delivers blocks of its own size, and this loop turns them into even
                    // steps. A first block of 600 bytes reports 255 and 510; the remaining 90 wait
                    // for the next block or the closing signal.
                    while (t->moved - t->reported >= ChunkSize) {
                        t->reported += ChunkSize;
                        emit t->self->FileTransferProgress(t->reported, t->size);
                    }
                    QCoreApplication::processEvents();
                }
                return size_t(n);
            });
    });
    if (code != CURLE_OK) {
        target.cancelWriting();
        if (!t.writeFailed) {
            // For 600 bytes the remainder is 90 and starts at 510: a break at 300 names the full
            // chunks, one at 520 the remainder. A size that divides evenly has no remainder.
            const bool inRemainder = t.size % ChunkSize != 0 && t.moved >= t.size - t.size % ChunkSize;
            recordError(code,
                        !chunked ? "SimpleFtpGetFile"
                                 : (t.stage == 0 ? openOperation
                                                 : (inRemainder ? "InternetReadFile2" : "InternetReadFile")));
        }
        return false;
    }
    if (chunked && t.moved > t.reported)
        emit FileTransferProgress(t.moved, t.size);
    return target.commit();
}

bool cFTP::FTPDownloadFile(const QString &sLocal, const QString &sRemote)
{
    // Sent before the checks, so a call that fails has sent 9 without the 10 that follows a
    // completed download.
    emit StateChanged(9);
    if (sLocal.trimmed().isEmpty() || sRemote.trimmed().isEmpty())
        return false;
    if (!connectedFor("FtpOpenFile:GetFile"))
        return false;
    if (!download(sLocal, sRemote, true, "FtpOpenFile:GetFile"))
        return false;
    emit StateChanged(10);
    return true;
}

bool cFTP::SimpleFTPGetFile(const QString &sLocal, const QString &sRemote)
{
    if (!connectedFor("SimpleFtpGetFile"))
        return false;
    return download(sLocal, sRemote, false, "SimpleFtpGetFile");
}

bool cFTP::listInto(const QString &folder, bool mlsd, QByteArray *text, int *code)
{
    text->clear();
    const QByteArray url = urlOf(folder, true);
    *code = perform([&](void *h) {
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_WRITEDATA, text);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
        // Sends MLSD in place of the LIST that libcurl would use for a folder URL.
        if (mlsd)
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "MLSD");
    });
    return *code == CURLE_OK;
}

// Returns nullptr both for a failure and when no name matches; Directory() then gives an empty
// list. A returned pointer stays owned by this object and ends with the next listing.
const cDirList *cFTP::GetDirectoryListing(const QString &sFilter)
{
    m_directory.reset();
    if (!connectedFor("FtpFindFirstFile"))
        return nullptr;
    // The folder part of the filter, and a pattern for the names in it.
    QString filter = sFilter.trimmed();
    QString folder = m_cwd;
    QString pattern = QStringLiteral("*");
    if (!filter.isEmpty()) {
        const QString path = absolute(filter);
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString last = path.mid(slash + 1);
        if (filter.endsWith(u'/')) {
            folder = path;
        } else {
            folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
            pattern = last.isEmpty() ? QStringLiteral("*") : last;
        }
    }
    QByteArray text;
    int code = CURLE_OK;
    QList<ListedEntry> entries;
    if (listInto(folder, true, &text, &code)) {
        entries = parseMlsd(text);
    } else if (m_lastReply.startsWith(QLatin1String("500")) || m_lastReply.startsWith(QLatin1String("502"))) {
        // A server without MLSD: its LIST in the usual Unix form.
        if (!listInto(folder, false, &text, &code)) {
            recordError(code, "FtpFindFirstFile");
            return nullptr;
        }
        entries = parseList(text);
    } else {
        recordError(code, "FtpFindFirstFile");
        return nullptr;
    }
    const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(
        pattern, QRegularExpression::UnanchoredWildcardConversion));
    // The pattern must cover the whole name: "a.txt" does not match "aa.txt". Case counts as well.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(match.pattern()));
    auto list = std::make_unique<cDirList>();
    for (const ListedEntry &e : entries) {
        if (!whole.match(e.name).hasMatch())
            continue;
        // The listing gives one time, which fills all three time arguments.
        list->Add(e.directory ? DirectoryAttribute : NormalAttribute, e.modified, e.modified, e.modified,
                  e.size, e.name);
        // m_busy is clear by now, so an event handled here may start another request on this
        // object. The new list stays local until it is complete and is put into m_directory only
        // after the loop.
        QCoreApplication::processEvents();
    }
    if (list->Count() == 0)
        return nullptr;
    m_directory = std::move(list);
    return m_directory.get();
}

} // namespace orvane::ftp
