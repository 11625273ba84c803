/*
 * Holds each connection's traffic for a set time in both directions and counts the client's round
 * trips as they pass. The acceptor thread takes a client, opens its own connection to the server
 * and starts four threads: a reader and a writer per direction, joined by a Pipe. A reader stamps
 * each chunk with the time it is due and queues it; the writer sleeps until then and sends it. The
 * client's reader also runs the bytes through FrontendCounter. State holds what the threads share,
 * and the destructor must stop the acceptor before it ends the links.
 */
#include "PgRelay.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// The bytes read in one direction, each chunk with the time it may go on.
struct Pipe {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::pair<Clock::time_point, std::string>> chunks;
    bool ended = false;

    // The toClient pipe has two producers, the server's reader and the client's reader answering
    // an encryption request, so the queue is locked even among readers.
    void push(Clock::time_point due, std::string bytes)
    {
        {
            const std::lock_guard lock(mutex);
            chunks.emplace_back(due, std::move(bytes));
        }
        ready.notify_one();
    }
    // Chunks queued before the end are still delivered, since the writer stops only once the queue
    // is empty too.
    void end()
    {
        {
            const std::lock_guard lock(mutex);
            ended = true;
        }
        ready.notify_one();
    }
};

// send() may take only part of the data, so it is repeated with the rest. MSG_NOSIGNAL turns a
// closed peer into an error return; without it SIGPIPE would end the whole test process.
bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

quint32 bigEndian32(const unsigned char *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Reads the frontend protocol as it streams by and counts the messages that
// start a round trip.
class FrontendCounter
{
public:
    // Each link has its own parser state, while the count is one atomic shared by the links, so
    // their round trips add up.
    explicit FrontendCounter(std::atomic<qint64> &count) : m_count(count) {}

    // Takes the bytes the client sent; returns those to pass on and sets
    // `refuseEncryption` when the client asked for an encrypted session.
    std::string take(const char *data, size_t size, bool &refuseEncryption)
    {
        std::string out;
        // Goes byte by byte because a chunk may end anywhere, even inside a length field; m_head
        // and m_skip carry the unfinished message over to the next call.
        for (size_t i = 0; i < size; ++i) {
            const unsigned char c = static_cast<unsigned char>(data[i]);
            if (m_startup) {
                // Untyped messages: length (4 bytes) and body; a request for
                // an encrypted session is answered here, not passed on.
                m_head.push_back(char(c));
                if (m_head.size() >= 8) {
                    const quint32 length =
                        bigEndian32(reinterpret_cast<const unsigned char *>(m_head.data()));
                    if (m_head.size() == 8) {
                        const quint32 code =
                            bigEndian32(reinterpret_cast<const unsigned char *>(m_head.data()) + 4);
                        if (length == 8 && (code == 80877103 || code == 80877104)) {
                            // m_startup stays true, because after the refusal the client sends its
                            // real startup message on the same connection.
                            refuseEncryption = true;
                            m_head.clear();
                            continue;
                        }
                    }
                    // The length counts its own four bytes, so the message is complete when m_head
                    // is as long as it says. Until then nothing is passed on; afterwards the
                    // stream holds typed messages only.
                    if (m_head.size() == length) {
                        out += m_head;
                        m_head.clear();
                        m_startup = false;
                    }
                }
                continue;
            }
            // Typed messages go on unchanged and at once, even when incomplete; from here on the
            // parser only watches.
            out.push_back(char(c));
            if (m_skip > 0) {
                --m_skip;
                continue;
            }
            // A typed message: its type, then its length (4 bytes).
            m_head.push_back(char(c));
            if (m_head.size() == 5) {
                const char type = m_head[0];
                if (type == 'Q' || type == 'S')
                    ++m_count;
                // The length includes its own four bytes but not the type byte. A 'Q' with length
                // 13 leaves 9 body bytes to skip; an 'S' with length 4 leaves none, so the next
                // byte is a new type.
                m_skip = bigEndian32(reinterpret_cast<const unsigned char *>(m_head.data()) + 1) - 4;
                m_head.clear();
            }
        }
        return out;
    }

private:
    std::atomic<qint64> &m_count;
    bool m_startup = true;
    std::string m_head;
    // Body bytes still to pass before the next message's type.
    quint64 m_skip = 0;
};

} // namespace

struct PgRelay::State {
    int listenFd = -1;
    // Stays 0 until the relay listens; listening() relies on that.
    int port = 0;
    QString error;
    sockaddr_storage upstream{};
    socklen_t upstreamLength = 0;
    std::atomic<qint64> delayMicros{0};
    std::atomic<qint64> roundTrips{0};
    std::atomic<bool> stop{false};
    std::thread acceptor;
    // Guards `sockets` and `threads`, which link() fills and the destructor empties.
    std::mutex linksMutex;
    std::vector<int> sockets;
    std::vector<std::thread> threads;

    // The delay is added to the time of reading, so chunks overlap in flight as on a real line:
    // with 5 ms, chunks read at 0 and 1 ms go out at 5 and 6 ms, not at 5 and 10.
    Clock::time_point due() const { return Clock::now() + std::chrono::microseconds(delayMicros.load()); }

    void reader(int from, Pipe &forward, Pipe &back, bool client)
    {
        FrontendCounter counter(roundTrips);
        std::vector<char> buffer(65536);
        while (!stop) {
            const ssize_t n = ::recv(from, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                break;
            if (!client) {
                forward.push(due(), std::string(buffer.data(), size_t(n)));
                continue;
            }
            bool refuse = false;
            std::string pass = counter.take(buffer.data(), size_t(n), refuse);
            // The refusal waits its delay like a server's answer would, but the request never
            // reaches the server.
            if (refuse)
                back.push(due(), std::string(1, 'N'));
            if (!pass.empty())
                forward.push(due(), std::move(pass));
        }
        // Runs whether the peer closed, recv() failed or the relay stops, so that the writer is
        // not left waiting.
        forward.end();
    }

    static void writer(int to, Pipe &pipe)
    {
        for (;;) {
            std::unique_lock lock(pipe.mutex);
            pipe.ready.wait(lock, [&] { return pipe.ended || !pipe.chunks.empty(); });
            // Empty here means ended and drained. Only the sending side is shut, so the peer sees
            // the end of the stream while answers can still come the other way.
            if (pipe.chunks.empty()) {
                ::shutdown(to, SHUT_WR);
                return;
            }
            auto [when, bytes] = std::move(pipe.chunks.front());
            pipe.chunks.pop_front();
            // The lock is released before the sleep; otherwise the reader could not queue and
            // stamp further chunks during the delay.
            lock.unlock();
            std::this_thread::sleep_until(when);
            // Shutting both directions also wakes the reader blocked on this socket, which then
            // ends the opposite pipe and so the whole link.
            if (!writeAll(to, bytes.data(), bytes.size())) {
                ::shutdown(to, SHUT_RDWR);
                return;
            }
        }
    }

    void link(int client)
    {
        const int server = ::socket(upstream.ss_family, SOCK_STREAM, 0);
        if (server < 0 ||
            ::connect(server, reinterpret_cast<const sockaddr *>(&upstream), upstreamLength) != 0) {
            if (server >= 0)
                ::close(server);
            ::close(client);
            return;
        }
        // Without TCP_NODELAY the kernel could hold small chunks back for longer than the set
        // delay.
        const int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // The pipes are shared by the threads that capture them and live until the last of these
        // ends.
        auto toServer = std::make_shared<Pipe>(), toClient = std::make_shared<Pipe>();
        const std::lock_guard lock(linksMutex);
        // From here the destructor owns both descriptors. They stay open until the threads are
        // joined, so that no thread can use a number already given to another socket.
        sockets.push_back(client);
        sockets.push_back(server);
        threads.emplace_back(
            [this, client, toServer, toClient] { reader(client, *toServer, *toClient, true); });
        threads.emplace_back(
            [this, server, toClient, toServer] { reader(server, *toClient, *toServer, false); });
        threads.emplace_back([server, toServer] { writer(server, *toServer); });
        threads.emplace_back([client, toClient] { writer(client, *toClient); });
    }

    void accepting()
    {
        while (!stop) {
            pollfd p{listenFd, POLLIN, 0};
            // The wait is limited to 50 ms so that `stop` is noticed even when no client comes.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(listenFd, nullptr, nullptr);
            if (client >= 0)
                link(client);
        }
    }
};

// On failure the error is set, the port stays 0 and no thread is started; the destructor copes
// with that state.
PgRelay::PgRelay(const QString &upstreamHost, int upstreamPort) : m_state(std::make_shared<State>())
{
    State &s = *m_state;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const QByteArray host = upstreamHost.toUtf8(), port = QByteArray::number(upstreamPort);
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found) {
        s.error = QStringLiteral("cannot resolve %1").arg(upstreamHost);
        return;
    }
    // Only the first address found is used. It is copied because the list is freed next, and into
    // a sockaddr_storage because it may be IPv4 or IPv6.
    std::memcpy(&s.upstream, found->ai_addr, found->ai_addrlen);
    s.upstreamLength = found->ai_addrlen;
    ::freeaddrinfo(found);

    s.listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left 0, so the system picks a free one; getsockname() then reads it back.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    if (s.listenFd < 0 || ::bind(s.listenFd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        ::listen(s.listenFd, 16) != 0 ||
        ::getsockname(s.listenFd, reinterpret_cast<sockaddr *>(&local), &length) != 0) {
        s.error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    s.port = ntohs(local.sin_port);
    s.acceptor = std::thread([state = m_state] { state->accepting(); });
}

// The order matters: with the acceptor joined no new link can appear, shutting the sockets wakes
// the blocked readers, and the descriptors are closed only after the last thread has gone.
PgRelay::~PgRelay()
{
    State &s = *m_state;
    s.stop = true;
    if (s.acceptor.joinable())
        s.acceptor.join();
    std::vector<std::thread> threads;
    {
        const std::lock_guard lock(s.linksMutex);
        for (int fd : s.sockets)
            ::shutdown(fd, SHUT_RDWR);
        // Taken out under the lock, joined outside it.
        threads.swap(s.threads);
    }
    for (std::thread &t : threads)
        t.join();
    for (int fd : s.sockets)
        ::close(fd);
    if (s.listenFd >= 0)
        ::close(s.listenFd);
}

bool PgRelay::listening() const
{
    return m_state->port != 0;
}

QString PgRelay::error() const
{
    return m_state->error;
}

QString PgRelay::serverName() const
{
    return QStringLiteral("127.0.0.1,%1").arg(m_state->port);
}

void PgRelay::setOneWayDelay(std::chrono::microseconds delay)
{
    // Applies to chunks read from now on; those already queued keep their time.
    m_state->delayMicros = delay.count();
}

qint64 PgRelay::roundTrips() const
{
    return m_state->roundTrips.load();
}
