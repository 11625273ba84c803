// Every window that shows a stock quantity or value, a partner balance, an
// account balance, an open amount or till takings, held against the books
// after a month of mixed business (MonthOfBusiness): for the whole month, a
// period inside it and a single day, and over all time up to today.
//
// What each figure is checked against:
//   stock        CKCurrStore Quantity and Amount per goods and warehouse
//                (summed over the warehouses for "all warehouses");
//   partners     JBClient.NeedRecive, JBSupplier.NeedPay;
//   accounts     JBAccountDetail.Amount;
//   open bills   the partner's due amount, for partners whose balance is all
//                bills (no opening amount, no due turned into advance);
//   till         the till bills' payment parts as stored (CashAmount net of
//                the change) and the shift hand-overs (QTOnOverOrder).
// A period's beginning is the ending of everything before it (over all time:
// the opening amount of the books) and its ending the beginning of what
// follows (up to today, where the books stand); list
// rows add up to their summary row; summary rows add up to the footer.
// Figures agree when they differ by less than half a cent; each table row reports its mismatches as
// "window, figure, key, period: books X, shown Y".
#include "MonthOfBusiness.h"
#include "TestUtil.h"
#include "tests/queries/base/QueryWindowTest.h"

#include "core/home/MainDock.h"
#include "documents/trade/TradeSide.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace
{
QString cents(double v)
{
    const double r = std::round(v * 100) / 100;
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

struct Period {
    QString name;
    QDate begin, end;
    QString text() const
    {
        return QStringLiteral("%1 %2..%3").arg(name, begin.toString(Qt::ISODate), end.toString(Qt::ISODate));
    }
};

// Mismatches of one table row, reported together.
struct Findings {
    QStringList lines;
    void compare(const QString &window, const QString &figure, const QString &key, const Period &p,
                 double books, double shown)
    {
        // Equal to the cent: a figure summed from four-decimal amounts may
        // round the other way at half a cent without differing by one.
        if (std::abs(books - shown) >= 0.005)
            lines << QStringLiteral("%1, %2 of %3, %4: books %5, shown %6")
                         .arg(window, figure, key, p.text(), cents(books), cents(shown));
    }
    void note(const QString &line) { lines << line; }
    std::string report() const
    {
        QStringList shown = lines.mid(0, 40);
        if (lines.size() > 40)
            shown << QStringLiteral("… and %1 more").arg(lines.size() - 40);
        return shown.join(QLatin1Char('\n')).toStdString();
    }
};

using Rows = std::map<QString, QHash<QString, double>>; // key -> field -> value

// The beginning of "all time".
const QDate Epoch(2000, 1, 1);
} // namespace

class MonthReconciled : public QueryWindowTest
{
protected:
    QString templateName() override { return MonthOfBusiness::sharedDatabase(&month); }
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        ASSERT_FALSE(MonthOfBusiness::sharedDatabase().isEmpty());
        LoginContext.OrgDptNo = QStringLiteral("1111");
        LoginContext.UserNo = QStringLiteral("001");
        LoginContext.UserCode = QStringLiteral("system");
        LoginContext.UserName = QStringLiteral("Administrator");
        periods = {{QStringLiteral("all time"), Epoch, month.last},
                   {QStringLiteral("month"), month.first, month.last},
                   {QStringLiteral("inside"), month.day(8), month.day(20)},
                   {QStringLiteral("day"), month.day(13), month.day(13)},
                   {QStringLiteral("today"), month.last, month.last}};
    }

    static QLineEdit *dateEdit(TfrmQueryWindow *w, bool begin)
    {
        for (QLineEdit *e : w->pnlSimpleQuery->findChildren<QLineEdit *>()) {
            const QString n = e->objectName();
            if (begin ? n.contains(QLatin1String("Begin"), Qt::CaseInsensitive)
                      : (n.contains(QLatin1String("End"), Qt::CaseInsensitive) &&
                         !n.contains(QLatin1String("Begin"), Qt::CaseInsensitive)))
                return e;
        }
        return nullptr;
    }
    // Types into a box of the quick-search panel as a person does.
    static void type(QLineEdit *e, const QString &text)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        if (!text.isEmpty())
            QTest::keyClicks(e, text);
    }
    // Opens `module`, types the period (and warehouse), clicks Search and
    // reads every row.
    TfrmQueryWindow *search(const char *module, QDate begin, QDate end, const QString &store = {})
    {
        TfrmQueryWindow *w = open(module);
        EXPECT_TRUE(w) << module;
        if (!w)
            return nullptr;
        w->show();
        QLineEdit *b = dateEdit(w, true), *e = dateEdit(w, false);
        EXPECT_TRUE(b && e) << module << ": no date boxes in the quick-search panel";
        if (!b || !e)
            return nullptr;
        type(b, begin.toString(Qt::ISODate));
        type(e, end.toString(Qt::ISODate));
        if (QLineEdit *s = edit(w, "suiEdtStoreName"))
            type(s, store);
        const int before = messages.messages().size();
        QTest::mouseClick(w->suiBtQuery, Qt::LeftButton);
        EXPECT_EQ(messages.messages().size(), before)
            << module << ": " << messages.texts().mid(before).join('|').toStdString();
        w->dtsReport->fetchAll();
        w->WaitForTotals();
        return w;
    }
    static Rows rows(TfrmQueryWindow *w, const QStringList &keyFields, const QStringList &fields)
    {
        Rows r;
        DataSet &ds = *w->dtsReport;
        for (int i = 0; i < ds.recordCount(); ++i) {
            QStringList key;
            for (const QString &k : keyFields)
                key << DataSet::valueText(ds.valueAt(i, k));
            auto &row = r[key.join(QLatin1Char('/'))];
            for (const QString &f : fields)
                row[f] += ds.valueAt(i, f).toDouble();
        }
        return r;
    }
    static double footer(TfrmQueryWindow *w, const QString &field)
    {
        const int c = w->dbgReport->columnOfField(field);
        return c < 0 ? 0 : w->dbgReport->footerText(c).remove(QLatin1Char(',')).toDouble();
    }
    static void closeAll() { closeReportWindows(); }
    // key -> figure from the books.
    Rows books(const QString &sql, const QStringList &fields) const
    {
        Rows r;
        QSqlQuery q = sqlExec(db(), sql);
        while (q.next())
            for (int i = 0; i < fields.size(); ++i)
                r[q.value(0).toString()][fields[i]] += q.value(i + 1).toDouble();
        return r;
    }

    static QHash<QString, double> at(const Rows &r, const QString &key)
    {
        const auto it = r.find(key);
        return it == r.end() ? QHash<QString, double>{} : it->second;
    }
    // A summary over a period and over what lies before and after it.
    struct Chained {
        Rows in, before, after;
    };
    Chained chained(const std::function<Rows(QDate, QDate)> &summary, const Period &p) const
    {
        return {summary(p.begin, p.end), p.begin > Epoch ? summary(Epoch, p.begin.addDays(-1)) : Rows{},
                p.end < month.last ? summary(p.end.addDays(1), month.last) : Rows{}};
    }
    // Each row's beginning is the ending of all before the period; its
    // ending is the beginning of what follows, or the books' figure when the
    // period reaches today.
    // Over all time the beginning is the opening amount of the books
    // (`opening`, field "Opening"; none: 0).
    void expectChained(Findings &f, const QString &window, const QString &what, const Period &p,
                       const Chained &c, const Rows &booksRows, const QString &booksField,
                       const QString &beginField, const QString &endField, const Rows &opening = {}) const
    {
        for (const auto &[key, v] : c.in) {
            if (p.begin > Epoch)
                f.compare(window, QStringLiteral("beginning %1 (the previous ending)").arg(what), key, p,
                          at(c.before, key).value(endField), v.value(beginField));
            else
                f.compare(window, QStringLiteral("beginning %1 (the opening amount)").arg(what), key, p,
                          at(opening, key).value("Opening"), v.value(beginField));
            if (p.end < month.last)
                f.compare(window, QStringLiteral("ending %1 (the next beginning)").arg(what), key, p,
                          at(c.after, key).value(beginField), v.value(endField));
        }
        // Up to today every key of the books or the window ends on the books.
        if (p.end == month.last) {
            for (const auto &[key, b] : booksRows)
                f.compare(window, QStringLiteral("ending %1 (the books)").arg(what), key, p,
                          b.value(booksField), at(c.in, key).value(endField));
            for (const auto &[key, v] : c.in)
                if (!booksRows.count(key))
                    f.compare(window, QStringLiteral("ending %1 (the books)").arg(what), key, p, 0,
                              v.value(endField));
        }
    }

    MonthOfBusiness month;
    QList<Period> periods;
};

// ---- Stock ---------------------------------------------------------------

TEST_F(MonthReconciled, StockWindowsAgreeWithTheBooks)
{
    struct Store {
        const char *name; // as typed into the warehouse box; "" all
        const char *no;
    };
    const Store stores[] = {
        {"", nullptr}, {"Main Warehouse", MonthOfBusiness::Main}, {"Shop Warehouse", MonthOfBusiness::Shop}};
    const QStringList summaryFields{"BeginQuantity",    "BeginAmount",    "TBuyQuantity",  "TBuyAmount",
                                    "TNotBuyQuantity",  "TNotBuyAmount",  "TSaleQuantity", "TSaleAmount",
                                    "TNotSaleQuantity", "TNotSaleAmount", "EndQuantity",   "EndAmount"};
    for (const Store &st : stores) {
        SCOPED_TRACE(st.name);
        Findings f;
        const QString where =
            st.no ? QStringLiteral(" where c.StoreNo = '%1'").arg(QLatin1String(st.no)) : QString();
        const Rows stock =
            books(QStringLiteral("select g.GoodsCode, sum(c.Quantity), sum(c.Amount) from CKCurrStore c"
                                 " join JBGoods g on g.GoodsNo = c.GoodsNo%1 group by g.GoodsCode")
                      .arg(where),
                  {"Quantity", "Amount"});
        const QString storeText = QString::fromLatin1(st.name).isEmpty() ? QStringLiteral("all warehouses")
                                                                         : QString::fromLatin1(st.name);
        const QString summaryName = QStringLiteral("In-and-out summary (frmQryCKTotal, %1)").arg(storeText);
        const QString listName = QStringLiteral("In-and-out list (frmQryCKDetail, %1)").arg(storeText);
        const auto summary = [&](QDate b, QDate e) {
            TfrmQueryWindow *w = search("frmQryCKTotal", b, e, QString::fromLatin1(st.name));
            Rows r = w ? rows(w, {"GoodsCode"}, summaryFields) : Rows{};
            if (w) {
                // The footer adds up the rows.
                for (const QString &fld : {QStringLiteral("EndQuantity"), QStringLiteral("EndAmount"),
                                           QStringLiteral("BeginAmount"), QStringLiteral("TBuyAmount")}) {
                    double sum = 0;
                    for (const auto &[k, v] : r)
                        sum += v.value(fld);
                    f.compare(summaryName, fld + QStringLiteral(" footer"), QStringLiteral("all goods"),
                              {QString(), b, e}, sum, footer(w, fld));
                }
            }
            closeAll();
            return r;
        };
        for (const Period &p : periods) {
            const Chained c = chained(summary, p);
            const Rows &in = c.in;
            expectChained(f, summaryName, QStringLiteral("quantity"), p, c, stock, QStringLiteral("Quantity"),
                          QStringLiteral("BeginQuantity"), QStringLiteral("EndQuantity"));
            expectChained(f, summaryName, QStringLiteral("amount"), p, c, stock, QStringLiteral("Amount"),
                          QStringLiteral("BeginAmount"), QStringLiteral("EndAmount"));
            for (const auto &[code, v] : in) {
                // Beginning + in − out = ending.
                for (const char *unit : {"Quantity", "Amount"}) {
                    const QString u = QString::fromLatin1(unit);
                    const double moved = v.value("Begin" + u) + v.value("TBuy" + u) + v.value("TNotBuy" + u) -
                                         v.value("TSale" + u) - v.value("TNotSale" + u);
                    f.compare(summaryName,
                              QStringLiteral("ending %1 (beginning + in − out)").arg(u.toLower()), code, p,
                              moved, v.value("End" + u));
                }
            }
            // The list's movements add up to the summary's columns.
            TfrmQueryWindow *list = search("frmQryCKDetail", p.begin, p.end, QString::fromLatin1(st.name));
            const Rows moves =
                list ? rows(list, {"GoodsCode"}, {"InQuantity", "InAmount", "OutQuantity", "OutAmount"})
                     : Rows{};
            closeAll();
            // The net of each goods is compared: the list shows a transfer
            // in all warehouses as an in and an out, and a return or a red
            // copy as a movement the other way, where the summary nets them
            // in their own column.
            for (const auto &[code, v] : in) {
                const auto m = at(moves, code);
                for (const char *unit : {"Quantity", "Amount"}) {
                    const QString u = QString::fromLatin1(unit);
                    f.compare(
                        listName,
                        QStringLiteral("in − out %1 (the summary's ending − beginning)").arg(u.toLower()),
                        code, p, v.value("End" + u) - v.value("Begin" + u),
                        m.value("In" + u) - m.value("Out" + u));
                }
            }
        }
        EXPECT_TRUE(f.lines.isEmpty()) << f.report();
    }

    // The current stock list shows the books' rows as they stand.
    {
        Findings f;
        TfrmQueryWindow *w = open("frmQryCKCurrStoreDetail");
        ASSERT_TRUE(w);
        w->show();
        const int before = messages.messages().size();
        QTest::mouseClick(w->suiBtQuery, Qt::LeftButton);
        EXPECT_EQ(messages.messages().size(), before) << messages.texts().mid(before).join('|').toStdString();
        w->dtsReport->fetchAll();
        w->WaitForTotals();
        const Rows shown = rows(w, {"GoodsCode", "StoreName"}, {"Quantity", "Amount"});
        const Rows stock =
            books(QStringLiteral("select g.GoodsCode || '/' || t.StoreName, c.Quantity, c.Amount"
                                 " from CKCurrStore c join JBGoods g on g.GoodsNo = c.GoodsNo"
                                 " join JBStore t on t.StoreNo = c.StoreNo"),
                  {"Quantity", "Amount"});
        const Period now{QStringLiteral("now"), month.last, month.last};
        double total = 0;
        for (const auto &[key, b] : stock) {
            const auto s = at(shown, key);
            f.compare("Current stock list (frmQryCKCurrStoreDetail)", "quantity", key, now,
                      b.value("Quantity"), s.value("Quantity"));
            f.compare("Current stock list (frmQryCKCurrStoreDetail)", "stock value", key, now,
                      b.value("Amount"), s.value("Amount"));
            total += b.value("Amount");
        }
        f.compare("Current stock list (frmQryCKCurrStoreDetail)", "stock value footer", "all rows", now,
                  total, footer(w, "Amount"));
        closeAll();
        EXPECT_TRUE(f.lines.isEmpty()) << f.report();
    }
}

// The stock-in and stock-out analyses show amounts at purchase and sales
// price by design: they are held against the audited purchase and sales
// stock bills' lines (returns negative), and their quantities per goods
// against the in-and-out summary's purchase and sales columns.
TEST_F(MonthReconciled, StockInAndOutAnalysesAgreeWithTheStockBills)
{
    struct Analysis {
        const char *module, *name, *key, *table, *keySql, *joinSql;
        const char *inOutColumn; // the in-and-out summary's column of the same quantity; null: none
    };
    const Analysis table[] = {
        {"frmQryCKGoodsTotal", "Goods purchase summary", "GoodsCode", "CKJHCheck", "g.GoodsCode",
         "join JBGoods g on g.GoodsNo = d.GoodsNo", "TBuyQuantity"},
        {"frmQryCKSupplierTotal", "Supplier purchase summary", "SupplierCode", "CKJHCheck", "s.SupplierCode",
         "join JBSupplier s on s.SupplierNo = h.SupplierNo", nullptr},
        {"frmQryCKXSGoodsTotal", "Goods sales summary", "GoodsCode", "CKXSCheck", "g.GoodsCode",
         "join JBGoods g on g.GoodsNo = d.GoodsNo", "TSaleQuantity"},
        {"frmQryCKXSClientTotal", "Client sales summary", "ClientCode", "CKXSCheck", "c.ClientCode",
         "join JBClient c on c.ClientNo = h.ClientNo", nullptr},
    };
    for (const Period &p : periods) {
        Findings f;
        TfrmQueryWindow *io = search("frmQryCKTotal", p.begin, p.end);
        const Rows inOut = io ? rows(io, {"GoodsCode"}, {"TBuyQuantity", "TSaleQuantity"}) : Rows{};
        closeAll();
        for (const Analysis &t : table) {
            const QString name =
                QStringLiteral("%1 (%2)").arg(QLatin1String(t.name), QLatin1String(t.module));
            Rows bills;
            QSqlQuery q = sqlExec(
                db(),
                QStringLiteral(
                    "select %1, sum(case when h.InOutTypeNo = 2 then -d.Quantity else d.Quantity end),"
                    " sum(case when h.InOutTypeNo = 2 then -d.Amount else d.Amount end)"
                    " from %2 h join %2Detail d on d.OrderNo = h.OrderNo %3"
                    " where h.CheckFlag = 1 and h.OrderDate >= :b and h.OrderDate < :e group by 1")
                    .arg(QLatin1String(t.keySql), QLatin1String(t.table), QLatin1String(t.joinSql)),
                {{"b", QDateTime(p.begin, QTime(0, 0))}, {"e", QDateTime(p.end.addDays(1), QTime(0, 0))}});
            while (q.next()) {
                bills[q.value(0).toString()]["Quantity"] = q.value(1).toDouble();
                bills[q.value(0).toString()]["Amount"] = q.value(2).toDouble();
            }
            TfrmQueryWindow *w = search(t.module, p.begin, p.end);
            const Rows shown = w ? rows(w, {t.key}, {"Quantity", "Amount"}) : Rows{};
            closeAll();
            for (const auto &[key, b] : bills) {
                f.compare(name, QStringLiteral("quantity (the stock bills)"), key, p, b.value("Quantity"),
                          at(shown, key).value("Quantity"));
                f.compare(name, QStringLiteral("amount at price (the stock bills)"), key, p,
                          b.value("Amount"), at(shown, key).value("Amount"));
            }
            if (t.inOutColumn)
                for (const auto &[key, v] : shown)
                    f.compare(name,
                              QStringLiteral("quantity (the in-and-out summary's %1)")
                                  .arg(QLatin1String(t.inOutColumn)),
                              key, p, at(inOut, key).value(QString::fromLatin1(t.inOutColumn)),
                              v.value("Quantity"));
        }
        EXPECT_TRUE(f.lines.isEmpty()) << f.report();
    }
}

// ---- Partners, accounts and open bills ----------------------------------

TEST_F(MonthReconciled, BalancesAndOpenAmountsAgreeWithTheBooks)
{
    struct Balance {
        const char *summary, *list, *name;
        const char *key;   // the row's key field
        QStringList moves; // the movement columns, summary and list alike
        const char *beginField, *endField;
        const char *booksSql;   // key, figure
        const char *openingSql; // key, the opening amount
    };
    const Balance table[] = {
        {"frmQryRecTotal",
         "frmQryRecDetail",
         "Receivables",
         "ClientCode",
         {"HKAmount", "FYAmount", "YSAmount", "SKAmount", "AdjustAmount"},
         "BeAmount",
         "EnAmount",
         "select ClientCode, NeedRecive from JBClient",
         "select ClientCode, PreAmount from JBClient"},
        {"frmQryPayTotal",
         "frmQryPayDetail",
         "Payables",
         "SupplierCode",
         {"HKAmount", "FYAmount", "YFAmount", "FKAmount", "AdjustAmount"},
         "BeAmount",
         "EnAmount",
         "select SupplierCode, NeedPay from JBSupplier",
         "select SupplierCode, PreAmount from JBSupplier"},
        {"frmQryAccountTotal",
         "frmQryAccountDetail",
         "Cash and bank",
         "AccSubjectCode",
         {"NowInAmount", "NowOutAmount"},
         "BeginAmount",
         "EndAmount",
         "select AccSubjectCode, Amount from JBAccountDetail",
         "select AccSubjectCode, BeginAmount from JBAccountDetail"},
    };
    for (const Balance &t : table) {
        SCOPED_TRACE(t.name);
        Findings f;
        const QString sName =
            QStringLiteral("%1 summary (%2)").arg(QLatin1String(t.name), QLatin1String(t.summary));
        const QString lName =
            QStringLiteral("%1 list (%2)").arg(QLatin1String(t.name), QLatin1String(t.list));
        QStringList fields = t.moves;
        fields << t.beginField << t.endField;
        const Rows owed = books(QString::fromLatin1(t.booksSql), {"Figure"});
        const auto summary = [&](QDate b, QDate e) {
            TfrmQueryWindow *w = search(t.summary, b, e);
            Rows r = w ? rows(w, {t.key}, fields) : Rows{};
            closeAll();
            return r;
        };
        for (const Period &p : periods) {
            const Chained c = chained(summary, p);
            const Rows &in = c.in;
            expectChained(f, sName, QStringLiteral("balance"), p, c, owed, QStringLiteral("Figure"),
                          QString::fromLatin1(t.beginField), QString::fromLatin1(t.endField),
                          books(QString::fromLatin1(t.openingSql), {"Opening"}));
            // The list: its movement rows add up to the summary row, and its
            // last balance of a partner (account) is the summary's ending.
            TfrmQueryWindow *list = search(t.list, p.begin, p.end);
            if (!list)
                continue;
            DataSet &ds = *list->dtsReport;
            Rows sums;
            QHash<QString, double> last;
            QHash<QString, QString> lastNo;
            for (int i = 0; i < ds.recordCount(); ++i) {
                const QString code = DataSet::valueText(ds.valueAt(i, QString::fromLatin1(t.key)));
                for (const QString &m : t.moves)
                    sums[code][m] += ds.valueAt(i, m).toDouble();
                last[code] = ds.valueAt(i, QString::fromLatin1(t.endField)).toDouble();
            }
            closeAll();
            for (const auto &[code, v] : in) {
                const auto s = at(sums, code);
                for (const QString &m : t.moves)
                    f.compare(lName, m + QStringLiteral(" (the summary's)"), code, p, v.value(m), s.value(m));
                f.compare(lName, QStringLiteral("last balance (the summary's ending)"), code, p,
                          v.value(t.endField), last.value(code));
            }
        }
        EXPECT_TRUE(f.lines.isEmpty()) << f.report();
    }

    // The partner lists order a day's rows as they happened: no row of a
    // partner on a day was audited before the row above it.
    for (const auto &[module, key] :
         {std::pair{"frmQryRecDetail", "ClientCode"}, {"frmQryPayDetail", "SupplierCode"}}) {
        Findings f;
        const Period p{QStringLiteral("month"), month.first, month.last};
        QHash<QString, QDateTime> audited;
        QSqlQuery q =
            sqlExec(db(), "select OrderNo, CheckDate from CKXSCheck union all select OrderNo, CheckDate from"
                          " XSReceive union all select OrderNo, CheckDate from CKJHCheck union all select"
                          " OrderNo, CheckDate from JHPay union all select OrderNo, CheckDate from XSExpense"
                          " union all select OrderNo, CheckDate from JHExpense");
        while (q.next())
            audited[q.value(0).toString()] = q.value(1).toDateTime();
        TfrmQueryWindow *w = search(module, p.begin, p.end);
        ASSERT_TRUE(w);
        DataSet &ds = *w->dtsReport;
        QString prevCode, prevDay, prevNo;
        QDateTime prevAt;
        for (int i = 0; i < ds.recordCount(); ++i) {
            const QString code = DataSet::valueText(ds.valueAt(i, QString::fromLatin1(key)));
            const QString no = DataSet::valueText(ds.valueAt(i, QStringLiteral("OrderNO")));
            const QString day = ds.valueAt(i, QStringLiteral("OrderDate")).toDate().toString(Qt::ISODate);
            const QDateTime at = audited.value(no);
            if (code == prevCode && day == prevDay && at.isValid() && prevAt.isValid() && at < prevAt)
                f.note(QStringLiteral(
                           "%1, row order of %2 on %3: %4 (audited %5) is listed after %6 (audited %7)")
                           .arg(QLatin1String(module), code, day, no, at.toString(Qt::ISODate), prevNo,
                                prevAt.toString(Qt::ISODate)));
            prevCode = code;
            prevDay = day;
            prevNo = no;
            prevAt = at.isValid() ? at : prevAt;
        }
        closeAll();
        EXPECT_TRUE(f.lines.isEmpty()) << f.report();
    }

    // The open-bill lists (sales un-gathering, purchase un-payment bills)
    // over all time: a partner's open amounts add up to what it owes, for
    // the partners whose balance is all bills; the footer adds up the rows.
    {
        Findings f;
        const Period all{QStringLiteral("all time"), Epoch, month.last};
        const struct {
            const char *module, *name, *key, *open, *booksSql;
        } lists[] = {
            {"frmQryClientTotal", "Sales un-gathering bills", "ClientCode", "QKAmount",
             "select ClientCode, NeedRecive from JBClient where ClientNo = '1111000001'"},
            {"frmQrySupplierTotal", "Purchase un-payment bills", "SupplierCode", "FKAmount",
             "select SupplierCode, NeedPay from JBSupplier where SupplierNo = '1111000001'"},
        };
        for (const auto &l : lists) {
            const QString name =
                QStringLiteral("%1 (%2)").arg(QLatin1String(l.name), QLatin1String(l.module));
            TfrmQueryWindow *w = search(l.module, all.begin, all.end);
            ASSERT_TRUE(w);
            const Rows shown = rows(w, {l.key}, {l.open});
            double sum = 0;
            for (const auto &[k, v] : shown)
                sum += v.value(l.open);
            f.compare(name, QStringLiteral("open amount footer"), QStringLiteral("all rows"), all, sum,
                      footer(w, l.open));
            closeAll();
            for (const auto &[code, b] : books(QString::fromLatin1(l.booksSql), {"Figure"}))
                f.compare(name, QStringLiteral("open amounts (what the partner owes)"), code, all,
                          b.value("Figure"), at(shown, code).value(l.open));
        }
        EXPECT_TRUE(f.lines.isEmpty()) << f.report();
    }

    // The open-bill pickers of the receipt and the payment: what they offer
    // a partner adds up to what it owes, for the month's two partners whose
    // balance is all bills.
    struct Picker {
        const char *key, *partnerTable, *partnerKey, *figure, *partner, *view, *name;
        const TradeSide &(*side)();
    };
    const Picker pickers[] = {
        {"SQLSelectReciveDetail", "JBClient", "ClientNo", "NeedRecive", MonthOfBusiness::Client, "ClientNo",
         "Un-gathered bills picker (TfrmSelectReciveDetail)", &SalesSide},
        {"SQLSelectPayDetail", "JBSupplier", "SupplierNo", "NeedPay", MonthOfBusiness::Supplier, "SupplierNo",
         "Unpaid bills picker (TfrmSelectPayDetail)", &PurchaseSide},
    };
    for (const Picker &pk : pickers) {
        Findings f;
        const QString dictionary = sqlScalar(db(), "select DataSql from XTSqlData where DataNo = :k",
                                             {{"k", QString::fromLatin1(pk.key)}})
                                       .toString();
        ASSERT_FALSE(dictionary.isEmpty()) << pk.key;
        // The condition the receipt (payment) window gives its picker.
        const QString filter = pk.side().PayImportFilter;
        const QString sql = QString(dictionary)
                                .replace(QLatin1String("%s"),
                                         filter + QStringLiteral(" and %1 = :p").arg(QLatin1String(pk.view)));
        const double offered =
            sqlScalar(db(),
                      QStringLiteral("select coalesce(sum(coalesce(NeedPayAmount, 0) - coalesce(PayAmount, 0)"
                                     " - coalesce(AdjustAmount, 0)), 0)::float8 from (") +
                          sql + QStringLiteral(") o"),
                      {{"p", QString::fromLatin1(pk.partner)}})
                .toDouble();
        const double owes = sqlScalar(db(),
                                      QStringLiteral("select coalesce(%1, 0)::float8 from %2 where %3 = :p")
                                          .arg(QLatin1String(pk.figure), QLatin1String(pk.partnerTable),
                                               QLatin1String(pk.partnerKey)),
                                      {{"p", QString::fromLatin1(pk.partner)}})
                                .toDouble();
        f.compare(QString::fromLatin1(pk.name), QStringLiteral("open amounts offered"),
                  QString::fromLatin1(pk.partner), {QStringLiteral("now"), month.last, month.last}, owes,
                  offered);
        EXPECT_TRUE(f.lines.isEmpty()) << f.report();
    }
}

// ---- Till takings and the desktop ------------------------------------------

TEST_F(MonthReconciled, TillSummariesAndDesktopAgreeWithTheTillBills)
{
    // Each summary or list groups the till bills by a key; its payment parts
    // are held against the bills' parts as stored (CashAmount is net of the
    // change, as the till saves it), and the parts must add up to what was
    // received (RealAmount) where the window shows all of them.
    struct Till {
        const char *module, *name, *key;
        const char *booksKey; // SQL of the key over h (QTSaleOrder), c (QTCashier), p (QTShop)
        const char *booksWhere;
        QStringList parts;
        bool addsUp;
    };
    const QStringList all{"CashAmount", "CardAmount",   "BankCardAmount", "CashCardAmount",
                          "RealAmount", "AdjustAmount", "Amount"};
    const QStringList card{"CardAmount", "CashAmount", "AdjustAmount", "Amount"};
    const Till table[] = {
        {"frmQryQTXSCashierTotal", "Till sales by cashier summary", "CashierCode", "c.CashierCode", "true",
         all, true},
        {"frmQryQTXSCashierDetail", "Till sales by cashier list", "CashierCode", "c.CashierCode", "true", all,
         true},
        {"frmQryShopSaleT", "Till sales by shop summary", "ShopCode", "p.ShopCode", "true", all, true},
        {"frmQryQTCardTotal", "Till sales by member card summary", "CardsCode", "h.CardCode",
         "coalesce(h.CardCode, '') <> ''", card, false},
        {"frmQryCardsDetail", "Till sales by member card list", "CardsCode", "h.CardCode",
         "coalesce(h.CardCode, '') <> ''", card, false},
    };
    for (const Period &p : periods) {
        Findings f;
        const SqlParams range{{"b", QDateTime(p.begin, QTime(0, 0))},
                              {"e", QDateTime(p.end.addDays(1), QTime(0, 0))}};
        for (const Till &t : table) {
            Rows bills;
            QSqlQuery q = sqlExec(
                db(),
                QStringLiteral("select %1, sum(h.CashAmount), sum(h.CardAmount), sum(h.BankCardAmount),"
                               " sum(h.Card1Amount), sum(h.RealAmount), sum(h.AdjustAmount), sum(h.Amount)"
                               " from QTSaleOrder h left join QTCashier c on c.CashierNo = h.CashierNo"
                               " left join QTShop p on p.ShopNo = h.ShopNo"
                               " where h.OrderDate >= :b and h.OrderDate < :e and %2 group by 1")
                    .arg(QLatin1String(t.booksKey), QLatin1String(t.booksWhere)),
                range);
            while (q.next())
                for (int i = 0; i < all.size(); ++i)
                    bills[q.value(0).toString()][all[i]] = q.value(i + 1).toDouble();
            TfrmQueryWindow *w = search(t.module, p.begin, p.end);
            if (!w)
                continue;
            const Rows shown = rows(w, {t.key}, t.parts);
            closeAll();
            const QString name =
                QStringLiteral("%1 (%2)").arg(QLatin1String(t.name), QLatin1String(t.module));
            for (const auto &[code, b] : bills) {
                const auto s = at(shown, code);
                for (const QString &part : t.parts)
                    f.compare(name, part + QStringLiteral(" (the till bills)"), code, p, b.value(part),
                              s.value(part));
                if (t.addsUp)
                    f.compare(name, QStringLiteral("received (cash + card + bank card + cash card)"), code, p,
                              s.value("CashAmount") + s.value("CardAmount") + s.value("BankCardAmount") +
                                  s.value("CashCardAmount"),
                              s.value("RealAmount"));
            }
        }
        // The month's cashier hands over the cash of its bills; the
        // hand-over summary shows each hand-over as the till wrote it.
        {
            const Rows handed =
                books(QStringLiteral("select o.OrderNo, o.SaleAmount, o.GetAmount, o.OverAmount,"
                                     " (select coalesce(sum(h.CashAmount), 0) from QTSaleOrder h"
                                     "  where h.OnOverOrderNo = o.OrderNo)"
                                     " from QTOnOverOrder o where o.OverFlag = 1"
                                     " and o.OverTime >= '%1' and o.OverTime < '%2'")
                          .arg(p.begin.toString(Qt::ISODate), p.end.addDays(1).toString(Qt::ISODate)),
                      {"SaleAmount", "GetAmount", "OverAmount", "BillsCash"});
            TfrmQueryWindow *w = search("frmQryQTOverTotal", p.begin, p.end);
            const Rows shown =
                w ? rows(w, {"OrderNo"}, {"SaleAmount", "GetAmount", "OverAmount", "OnBoxAmount"}) : Rows{};
            closeAll();
            for (const auto &[no, b] : handed) {
                const auto s = at(shown, no);
                for (const char *c : {"SaleAmount", "GetAmount", "OverAmount"})
                    f.compare("Cashier take cash summary (frmQryQTOverTotal)",
                              QString::fromLatin1(c) + " (the hand-over)", no, p, b.value(c), s.value(c));
                if (no.startsWith(QLatin1String("MB-")))
                    f.compare("Cashier take cash summary (frmQryQTOverTotal)",
                              QStringLiteral("cash in the box (opening + the shift's bills' cash)"), no, p,
                              s.value("OnBoxAmount") + b.value("BillsCash") - s.value("GetAmount"),
                              s.value("OverAmount"));
            }
        }
        // The desktop's "Operation" figures, read as the desktop reads them:
        // the front-desk amounts against the till bills' parts, the
        // back-office sales at sales price against the sales stock bills
        // that the daily balance did not generate (returns negative).
        {
            const TOperations ops = Operations(p.begin, p.end);
            const auto sum = [&](const char *sql) {
                return sqlScalar(db(), QString::fromLatin1(sql), range).toDouble();
            };
            const char *desk = "Desktop operations (core/home)";
            f.compare(desk, "front-desk sales amount", "all shops", p,
                      sum("select coalesce(sum(Amount), 0)::float8 from QTSaleOrder where OrderDate >= :b "
                          "and OrderDate < :e"),
                      ops.QSaleAmount);
            f.compare(desk, "front-desk cash (the till bills' CashAmount)", "all shops", p,
                      sum("select coalesce(sum(CashAmount), 0)::float8 from QTSaleOrder where OrderDate >= "
                          ":b and OrderDate < :e"),
                      ops.QCashAmount);
            f.compare(desk, "front-desk member card", "all shops", p,
                      sum("select coalesce(sum(CardAmount), 0)::float8 from QTSaleOrder where OrderDate >= "
                          ":b and OrderDate < :e"),
                      ops.QCardAmount);
            f.compare(desk, "front-desk bank card", "all shops", p,
                      sum("select coalesce(sum(BankCardAmount), 0)::float8 from QTSaleOrder where OrderDate "
                          ">= :b and OrderDate < :e"),
                      ops.QBankCardAmount);
            f.compare(
                desk, "back-office sales at sales price", "all clients", p,
                sum("select coalesce(sum(case when InOutTypeNo = 2 then -Amount else Amount end), 0)::float8"
                    " from CKXSCheck where OrderDate >= :b and OrderDate < :e and coalesce(PosBalanceFlag, "
                    "0) = 0"),
                ops.HSaleAmount);
        }
        // The desktop's chart of daily sales: each day's point against the
        // day's sales stock bills at sales price, returns negative (audited
        // or not, as the chart is drawn before audits too).
        {
            QHash<QString, double> chart;
            for (const TDaySales &d : DailySales(p.begin, p.end))
                chart[d.Day] = d.Amount;
            QSqlQuery q = sqlExec(db(),
                                  "select to_char(OrderDate::date, 'YYYY-MM-DD'),"
                                  " sum(case when InOutTypeNo = 2 then -Amount else Amount end)::float8"
                                  " from CKXSCheck where OrderDate >= :b and OrderDate < :e group by 1",
                                  range);
            while (q.next())
                f.compare("Desktop daily sales chart (core/home)", "sales of the day", q.value(0).toString(),
                          p, q.value(1).toDouble(), chart.value(q.value(0).toString()));
        }
        EXPECT_TRUE(f.lines.isEmpty()) << f.report();
    }
}
