#include "masterdata/labels/PdaRequests.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

QString CheckPdaRequest(const QByteArray &line, PdaRequest *request)
{
    if (line.size() > PdaMaxLineBytes)
        return QStringLiteral("the request is longer than %1 bytes").arg(PdaMaxLineBytes);
    if (line.isEmpty() || line[0] < '1' || line[0] > '3')
        return QStringLiteral("the kind of bill is not 1, 2 or 3");
    const QByteArray number = line.mid(1);
    bool valid = !number.isEmpty() && number.size() <= PdaMaxNumberLength;
    for (char c : number)
        valid = valid && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-');
    if (!valid)
        return QStringLiteral("the bill number is not 1 to %1 letters, digits or \"-\"").arg(PdaMaxNumberLength);
    if (request)
        *request = PdaRequest{line[0] - '0', QString::fromLatin1(number)};
    return QString();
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
    const QList<QTcpSocket *> sockets = m_buffers.keys();
    m_buffers.clear();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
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

void PdaRequestServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        const QString peer = socket->peerAddress().toString();
        if (m_buffers.size() >= maxConnections) {
            emit logLine(QStringLiteral("Error: too many connections, %1 refused").arg(peer));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_buffers.insert(socket, QByteArray());
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, socket] {
            drop(socket, QStringLiteral("no request within %1 seconds").arg(readTimeoutMs / 1000.0));
        });
        timer->start(readTimeoutMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The peer went away before a whole line: nothing to print.
            if (m_buffers.remove(socket))
                socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void PdaRequestServer::readFrom(QTcpSocket *socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    // Never hold more than one line's worth per connection.
    it.value() += socket->read(PdaMaxLineBytes + 2 - it.value().size() + 1);
    const QByteArray &buffer = it.value();
    const qsizetype end = buffer.indexOf("\r\n");
    if (end < 0) {
        if (buffer.size() > PdaMaxLineBytes + 1)
            drop(socket, QStringLiteral("the request is longer than %1 bytes").arg(PdaMaxLineBytes));
        return;
    }
    const QByteArray line = buffer.left(end);
    m_buffers.erase(it);
    socket->disconnect(this);
    socket->disconnectFromHost();
    socket->deleteLater();
    if (line.isEmpty())
        return;
    PdaRequest request;
    const QString error = CheckPdaRequest(line, &request);
    if (!error.isEmpty()) {
        emit logLine(QStringLiteral("Error: request refused: %1").arg(error));
        return;
    }
    if (int(m_queue.size()) >= maxQueued) {
        emit logLine(QStringLiteral("Error: too many requests waiting, %1%2 dropped").arg(request.kind).arg(request.number));
        return;
    }
    m_queue.push_back(request);
    emit requestQueued();
}

void PdaRequestServer::drop(QTcpSocket *socket, const QString &why)
{
    if (!m_buffers.remove(socket))
        return;
    emit logLine(QStringLiteral("Error: request refused: %1").arg(why));
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
