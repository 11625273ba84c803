// The payable, receivable and cash-and-bank summaries and lists on the demo
// set: a period that reaches today closes every supplier on its NeedPay,
// every client on its NeedRecive and every account on its Amount, whether the
// period holds every movement or only today's (the opening row then carries
// the opening amount and all before). Payments of every pay type are audited
// first, the way their window audits them.
#include "QueryWindowTest.h"
#include "TestUtil.h"
#include "core/routines/DbAdmin.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/PayPosting.h"
#include "documents/trade/TradeSide.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QHash>
#include <gtest/gtest.h>

namespace
{
struct Side {
    const char *summary, *list, *begin;
    const char *partnerTable, *key, *code, *figure; // the figure the balance ends on
    const char *payTable;
    const TradeSide &(*side)();
    const char *partner; // the demo partner the payments are for
};

const Side Sides[] = {
    {"frmQryPayTotal", "frmQryPayDetail", "DBBeginDateTime", "JBSupplier", "SupplierNo", "SupplierCode", "NeedPay",
     "JHPay", &PurchaseSide, "1111000003"},
    {"frmQryRecTotal", "frmQryRecDetail", "DBBeginDateTime", "JBClient", "ClientNo", "ClientCode", "NeedRecive",
     "XSReceive", &SalesSide, "1111000003"},
};

class PartnerBalances : public QueryWindowTest
{
protected:
    QString templateName() override { return server().demoTemplate(); }
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        LoginContext.OrgDptNo = QStringLiteral("1111");
        LoginContext.UserNo = QStringLiteral("001");
        LoginContext.UserCode = QStringLiteral("system");
        LoginContext.UserName = QStringLiteral("Administrator");
        today = GetServerTime(db()).date().toString(QStringLiteral("yyyy-MM-dd"));
    }

    // An audited payment (receipt) of each pay type today: an account
    // settlement with an adjustment, an advance, an offset from the advance,
    // a due amount turned into advance, a direct payment.
    void auditPayments(const Side &s)
    {
        struct Pay {
            int type;
            double amount, adjust;
            bool account;
        } const pays[] = {{1, 100, 10, true}, {2, 50, 0, true}, {3, 20, 0, false}, {4, 5, 0, false}, {5, 30, 0, true}};
        int n = 0;
        for (const Pay &p : pays) {
            const QString no = QStringLiteral("TP%1%2").arg(QString::fromLatin1(s.payTable)).arg(++n);
            sqlExec(db(),
                    QStringLiteral("insert into %1 (OrderNo, OrderDate, Operator, %2, PayType, RePayType, Amount,"
                                   " TAdjustAmount, CheckFlag) values (:no, localtimestamp(0), 'Administrator',"
                                   " :partner, :type, :account, :amount, :adj, 0)")
                        .arg(QString::fromLatin1(s.payTable), QString::fromLatin1(s.key)),
                    {{"no", no},
                     {"partner", QString::fromLatin1(s.partner)},
                     {"type", p.type},
                     {"account", p.account ? QVariant(QStringLiteral("001")) : QVariant()},
                     {"amount", p.amount},
                     {"adj", p.adjust}});
            Transaction t(db());
            const BillPosting posting(db(), QStringLiteral("Administrator"), false);
            ASSERT_EQ(PayPosting(s.side(), posting).audit(no), QString()) << no.toStdString();
            sqlExec(db(),
                    QStringLiteral("update %1 set CheckFlag = 1, CheckMan = 'Administrator',"
                                   " CheckDate = localtimestamp(0) where OrderNo = :no")
                        .arg(QString::fromLatin1(s.payTable)),
                    {{"no", no}});
            t.commit();
        }
    }

    // Searches a window from `begin` to today; its rows.
    TfrmQueryWindow *search(const char *module, const char *beginEdit, const QString &begin)
    {
        TfrmQueryWindow *w = open(module);
        EXPECT_TRUE(w);
        if (!w)
            return nullptr;
        edit(w, beginEdit)->setText(begin);
        edit(w, "dtEndDate")->setText(today);
        EXPECT_TRUE(w->QueryClick()) << messages.texts().join('|').toStdString();
        w->dtsReport->fetchAll();
        return w;
    }

    // code -> the last value of `balance` among the rows of that code.
    static QHash<QString, QString> lastBalances(TfrmQueryWindow *w, const char *code, const char *balance)
    {
        QHash<QString, QString> by;
        const QStringList codes = columnOf(*w->dtsReport, code);
        const QStringList balances = columnOf(*w->dtsReport, balance);
        for (int i = 0; i < codes.size(); ++i)
            by[codes[i]] = balances[i];
        return by;
    }

    // code -> figure, rounded to cents, of every row of `table`.
    QHash<QString, QString> figures(const char *table, const char *code, const char *figure) const
    {
        QHash<QString, QString> by;
        for (const QString &r : rowsOf(db(), QStringLiteral("select %2, coalesce(%3, 0) from %1")
                                                 .arg(QString::fromLatin1(table), QString::fromLatin1(code),
                                                      QString::fromLatin1(figure)))) {
            const QStringList parts = r.split(QLatin1Char('|'));
            by[parts[0]] = cents(parts[1]);
        }
        return by;
    }

    static QString cents(const QString &v) { return QString::number(v.toDouble(), 'f', 2); }

    QString today;
};
} // namespace

TEST_F(PartnerBalances, SummariesAndListsCloseOnThePartnersAndAccountsFigures)
{
    for (const Side &s : Sides)
        auditPayments(s);
    for (const QString &begin : {QStringLiteral("2000-01-01"), today}) {
        SCOPED_TRACE(begin.toStdString());
        for (const Side &s : Sides) {
            SCOPED_TRACE(s.summary);
            const QHash<QString, QString> owed = figures(s.partnerTable, s.code, s.figure);
            TfrmQueryWindow *summary = search(s.summary, s.begin, begin);
            TfrmQueryWindow *list = search(s.list, s.begin, begin);
            ASSERT_TRUE(summary && list);
            const QHash<QString, QString> closing = lastBalances(summary, s.code, "EnAmount");
            const QHash<QString, QString> opening = lastBalances(summary, s.code, "BeAmount");
            const QHash<QString, QString> listed = lastBalances(list, s.code, "EnAmount");
            for (auto it = owed.cbegin(); it != owed.cend(); ++it) {
                SCOPED_TRACE(it.key().toStdString());
                // A partner owing nothing and moving nothing has no row.
                EXPECT_EQ(cents(closing.value(it.key())), it.value());
                EXPECT_EQ(cents(listed.value(it.key())), it.value());
            }
            // The list's opening row carries the summary's opening.
            const QStringList types = columnOf(*list->dtsReport, "Type");
            const QStringList codes = columnOf(*list->dtsReport, s.code);
            const QStringList balances = columnOf(*list->dtsReport, "EnAmount");
            for (int i = 0; i < types.size(); ++i)
                if (types[i].startsWith(QLatin1String("Beginning")))
                    EXPECT_EQ(cents(balances[i]), cents(opening.value(codes[i]))) << codes[i].toStdString();
            summary->close();
            list->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const QHash<QString, QString> amounts = figures("JBAccountDetail", "AccSubjectCode", "Amount");
        TfrmQueryWindow *accounts = search("frmQryAccountTotal", "dtBeginDate", begin);
        ASSERT_TRUE(accounts);
        const QHash<QString, QString> ending = lastBalances(accounts, "AccSubjectCode", "EndAmount");
        EXPECT_EQ(ending.size(), amounts.size());
        for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
            EXPECT_EQ(cents(ending.value(it.key())), it.value()) << it.key().toStdString();
        accounts->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The demo partners with an opening amount begin on it over all time.
    TfrmQueryWindow *rec = search("frmQryRecTotal", "DBBeginDateTime", QStringLiteral("2000-01-01"));
    ASSERT_TRUE(rec);
    EXPECT_EQ(cents(lastBalances(rec, "ClientCode", "BeAmount").value(QStringLiteral("0003"))), "1200.00");
}
