// Scan-to-line on the till's sale screen (offscreen): a bar code typed into
// the goods box and Enter, until the line shows on the grid and the totals
// are updated, with a member card on the bill. Off-net (the local store) and
// linked-net (the server), 2,000 and 200,000 goods, 50,000 cards, in one run:
// the two sizes take turns in rounds (each round starts with the other one),
// so a change of machine load falls on both. Goals: p95 below 20 ms in each
// mode, p95(200,000) / p95(2,000) at most 1.5. Price-labelled codes ("39…"
// of weighed goods) are reported apart, with the same goals. The first scan
// of a freshly opened screen (the first of the day) is timed apart in each
// mode, with the pole display on a pseudo-terminal; goal: no slower than the
// p95 of the scans after it.
// Latency: linked-net at 200,000 goods again through a relay in this process
// that holds each direction 1 ms, then 10 ms (round trips of 2 and 20 ms), as
// a shop's network and a distant server would; it prints the round trips of
// a scan, of a payment (F12 to the stored bill) and of saving a bill beside
// their times. Goals: scan p95 below 20 ms at the 1 ms delay, below one
// round trip (a bare statement's, as measured through the relay) + 10 ms
// at the 10 ms delay.
// Needs the development server (PGHOST, PGPORT, PGUSER, PGPASSWORD); each
// size gets a throwaway database cloned from the account template.
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "GuiBenchmarkMain.h"
#include "PgRelay.h"
#include "common/IniFile.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "pos/core/PosContext.h"
#include "pos/core/PosStore.h"
#include "pos/core/Stores.h"
#include "pos/sale/PayDialog.h"
#include "pos/sale/SaleScreen.h"
#include "pos/sale/SaleSession.h"
#include "pos/sale/SaveBill.h"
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
constexpr int Rounds = 5;       // the sizes take turns this many times
constexpr int Warm = 20;        // untimed scans on each newly opened screen
constexpr int LinesPerBill = 20;
constexpr int Small = 2000, Large = 200000;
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

// The scans of one size and mode, gathered over the rounds.
struct Samples {
    std::vector<double> times, labels;
    double first = 0;
};
std::map<std::pair<bool, int>, Samples> g_samples;

// A size's account set and local store.
struct SizeSet {
    int goods = 0;
    QString database;
    QString storeFile;
};

// Points the till's two stores at a size's set; the server through `serverName`.
void useSize(const SizeSet &set, const QString &serverName)
{
    PgTestServer &pg = PgTestServer::instance();
    till::Stores &stores = till::Stores::instance();
    stores.local().close();
    stores.local().open(set.storeFile);
    pgOpen(QString::fromLatin1(till::ServerStore::ConnectionName), serverName, set.database, pg.appUser(),
           pg.appPassword());
}

// A screen opened as the cashier opens it, with the member card chooser
// scripted; settled before the first scan as a mapped window is.
std::unique_ptr<till::TfrmQTSale> openScreen(bool online, int settleMs)
{
    till::PosContext.Online = online;
    auto screen = std::make_unique<till::TfrmQTSale>();
    screen->SelectCard = [] {
        till::TfrmSelectCards cards;
        cards.edtCardCode->setText(QString::fromLatin1(CardCode));
        return cards.ReadCard();
    };
    screen->show();
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(settleMs);
    while (std::chrono::steady_clock::now() < settled)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    return screen;
}

// One round's scans of a size in a mode: on the first round the screen's
// first scan too, then warm-up scans, then the timed bar codes and labels.
void runChunk(bool online, int goods, int round, QRandomGenerator &random)
{
    std::unique_ptr<till::TfrmQTSale> screen = openScreen(online, round == 0 ? 500 : 100);
    Samples &out = g_samples[{online, goods}];
    newBill(*screen);
    if (till::SaleSession.CardCode != QLatin1String(CardCode))
        throw DbError(QStringLiteral("the member card was not put on the bill"));
    if (round == 0) {
        screen->dtsDetail.deleteAll();
        out.first = scanOnce(*screen, barCode(random.bounded(1, goods + 1)));
        newBill(*screen);
    }
    for (int i = 0; i < Warm + Scans / Rounds; ++i) {
        if (screen->dtsDetail.recordCount() >= LinesPerBill)
            newBill(*screen);
        const double ms = scanOnce(*screen, barCode(random.bounded(1, goods + 1)));
        if (i >= Warm)
            out.times.push_back(ms);
    }
    for (int i = 0; i < LabelScans / Rounds; ++i) {
        if (screen->dtsDetail.recordCount() >= LinesPerBill)
            newBill(*screen);
        out.labels.push_back(
            scanOnce(*screen, labelCode(random.bounded(1, WeighedGoods + 1), random.bounded(100, 99999))));
    }
    screen->dtsDetail.deleteAll();
    screen->hide();
}

// Figures of the latency case at one delay.
struct Latency {
    int delayMs = 0;
    double roundTripMs = 0; // a bare statement through the relay, p50
    double scanP95 = 0, labelP95 = 0, scanTrips = 0, labelTrips = 0;
    qint64 scanTripsMax = 0, labelTripsMax = 0;
    double paymentP50 = 0, saveP50 = 0;
    qint64 paymentTrips = 0, saveTrips = 0;
};
std::vector<Latency> g_latency;

double elapsedMs(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Linked-net scans, payments and saves through the relay at `delay` each way.
Latency runLatency(PgRelay &relay, const SizeSet &set, int delayMs, QRandomGenerator &random)
{
    constexpr int TimedScans = 200, TimedLabels = 60, Bills = 5;
    relay.setOneWayDelay(std::chrono::milliseconds(delayMs));
    useSize(set, relay.serverName());
    std::unique_ptr<till::TfrmQTSale> screen = openScreen(true, 100);
    // Payment as the cashier pays in cash: the amount received typed, F12.
    screen->Pay = [](till::TfrmQTSale &sale) -> std::optional<till::TfrmQTSale::Paid> {
        till::TfrmQTXSPay pay;
        pay.dtsMain = &sale.dtsMain;
        pay.dtsDetail = &sale.dtsDetail;
        pay.FormShow();
        pay.suiEdtReciveAmount->setText(pay.suiEdtAmount->text());
        pay.PaymentChanged();
        if (!pay.Confirm())
            return std::nullopt;
        return till::TfrmQTSale::Paid{pay.suiEdtAmount->text(), pay.suiEdtReciveAmount->text(),
                                      pay.suiEdtBackAmount->text()};
    };
    Latency l;
    l.delayMs = delayMs;
    // The round trip as this machine delivers it (the relay's threads wait
    // for the processor like any other).
    std::vector<double> bare;
    for (int i = 0; i < 50; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlScalar(till::Stores::instance().server().db(), QStringLiteral("select 1"));
        bare.push_back(elapsedMs(t0));
    }
    l.roundTripMs = percentile(bare, 0.5);
    newBill(*screen);
    std::vector<double> times, labels;
    qint64 scanTrips = 0, labelTrips = 0;
    for (int i = 0; i < 10 + TimedScans; ++i) {
        if (screen->dtsDetail.recordCount() >= LinesPerBill)
            newBill(*screen);
        const RoundTripCount trips(relay);
        const double ms = scanOnce(*screen, barCode(random.bounded(1, set.goods + 1)));
        if (i < 10)
            continue;
        times.push_back(ms);
        scanTrips += trips.count();
        l.scanTripsMax = std::max(l.scanTripsMax, trips.count());
    }
    for (int i = 0; i < TimedLabels; ++i) {
        if (screen->dtsDetail.recordCount() >= LinesPerBill)
            newBill(*screen);
        const RoundTripCount trips(relay);
        labels.push_back(
            scanOnce(*screen, labelCode(random.bounded(1, WeighedGoods + 1), random.bounded(100, 99999))));
        labelTrips += trips.count();
        l.labelTripsMax = std::max(l.labelTripsMax, trips.count());
    }
    l.scanP95 = percentile(times, 0.95);
    l.labelP95 = percentile(labels, 0.95);
    l.scanTrips = double(scanTrips) / TimedScans;
    l.labelTrips = double(labelTrips) / TimedLabels;

    const auto fillBill = [&] {
        newBill(*screen);
        while (screen->dtsDetail.recordCount() < LinesPerBill)
            scanOnce(*screen, barCode(random.bounded(1, set.goods + 1)));
    };
    // Round trips of each payment and save; the first of a session also
    // prepares its statements, so the median is reported.
    std::vector<double> payments, saves, paymentTrips, saveTrips;
    for (int b = 0; b < Bills; ++b) {
        fillBill();
        const RoundTripCount trips(relay);
        const auto t0 = std::chrono::steady_clock::now();
        screen->RunAction(QStringLiteral("btGet"));
        payments.push_back(elapsedMs(t0));
        paymentTrips.push_back(double(trips.count()));
        if (screen->dtsDetail.recordCount() != 0)
            throw DbError(QStringLiteral("the payment did not store the bill"));
    }
    for (int b = 0; b < Bills; ++b) {
        fillBill();
        screen->dtsMain.first();
        screen->dtsMain.edit();
        screen->dtsMain.setValue(QStringLiteral("OrderDate"), QDateTime::currentDateTime());
        screen->dtsMain.setValue(QStringLiteral("CashAmount"),
                                 screen->dtsMain.value(QStringLiteral("RealAmount")));
        screen->dtsMain.post();
        const RoundTripCount trips(relay);
        const auto t0 = std::chrono::steady_clock::now();
        if (!till::SavePosBill(screen->dtsMain, screen->dtsDetail, true))
            throw DbError(QStringLiteral("the bill was not saved"));
        saves.push_back(elapsedMs(t0));
        saveTrips.push_back(double(trips.count()));
    }
    l.paymentP50 = percentile(payments, 0.5);
    l.saveP50 = percentile(saves, 0.5);
    l.paymentTrips = qint64(percentile(paymentTrips, 0.5));
    l.saveTrips = qint64(percentile(saveTrips, 0.5));
    screen->dtsDetail.deleteAll();
    screen->hide();
    return l;
}

void BM_ScanToLine(benchmark::State &state)
{
    PgTestServer &pg = PgTestServer::instance();
    QTemporaryDir dir;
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
    std::vector<SizeSet> sets;
    till::Stores &stores = till::Stores::instance();
    try {
        for (int goods : {Small, Large}) {
            SizeSet set;
            set.goods = goods;
            set.database = pg.createDatabase(pg.accountTemplate(), QStringLiteral("bench_scan"));
            set.storeFile = dir.filePath(QStringLiteral("Velto%1.mdb").arg(goods));
            QFile::copy(QStringLiteral(VELTO_STORE_TEMPLATE), set.storeFile);
            sets.push_back(set);
            useSize(set, pg.serverName());
            fillServer(stores.server().db(), goods);
            fillLocal(stores.local(), goods);
            fillBoth(stores.server());
            fillBoth(stores.local());
            stores.local().command(QStringLiteral(
                "insert into QTOnOverOrder (OrderNo, OnBoxAmount, OverFlag) values ('BC01', 100, 0)"));
        }
        for (auto _ : state) {
            std::map<std::pair<bool, int>, QRandomGenerator> random;
            for (int round = 0; round < Rounds; ++round) {
                // Each round starts with the size the last one ended with.
                for (int k = 0; k < 2; ++k) {
                    const SizeSet &set = sets[size_t((round + k) % 2)];
                    useSize(set, pg.serverName());
                    for (bool online : {false, true}) {
                        auto it =
                            random.try_emplace({online, set.goods}, quint32(set.goods + (online ? 1 : 0)))
                                .first;
                        runChunk(online, set.goods, round, it->second);
                    }
                }
            }
            for (const auto &[key, samples] : g_samples) {
                Result &r = g_results[key];
                r.p50 = percentile(samples.times, 0.5);
                r.p95 = percentile(samples.times, 0.95);
                r.labelP95 = percentile(samples.labels, 0.95);
                r.first = samples.first;
                const std::string mode =
                    std::string(key.first ? "linked" : "offnet") + "_" + std::to_string(key.second);
                state.counters[mode + "_p95_ms"] = r.p95;
                state.counters[mode + "_label_p95_ms"] = r.labelP95;
            }
            // The network case: the larger set through the relay.
            const PgAddress address = PgAddress::parse(pg.serverName());
            PgRelay relay(address.host, address.port);
            if (!relay.listening())
                throw DbError(QStringLiteral("the relay cannot listen: %1").arg(relay.error()));
            QRandomGenerator latencyRandom(7);
            for (int delay : {1, 10})
                g_latency.push_back(runLatency(relay, sets.back(), delay, latencyRandom));
            pgClose(QString::fromLatin1(till::ServerStore::ConnectionName));
        }
    } catch (const DbError &e) {
        state.SkipWithError(qPrintable(e.message()));
    }
    stores.local().close();
    stores.server().close();
    pgClose(QString::fromLatin1(till::ServerStore::ConnectionName));
    for (const SizeSet &set : sets)
        pg.dropDatabase(set.database);
}

} // namespace

BENCHMARK(BM_ScanToLine)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    PrintedMessages messages;
    MessageService::install(&messages);
    PgTestServer &server = PgTestServer::instance();
    if (!benchServerReady(server))
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (bool online : {false, true}) {
        const auto small = g_results.find({online, Small}), large = g_results.find({online, Large});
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
    for (const Latency &l : g_latency) {
        const double goal = l.delayMs == 1 ? 20.0 : l.roundTripMs + 10.0;
        std::printf(
            "Linked-net through a relay holding each direction %d ms (a bare statement's round trip p50"
            " %.2f ms), 200,000 goods: scan p95 %.2f ms, label p95 %.2f ms (goal: below %.1f ms);"
            " round trips per scan %.2f"
            " (at most %lld), per label %.2f (at most %lld); payment p50 %.2f ms, %lld round trips;"
            " saved bill of %d lines p50 %.2f ms, %lld round trips\n",
            l.delayMs, l.roundTripMs, l.scanP95, l.labelP95, goal, l.scanTrips,
            static_cast<long long>(l.scanTripsMax), l.labelTrips, static_cast<long long>(l.labelTripsMax),
            l.paymentP50, static_cast<long long>(l.paymentTrips), LinesPerBill, l.saveP50,
            static_cast<long long>(l.saveTrips));
    }
    return 0;
}
