/*
 * Takes one request line per TCP connection and turns it into a queue of checked bill requests.
 * accept() counts a new socket against its peer, sets a deadline and lets readFrom() feed the
 * bytes to the connection's PdaLineReader, which has CheckPdaRequest judge the line. Counted
 * connections end through finish(), so that the slot and the m_connections entry go together.
 * waitForReadyRead(0) can run the socket handlers in the middle of a loop, so code after it must
 * look the socket up again.
 */
#include "masterdata/labels/PdaRequests.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

QString CheckPdaRequest(const QByteArray &line, PdaRequest *request)
{
    if (line.size() > PdaMaxLineBytes)
        return QStringLiteral("the request is longer than %1 bytes").arg(PdaMaxLineBytes);
    if (line.isEmpty() || line[0] < '1' || line[0] > '3')
        return QStringLiteral("the kind of bill is not 1, 2 or 3");
    const QByteArray number = line.mid(1);
    // "2CK-0017" gives kind 2 and number "CK-0017". A line of 64 bytes passes the length test
    // above but fails here, as its number would have 63 characters.
    bool valid = !number.isEmpty() && number.size() <= PdaMaxNumberLength;
    for (char c : number)
        valid = valid && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
    if (!valid)
        return QStringLiteral("the bill number is not 1 to %1 letters, digits or \"-\"").arg(PdaMaxNumberLength);
    // A caller that only wants the verdict, such as PrintBill, passes nullptr.
    if (request)
        *request = PdaRequest{line[0] - '0', QString::fromLatin1(number)};
    return QString();
}

PdaReadResult PdaLineReader::feed(QByteArrayView bytes)
{
    if (finished())
        return m_result;
    // One line's worth and its CR LF, never more.
    const qsizetype room = PdaMaxLineBytes + 2 - m_buffer.size();
    m_buffer.append(bytes.first(qMin(room, bytes.size())));
    const qsizetype end = m_buffer.indexOf("\r\n");
    if (end < 0) {
        // 65 bytes without a line end may still be a full line and its CR, so the reader waits. At
        // 66 no permitted line can come of it.
        if (m_buffer.size() > PdaMaxLineBytes + 1)
            m_result = {PdaReadResult::Refused, {},
                        QStringLiteral("the request is longer than %1 bytes").arg(PdaMaxLineBytes)};
        return m_result;
    }
    const QByteArray line = m_buffer.left(end);
    // Whatever followed the first line end is discarded; a connection gets one line.
    m_buffer.clear();
    if (line.isEmpty()) {
        m_result.kind = PdaReadResult::Empty;
        return m_result;
    }
    PdaRequest request;
    const QString error = CheckPdaRequest(line, &request);
    m_result = error.isEmpty() ? PdaReadResult{PdaReadResult::Request, request, {}}
                               : PdaReadResult{PdaReadResult::Refused, {}, error};
    return m_result;
}

bool PdaPeerSlots::take(const QString &peer)
{
    // operator[] creates an entry for an unknown peer. A refusal takes a zero entry out again, so
    // refused peers do not make the table grow.
    int &open = m_open[peer];
    if (open >= m_perPeer || m_count >= m_total) {
        if (open == 0)
            m_open.remove(peer);
        return false;
    }
    ++open;
    ++m_count;
    return true;
}

void PdaPeerSlots::release(const QString &peer)
{
    const auto it = m_open.find(peer);
    if (it == m_open.end())
        return;
    --m_count;
    if (--*it <= 0)
        m_open.erase(it);
}

PdaRequestServer::PdaRequestServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    m_server->setObjectName(QStringLiteral("TcpServer1"));
    connect(m_server, &QTcpServer::newConnection, this, &PdaRequestServer::accept);
}

PdaRequestServer::~PdaRequestServer()
{
    close();
}

bool PdaRequestServer::listen(const QString &ip, quint16 port, QString *error)
{
    close();
    const QString text = ip.trimmed().isEmpty() ? QStringLiteral("127.0.0.1") : ip.trimmed();
    QHostAddress address;
    // Only a numeric address is accepted; a host name such as "localhost" is not looked up.
    if (!address.setAddress(text)) {
        if (error)
            *error = QStringLiteral("\"%1\" is not an IP address").arg(text);
        return false;
    }
    if (!m_server->listen(address, port)) {
        if (error)
            *error = m_server->errorString();
        return false;
    }
    return true;
}

void PdaRequestServer::close()
{
    m_server->close();
    // A copy of the keys, because finish() removes entries from m_connections during the loop.
    const QList<QTcpSocket *> sockets = m_connections.keys();
    for (QTcpSocket *socket : sockets)
        finish(socket, true);
}

bool PdaRequestServer::isListening() const
{
    return m_server->isListening();
}

QHostAddress PdaRequestServer::address() const
{
    return m_server->serverAddress();
}

quint16 PdaRequestServer::port() const
{
    return m_server->serverPort();
}

bool PdaRequestServer::takeNext(PdaRequest *request)
{
    if (m_queue.empty())
        return false;
    *request = m_queue.front();
    m_queue.pop_front();
    return true;
}

QString PdaRequestServer::peerOf(const QTcpSocket &socket) const
{
    if (peerKey)
        return peerKey(socket);
    const QHostAddress address = socket.peerAddress();
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : address.toString();
}

bool PdaRequestServer::takeSlot(const QString &peer)
{
    if (m_slots.take(peer))
        return true;
    // Lines and closes of this peer that have arrived but not been read yet
    // free their slots first, read in the order the connections came.
    QList<std::pair<quint64, QTcpSocket *>> waiting;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it)
        if (it->peer == peer)
            waiting.append({it->serial, it.key()});
    // The hash has no useful order, so the serial numbers restore the order of arrival.
    std::sort(waiting.begin(), waiting.end());
    // Waiting on one socket can run readFrom() or finish() and remove connections, hence the
    // copied list and the check before each use.
    for (const auto &[serial, socket] : waiting)
        if (m_connections.contains(socket))
            socket->waitForReadyRead(0);
    return m_slots.take(peer);
}

void PdaRequestServer::handle(const PdaReadResult &result)
{
    if (result.kind == PdaReadResult::Refused) {
        emit logLine(QStringLiteral("Error: request refused: %1").arg(result.error));
        return;
    }
    if (result.kind != PdaReadResult::Request)
        return;
    if (int(m_queue.size()) >= maxQueued) {
        emit logLine(QStringLiteral("Error: too many requests waiting, %1%2 dropped")
                         .arg(result.request.kind)
                         .arg(result.request.number));
        return;
    }
    m_queue.push_back(result.request);
    emit requestQueued();
}

void PdaRequestServer::accept()
{
    // The limits are public fields, so they are passed on at each call for a change to take
    // effect.
    m_slots.setCaps(maxPerPeer, maxConnections);
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        const QString peer = peerOf(*socket);
        if (!takeSlot(peer)) {
            // Over the peer's cap: served only when its line is there already.
            socket->waitForReadyRead(0);
            // This socket holds no slot and is not in m_connections, so it gets a reader of its
            // own and is closed here instead of through finish().
            PdaLineReader reader;
            const PdaReadResult result = reader.feed(socket->read(PdaMaxLineBytes + 2));
            socket->abort();
            socket->deleteLater();
            if (result.kind == PdaReadResult::More)
                emit logLine(QStringLiteral("Error: too many connections from %1, one refused").arg(peer));
            else
                handle(result);
            continue;
        }
        m_connections.insert(socket, Connection{peer, {}, m_serial++});
        // A child of the socket, so it is deleted with it. It is not restarted when bytes arrive:
        // a peer sending one byte at a time still has to complete its line within readTimeoutMs of
        // being accepted.
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, socket] {
            drop(socket, QStringLiteral("no request within %1 seconds").arg(readTimeoutMs / 1000.0));
        });
        timer->start(readTimeoutMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The peer went away: what it sent whole still counts, and its
            // slot is free at once.
            readFrom(socket);
            finish(socket, false);
        });
        // A line that arrived with the connection is read now, in the
        // order the connections came.
        socket->waitForReadyRead(0);
        // The wait may already have read and finished the connection through its signals.
        if (m_connections.contains(socket) && socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void PdaRequestServer::readFrom(QTcpSocket *socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    const PdaReadResult result = it->reader.feed(socket->read(PdaMaxLineBytes + 3));
    if (result.kind == PdaReadResult::More)
        return;
    // The connection is finished before the result is handled, so its slot is already free when
    // log or queue listeners run. The result is a copy, because finish() erases the entry that
    // holds the reader.
    finish(socket, false);
    handle(result);
}

void PdaRequestServer::finish(QTcpSocket *socket, bool abort)
{
    // A second call for the same socket finds no entry and does nothing, so a slot is released
    // once.
    const auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    m_slots.release(it->peer);
    m_connections.erase(it);
    // The handlers are disconnected before closing, so that the disconnected signal does not come
    // back here. deleteLater() is used because this may run inside one of the socket's own
    // signals.
    socket->disconnect(this);
    if (abort)
        socket->abort();
    else
        socket->disconnectFromHost();
    socket->deleteLater();
}

void PdaRequestServer::drop(QTcpSocket *socket, const QString &why)
{
    // A timeout that fires after the connection was finished is ignored and leaves no log line.
    if (!m_connections.contains(socket))
        return;
    emit logLine(QStringLiteral("Error: request refused: %1").arg(why));
    finish(socket, true);
}
