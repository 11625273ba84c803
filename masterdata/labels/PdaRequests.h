#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>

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

// The listening side of the handheld print service, on the thread that
// creates it (the main thread). Each connection sends one line ended by CR
// LF; the server keeps a buffer per connection, takes the line, closes the
// connection without a reply and queues a valid request. A line that is
// malformed or too long, a connection that sends nothing whole within the
// read timeout, and connections or requests beyond the caps are closed
// with a line in the log (logLine) and queue nothing. An empty line is
// ignored.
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

    int readTimeoutMs = 5000;  // a connection must send its line within this
    int maxConnections = 16;   // open at once; more are closed at once
    int maxQueued = 256;       // waiting requests; more are dropped

signals:
    void logLine(const QString &text);
    void requestQueued();

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void drop(QTcpSocket *socket, const QString &why);

    QTcpServer *m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    std::deque<PdaRequest> m_queue;
};
