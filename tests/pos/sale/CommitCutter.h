#pragma once
// A TCP relay between a client and the test's PostgreSQL server that, once
// armed, cuts both sides the moment the server answers a COMMIT: the
// transaction is committed on the server, and the client only sees its
// connection lost. The client must connect without SSL (sslmode=disable),
// so the relay reads the server's messages (a type byte and a 4-byte length
// each).
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstring>
#include <thread>

class CommitCutter
{
public:
    explicit CommitCutter(int serverPort) : m_serverPort(serverPort)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_listen, 1);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~CommitCutter()
    {
        m_stop = true;
        m_thread.join();
        for (int fd : {m_listen, m_client, m_server})
            if (fd >= 0)
                ::close(fd);
    }
    int port() const { return m_port; }
    // From now on the next COMMIT the server answers cuts the connection.
    void arm() { m_armed = true; }
    bool cut() const { return m_cut; }

private:
    static int connectTo(int port)
    {
        addrinfo hints{}, *found = nullptr;
        hints.ai_socktype = SOCK_STREAM;
        if (::getaddrinfo("localhost", QByteArray::number(port).constData(), &hints, &found) != 0)
            return -1;
        int fd = -1;
        for (addrinfo *i = found; i && fd < 0; i = i->ai_next) {
            fd = ::socket(i->ai_family, i->ai_socktype, i->ai_protocol);
            if (fd >= 0 && ::connect(fd, i->ai_addr, i->ai_addrlen) != 0) {
                ::close(fd);
                fd = -1;
            }
        }
        ::freeaddrinfo(found);
        return fd;
    }
    static bool sendAll(int fd, const char *data, qsizetype size)
    {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }
    // Passes the server's whole messages on; false once a COMMIT was cut.
    bool relayFromServer()
    {
        while (m_fromServer.size() >= 5) {
            const quint32 length = (quint32(quint8(m_fromServer[1])) << 24) | (quint32(quint8(m_fromServer[2])) << 16)
                                   | (quint32(quint8(m_fromServer[3])) << 8) | quint32(quint8(m_fromServer[4]));
            const qsizetype whole = 1 + qsizetype(length);
            if (m_fromServer.size() < whole)
                return true;
            if (m_armed && m_fromServer[0] == 'C' && m_fromServer.mid(5, 6) == "COMMIT") {
                m_cut = true;
                return false;
            }
            if (!sendAll(m_client, m_fromServer.constData(), whole))
                return false;
            m_fromServer.remove(0, whole);
        }
        return true;
    }
    void run()
    {
        pollfd accept{m_listen, POLLIN, 0};
        while (!m_stop && ::poll(&accept, 1, 50) <= 0) {
        }
        if (m_stop)
            return;
        m_client = ::accept(m_listen, nullptr, nullptr);
        m_server = connectTo(m_serverPort);
        if (m_client < 0 || m_server < 0)
            return;
        char buffer[16384];
        while (!m_stop) {
            pollfd fds[2] = {{m_client, POLLIN, 0}, {m_server, POLLIN, 0}};
            if (::poll(fds, 2, 50) <= 0)
                continue;
            if (fds[0].revents) {
                const ssize_t n = ::recv(m_client, buffer, sizeof buffer, 0);
                if (n <= 0 || !sendAll(m_server, buffer, n))
                    break;
            }
            if (fds[1].revents) {
                const ssize_t n = ::recv(m_server, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                m_fromServer.append(buffer, n);
                if (!relayFromServer())
                    break;
            }
        }
        // Both sides go: the client reads the end of its connection.
        ::shutdown(m_client, SHUT_RDWR);
        ::shutdown(m_server, SHUT_RDWR);
    }

    int m_serverPort;
    int m_port = 0;
    int m_listen = -1, m_client = -1, m_server = -1;
    QByteArray m_fromServer;
    std::atomic<bool> m_armed{false}, m_cut{false}, m_stop{false};
    std::thread m_thread;
};
