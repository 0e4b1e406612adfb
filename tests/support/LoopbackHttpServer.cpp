// The listener runs on its own thread, since the code under test blocks in its request.
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// In milliseconds; bounds how long a waiting thread takes to notice the stop flag, and so how long
// the destructor waits for it.
constexpr int PollMs = 20;

// True also when the peer has closed, which the following recv() then reports as 0; false on a
// stop or a failed poll.
bool waitReadable(int fd, const std::atomic<bool> &stop)
{
    pollfd p{fd, POLLIN, 0};
    while (!stop) {
        const int ready = ::poll(&p, 1, PollMs);
        if (ready > 0)
            return true;
        if (ready < 0)
            return false;
    }
    return false;
}
} // namespace

LoopbackHttpServer::LoopbackHttpServer(int status, Mode mode) : m_status(status), m_mode(mode)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname() reads back below.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        // Without a listener no thread is started, and the destructor has nothing to join or
        // close.
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The thread must have ended before its listener is closed, or it could poll a descriptor
    // already closed or reused.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QList<QByteArray> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// One status is used up per request, then the constructor's status applies again: with {500, 200}
// the third request gets the latter.
void LoopbackHttpServer::answerInTurn(const QList<int> &statuses)
{
    std::lock_guard lock(m_mutex);
    m_inTurn = statuses;
}

// Clients are served one at a time; others wait in the listen queue.
void LoopbackHttpServer::serve()
{
    while (waitReadable(m_listener, m_stop)) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        handle(client);
        ::close(client);
    }
}

void LoopbackHttpServer::handle(int client)
{
    QByteArray head;
    char buffer[4096];
    // A head may arrive in pieces, so reading goes on to the blank line; a client that leaves
    // earlier is not recorded.
    while (!head.contains("\r\n\r\n") && waitReadable(client, m_stop)) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        head.append(buffer, n);
    }
    int status = m_status;
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the answer goes out, so a client that has its answer will find its
        // request in requests().
        m_requests << head.left(head.indexOf("\r\n\r\n"));
        if (!m_inTurn.isEmpty())
            status = m_inTurn.takeFirst();
    }
    if (m_mode == Mode::NeverAnswer) {
        // Hold the connection without a word until the client gives up or the test ends.
        while (waitReadable(client, m_stop)) {
            if (::recv(client, buffer, sizeof buffer, 0) <= 0)
                return;
        }
        return;
    }
    // The length of 2 is that of "OK". MSG_NOSIGNAL keeps a client that has already gone from
    // ending the test process with SIGPIPE.
    const QByteArray answer =
        "HTTP/1.1 " + QByteArray::number(status) +
        " Status\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK";
    ::send(client, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
}
