// Scan-to-line on the till's sale screen (offscreen): a bar code typed into
// the goods box and Enter, until the line shows on the grid and the totals
// are updated, with a member card on the bill. Off-net (the local store) and
// linked-net (the server), 2,000 and 200,000 goods, 50,000 cards, in one run.
// Goals: p95 below 20 ms in each mode, p95(200,000) / p95(2,000) at most
// 1.5. Price-labelled codes ("39…" of weighed goods) are reported apart,
// with the same goals. The first scan of a freshly opened screen (the first
// of the day) is timed apart in each mode, with the pole display on a
// pseudo-terminal; goal: no slower than the p95 of the scans after it.
// Needs the development server (PGHOST, PGPORT, PGUSER, PGPASSWORD); each
// size gets a throwaway database cloned from the account template.
#include <QStringList> // PgTest.h needs it

#include "BenchSupport.h"
#include "PgTest.h"
#include "common/IniFile.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "pos/core/PosContext.h"
#include "pos/core/PosStore.h"
#include "pos/core/Stores.h"
#include "pos/sale/SaleScreen.h"
#include "pos/sale/SaleSession.h"
#include "pos/sale/SelectCards.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace
{

constexpr int Cards = 50000;
constexpr int WeighedGoods = 50;
constexpr int Scans = 1000;     // timed bar-code scans per mode and size
constexpr int LabelScans = 300; // timed label scans per mode and size
constexpr int LinesPerBill = 20;
const char *const CardCode = "V0000042";

struct Result {
    double p50 = 0, p95 = 0, labelP95 = 0, first = 0;
};

// A pole display on a pseudo-terminal whose bytes are read away, so that
// every total reaches a port as on the till.
class PseudoDisplay
{
public:
    PseudoDisplay()
    {
        m_fd = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_fd < 0 || ::grantpt(m_fd) != 0 || ::unlockpt(m_fd) != 0)
            return;
        m_reader = std::thread([this] {
            char buffer[512];
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0)
                    (void)::read(m_fd, buffer, sizeof buffer);
            }
        });
    }
    ~PseudoDisplay()
    {
        m_stop = true;
        if (m_reader.joinable())
            m_reader.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    QString path() const { return m_fd >= 0 ? QString::fromLocal8Bit(::ptsname(m_fd)) : QString(); }

private:
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
};
// Results by (linked-net, goods).
std::map<std::pair<bool, int>, Result> g_results;

// The bar code of goods `n` (1-based) and the label code of weighed goods `w`.
QString barCode(int n)
{
    return QStringLiteral("21%1").arg(n, 11, 10, QLatin1Char('0'));
}
QString labelCode(int w, int cents)
{
    return QStringLiteral("39%1%2%3")
               .arg(90000 + w, 5, 10, QLatin1Char('0'))
               .arg(cents / 100, 3, 10, QLatin1Char('0'))
               .arg(cents % 100, 2, 10, QLatin1Char('0')) +
           QLatin1Char('0');
}

// The same goods, weighed goods, cards and cashier in the account set and in
// the local store.
void fillServer(const QSqlDatabase &db, int goods)
{
    sqlExec(db, QStringLiteral(
                    "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, SRefPrice, CostPrice,"
                    " MemberPrice, StopFlag)"
                    " select 'G' || lpad(g::text, 7, '0'), lpad(g::text, 6, '0'), 'Goods ' || g,"
                    " '21' || lpad(g::text, 11, '0'), 5 + g % 50, 1, 4 + g % 50, 0"
                    " from generate_series(1, %1) g")
                    .arg(goods));
    sqlExec(db, QStringLiteral(
                    "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, SRefPrice, CostPrice, StopFlag)"
                    " select 'W' || lpad(g::text, 7, '0'), (90000 + g)::text, 'Weighed ' || g, 12.5, 1, 0"
                    " from generate_series(1, %1) g")
                    .arg(WeighedGoods));
    sqlExec(db, QStringLiteral(
                    "insert into QTCards (CardNo, CardsCode, CardType, SalesType, Discount, Amount)"
                    " select 'C' || lpad(g::text, 7, '0'), 'V' || lpad(g::text, 7, '0'), 'Common card',"
                    " 'Consume at member price', 100, 0 from generate_series(1, %1) g")
                    .arg(Cards));
    sqlExec(db, QStringLiteral("analyze JBGoods"));
    sqlExec(db, QStringLiteral("analyze QTCards"));
}

void fillLocal(const till::PosStore &local, int goods)
{
    const QString series =
        QStringLiteral("with recursive s(g) as (select 1 union all select g + 1 from s where g < %1) ");
    till::PosStore::Transaction transaction(local);
    local.command(
        series.arg(goods) +
        QStringLiteral("insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, SRefPrice, CostPrice,"
                       " MemberPrice, StopFlag)"
                       " select 'G' || printf('%07d', g), printf('%06d', g), 'Goods ' || g,"
                       " '21' || printf('%011d', g), 5 + g % 50, 1, 4 + g % 50, 0 from s"));
    local.command(
        series.arg(WeighedGoods) +
        QStringLiteral("insert into JBGoods (GoodsNo, GoodsCode, GoodsName, SRefPrice, CostPrice, StopFlag)"
                       " select 'W' || printf('%07d', g), 90000 + g, 'Weighed ' || g, 12.5, 1, 0 from s"));
    local.command(
        series.arg(Cards) +
        QStringLiteral("insert into QTCards (CardNo, CardsCode, CardType, SalesType, Discount, Amount)"
                       " select 'C' || printf('%07d', g), 'V' || printf('%07d', g), 'Common card',"
                       " 'Consume at member price', 100, 0 from s"));
    transaction.commit();
    local.command(QStringLiteral("analyze"));
}

void fillBoth(const till::PosStore &store)
{
    for (const char *sql :
         {"insert into JBStore (StoreNo, StoreCode, StoreName) values ('S07', '07', 'Market store')",
          "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('S07', '07', 'Market', 'S07')",
          "insert into QTCashier (CashierNo, CashierCode, CashierName, ShopNo) values ('K1', '01', 'Ann', "
          "'S07')",
          "insert into QTCashierRight (CashierNo, RightID) values ('K1', 3)",
          "insert into QTCashierRight (CashierNo, RightID) values ('K1', 10)"})
        store.command(QString::fromLatin1(sql));
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// A new bill with the member card on it (not timed).
void newBill(till::TfrmQTSale &screen)
{
    screen.dtsDetail.deleteAll();
    screen.SetdtsMainValue();
    screen.ClearLblEdtValue();
    screen.RunAction(QStringLiteral("btVip"));
}

// One scan: the code typed and Enter, then the grid and labels painted.
double scanOnce(till::TfrmQTSale &screen, const QString &code)
{
    using Clock = std::chrono::steady_clock;
    const double before = till::SaleSession.TotalQty;
    const auto t0 = Clock::now();
    screen.suiEdtGoods->setText(code);
    screen.EnterGoodsText();
    QApplication::processEvents();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (till::SaleSession.TotalQty <= before)
        throw DbError(QStringLiteral("the scan of %1 added nothing to the bill").arg(code));
    return ms;
}

Result runMode(till::TfrmQTSale &screen, bool online, int goods)
{
    till::PosContext.Online = online;
    newBill(screen);
    if (till::SaleSession.CardCode != QLatin1String(CardCode))
        throw DbError(QStringLiteral("the member card was not put on the bill"));
    QRandomGenerator random(goods + (online ? 1 : 0));
    std::vector<double> times, labels;
    // The screen's first scan, before anything else was looked up on it.
    screen.dtsDetail.deleteAll();
    const double first = scanOnce(screen, barCode(random.bounded(1, goods + 1)));
    newBill(screen);
    for (int i = 0; i < 20 + Scans; ++i) { // the first 20 warm up
        if (screen.dtsDetail.recordCount() >= LinesPerBill)
            newBill(screen);
        const double ms = scanOnce(screen, barCode(random.bounded(1, goods + 1)));
        if (i >= 20)
            times.push_back(ms);
    }
    for (int i = 0; i < LabelScans; ++i) {
        if (screen.dtsDetail.recordCount() >= LinesPerBill)
            newBill(screen);
        labels.push_back(
            scanOnce(screen, labelCode(random.bounded(1, WeighedGoods + 1), random.bounded(100, 99999))));
    }
    return {percentile(times, 0.5), percentile(times, 0.95), percentile(labels, 0.95), first};
}

void BM_ScanToLine(benchmark::State &state)
{
    const int goods = int(state.range(0));
    PgTestServer &pg = PgTestServer::instance();
    const QString database = pg.createDatabase(pg.accountTemplate(), QStringLiteral("bench_scan"));
    QTemporaryDir dir;
    const QString storeFile = dir.filePath(QStringLiteral("Velto.mdb"));
    QFile::copy(QStringLiteral(VELTO_STORE_TEMPLATE), storeFile);
    till::ResetPosContext();
    // A settings file with a pole display (sent every total).
    QDir(dir.path()).mkpath(QStringLiteral("SysFile"));
    till::PosContext.IniFileName = till::PosSettingsFile(dir.path());
    PseudoDisplay display;
    const auto hardware = [](const char *key, const QString &value) {
        WriteIniString(till::PosContext.IniFileName, QStringLiteral("HardWareSet"), QString::fromLatin1(key), value);
    };
    WriteIniString(till::PosContext.IniFileName, QStringLiteral("DevicePaths"), QStringLiteral("Com1"),
                   display.path());
    hardware("HaveScreen", QStringLiteral("Y"));
    hardware("ScreenType", QStringLiteral("IC-851B"));
    hardware("ScreenPort", QStringLiteral("Com1"));
    till::PosContext.CashierNo = QStringLiteral("K1");
    till::PosContext.ShopCode = QStringLiteral("07");
    till::PosContext.ShopNo = QStringLiteral("S07");
    till::PosContext.StoreNo = QStringLiteral("S07");
    till::PosContext.OnOverOrderNo = QStringLiteral("BC01");
    till::PosContext.AmountPoint = 2;
    till::PosContext.PerJFAmount = 1;
    try {
        const QSqlDatabase db = pg.connect(QString::fromLatin1(till::ServerStore::ConnectionName), database);
        fillServer(db, goods);
        till::Stores &stores = till::Stores::instance();
        stores.local().open(storeFile);
        fillLocal(stores.local(), goods);
        fillBoth(stores.server());
        fillBoth(stores.local());
        stores.local().command(QStringLiteral(
            "insert into QTOnOverOrder (OrderNo, OnBoxAmount, OverFlag) values ('BC01', 100, 0)"));

        for (auto _ : state) {
            // A screen opened for each mode, as the cashier opens it.
            for (bool online : {false, true}) {
                till::PosContext.Online = online;
                till::TfrmQTSale screen;
                screen.SelectCard = [] {
                    till::TfrmSelectCards cards;
                    cards.edtCardCode->setText(QString::fromLatin1(CardCode));
                    return cards.ReadCard();
                };
                screen.show();
                // The window system maps the full-screen window and the
                // screen paints before the cashier's first scan arrives.
                const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
                while (std::chrono::steady_clock::now() < settled)
                    QApplication::processEvents(QEventLoop::AllEvents, 50);
                const Result r = runMode(screen, online, goods);
                g_results[{online, goods}] = r;
                const char *mode = online ? "linked" : "offnet";
                state.counters[std::string(mode) + "_p95_ms"] = r.p95;
                state.counters[std::string(mode) + "_p50_ms"] = r.p50;
                state.counters[std::string(mode) + "_label_p95_ms"] = r.labelP95;
                state.counters[std::string(mode) + "_first_ms"] = r.first;
                screen.dtsDetail.deleteAll();
                screen.hide();
            }
        }
    } catch (const DbError &e) {
        state.SkipWithError(qPrintable(e.message()));
    }
    till::Stores::instance().local().close();
    till::Stores::instance().server().close();
    pgClose(QString::fromLatin1(till::ServerStore::ConnectionName));
    pg.dropDatabase(database);
}

} // namespace

BENCHMARK(BM_ScanToLine)->Arg(2000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrintedMessages messages;
    MessageService::install(&messages);
    PgTestServer &server = PgTestServer::instance();
    if (!server.available()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.whyUnavailable()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (bool online : {false, true}) {
        const auto small = g_results.find({online, 2000}), large = g_results.find({online, 200000});
        if (small == g_results.end() || large == g_results.end())
            continue;
        const auto ratio = [](double large, double small) { return small > 0 ? large / small : 0; };
        std::printf("%s scan-to-line p95: %.2f ms with 2,000 goods, %.2f ms with 200,000 (goal: below 20 ms);"
                    " ratio %.2f (goal: at most 1.50)\n",
                    online ? "Linked-net" : "Off-net", small->second.p95, large->second.p95,
                    ratio(large->second.p95, small->second.p95));
        std::printf("%s label-code p95: %.2f ms with 2,000 goods, %.2f ms with 200,000 (goal: below 20 ms);"
                    " ratio %.2f (goal: at most 1.50)\n",
                    online ? "Linked-net" : "Off-net", small->second.labelP95, large->second.labelP95,
                    ratio(large->second.labelP95, small->second.labelP95));
        std::printf("%s first scan of the screen: %.2f ms with 2,000 goods, %.2f ms with 200,000"
                    " (goal: at most the p95)\n",
                    online ? "Linked-net" : "Off-net", small->second.first, large->second.first);
    }
    return 0;
}
