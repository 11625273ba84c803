// Saving a till's member-card bill on the server as the card base grows.
// Each save is the server transaction SaveBillOn writes for a bill sent up
// (header, five lines, the card's totals and points, its change counter
// raised to the table's largest plus one); the till's own bookkeeping in its
// local store is left out, as it does not depend on the server's tables.
//   - One till: the save's p50 and p95 at 5, 20,000 and 100,000 cards, the
//     three sets taking turns in small rounds (whichever went first before
//     goes last next), so machine load falls on all three alike.
//     Goal: p50 at 100,000 cards at most 1.2 times p50 at 5 cards.
//   - Eight tills at once, each on its own connection, saving card bills of
//     random cards: bills a second over all tills and the p95 of a save, at
//     5 and at 100,000 cards, alternately. Goal: the same rate at both sizes
//     (no wait grows with the card base).
// Needs the development server (PGHOST, PGPORT, PGUSER, PGPASSWORD); each
// card base is a throwaway database cloned from the account template. Run it
// on a server with fsync on to see commit costs as a shop's server has them.
#include "BenchDatabase.h"
#include "BenchSupport.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "pos/core/PosContext.h"
#include "pos/core/PosStore.h"
#include "pos/sale/SaveBill.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

constexpr int Sizes[] = {5, 20000, 100000};
constexpr int LinesPerBill = 5;
constexpr int WarmUp = 20;        // untimed saves per card base before the rounds
constexpr int Rounds = 40;        // rounds of the one-till case
constexpr int BillsPerRound = 10; // saves per card base and round
constexpr int Tills = 8;          // tills of the concurrent case
constexpr int BillsPerTill = 100; // saves of each till per concurrent run
constexpr int ConcurrentRuns = 3; // concurrent runs per card base

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// The shop, cashier, goods and `cards` common cards of a card base. Every
// card has been changed once already, so the counters run up to `cards`.
void fill(const QSqlDatabase &db, int cards)
{
    for (const char *sql :
         {"insert into JBStore (StoreNo, StoreCode, StoreName) values ('S07', '07', 'Market store')",
          "insert into QTShop (ShopNo, ShopCode, ShopName, StoreNo) values ('S07', '07', 'Market', 'S07')",
          "insert into QTCashier (CashierNo, CashierCode, CashierName, ShopNo) values ('K1', '01', 'Ann', "
          "'S07')",
          "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, SRefPrice, CostPrice, StopFlag)"
          " values ('G1', '0001', 'Green tea', 10, 6, 0)"})
        sqlExec(db, QString::fromLatin1(sql));
    sqlExec(db, QStringLiteral(
                    "insert into QTCards (CardNo, CardsCode, CardType, SalesType, Discount, Amount,"
                    " TotalSaleCount, TotalSaleAmount, PointTotal, DownLogNo)"
                    " select 'C' || lpad(g::text, 7, '0'), 'V' || lpad(g::text, 7, '0'), 'Common card',"
                    " 'Consume at member price', 100, 0, 0, 0, 0, g from generate_series(1, %1) g")
                    .arg(cards));
    sqlExec(db, QStringLiteral("vacuum analyze QTCards"));
}

// One till on its own connection: builds card bills and saves them.
class Till
{
public:
    Till(const QString &connection, const QString &prefix, int cards, quint32 seed)
        : m_server(connection), m_prefix(prefix), m_cards(cards), m_random(seed)
    {
        m_header.open(m_server.db(), QStringLiteral("select * from QTSaleOrder where 1 = 2"));
        m_lines.open(m_server.db(), QStringLiteral("select * from QTSaleOrderDetail where 1 = 2"));
    }

    // Saves one bill of a random card; returns its milliseconds.
    double save()
    {
        const QString orderNo = QStringLiteral("%1%2").arg(m_prefix).arg(++m_serial, 6, 10, QLatin1Char('0'));
        const QString card =
            QStringLiteral("V%1").arg(m_random.bounded(1, m_cards + 1), 7, 10, QLatin1Char('0'));
        m_header.deleteAll();
        m_lines.deleteAll();
        m_header.append();
        const double amount = 10.0 * LinesPerBill;
        const std::pair<const char *, QVariant> values[] = {
            {"OrderNo", orderNo},
            {"OrderDate", QDateTime::currentDateTime()},
            {"ShopNo", "S07"},
            {"CashierNo", "K1"},
            {"OnOverOrderNo", "BC01"},
            {"Discount", 100},
            {"Amount", amount},
            {"RealAmount", amount},
            {"CardCode", card},
            {"CashAmount", amount},
            {"CardAmount", 0},
            {"BankCardAmount", 0},
            {"Card1Amount", 0},
            {"AdjustAmount", 0},
            {"BackAmount", 0},
            {"TotalFlag", 0},
            {"TillBillId", QUuid::createUuid().toString(QUuid::WithoutBraces)}};
        for (const auto &[field, value] : values)
            m_header.setValue(QString::fromLatin1(field), value);
        m_header.post();
        for (int i = 1; i <= LinesPerBill; ++i) {
            m_lines.append();
            m_lines.setValue(QStringLiteral("OrderNo"), orderNo);
            m_lines.setValue(QStringLiteral("SerialNo"), i);
            m_lines.setValue(QStringLiteral("GoodsNo"), QStringLiteral("G1"));
            m_lines.setValue(QStringLiteral("Quantity"), 1);
            m_lines.setValue(QStringLiteral("Price"), 10);
            m_lines.setValue(QStringLiteral("Discount"), 100);
            m_lines.setValue(QStringLiteral("Amount"), 10);
            m_lines.post();
        }
        const auto t0 = Clock::now();
        const till::SaveOutcome out = till::SaveBillOn(m_server, m_local, m_header, m_lines, false);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!out.saved)
            throw DbError(QStringLiteral("the card bill %1 was not saved: %2").arg(orderNo, out.refusal));
        return ms;
    }

private:
    till::ServerStore m_server;
    till::LocalStore m_local{QStringLiteral("bench_card_save_unused")}; // a bill sent up writes nothing there
    QString m_prefix;
    int m_cards;
    QRandomGenerator m_random;
    int m_serial = 0;
    DataSet m_header, m_lines;
};

struct CardBase {
    int cards = 0;
    QString database;
    std::vector<double> oneTill; // ms of each timed save
    struct Run {
        double billsPerSecond = 0;
        std::vector<double> saves;
    };
    std::vector<Run> concurrent;
};
std::map<int, CardBase> g_bases;

QString connectionOf(int cards, int till)
{
    return QStringLiteral("bench_card_%1_%2").arg(cards).arg(till);
}

// One till at each card base in turns, the first base of a round going
// last in the next.
void oneTill(benchmark::State &state)
{
    PgTestServer &pg = PgTestServer::instance();
    std::vector<std::unique_ptr<Till>> tills;
    for (int cards : Sizes) {
        pg.connect(connectionOf(cards, 0), g_bases[cards].database);
        tills.push_back(std::make_unique<Till>(connectionOf(cards, 0), QStringLiteral("QT0720240101A"), cards,
                                               quint32(cards)));
        for (int i = 0; i < WarmUp; ++i)
            tills.back()->save();
    }
    const int n = int(std::size(Sizes));
    for (auto _ : state)
        for (int round = 0; round < Rounds; ++round)
            for (int k = 0; k < n; ++k) {
                const int s = (round + k) % n;
                for (int i = 0; i < BillsPerRound; ++i)
                    g_bases[Sizes[s]].oneTill.push_back(tills[s]->save());
            }
    for (int cards : Sizes) {
        state.counters["p50_ms_" + std::to_string(cards)] = percentile(g_bases[cards].oneTill, 0.5);
        state.counters["p95_ms_" + std::to_string(cards)] = percentile(g_bases[cards].oneTill, 0.95);
    }
    tills.clear();
    for (int cards : Sizes)
        pgClose(connectionOf(cards, 0));
}

// Eight tills saving at once on one card base: bills a second and each save's time.
CardBase::Run concurrentRun(int cards, int run)
{
    PgTestServer &pg = PgTestServer::instance();
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::mutex mutex;
    CardBase::Run result;
    QString error;
    std::vector<std::thread> threads;
    Clock::time_point start;
    for (int t = 0; t < Tills; ++t)
        threads.emplace_back([&, t] {
            const QString name = connectionOf(cards, t + 1);
            std::vector<double> mine;
            try {
                pg.connect(name, g_bases[cards].database);
                {
                    Till worker(name, QStringLiteral("QT07%1%2B").arg(run).arg(t), cards,
                                quint32(cards * 31 + run * 7 + t));
                    ++ready;
                    while (!go)
                        std::this_thread::yield();
                    for (int i = 0; i < BillsPerTill; ++i)
                        mine.push_back(worker.save());
                }
            } catch (const DbError &e) {
                ++ready;
                const std::lock_guard<std::mutex> lock(mutex);
                error = e.message();
            }
            pgClose(name);
            const std::lock_guard<std::mutex> lock(mutex);
            result.saves.insert(result.saves.end(), mine.begin(), mine.end());
        });
    while (ready < Tills)
        std::this_thread::yield();
    start = Clock::now();
    go = true;
    for (std::thread &t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!error.isEmpty())
        throw DbError(error);
    result.billsPerSecond = double(result.saves.size()) / seconds;
    return result;
}

void eightTills(benchmark::State &state)
{
    const int sizes[] = {Sizes[0], Sizes[2]};
    for (auto _ : state)
        for (int run = 0; run < ConcurrentRuns; ++run)
            for (int k = 0; k < 2; ++k) {
                const int cards = sizes[(run + k) % 2];
                g_bases[cards].concurrent.push_back(concurrentRun(cards, run));
            }
    for (int cards : sizes) {
        std::vector<double> rates;
        for (const CardBase::Run &r : g_bases[cards].concurrent)
            rates.push_back(r.billsPerSecond);
        state.counters["bills_per_s_" + std::to_string(cards)] = percentile(rates, 0.5);
    }
}

void BM_CardBillSaveOneTill(benchmark::State &state)
{
    try {
        oneTill(state);
    } catch (const DbError &e) {
        state.SkipWithError(qPrintable(e.message()));
    }
}

void BM_CardBillSaveEightTills(benchmark::State &state)
{
    try {
        eightTills(state);
    } catch (const DbError &e) {
        state.SkipWithError(qPrintable(e.message()));
    }
}

} // namespace

BENCHMARK(BM_CardBillSaveOneTill)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardBillSaveEightTills)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PgTestServer &server = PgTestServer::instance();
    if (!benchServerReady(server))
        return 1;
    till::ResetPosContext();
    till::PosContext.PerJFAmount = 1;
    int status = 0;
    try {
        for (int cards : Sizes) {
            CardBase &base = g_bases[cards];
            base.cards = cards;
            base.database =
                server.createDatabase(server.accountTemplate(), QStringLiteral("bench_card_save"));
            const QString fillConnection = QStringLiteral("bench_card_fill");
            fill(server.connect(fillConnection, base.database), cards);
            pgClose(fillConnection);
        }
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            status = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const DbError &e) {
        std::fprintf(stderr, "Cannot prepare the benchmark databases: %s\n", qPrintable(e.message()));
        status = 1;
    }

    const auto p = [](int cards, double q) { return percentile(g_bases[cards].oneTill, q); };
    if (!g_bases[5].oneTill.empty() && !g_bases[100000].oneTill.empty()) {
        std::printf("One till, card bill save (%zu saves per card base):\n", g_bases[5].oneTill.size());
        std::printf("  p50: %.2f ms at 5 cards, %.2f ms at 20,000, %.2f ms at 100,000\n", p(5, 0.5),
                    p(20000, 0.5), p(100000, 0.5));
        std::printf("  p95: %.2f ms at 5 cards, %.2f ms at 20,000, %.2f ms at 100,000\n", p(5, 0.95),
                    p(20000, 0.95), p(100000, 0.95));
        std::printf("  p50 at 100,000 cards / at 5 cards: %.2f (goal: at most 1.20)\n",
                    p(100000, 0.5) / p(5, 0.5));
    }
    const auto runs = [](int cards) {
        std::vector<double> rates, saves;
        for (const CardBase::Run &r : g_bases[cards].concurrent) {
            rates.push_back(r.billsPerSecond);
            saves.insert(saves.end(), r.saves.begin(), r.saves.end());
        }
        return std::make_pair(rates, saves);
    };
    const auto [rates5, saves5] = runs(5);
    const auto [rates100k, saves100k] = runs(100000);
    if (!rates5.empty() && !rates100k.empty()) {
        std::printf("%d tills at once (%d runs of %d bills each, median run):\n", Tills, ConcurrentRuns,
                    BillsPerTill);
        std::printf("  at 5 cards:       %.0f bills/s, save p95 %.2f ms, slowest %.2f ms\n",
                    percentile(rates5, 0.5), percentile(saves5, 0.95), percentile(saves5, 1.0));
        std::printf("  at 100,000 cards: %.0f bills/s, save p95 %.2f ms, slowest %.2f ms\n",
                    percentile(rates100k, 0.5), percentile(saves100k, 0.95), percentile(saves100k, 1.0));
        std::printf(
            "  bills/s at 100,000 cards / at 5 cards: %.2f (goal: about 1, no wait grows with the cards)\n",
            percentile(rates100k, 0.5) / percentile(rates5, 0.5));
    }
    for (auto &[cards, base] : g_bases)
        if (!base.database.isEmpty())
            server.dropDatabase(base.database);
    return status;
}
