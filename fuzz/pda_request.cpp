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
// Input: a list of steps, each a byte of kind followed by its arguments:
//   0 open a connection (slot byte, peer byte)
//   1 send a piece (slot byte, length byte, then that many bytes)
//   2 close a connection (slot byte)
#include "FuzzSupport.h"

#include "masterdata/labels/PdaRequests.h"

#include <QHash>
#include <QString>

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
    return 0;
}
