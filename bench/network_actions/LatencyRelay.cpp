// The relay: one thread, a queue of delayed bytes per direction of each connection.
#include "LatencyRelay.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Carries bytes between accepted clients and the upstream server, delivering each piece a fixed
// time after it was read. The constructor opens a loopback listener and starts one thread; run
// then polls, accepts, reads into the queues and sends what is due, so the pairs belong to that
// thread alone and need no lock. Other threads share only the atomic stop flag and round-trip
// count, plus a pipe that wakes the poll when the relay is destroyed. Two static helpers work on
// libpq locations: one finds the address to relay to, the other rewrites the location to go
// through the relay.
struct Delayed
{
    Clock::time_point due;
    QByteArray bytes;
};

// One client and its own upstream connection. The delay is the same for every piece, so each queue
// is already in order of due time and looking at its front is enough. `answered` starts true so
// that the first request counts as a round trip.
struct Pair
{
    int client = -1;
    int server = -1;
    std::deque<Delayed> toServer;
    std::deque<Delayed> toClient;
    bool answered = true; // the server spoke since the program's last bytes
};

// Resetting to -1 makes a second call harmless and marks the pair for removal at the end of the
// round.
void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
// peer into an error return; without it SIGPIPE would by default end the whole process.
bool sendAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Without this, TCP could hold small pieces back to merge them, adding a delay of its own to the
// one being simulated.
void noDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

LatencyRelay::LatencyRelay(QByteArray upstream, std::chrono::microseconds oneWay)
    : m_upstream(std::move(upstream)), m_oneWay(oneWay)
{
    // The port is left at 0, so the system picks a free one and getsockname reads it back. The
    // thread starts last, once the sockets, pipe and port it depends on are set; after a failure
    // it never starts, which is what listening() reports.
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&a), size) != 0 || ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &size) != 0 || ::pipe(m_wake) != 0) {
        m_failure =
            QStringLiteral("the relay cannot listen: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { run(); });
}

LatencyRelay::~LatencyRelay()
{
    if (m_thread.joinable()) {
        // The flag is set before the byte is written, so the woken thread finds it. The
        // descriptors are closed only after the join, because the thread polls them until then.
        m_stop = true;
        (void)::write(m_wake[1], "x", 1);
        m_thread.join();
    }
    for (int fd : {m_listener, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

int LatencyRelay::connectUpstream() const
{
    if (m_upstream.startsWith('/')) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un u = {};
        u.sun_family = AF_UNIX;
        // The structure is zeroed and one byte is held back, so the path stays terminated even
        // when it is cut to fit.
        std::strncpy(u.sun_path, m_upstream.constData(), sizeof u.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&u), sizeof u) == 0)
            return fd;
        ::close(fd);
        return -1;
    }
    // The last colon separates the port, so an IPv6 host keeps its own: "::1:5432" gives "::1" and
    // "5432".
    const qsizetype colon = m_upstream.lastIndexOf(':');
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(m_upstream.left(colon).constData(), m_upstream.mid(colon + 1).constData(), &hints,
                      &found) != 0)
        return -1;
    int fd = -1;
    // Addresses are tried in turn until one connects; closeFd sets fd back to -1, which keeps the
    // loop going and is also the result when none does.
    for (addrinfo *at = found; at && fd < 0; at = at->ai_next) {
        fd = ::socket(at->ai_family, at->ai_socktype, at->ai_protocol);
        if (fd >= 0 && ::connect(fd, at->ai_addr, at->ai_addrlen) != 0)
            closeFd(fd);
    }
    ::freeaddrinfo(found);
    if (fd >= 0)
        noDelay(fd);
    return fd;
}

void LatencyRelay::run()
{
    std::vector<Pair> pairs;
    char buffer[65536];
    while (!m_stop) {
        // Wake for the next byte due, or for anything that arrives.
        Clock::time_point next = Clock::now() + std::chrono::milliseconds(200);
        for (const Pair &p : pairs) {
            if (!p.toServer.empty())
                next = std::min(next, p.toServer.front().due);
            if (!p.toClient.empty())
                next = std::min(next, p.toClient.front().due);
        }
        // Slot 0 is the wake pipe, slot 1 the listener, and pair i has its client at 2+2i and its
        // server at 3+2i. The reads below rely on this, so pairs may not be removed or reordered
        // before they are done.
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Pair &p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        const auto wait = std::max(Clock::duration::zero(), next - Clock::now());
        const timespec timeout{
            time_t(std::chrono::duration_cast<std::chrono::seconds>(wait).count()),
            long(std::chrono::duration_cast<std::chrono::nanoseconds>(wait % std::chrono::seconds(1))
                     .count())};
        // ppoll takes nanoseconds, where poll would round a delay of a few hundred microseconds to
        // whole milliseconds. An interrupted wait simply starts the round again.
        if (::ppoll(fds.data(), fds.size(), &timeout, nullptr) < 0)
            continue;
        if (fds[0].revents & POLLIN)
            (void)::read(m_wake[0], buffer, sizeof buffer);
        if (fds[1].revents & POLLIN) {
            Pair p;
            p.client = ::accept(m_listener, nullptr, nullptr);
            p.server = connectUpstream();
            if (p.client >= 0 && p.server >= 0) {
                noDelay(p.client);
                pairs.push_back(std::move(p));
            } else {
                closeFd(p.client);
                closeFd(p.server);
            }
        }
        const Clock::time_point now = Clock::now();
        // A pair accepted in this round has no slots yet: with one older pair fds holds 4 entries,
        // and for i = 1 the test 5 < 4 fails, so the new pair waits for the next poll.
        for (size_t i = 0; i < pairs.size() && 2 + 2 * i + 1 < fds.size(); ++i) {
            Pair &p = pairs[i];
            if (fds[2 + 2 * i].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = ::read(p.client, buffer, sizeof buffer);
                if (n <= 0) {
                    closeFd(p.client);
                    closeFd(p.server);
                    continue;
                }
                // A request read in two pieces before any reply counts once: the first piece
                // clears the flag and only bytes from the server set it again.
                if (p.answered)
                    ++m_roundTrips;
                p.answered = false;
                p.toServer.push_back({now + m_oneWay, QByteArray(buffer, n)});
            }
            if (fds[2 + 2 * i + 1].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = ::read(p.server, buffer, sizeof buffer);
                if (n <= 0) {
                    closeFd(p.client);
                    closeFd(p.server);
                    continue;
                }
                p.answered = true;
                p.toClient.push_back({now + m_oneWay, QByteArray(buffer, n)});
            }
        }
        // The clock is read again so that pieces that came due during the reads go out in this
        // round.
        const Clock::time_point sendAt = Clock::now();
        for (Pair &p : pairs) {
            while (p.server >= 0 && !p.toServer.empty() && p.toServer.front().due <= sendAt) {
                if (!sendAll(p.server, p.toServer.front().bytes))
                    closeFd(p.server);
                p.toServer.pop_front();
            }
            while (p.client >= 0 && !p.toClient.empty() && p.toClient.front().due <= sendAt) {
                if (!sendAll(p.client, p.toClient.front().bytes))
                    closeFd(p.client);
                p.toClient.pop_front();
            }
            // Once either side is gone the other is closed too, so each pair leaves the list
            // whole.
            if (p.client < 0 || p.server < 0) {
                closeFd(p.client);
                closeFd(p.server);
            }
        }
        std::erase_if(pairs, [](const Pair &p) { return p.client < 0 && p.server < 0; });
    }
    for (Pair &p : pairs) {
        closeFd(p.client);
        closeFd(p.server);
    }
}

QByteArray LatencyRelay::upstreamOf(const QString &location)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(location.toUtf8().constData(), &error);
    PQfreemem(error);
    if (!options)
        return {};
    QByteArray host, port = "5432";
    // A host wins over a hostaddr whichever comes first, and empty options are passed over.
    // "host=db port=5433" gives "db:5433"; with no host at all the result is the socket path under
    // /var/run/postgresql.
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (!o->val || !*o->val)
            continue;
        if (std::strcmp(o->keyword, "host") == 0)
            host = o->val;
        else if (std::strcmp(o->keyword, "hostaddr") == 0 && host.isEmpty())
            host = o->val;
        else if (std::strcmp(o->keyword, "port") == 0)
            port = o->val;
    }
    PQconninfoFree(options);
    if (host.isEmpty())
        host = "/var/run/postgresql";
    return host.startsWith('/') ? host + "/.s.PGSQL." + port : host + ':' + port;
}

QString LatencyRelay::throughRelay(const QString &location, quint16 port)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(location.toUtf8().constData(), &error);
    PQfreemem(error);
    if (!options)
        return {};
    QStringList parts{QStringLiteral("host=127.0.0.1"), QStringLiteral("port=%1").arg(port),
                      QStringLiteral("sslmode=disable")};
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        // These four are fixed above; copying the originals after them would override the relay's
        // values, as libpq keeps the last one given.
        static const char *const replaced[] = {"host", "hostaddr", "port", "sslmode"};
        if (!o->val || !*o->val || std::any_of(std::begin(replaced), std::end(replaced), [&](const char *k) {
                return std::strcmp(k, o->keyword) == 0;
            }))
            continue;
        QString value = QString::fromUtf8(o->val);
        // Backslashes are doubled first; the other way round, those added before quotes would be
        // doubled too. The value a'b is written as 'a\'b'.
        value.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('\''), QLatin1String("\\'"));
        parts << QStringLiteral("%1='%2'").arg(QString::fromLatin1(o->keyword), value);
    }
    PQconninfoFree(options);
    return parts.join(QLatin1Char(' '));
}
