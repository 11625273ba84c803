// The handheld print service's reading of requests: several connections of
// a few peers, interleaved, each sending its bytes in pieces of any size
// and going away at any moment, read by PdaLineReader and counted by
// PdaPeerSlots as the server does. Properties: each connection's result is
// the one its whole bytes give (the line up to the first CR LF checked by
// CheckPdaRequest, an empty line ignored, more than a line's worth
// refused); a reader never keeps more than a line; a connection's slot is
// free the moment it is read or closed; no peer holds more than its cap
// and the counts never drift.
//
// The first steps are then played again against the service itself
// (PdaRequestServer on the loop-back address, its peers told by the steps):
// real connections opened, fed and closed, the server's own slots, per-peer
// caps and queue at work. Properties: no peer ever holds more than its cap
// nor the server more than its total; the queue never outgrows its bound
// and holds only requests some connection sent; once every connection is
// closed, every slot is free again.
//
// Input: a list of steps, each a byte of kind followed by its arguments:
//   0 open a connection (slot byte, peer byte)
//   1 send a piece (slot byte, length byte, then that many bytes)
//   2 close a connection (slot byte)
#include "FuzzSupport.h"

#include "masterdata/labels/PdaRequests.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QString>
#include <QTcpSocket>
#include <QThread>

#include <memory>

FUZZ_QT_INIT(Core)

namespace
{
constexpr int Slots = 6;
constexpr int PerPeer = 2;
constexpr int Total = 5;

struct Connection {
    bool open = false;
    QString peer;
    QByteArray sent; // everything sent, for the expected result
    PdaLineReader reader;
};

// What the whole bytes of a connection come to.
PdaReadResult expected(const QByteArray &sent)
{
    const QByteArray window = sent.left(PdaMaxLineBytes + 2);
    const qsizetype end = window.indexOf("\r\n");
    if (end < 0) {
        if (window.size() > PdaMaxLineBytes + 1)
            return {PdaReadResult::Refused, {}, QStringLiteral("the request is longer than %1 bytes").arg(PdaMaxLineBytes)};
        return {};
    }
    const QByteArray line = window.left(end);
    if (line.isEmpty())
        return {PdaReadResult::Empty, {}, {}};
    PdaRequest request;
    const QString error = CheckPdaRequest(line, &request);
    return error.isEmpty() ? PdaReadResult{PdaReadResult::Request, request, {}}
                           : PdaReadResult{PdaReadResult::Refused, {}, error};
}
// The port of each client's end, to the peer the steps name it as.
QHash<quint16, QString> g_peerOfPort;

PdaRequestServer &server()
{
    static PdaRequestServer *s = [] {
        auto *server = new PdaRequestServer;
        server->readTimeoutMs = 300;
        server->maxPerPeer = PerPeer;
        server->maxConnections = Total;
        server->maxQueued = 8;
        server->peerKey = [](const QTcpSocket &socket) {
            return g_peerOfPort.value(socket.peerPort(), QStringLiteral("unknown"));
        };
        QString error;
        if (!server->listen(QString(), 0, &error))
            fuzz::fail("the service cannot listen", error);
        return server;
    }();
    return *s;
}

void turn(int ms = 0)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

void checkCaps(const PdaRequestServer &s)
{
    FUZZ_CHECK(s.openConnections() <= Total, QString::number(s.openConnections()));
    for (int p = 0; p < 3; ++p) {
        const QString peer = QStringLiteral("10.0.0.%1").arg(p);
        FUZZ_CHECK(s.openConnections(peer) <= PerPeer, peer);
    }
    FUZZ_CHECK(s.queued() <= s.maxQueued, QString::number(s.queued()));
}

// Plays the first steps of the input against the service.
void driveServer(const uint8_t *data, size_t size)
{
    PdaRequestServer &s = server();
    fuzz::Input in(data, size);
    std::unique_ptr<QTcpSocket> clients[Slots];
    QByteArray sent[Slots];
    QSet<QByteArray> lines; // the first line each connection sent
    const auto close = [&](int slot) {
        if (!clients[slot])
            return;
        const QByteArray all = sent[slot];
        const qsizetype end = all.indexOf("\r\n");
        if (end >= 0)
            lines.insert(all.left(end));
        clients[slot]->abort();
        clients[slot].reset();
        sent[slot].clear();
    };
    for (int step = 0; step < 48 && !in.empty(); ++step) {
        const quint8 kind = in.byte() % 3;
        const int slot = in.byte() % Slots;
        if (kind == 0) {
            const QString peer = QStringLiteral("10.0.0.%1").arg(in.byte() % 3);
            if (clients[slot])
                continue;
            auto client = std::make_unique<QTcpSocket>();
            client->connectToHost(QHostAddress::LocalHost, s.port());
            if (!client->waitForConnected(2000))
                fuzz::fail("cannot connect to the service", client->errorString());
            g_peerOfPort.insert(client->localPort(), peer);
            clients[slot] = std::move(client);
        } else if (kind == 1) {
            const int length = in.byte();
            QByteArray piece;
            for (int i = 0; i < length && !in.empty(); ++i)
                piece += char(in.byte());
            if (!clients[slot] || clients[slot]->state() != QAbstractSocket::ConnectedState)
                continue;
            sent[slot] += piece;
            clients[slot]->write(piece);
            clients[slot]->waitForBytesWritten(100);
        } else {
            close(slot);
        }
        turn();
        turn();
        checkCaps(s);
    }
    for (int slot = 0; slot < Slots; ++slot)
        close(slot);
    // Every connection is gone: the server sees it and frees every slot.
    QElapsedTimer clock;
    clock.start();
    while (s.openConnections() > 0 && clock.elapsed() < 3000) {
        turn(10);
        QThread::msleep(1);
    }
    FUZZ_CHECK(s.openConnections() == 0, QStringLiteral("%1 slots stay taken").arg(s.openConnections()));
    PdaRequest request;
    while (s.takeNext(&request)) {
        bool sentByOne = false;
        for (const QByteArray &line : std::as_const(lines)) {
            PdaRequest parsed;
            sentByOne = sentByOne || (CheckPdaRequest(line, &parsed).isEmpty() && parsed == request);
        }
        FUZZ_CHECK(sentByOne,
                   QStringLiteral("a request nobody sent: %1%2").arg(request.kind).arg(request.number));
    }
    g_peerOfPort.clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    Connection connections[Slots];
    PdaPeerSlots peerSlots(PerPeer, Total);
    QHash<QString, int> open; // the model's count per peer
    int openTotal = 0;
    const auto release = [&](Connection &c) {
        peerSlots.release(c.peer);
        if (--open[c.peer] == 0)
            open.remove(c.peer);
        --openTotal;
        c = Connection();
    };
    for (int step = 0; step < 4000 && !in.empty(); ++step) {
        const quint8 kind = in.byte() % 3;
        Connection &c = connections[in.byte() % Slots];
        if (kind == 0) {
            if (c.open)
                continue;
            const QString peer = QStringLiteral("10.0.0.%1").arg(in.byte() % 3);
            const bool room = open.value(peer) < PerPeer && openTotal < Total;
            FUZZ_CHECK(peerSlots.take(peer) == room, peer);
            if (!room)
                continue;
            c.open = true;
            c.peer = peer;
            ++open[peer];
            ++openTotal;
        } else if (kind == 1) {
            const int length = in.byte();
            QByteArray piece;
            for (int i = 0; i < length && !in.empty(); ++i)
                piece += char(in.byte());
            if (!c.open)
                continue;
            c.sent += piece.left(4096);
            const PdaReadResult got = c.reader.feed(piece);
            FUZZ_CHECK(c.reader.buffered() <= PdaMaxLineBytes + 2, QString::number(c.reader.buffered()));
            const PdaReadResult want = expected(c.sent);
            FUZZ_CHECK(got.kind == want.kind, QStringLiteral("%1 for %2").arg(got.kind).arg(QString::fromLatin1(c.sent.toHex())));
            FUZZ_CHECK(got.request == want.request && got.error == want.error, QString::fromLatin1(c.sent.toHex()));
            // A finished connection is closed and its slot is free at once.
            if (got.kind != PdaReadResult::More)
                release(c);
        } else if (c.open) {
            release(c);
        }
        FUZZ_CHECK(peerSlots.open() == openTotal, QString::number(peerSlots.open()));
        for (auto it = open.cbegin(); it != open.cend(); ++it) {
            FUZZ_CHECK(peerSlots.open(it.key()) == it.value(), it.key());
            FUZZ_CHECK(it.value() <= PerPeer, it.key());
        }
    }
    driveServer(data, size);
    return 0;
}
