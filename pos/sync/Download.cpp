/*
 * Fills the till's local tables from the server by walking a fixed list of steps. DownloadBaseData
 * sends counted tables to DownloadTable and the others to CopyWholeTable; both read through
 * TableCopy, which keeps one server select open and builds the matching local insert. What links
 * one run to the next is the counter in DownLog: an incremental run starts from it, and it is
 * written in the same transaction as the rows it stands for. Errors travel as DbError up to the
 * method that shows the message.
 */
#include "pos/sync/Download.h"

#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"
#include "pos/core/PosStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <vector>

namespace till {

namespace {

const QString GoodsText =
    QStringLiteral("Download and upgrade the goods data from the server , Please wait..........");
const QString ShopText = QStringLiteral("Download and upgrade the shop data from the server , Please wait..........");

// The server rows of one table and the local insert over the columns both
// sides have.
class TableCopy {
public:
    // Runs the server select at once, so a missing table or a lost connection throws here, before
    // the caller has changed a local row. `where` may hold named markers such as :n, which are
    // filled from `params`. `ordered` sorts by the counter with NULL as 0; callers that store the
    // last row's counter need it, because only then is the last row's counter the highest.
    TableCopy(const PosStore &server, const PosStore &local, const QString &table, const QString &where,
              const SqlParams &params, bool ordered)
        : m_local(local), m_fetch(server.db())
    {
        QString sql = QStringLiteral("select * from %1").arg(server.name(table));
        if (!where.isEmpty())
            sql += QStringLiteral(" where ") + where;
        if (ordered)
            sql += QStringLiteral(" order by coalesce(%1, 0)").arg(server.name(QStringLiteral("DownLogNo")));
        // Forward-only: rows stream instead of being kept for going back.
        m_fetch.setForwardOnly(true);
        if (!m_fetch.prepare(sql))
            throw DbError::from(m_fetch.lastError(), server.db());
        for (const auto &param : params)
            m_fetch.bindValue(QLatin1Char(':') + param.first, sqlBindable(param.second));
        if (!m_fetch.exec())
            throw DbError::from(m_fetch.lastError(), server.db());

        const QSqlRecord record = m_fetch.record();
        QStringList names, marks;
        // Pairs the columns by name, so the two sides may differ. With local columns A, B, C and
        // server columns A, C, D the insert becomes (A,C) values (?,?): B is left to the local
        // default and D is dropped. Names become part of the SQL text and cannot be bound, hence
        // the isSqlName check.
        for (const QString &column : local.columns(table)) {
            const int field = record.indexOf(column);
            if (field < 0 || !isSqlName(column))
                continue;
            // Position i in m_fields belongs to the i-th question mark, so the three lists must
            // grow together.
            m_fields.push_back(field);
            names << local.name(column);
            marks << QStringLiteral("?");
        }
        m_counterField = record.indexOf(QStringLiteral("DownLogNo"));
        if (!m_fields.empty())
            m_insertSql = QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(local.name(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }

    bool next() { return m_fetch.next(); }
    QVariant value(int field) const { return m_fetch.value(field); }
    int field(const QString &name) const { return m_fetch.record().indexOf(name); }
    // The current row's counter (NULL as 0).
    qint64 counter() const
    {
        return m_counterField < 0 ? 0 : m_fetch.value(m_counterField).toLongLong();
    }
    // Inserts the current row through `insert` (prepared on the local store).
    void insert(QSqlQuery &insert) const
    {
        // Binds by position, in the order the constructor collected the columns.
        for (int i = 0; i < int(m_fields.size()); ++i)
            insert.bindValue(i, sqlBindable(m_fetch.value(m_fields[i])));
        if (!insert.exec())
            throw DbError::from(insert.lastError(), m_local.db());
    }
    QSqlQuery prepareInsert() const
    {
        QSqlQuery q(m_local.db());
        // Without a common column there is no insert to prepare. Throwing here makes the caller
        // leave before its commit.
        if (m_insertSql.isEmpty())
            throw DbError(QStringLiteral("The local store has no columns in common with the server's table."));
        if (!q.prepare(m_insertSql))
            throw DbError::from(q.lastError(), m_local.db());
        return q;
    }

private:
    const PosStore &m_local;
    QSqlQuery m_fetch;
    std::vector<int> m_fields;
    int m_counterField = -1;
    QString m_insertSql;
};

} // namespace

const QList<DownloadStep> &DownloadSteps()
{
    // A table marked true needs a KeyField that is unique per row, because DownloadTable deletes
    // by that key before each insert: of two fetched rows with the same key only the later would
    // remain. Tables marked false are replaced whole in either mode, and their key is not used.
    // Neighbouring steps may share one wait text.
    static const QList<DownloadStep> steps = {
        {QStringLiteral("Download and upgrade the warehouse data from the server , Please wait.........."),
         QStringLiteral("JBStore"), QStringLiteral("StoreNo"), true},
        {QStringLiteral("Download and upgrade the shopping guide data from the server , Please wait.........."),
         QStringLiteral("JBEmployee"), QStringLiteral("EmployeeNo"), true},
        {GoodsText, QStringLiteral("JBGoodsType"), QStringLiteral("GoodsTypeNo"), false},
        {GoodsText, QStringLiteral("JBGoods"), QStringLiteral("GoodsNo"), true},
        {GoodsText, QStringLiteral("QTVoucher"), QStringLiteral("VoucherNo"), true},
        {ShopText, QStringLiteral("QTShop"), QStringLiteral("ShopNo"), true},
        {ShopText, QStringLiteral("QTShopTem"), QStringLiteral("ShopTemNo"), true},
        {ShopText, QStringLiteral("QTCards"), QStringLiteral("CardNo"), true},
        {ShopText, QStringLiteral("QTCashier"), QStringLiteral("CashierNo"), true},
        {ShopText, QStringLiteral("JBGoodsBarCode"), QStringLiteral("BarCode"), false},
        {ShopText, QStringLiteral("QTCashierRight"), QStringLiteral("CashierNo"), false},
        {ShopText, QStringLiteral("QTCardDiscount"), QStringLiteral("IntegralNo"), false},
        {ShopText, QStringLiteral("QTSysSet"), QStringLiteral("SysSetNo"), false},
    };
    return steps;
}

QString DownloadStartText()
{
    return QStringLiteral("Download and upgrade the basic data from the server , Please wait..........");
}

qint64 ReadDownLogNo(const PosStore &local, const QString &Table)
{
    // A table without a row reads as 0, so its incremental download starts from the beginning.
    QSqlQuery q = local.exec(QStringLiteral("select DownLogNo from DownLog where DownTable = :t"), {{"t", Table}});
    return q.next() ? q.value(0).toLongLong() : 0;
}

void WriteDownLogNo(const PosStore &local, const QString &Table, qint64 Counter)
{
    // This only updates. A table that has no DownLog row keeps reading as 0, and each incremental
    // run fetches it from 0 again.
    local.command(QStringLiteral("update DownLog set DownLogNo = :n where DownTable = :t"),
                  {{"n", Counter}, {"t", Table}});
}

Downloader::Downloader(const PosStore &server, const PosStore &local) : m_server(server), m_local(local) {}

void Downloader::reportFailure(const QString &Table, const QString &reason) const
{
    MessageService::current().show(QString(),
                                   QStringLiteral("Downloading table %1 has failed! Reason: %2").arg(Table, reason),
                                   MsgIcon::Error, MsgButtons::Ok);
}

bool Downloader::DownloadBaseData(int Mode)
{
    if (WaitText)
        WaitText(DownloadStartText());
    bool all = true;
    QString shown;
    for (const DownloadStep &step : DownloadSteps()) {
        // The text is passed on only when it changes: the three goods steps set it once, and so do
        // the eight shop steps.
        if (WaitText && step.WaitText != shown)
            WaitText(step.WaitText);
        shown = step.WaitText;
        bool copied = true;
        if (step.Counted) {
            copied = DownloadTable(step.Table, step.KeyField, Mode);
        } else {
            // CopyWholeTable throws, while DownloadTable catches and reports its own errors, so
            // only this branch needs a handler.
            try {
                CopyWholeTable(step.Table, step.KeyField);
            } catch (const DbError &e) {
                reportFailure(step.Table, e.message());
                copied = false;
            }
        }
        // One failure makes the result false for good, yet the loop goes on with the next table as
        // long as the server answers.
        all = copied && all;
        // Without the server every further table would fail with the same
        // message: the failure shown ends the download.
        if (!copied && !ServerReachable(m_server))
            return false;
    }
    return all;
}

bool Downloader::DownloadTable(const QString &Table, const QString &KeyField, int Mode)
{
    try {
        // An entire download also stores the counter, so the next incremental one continues from
        // the end of this copy.
        if (Mode != 1) {
            CopyWholeTable(Table, KeyField, true);
            return true;
        }
        const qint64 from = ReadDownLogNo(m_local, Table);
        // The comparison is >= and not >, because several rows can carry the same counter and a
        // batch may end between them. If rows 5000 and 5001 both have 300, the first batch stores
        // 300; a run resumed after it asks for >= 300 and still gets row 5001. Rows already copied
        // at 300 come again, which the delete by key makes harmless.
        TableCopy copy(m_server, m_local, Table,
                       QStringLiteral("coalesce(%1, 0) >= :n").arg(m_server.name(QStringLiteral("DownLogNo"))),
                       {{"n", from}}, true);
        const int key = copy.field(KeyField);
        // Checked before the first delete, since the key value of each row is read through this
        // index.
        if (key < 0)
            throw DbError(QStringLiteral("The server's table has no column %1.").arg(KeyField));
        QSqlQuery remove(m_local.db());
        const QString removeSql = QStringLiteral("delete from %1 where %2 = ?").arg(m_local.name(Table), m_local.name(KeyField));

        qint64 rows = 0;
        bool more = copy.next();
        if (!more) {
            // Nothing at or above the counter: the counter becomes 0, as an
            // empty fetch has no last row.
            WriteDownLogNo(m_local, Table, 0);
            return true;
        }
        // Each pass is one batch and one local transaction, while the server select stays open
        // across all of them. With 12000 rows and a BatchSize of 5000 the passes hold 5000, 5000
        // and 2000 rows. BatchSize has to be at least 1, as only the inner loop moves the select
        // forward.
        while (more) {
            PosStore::Transaction transaction(m_local);
            QSqlQuery insert = copy.prepareInsert();
            if (!remove.prepare(removeSql))
                throw DbError::from(remove.lastError(), m_local.db());
            qint64 last = 0;
            for (int n = 0; more && n < BatchSize; ++n) {
                // Deleting first lets one path serve both new and changed rows: for a new key the
                // delete simply finds nothing.
                remove.bindValue(0, sqlBindable(copy.value(key)));
                if (!remove.exec())
                    throw DbError::from(remove.lastError(), m_local.db());
                copy.insert(insert);
                last = copy.counter();
                ++rows;
                // Reading ahead here tells the outer loop whether another batch is needed, so no
                // empty transaction is opened after an exact multiple of BatchSize.
                more = copy.next();
            }
            WriteDownLogNo(m_local, Table, last);
            transaction.commit();
            if (BatchCommitted)
                BatchCommitted(Table, rows);
        }
        return true;
    } catch (const DbError &e) {
        reportFailure(Table, e.message());
        return false;
    }
}

bool ServerReachable(const PosStore &server)
{
    try {
        // The cheapest statement that still needs an answer from the server; its value does not
        // matter.
        server.scalar(QStringLiteral("select 1"));
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void Downloader::CopyWholeTable(const QString &Table, const QString &, bool storeCounter)
{
    // The select is opened before the delete, so a server that refuses it leaves the local rows
    // untouched. An empty server table does empty the local one, and with storeCounter its counter
    // becomes 0.
    TableCopy copy(m_server, m_local, Table, QString(), {}, storeCounter);
    PosStore::Transaction transaction(m_local);
    m_local.command(QStringLiteral("delete from %1").arg(m_local.name(Table)));
    QSqlQuery insert = copy.prepareInsert();
    qint64 last = 0;
    while (copy.next()) {
        copy.insert(insert);
        last = copy.counter();
    }
    if (storeCounter)
        WriteDownLogNo(m_local, Table, last);
    transaction.commit();
}

} // namespace till
