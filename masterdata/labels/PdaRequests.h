#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class QHostAddress;
class QTcpServer;
class QTcpSocket;
class QTimer;

// One handheld request: the kind of bill ("1" sales stock-out, "2"
// warehouse transfer, "3" stocktaking) and the bill's number.
struct PdaRequest {
    int kind = 0;
    QString number;
    bool operator==(const PdaRequest &) const = default;
};

// The longest request line (without its CR LF) and the number's rule.
inline constexpr int PdaMaxLineBytes = 64;
inline constexpr int PdaMaxNumberLength = 40;

// Checks one request line (the bytes before CR LF): at most 64 bytes, the
// kind "1", "2" or "3", then a number of 1 to 40 characters A-Z, a-z, 0-9
// and "-". Empty when the line is a request (it is then stored in
// `request`), otherwise what is wrong with it.
QString CheckPdaRequest(const QByteArray &line, PdaRequest *request);

// What the bytes of one connection come to so far.
struct PdaReadResult {
    enum Kind {
        More,    // no whole line yet
        Request, // a valid request line: `request`
        Empty,   // an empty line: nothing to do
        Refused, // a malformed or too long line: `error`
    } kind = More;
    PdaRequest request;
    QString error;
};

// The bytes of one connection, however they arrive in pieces, up to the
// first CR LF; no sockets, so it can be tested and fuzzed alone. Never
// keeps more than PdaMaxLineBytes + 2 bytes. Once a result other than More
// is given the reader is finished: further bytes are ignored and the same
// result is given again.
class PdaLineReader
{
public:
    PdaReadResult feed(QByteArrayView bytes);
    qsizetype buffered() const { return m_buffer.size(); }
    bool finished() const { return m_result.kind != PdaReadResult::More; }

private:
    QByteArray m_buffer;
    PdaReadResult m_result;
};

// Open connections counted per peer (its address), so that the
// connections of one peer never use up what another needs: at most
// `perPeer` from one peer and `total` in all.
class PdaPeerSlots
{
public:
    PdaPeerSlots(int perPeer, int total) : m_perPeer(perPeer), m_total(total) {}
    // Takes a slot for `peer`; false when either cap is reached.
    bool take(const QString &peer);
    // Gives back a slot that take() gave.
    void release(const QString &peer);
    int open(const QString &peer) const { return m_open.value(peer); }
    int open() const { return m_count; }
    void setCaps(int perPeer, int total)
    {
        m_perPeer = perPeer;
        m_total = total;
    }

private:
    int m_perPeer;
    int m_total;
    int m_count = 0;
    QHash<QString, int> m_open;
};

// The listening side of the handheld print service, on the thread that
// creates it (the main thread). Each connection sends one line ended by CR
// LF; the server reads each connection with a PdaLineReader, takes the
// line, closes the connection without a reply and queues a valid request.
// A line that is malformed or too long, a connection that sends nothing
// whole within the read timeout, and connections or requests beyond the
// caps are closed with a line in the log (logLine) and queue nothing. An
// empty line is ignored.
//
// Connections are counted per peer address (PdaPeerSlots): the idle or slow
// connections of one peer use up only that peer's slots, never another's.
// A slot is free again the moment its connection is read or closed; a
// connection over its peer's cap is read at once when its line has already
// arrived (a handheld sending quickly in a row), else refused.
class PdaRequestServer : public QObject
{
    Q_OBJECT
public:
    explicit PdaRequestServer(QObject *parent = nullptr);
    ~PdaRequestServer() override;

    // Starts listening on `ip` (empty: 127.0.0.1 only) and `port`,
    // stopping a previous listening first. False with the reason in
    // `error` when the address is not one or listening fails; the server
    // then does not listen.
    bool listen(const QString &ip, quint16 port, QString *error);
    // Stops listening and drops the open connections; the queue stays.
    void close();
    bool isListening() const;
    QHostAddress address() const;
    quint16 port() const;

    // The oldest request not yet taken; false when there is none.
    bool takeNext(PdaRequest *request);
    int queued() const { return int(m_queue.size()); }
    // Drops the requests not yet taken.
    void clearQueue() { m_queue.clear(); }
    // Connections open now, in all and from one peer.
    int openConnections() const { return m_slots.open(); }
    int openConnections(const QString &peer) const { return m_slots.open(peer); }

    int readTimeoutMs = 5000;   // a connection must send its line within this
    int maxPerPeer = 4;         // open at once from one address; more are refused
    int maxConnections = 256;   // open at once in all
    int maxQueued = 1024;       // waiting requests; more are dropped
    // The peer a connection is counted for: its address (an IPv4 address
    // mapped into IPv6 as the IPv4 address). Tests may set another rule.
    std::function<QString(const QTcpSocket &)> peerKey;

signals:
    void logLine(const QString &text);
    void requestQueued();

private:
    struct Connection {
        QString peer;
        PdaLineReader reader;
        quint64 serial = 0; // the order connections came in
    };
    void accept();
    void readFrom(QTcpSocket *socket);
    // Frees the connection's slot and closes it (abort: at once).
    void finish(QTcpSocket *socket, bool abort);
    bool takeSlot(const QString &peer);
    void handle(const PdaReadResult &result);
    void drop(QTcpSocket *socket, const QString &why);
    QString peerOf(const QTcpSocket &socket) const;

    QTcpServer *m_server;
    QHash<QTcpSocket *, Connection> m_connections;
    PdaPeerSlots m_slots{4, 256};
    quint64 m_serial = 0;
    std::deque<PdaRequest> m_queue;
};
