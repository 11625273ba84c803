// The till's first master-data download of 200,000 goods and 50,000 member
// cards into an empty local store, against a plain copy as the floor: the
// same rows read whole from the server first, then inserted by one prepared
// statement in one SQLite transaction. The two alternate which goes first,
// after an untimed run of each. Goal: the download takes at most 1.5 times
// the plain copy.
// An incremental download with nothing changed is reported too. Needs the
// development server (PGHOST, PGPORT, PGUSER, PGPASSWORD); the set is a
// throwaway database cloned from the account template.
#include "BenchDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "pos/core/PosStore.h"
#include "pos/sync/Download.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace
{

constexpr int Goods = 200000;
constexpr int Cards = 50000;
const char *const ServerConn = "bench_download_server";

double g_download = 0, g_plain = 0, g_incremental = 0;

void fill(const QSqlDatabase &db)
{
    sqlExec(db, QStringLiteral("insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, DownLogNo)"
                               " select '1111' || lpad(g::text, 6, '0'), lpad(g::text, 6, '0'), 'Goods ' || g,"
                               " '21' || lpad(g::text, 11, '0'), g / 10 from generate_series(1, %1) g")
                    .arg(Goods));
    sqlExec(db, QStringLiteral("insert into QTCards (CardNo, CardsCode, CardType, SalesType, DownLogNo)"
                               " select 'C' || lpad(g::text, 7, '0'), 'V' || lpad(g::text, 7, '0'), 'Common card',"
                               " 'Consume at member price', g / 10 from generate_series(1, %1) g")
                    .arg(Cards));
    sqlExec(db, QStringLiteral("analyze JBGoods"));
    sqlExec(db, QStringLiteral("analyze QTCards"));
}

// A fresh local store in `dir`.
std::unique_ptr<till::LocalStore> freshStore(const QTemporaryDir &dir, const QString &connection)
{
    const QString file = dir.filePath(QStringLiteral("Velto.mdb"));
    QFile::remove(file);
    QFile::copy(QStringLiteral(VELTO_STORE_TEMPLATE), file);
    auto store = std::make_unique<till::LocalStore>(connection);
    store->open(file);
    return store;
}

// The plain copy: every server row of `table` over the columns it shares
// with the local table, read whole first, then inserted by one prepared
// statement in one SQLite transaction.
void plainCopy(const till::PosStore &server, const till::PosStore &local, const QString &table)
{
    QStringList names, marks;
    QSqlQuery probe(server.db());
    if (!probe.exec(QStringLiteral("select * from %1 where false").arg(table)))
        throw DbError::from(probe.lastError(), server.db());
    for (const QString &column : local.columns(table))
        if (probe.record().indexOf(column) >= 0) {
            names << column;
            marks << QStringLiteral("?");
        }
    QSqlQuery fetch(server.db());
    fetch.setForwardOnly(true);
    if (!fetch.exec(QStringLiteral("select %1 from %2").arg(names.join(','), table)))
        throw DbError::from(fetch.lastError(), server.db());
    std::vector<QVariantList> rows;
    while (fetch.next()) {
        QVariantList row;
        row.reserve(names.size());
        for (int i = 0; i < names.size(); ++i)
            row << sqlBindable(fetch.value(i));
        rows.push_back(std::move(row));
    }
    till::PosStore::Transaction transaction(local);
    QSqlQuery insert(local.db());
    insert.prepare(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(','), marks.join(',')));
    for (const QVariantList &row : rows) {
        for (int i = 0; i < row.size(); ++i)
            insert.bindValue(i, row[i]);
        if (!insert.exec())
            throw DbError::from(insert.lastError(), local.db());
    }
    transaction.commit();
}

// Seconds of a plain copy of both tables into a fresh store.
double timePlainCopy(const till::PosStore &server, const QTemporaryDir &dir)
{
    double seconds = 0;
    {
        auto local = freshStore(dir, QStringLiteral("bench_download_plain"));
        const auto t0 = std::chrono::steady_clock::now();
        plainCopy(server, *local, QStringLiteral("JBGoods"));
        plainCopy(server, *local, QStringLiteral("QTCards"));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_download_plain"));
    return seconds;
}

// Seconds of the first download into a fresh store, then of an incremental
// one with nothing changed.
std::pair<double, double> timeDownload(const till::PosStore &server, const QTemporaryDir &dir)
{
    using Clock = std::chrono::steady_clock;
    std::pair<double, double> seconds;
    {
        auto local = freshStore(dir, QStringLiteral("bench_download_till"));
        till::Downloader down(server, *local);
        const auto t0 = Clock::now();
        if (!down.DownloadTable(QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), 1)
            || !down.DownloadTable(QStringLiteral("QTCards"), QStringLiteral("CardNo"), 1))
            throw DbError(QStringLiteral("the download failed"));
        const auto t1 = Clock::now();
        down.DownloadTable(QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), 1);
        down.DownloadTable(QStringLiteral("QTCards"), QStringLiteral("CardNo"), 1);
        const auto t2 = Clock::now();
        seconds = {std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t1).count()};
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_download_till"));
    return seconds;
}

void BM_FirstDownloadOverPlainCopy(benchmark::State &state)
{
    till::ServerStore server(QString::fromLatin1(ServerConn));
    QTemporaryDir dir;
    // Untimed: both ways once, so neither meets a cold server or connection.
    timePlainCopy(server, dir);
    timeDownload(server, dir);
    double download = 0, plain = 0, incremental = 0;
    bool plainFirst = true;
    for (auto _ : state) {
        if (plainFirst)
            plain += timePlainCopy(server, dir);
        const auto [first, again] = timeDownload(server, dir);
        download += first;
        incremental += again;
        if (!plainFirst)
            plain += timePlainCopy(server, dir);
        plainFirst = !plainFirst;
    }
    const double n = double(state.iterations());
    g_download = download / n;
    g_plain = plain / n;
    g_incremental = incremental / n;
    state.counters["download_s"] = g_download;
    state.counters["plain_s"] = g_plain;
    state.counters["incremental_ms"] = 1000 * g_incremental;
    state.counters["ratio"] = g_plain > 0 ? g_download / g_plain : 0;
}

} // namespace

BENCHMARK(BM_FirstDownloadOverPlainCopy)->Iterations(4)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runOnAccountClone(argc, argv, ServerConn, QStringLiteral("bench_download"), fill, [] {
        std::printf(
            "First download of %d goods and %d cards: %.2f s, plain copy %.2f s, ratio %.2f (goal: at most"
            " 1.50); incremental with nothing changed %.0f ms\n",
            Goods, Cards, g_download, g_plain, g_plain > 0 ? g_download / g_plain : 0, 1000 * g_incremental);
    });
}
