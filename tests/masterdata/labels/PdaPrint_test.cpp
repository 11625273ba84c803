// The handheld print service on the demo account set and a real loopback
// socket: requests checked strictly, valid ones printed once each in arrival
// order to a PDF, bad ones leaving only a log line; the settings and the
// address it listens on.
#include "../MasterDataFixture.h"
#include "common/IniFile.h"
#include "core/reporting/ReportEngineService.h"
#include "masterdata/labels/PdaPrint.h"
#include "platform/db/DataSet.h"
#include "platform/report/ReportDataSource.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The folder the build wrote "PDAPrint/*.frf" into.
QString backOfficeFolder()
{
    // The environment variable wins when it is set. Otherwise the folder is taken relative to the
    // test executable, three levels above the directory it runs from, so moving the executable
    // within the build tree breaks the fallback.
    const QString build = qEnvironmentVariable("VELTO_BUILD_DIR");
    if (!build.isEmpty())
        return build + "/backoffice";
    return QDir(QCoreApplication::applicationDirPath() + "/../../../backoffice").absolutePath();
}

// Stands in for the real window and replaces just the step that would open the report designer. It
// notes what the designer would have been given, so "Modify" can be tested without a dialog
// waiting for an operator.
class PdaWindow : public TfrmPDAPrint2
{
public:
    QStringList designed; // template files the designer opened
    // Stays -1 until the designer is run, which tells "never opened" apart from "opened on no
    // rows".
    int designRows = -1;

protected:
    void RunDesigner(const QString &file, const ReportData &) override
    {
        // Just the file name is kept, so expectations do not depend on where backOfficeFolder()
        // points.
        designed << QFileInfo(file).fileName();
        designRows = dtsMain->recordCount();
    }
};

// Sends one request line (or, with an empty line, nothing) and waits until
// the server has closed the connection.
bool send(quint16 port, const QByteArray &bytes)
{
    // The socket is created, used and destroyed in the calling thread and works with blocking
    // waits, so a client thread needs no event loop. Each wait is capped at five seconds, so a
    // silent server makes the call return false instead of hanging the test.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return false;
    // With no bytes the connection stays open and silent, and it is then up to the server's read
    // timeout to close it.
    if (!bytes.isEmpty()) {
        socket.write(bytes);
        socket.waitForBytesWritten(5000);
    }
    // The server may have closed the connection during the write already. waitForDisconnected()
    // reports failure on a socket that is not connected, so it is called just when needed and the
    // result is taken from the state, not from its return value.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(5000);
    return socket.state() == QAbstractSocket::UnconnectedState;
}

} // namespace

// Checks the line by itself, without its line ending and without a socket.
TEST(PdaRequests, CheckedStrictly)
{
    struct Case {
        QByteArray line;
        QString error; // empty: a request
    };
    const QString kind = "the kind of bill is not 1, 2 or 3";
    const QString number = "the bill number is not 1 to 40 letters, digits or \"-\"";
    // The cases sit on both sides of the limits: 40 characters after the kind pass and 41 do not.
    // "XJ1" fails on its kind because the first byte is always read as the kind, while "1" has a
    // kind and an empty number. The 65 digits also break the number rule, so that case fixes the
    // order of the checks: length is reported first.
    const Case cases[] = {
        {"1XJ111120260108001", {}},
        {"3PD-1", {}},
        {"2" + QByteArray(40, 'a'), {}},
        {"2" + QByteArray(41, 'a'), number},
        {"4XJ1", kind},
        {"0XJ1", kind},
        {"XJ1", kind},
        {"1", number},
        {"1XJ 1", number},
        {"1XJ'1", number},
        {"1XJ_1", number},
        {"1XJ\xB9\xFB", number},
        {QByteArray(65, '1'), "the request is longer than 64 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        PdaRequest request;
        EXPECT_EQ(CheckPdaRequest(c.line, &request), c.error);
        // The request is compared just for accepted lines; a refused line promises nothing about
        // its contents. For "3PD-1" the kind is '3' - '0' = 3 and the number is "PD-1".
        if (c.error.isEmpty()) {
            EXPECT_EQ(request.kind, c.line[0] - '0');
            EXPECT_EQ(request.number, QString::fromLatin1(c.line.mid(1)));
        }
    }
}

// A connection's bytes in any pieces give the line's result; more bytes
// after it change nothing; the reader never keeps more than a line.
TEST(PdaRequests, LinesArriveInPieces)
{
    // Each case is one connection. The pieces split the line anywhere, even between "\r" and "\n".
    // In the second case a whole further line follows the first and must not replace its result.
    // 64 digits are within the line limit and fail on the number, whereas 40 + 25 = 65 fail on the
    // length.
    struct Case {
        QList<QByteArray> pieces;
        PdaReadResult::Kind kind;
        QString detail; // the number, or the reason
    } cases[] = {
        {{"1XJ1", "23\r", "\n"}, PdaReadResult::Request, "XJ123"},
        {{"2", "D", "B", "1", "\r\n", "3PD9\r\n"}, PdaReadResult::Request, "DB1"},
        {{"\r\n"}, PdaReadResult::Empty, ""},
        {{"1XJ1"}, PdaReadResult::More, ""},
        {{"9XJ1\r\n"}, PdaReadResult::Refused, "the kind of bill is not 1, 2 or 3"},
        {{QByteArray(64, '1'), "\r", "\n"}, PdaReadResult::Refused,
         "the bill number is not 1 to 40 letters, digits or \"-\""},
        {{QByteArray(40, '1'), QByteArray(25, '1'), "\r\n"}, PdaReadResult::Refused,
         "the request is longer than 64 bytes"},
        {{QByteArray(1 << 20, 'x')}, PdaReadResult::Refused, "the request is longer than 64 bytes"},
    };
    for (const Case &c : cases) {
        // The trace is cut to 80 characters because the last case is a piece of 1 << 20 bytes, a
        // full megabyte.
        SCOPED_TRACE(c.pieces.join("|").left(80).toStdString());
        PdaLineReader reader;
        PdaReadResult result;
        for (const QByteArray &piece : c.pieces) {
            // Each feed overwrites the result, so what is compared below is the answer to the last
            // piece. A reader that has finished its line must therefore go on giving the same
            // answer.
            result = reader.feed(piece);
            // The two extra bytes are room for the "\r\n" that ends a line of the greatest length.
            // This is checked after every piece, so the megabyte piece may not be kept either.
            EXPECT_LE(reader.buffered(), PdaMaxLineBytes + 2);
        }
        EXPECT_EQ(result.kind, c.kind);
        // The error is empty for Empty and More, which is why their expected detail is "".
        EXPECT_EQ(result.kind == PdaReadResult::Request ? result.request.number : result.error, c.detail);
    }
}

// Slots are counted per peer: one peer at its cap leaves the others theirs,
// and a slot given back can be taken again.
TEST(PdaRequests, PeerSlotsAreCountedPerPeer)
{
    // At most two slots for one peer and five in total. a and b take two each and c one, 2 + 2 + 1
    // = 5, so d is refused by the total although it holds none itself.
    PdaPeerSlots peerSlots(2, 5);
    EXPECT_TRUE(peerSlots.take("a"));
    EXPECT_TRUE(peerSlots.take("a"));
    EXPECT_FALSE(peerSlots.take("a"));
    EXPECT_TRUE(peerSlots.take("b"));
    EXPECT_TRUE(peerSlots.take("b"));
    EXPECT_TRUE(peerSlots.take("c"));
    EXPECT_FALSE(peerSlots.take("d")); // five in all
    // A refused take must leave no count behind, or the peer would slowly use up slots it never
    // had.
    EXPECT_EQ(peerSlots.open("d"), 0);
    peerSlots.release("a");
    EXPECT_EQ(peerSlots.open("a"), 1);
    EXPECT_TRUE(peerSlots.take("d"));
    // Releasing for a peer that holds nothing must not lower the total: it went to 4 with a's
    // release, back to 5 with d's take, and stays there.
    peerSlots.release("nobody");
    EXPECT_EQ(peerSlots.open(), 5);
}

// Fixture for the whole window: SetUp() adds the bills to print, and a test then calls open() to
// write the settings and create the window. Port "0" lets the system pick a free port, so tests
// ask the server for the real one afterwards.
class PdaPrint : public MasterDataPg
{
protected:
    void SetUp() override
    {
        MasterDataPg::SetUp();
        RegisterReportFunctions(); // as the program does at start-up: the sales template writes the amount in words
        // The settings file lies in the temporary folder, so a test reads and saves its own
        // settings and not those of the machine.
        LoginContext.ConfigFileName = dir.filePath("ConfigServer.ini");
        LoginContext.UserName = "Administrator";
        LoginContext.UserNo = sqlScalar(db(), "select UserNo from JBUser where UserName = 'Administrator'").toString();
        // A stocktaking bill and a transfer to print.
        sqlExec(db(), "insert into CKCheck (OrderNo, OrderDate, Operator, StoreNo) values"
                      " ('PD111120260110001', timestamp '2026-01-10 09:00', 'Administrator', '1111000001')");
        // The difference fits the two counts: 10 found less 12 on the books gives -2.
        sqlExec(db(), "insert into CKCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity, Unit, AccountQuantity,"
                      " RealQuantity) values ('PD111120260110001', 1, '1111000003', -2, 'bag', 12, 10)");
        sqlExec(db(), "insert into CKMove (OrderNo, OrderDate, Operator, OutStoreNo, InStoreNo) values"
                      " ('DB111120260110001', timestamp '2026-01-10 10:00', 'Administrator', '1111000001', '1111000002')");
        sqlExec(db(), "insert into CKMoveDetail (OrderNo, SerialNo, GoodsNo, Quantity, Unit) values"
                      " ('DB111120260110001', 1, '1111000001', 6, 'bottle')");
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down. If a test opened no window, w is
        // null and the delete does nothing.
        delete w;
        MasterDataPg::TearDown();
    }
    // Opens the window on the settings written first.
    void open(const QString &ip, const QString &port)
    {
        writeFile(LoginContext.ConfigFileName,
                  QString("[SysSet]\nIP=%1\nPort=%2\n").arg(ip, port).toUtf8());
        // The previous window is not freed here, so a test that opens more than once deletes w
        // first.
        w = new PdaWindow;
        w->TemplateFolder = backOfficeFolder();
        w->PrintOptions.outputFile = dir.filePath("bill.pdf");
        w->show();
        pump();
        w->PrintOptions.outputFile = dir.filePath("bill.pdf"); // the settings' printer is replaced by the PDF
        w->PrintOptions.printerName.clear();
    }
    // Empty parts are skipped because splitting an empty memo would otherwise give one empty line,
    // and the counts of lines would be off by one.
    QStringList log() const { return w->Memo1->toPlainText().split('\n', Qt::SkipEmptyParts); }

    // Removed with the fixture object, which is after TearDown() has deleted the window that
    // writes into it.
    QTemporaryDir dir;
    PdaWindow *w = nullptr;
};

TEST_F(PdaPrint, ThreeClientsOfTwentyRequestsEach)
{
    open("", "0");
    ASSERT_TRUE(w->TcpServer1->isListening());
    EXPECT_EQ(w->TcpServer1->address(), QHostAddress(QHostAddress::LocalHost));
    // Short, so that the silent connections of the mix end quickly. The value also appears in the
    // expected log line as "0.3 seconds".
    w->TcpServer1->readTimeoutMs = 300;
    // The queue is taken below in one go, after every client is done.
    w->Timer1->stop();
    const quint16 port = w->TcpServer1->port();

    // Five kinds of request in turn: three valid, then the bad ones.
    const QList<QByteArray> mix = {"1XJ111120260108001\r\n", "3PD111120260110001\r\n", "2DB111120260110001\r\n",
                                   "9XJ1\r\n",               QByteArray(70, '1') + "\r\n", QByteArray(),
                                   "1NOSUCHBILL\r\n"};
    // Shared between the client threads and this one, hence atomic. The clients just count, and
    // the checks are made here once they have ended.
    std::atomic<int> done{0}, failed{0};
    std::vector<std::thread> clients;
    // The client number is captured by value because the loop variable changes while the threads
    // run. The rest is captured by reference and outlives them, since they are joined below.
    // Starting each client at another place in the mix makes different kinds of request arrive
    // together.
    for (int client = 0; client < 3; ++client)
        clients.emplace_back([&, client] {
            for (int i = 0; i < 20; ++i)
                if (!send(port, mix[(client + i) % mix.size()]))
                    ++failed;
            ++done;
        });
    QElapsedTimer deadline;
    deadline.start();
    // The server works in this thread's event loop, so events must be processed while the clients
    // block in their waits. Joining at once would leave them unanswered.
    while (done < 3 && deadline.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Joined before the assertion below, because an early return with a joinable std::thread still
    // in the vector would end the whole program.
    for (std::thread &t : clients)
        t.join();
    ASSERT_EQ(done, 3);
    EXPECT_EQ(failed, 0);
    pump();
    // Read before the tick, which empties the queue in one go.
    const int queued = w->TcpServer1->queued();
    w->TimerTick();
    EXPECT_EQ(w->TcpServer1->queued(), 0);

    // Count each request kind over the 60 sent.
    QMap<int, int> sent;
    for (int client = 0; client < 3; ++client)
        for (int i = 0; i < 20; ++i)
            ++sent[(client + i) % mix.size()];
    // The seven entries over 60 requests give 8, 8, 9, 9, 9, 9 and 8, so 8 + 8 + 9 + 8 = 33 are
    // queued. The unknown bill is among them: its line is well formed, and that it does not exist
    // shows up at printing.
    EXPECT_EQ(queued, sent[0] + sent[1] + sent[2] + sent[6]);
    const QStringList lines = log();
    EXPECT_EQ(lines.count("Printed:XJ111120260108001"), sent[0]);
    EXPECT_EQ(lines.count("Printed:PD111120260110001"), sent[1]);
    EXPECT_EQ(lines.count("Printed:DB111120260110001"), sent[2]);
    EXPECT_EQ(lines.count("There is no data to  pirnt!"), sent[6]);
    EXPECT_EQ(lines.count("Error: request refused: the kind of bill is not 1, 2 or 3"), sent[3]);
    EXPECT_EQ(lines.count("Error: request refused: the request is longer than 64 bytes"), sent[4]);
    EXPECT_EQ(lines.count("Error: request refused: no request within 0.3 seconds"), sent[5]);
    // One log line for each connection, whether it was printed, refused or timed out.
    EXPECT_EQ(lines.size(), 60) << lines.join('\n').toStdString();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// Sixteen idle connections of one peer, and the same peer reconnecting at
// once, never keep another peer's request from being queued within a
// second; the idle peer holds only its own few slots.
TEST_F(PdaPrint, IdlePeersShutNobodyElseOut)
{
    open("", "0");
    // With the timer stopped nothing leaves the queue, so queued() can be compared with the number
    // of requests sent so far.
    w->Timer1->stop();
    const quint16 port = w->TcpServer1->port();
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    // The sockets are kept in the vector because destroying one would close its connection.
    // connectToHost() returns at once, and the connections come about while events are processed.
    const auto connectIdle = [&](int n) {
        for (int i = 0; i < n; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QHostAddress::LocalHost, port);
        }
    };
    // A request from another address of this machine.
    const auto request = [&](const QByteArray &line) {
        // Binding to a second loopback address makes the server see another peer. The line is
        // written before the connection stands; Qt buffers it and sends it once connected. The
        // caller must hold the returned socket, or the connection ends with it.
        auto s = std::make_unique<QTcpSocket>();
        EXPECT_TRUE(s->bind(QHostAddress("127.0.0.2")));
        s->connectToHost(QHostAddress::LocalHost, port);
        s->write(line);
        return s;
    };
    const auto queuedWithinASecond = [&](int count) {
        QElapsedTimer clock;
        clock.start();
        while (w->TcpServer1->queued() < count && clock.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Compared for equality, so a request queued twice fails as well as one that is late.
        return w->TcpServer1->queued() == count;
    };
    connectIdle(16);
    QElapsedTimer settle;
    settle.start();
    // Waits until the idle peer has filled its share, so the requests below really meet a peer at
    // its cap.
    while (w->TcpServer1->openConnections("127.0.0.1") < w->TcpServer1->maxPerPeer && settle.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(w->TcpServer1->openConnections("127.0.0.1"), w->TcpServer1->maxPerPeer);

    auto first = request("1XJ111120260108001\r\n");
    EXPECT_TRUE(queuedWithinASecond(1));
    // The idle peer keeps reconnecting while ten requests come.
    std::vector<std::unique_ptr<QTcpSocket>> requests;
    for (int i = 0; i < 10; ++i) {
        connectIdle(3);
        requests.push_back(request("3PD111120260110001\r\n"));
        // The first request is still queued, so round i expects 2 + i: 2 in the first round and 11
        // in the last.
        EXPECT_TRUE(queuedWithinASecond(2 + i)) << i;
    }
    // At most, not exactly, because slots may be given back and taken again at any moment while
    // the peer reconnects.
    EXPECT_LE(w->TcpServer1->openConnections("127.0.0.1"), w->TcpServer1->maxPerPeer);
    EXPECT_EQ(w->TcpServer1->openConnections("127.0.0.2"), 0); // each slot freed when its line was read
}

// Many quick requests of one handheld, each on a connection closed at once
// after its line, are all queued.
TEST_F(PdaPrint, ManyQuickRequestsAreAllQueued)
{
    open("", "0");
    w->Timer1->stop();
    const quint16 port = w->TcpServer1->port();
    std::atomic<bool> done{false};
    std::thread client([&] {
        for (int i = 0; i < 300; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            if (!s.waitForConnected(5000))
                break;
            // The numbers name no bills in the data, which does not matter: nothing is printed
            // here and a well-formed number is enough to be queued.
            s.write("2DB" + QByteArray::number(i) + "\r\n");
            s.waitForBytesWritten(5000);
            // The client closes without waiting for an answer, so the server has to read a line
            // whose sender may already be gone.
            s.close();
        }
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    // Waits for both conditions, as the client can finish while its last connections are still to
    // be accepted. If the client gives up early, the loop runs to its deadline and the count below
    // fails.
    while ((!done || w->TcpServer1->queued() < 300) && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();
    EXPECT_EQ(w->TcpServer1->queued(), 300) << log().join('\n').toStdString();
    PdaRequest r;
    // The queue hands out the oldest request first: the line "2DB0" gives the number "DB0".
    ASSERT_TRUE(w->TcpServer1->takeNext(&r));
    EXPECT_EQ(r.number, "DB0");
}

// The log keeps its newest lines only.
TEST_F(PdaPrint, TheLogKeepsABoundedNumberOfLines)
{
    open("", "0");
    // Three times the limit, so anything logged while opening has been pushed out too. The last
    // line is numbered from zero, hence 3 * PdaLogMaxLines - 1.
    for (int i = 0; i < PdaLogMaxLines * 3; ++i)
        w->AddLog(QStringLiteral("line %1").arg(i));
    const QStringList lines = log();
    EXPECT_EQ(lines.size(), PdaLogMaxLines);
    EXPECT_EQ(lines.last(), QStringLiteral("line %1").arg(PdaLogMaxLines * 3 - 1));
}

TEST_F(PdaPrint, PrintsInArrivalOrderOnTheTimer)
{
    open("127.0.0.1", "0");
    const quint16 port = w->TcpServer1->port();
    // The kinds come as 3, 1, 2, so a queue sorted by kind would be noticed. The bare "\r\n" is
    // closed like the others but is neither queued nor logged: four connections, three requests.
    for (const QByteArray &line : {QByteArray("3PD111120260110001\r\n"), QByteArray("\r\n"),
                                   QByteArray("1XJ111120260108001\r\n"), QByteArray("2DB111120260110001\r\n")}) {
        // One client at a time, each joined before the next starts, which makes the order of
        // arrival certain.
        std::atomic<bool> sent{false}, closed{false};
        std::thread client([&] {
            closed = send(port, line);
            sent = true;
        });
        QElapsedTimer t;
        t.start();
        while (!sent && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        client.join();
        EXPECT_TRUE(closed);
        pump();
    }
    EXPECT_EQ(w->TcpServer1->queued(), 3);
    // The window's own timer takes them.
    QElapsedTimer t;
    t.start();
    while (w->TcpServer1->queued() > 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(log(), (QStringList{"Printed:PD111120260110001", "Printed:XJ111120260108001", "Printed:DB111120260110001"}));
    // All three bills go to the same output file, so its text is expected to be that of the
    // transfer, printed last.
    const QString text = pdfText(w->PrintOptions.outputFile);
    EXPECT_TRUE(text.startsWith("Warehouse")) << text.toStdString();
    EXPECT_TRUE(text.contains("DB111120260110001")) << text.toStdString();
}

TEST_F(PdaPrint, StocktakingUsesItsTemplateAndSortsSizeLines)
{
    open("127.0.0.1", "0");
    // Replaces the stored query by three fixed rows, given out of order. The "%s" must stay, as it
    // is the place for the program's condition.
    sqlExec(db(), "update XTSqlData set DataSql = :sql where DataNo = 'SQLCKCheckeDetailCS'",
            {{"sql", "select a.* from (values ('PD111120260110001', 2, 'Red', 'M'),"
                     " ('PD111120260110001', 1, 'Blue', 'S'), ('PD111120260110001', 1, 'Blue', 'L'))"
                     " as a(OrderNo, SerialNo, ColorName, SizeName) where %s"}});
    // Calls the printing directly, without socket or queue.
    ASSERT_TRUE(w->PrintBill(PdaRequest{3, "PD111120260110001"}, false));
    QStringList rows;
    for (int r = 0; r < w->dtsDetailCS->recordCount(); ++r)
        rows << w->dtsDetailCS->valueAt(r, "SerialNo").toString() + w->dtsDetailCS->valueAt(r, "ColorName").toString() +
                    w->dtsDetailCS->valueAt(r, "SizeName").toString();
    // Sorted by serial number and, within it, by size as text, so "L" comes before "S".
    EXPECT_EQ(rows, (QStringList{"1BlueL", "1BlueS", "2RedM"}));
    const QString text = pdfText(w->PrintOptions.outputFile);
    EXPECT_TRUE(text.startsWith("Stock-taking")) << text.toStdString();
    EXPECT_TRUE(text.contains("PD111120260110001")) << text.toStdString();
    // Both spellings are accepted because the text taken from a PDF may lose the space between
    // words.
    EXPECT_TRUE(text.contains("Saltedcrackers") || text.contains("Salted crackers")) << text.toStdString();

    // "Modify" opens the designer on the lowest bill of the chosen kind; the
    // log stays as it was.
    const int logged = log().size();
    // Index 2 is the third kind, stocktaking, as the template name expected below shows.
    w->suiComboBox1->setCurrentIndex(2);
    w->ModifyClick();
    EXPECT_EQ(w->designed, QStringList{"CKCheck.frf"});
    EXPECT_EQ(w->designRows, 1);
    EXPECT_EQ(log().size(), logged);
}

TEST_F(PdaPrint, SettingsAndTheAddressListenedOn)
{
    struct Case {
        const char *what;
        QString ip, port;
        QStringList hints;
        bool listening;
    };
    // The foreign address is from a range reserved for documentation, so listening on it fails.
    // Loopback comes last on purpose: its window and its settings file are what the save cases
    // below start from.
    const Case cases[] = {
        {"no port", "127.0.0.1", "", {"Please set the server IP and Port！"}, false},
        {"a foreign address", "203.0.113.7", "0", {}, false},
        {"loopback", "", "0", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Null in the first round; later it frees the window of the case before, which open()
        // would not do.
        delete w;
        messages.clear();
        open(c.ip, c.port);
        // The hint is the program's own text and is compared whole. For a failed listen just the
        // prefix is checked, since the rest may differ between systems. value(0) gives an empty
        // string when there is no message, so the check fails instead of reading past the end.
        if (!c.hints.isEmpty())
            EXPECT_EQ(messages.texts(), c.hints);
        else if (!c.listening)
            EXPECT_TRUE(messages.texts().value(0).startsWith("Error：")) << messages.texts().join('|').toStdString();
        EXPECT_EQ(w->TcpServer1->isListening(), c.listening);
    }

    // Save: the edits are checked, a failed listen keeps the file.
    const QByteArray before = readFile(LoginContext.ConfigFileName);
    struct Save {
        QString ip, port, hint;
    };
    // The hints are compared as beginnings, which matters for the failed listen, where just
    // "Error：" is fixed. 70000 lies above 65535, the highest port number.
    const Save saves[] = {
        {"", "9100", "Please input IP"},
        {"127.0.0.1", "", "Please input Port"},
        {"203.0.113.7", "0", "Error："},
        {"127.0.0.1", "70000", "Error：\"70000\" is not a port number"},
        {"not an address", "0", "Error：\"not an address\" is not an IP address"},
    };
    for (const Save &s : saves) {
        SCOPED_TRACE(s.ip.toStdString() + ":" + s.port.toStdString());
        messages.clear();
        w->suiEdit1->setText(s.ip);
        w->suiEdit2->setText(s.port);
        w->SaveClick();
        // Exactly one message for each attempt, which also makes the index below valid.
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith(s.hint)) << messages.texts()[0].toStdString();
        EXPECT_EQ(readFile(LoginContext.ConfigFileName), before);
    }
    // The server was listening when the save cases began; after the refused attempts it no longer
    // is, so the next save has to start it again.
    EXPECT_FALSE(w->TcpServer1->isListening());
    messages.clear();
    w->suiEdit1->setText("127.0.0.1");
    w->suiEdit2->setText("0");
    w->SaveClick();
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(w->TcpServer1->isListening());
    // The file held an empty IP before, so this value can come just from the save that succeeded.
    EXPECT_EQ(ReadIniString(LoginContext.ConfigFileName, "SysSet", "IP"), "127.0.0.1");
}
