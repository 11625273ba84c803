#pragma once
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

// A TCP relay between this process's connections and the PostgreSQL test
// server, run on threads of this process. It holds every chunk of bytes for
// a set time in each direction before passing it on, as a network between a
// till and its server would, and counts what the clients send: the
// statements (simple-query messages) and the exchanges of the extended
// protocol (sync messages). Each is one round trip to the server. A client
// asking for an encrypted session is told that the relay offers none, so the
// messages stay readable.
class PgRelay
{
public:
    // Relays to host `upstreamHost` (a name or address) at `upstreamPort`.
    PgRelay(const QString &upstreamHost, int upstreamPort);
    ~PgRelay();
    PgRelay(const PgRelay &) = delete;
    PgRelay &operator=(const PgRelay &) = delete;

    // False (with the reason) when the relay could not listen.
    bool listening() const;
    QString error() const;
    // The server name the programs connect to: "127.0.0.1,<port>".
    QString serverName() const;

    // The time each chunk waits in each direction (0: passed on at once).
    void setOneWayDelay(std::chrono::microseconds delay);
    // Round trips the clients started since the relay began.
    qint64 roundTrips() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Counts the round trips of a stretch of code: the difference of the relay's
// count between construction and count().
class RoundTripCount
{
public:
    explicit RoundTripCount(const PgRelay &relay) : m_relay(relay), m_start(relay.roundTrips()) {}
    qint64 count() const { return m_relay.roundTrips() - m_start; }

private:
    const PgRelay &m_relay;
    qint64 m_start;
};
