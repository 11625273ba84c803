// The payable, receivable and cash-and-bank summaries and lists on the demo
// set: a period that reaches today closes every supplier on its NeedPay,
// every client on its NeedRecive and every account on its Amount, whether the
// period holds every movement or only today's (the opening row then carries
// the opening amount and all before). Payments of every pay type are audited
// first, the way their window audits them. A day's rows of the lists run in
// the order they were audited, and the columns' titles say what they hold.
#include "QueryWindowTest.h"
#include "TestUtil.h"
#include "core/routines/DbAdmin.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/PayPosting.h"
#include "documents/trade/StockBillPosting.h"
#include "documents/trade/TradeSide.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QHash>
#include <gtest/gtest.h>

namespace
{
QString q(const char *text)
{
    return QString::fromLatin1(text);
}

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

// A day's rows of the payable and receivable lists come as they happened: by
// audit time, a bill before a payment audited in the same second, then by
// number. Partner PB9 owes nothing before today; today two bills (20 at 9:00,
// 40 at 9:10) are settled by one payment at 9:20 whose number sorts before
// theirs, then a bill of 30 and a direct payment of 10 are audited in the
// same second (9:30), the payment's number again first. The running balance
// never goes below zero and closes on what is owed.
TEST_F(PartnerBalances, ADaysRowsRunInTheOrderTheyWereAudited)
{
    struct Bill {
        const char *no;
        bool stock; // stock bill (kind 1) or payment
        int payType;
        double amount;
        const char *audited;
        QList<std::pair<const char *, double>> settles;
    } const bills[] = {{"ZZ1", true, 0, 20, "09:00:00", {}},
                       {"ZZ2", true, 0, 40, "09:10:00", {}},
                       {"AA1", false, 1, 60, "09:20:00", {{"ZZ1", 20}, {"ZZ2", 40}}},
                       {"ZZ3", true, 0, 30, "09:30:00", {}},
                       {"AA2", false, 5, 10, "09:30:00", {}}};
    for (const Side &s : Sides) {
        SCOPED_TRACE(s.summary);
        const TradeSide &side = s.side();
        const QString partners = QString::fromLatin1(s.partnerTable);
        const QString key = QString::fromLatin1(s.key);
        sqlExec(db(), QStringLiteral(
                          "insert into %1 (%2, %3, %4, PreAmount, %5) values ('PB9', 'PB9', 'PB9', 0, 0)")
                          .arg(partners, key, QString::fromLatin1(s.code), key.chopped(2) + "Name",
                               QString::fromLatin1(s.figure)));
        for (const Bill &b : bills) {
            const QString table = b.stock ? side.StockTable : side.PayTable;
            if (b.stock)
                sqlExec(db(),
                        QStringLiteral(
                            "insert into %1 (OrderNo, OrderDate, Operator, %2, InOutTypeNo, CollateType,"
                            " Amount, CheckFlag) values (:no, current_date, 'Administrator', 'PB9', 1, 0,"
                            " :amount, 0)")
                            .arg(table, key),
                        {{"no", b.no}, {"amount", b.amount}});
            else
                sqlExec(db(),
                        QStringLiteral(
                            "insert into %1 (OrderNo, OrderDate, Operator, %2, PayType, RePayType, Amount,"
                            " TAdjustAmount, CheckFlag) values (:no, current_date, 'Administrator', 'PB9',"
                            " :type, '001', :amount, 0, 0)")
                            .arg(table, key),
                        {{"no", b.no}, {"type", b.payType}, {"amount", b.amount}});
            int line = 0;
            for (const auto &[bill, amount] : b.settles)
                sqlExec(db(),
                        QStringLiteral(
                            "insert into %1 (OrderNo, SerialNo, PayOrderNo, TableType, NowCollated, Adjust,"
                            " Amount) values (:no, :line, :bill, 1, :amount, 0, :amount)")
                            .arg(side.PayLinesTable),
                        {{"no", b.no}, {"line", ++line}, {"bill", bill}, {"amount", amount}});
            Transaction t(db());
            const BillPosting posting(db(), QStringLiteral("Administrator"), false);
            const QString refusal =
                b.stock ? StockBillPosting(side, posting).audit(b.no) : PayPosting(side, posting).audit(b.no);
            ASSERT_EQ(refusal, QString()) << b.no;
            sqlExec(db(),
                    QStringLiteral("update %1 set CheckFlag = 1, CheckMan = 'Administrator',"
                                   " CheckDate = current_date + cast(:at as time) where OrderNo = :no")
                        .arg(table),
                    {{"no", b.no}, {"at", b.audited}});
            t.commit();
        }
        const QString owed = cents(rowsOf(db(), QStringLiteral("select %1 from %2 where %3 = 'PB9'")
                                                    .arg(QString::fromLatin1(s.figure), partners, key))
                                       .value(0));
        EXPECT_EQ(owed, "20.00");
        TfrmQueryWindow *list = open(s.list);
        ASSERT_TRUE(list);
        edit(list, s.begin)->setText(today);
        edit(list, "dtEndDate")->setText(today);
        for (QLineEdit *e : list->pnlSimpleQuery->findChildren<QLineEdit *>())
            if (e->objectName().compare(QLatin1String("suiedt") + s.code, Qt::CaseInsensitive) == 0)
                e->setText(QStringLiteral("PB9"));
        ASSERT_TRUE(list->QueryClick()) << messages.texts().join('|').toStdString();
        list->dtsReport->fetchAll();
        QStringList running;
        for (const QString &v : columnOf(*list->dtsReport, "EnAmount"))
            running << cents(v);
        EXPECT_EQ(columnOf(*list->dtsReport, "OrderNO"),
                  (QStringList{"", "ZZ1", "ZZ2", "AA1", "ZZ3", "AA2"}));
        EXPECT_EQ(running, (QStringList{"0.00", "20.00", "60.00", "0.00", "30.00", "20.00"}));
        EXPECT_EQ(running.value(running.size() - 1), owed);
        list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The columns of the payable and receivable summaries and lists say what
// they hold: the stock bills (less returns), the money paid or received, the
// part settled from the advance.
TEST_F(PartnerBalances, ColumnTitlesSayWhatTheColumnsHold)
{
    struct Title {
        const char *module, *field, *title;
    } const titles[] = {
        {"frmQryPayTotal", "HKAmount", "Purchases"},      {"frmQryPayTotal", "YFAmount", "Paid"},
        {"frmQryPayTotal", "FKAmount", "Advance offset"}, {"frmQryPayDetail", "HKAmount", "Purchases"},
        {"frmQryPayDetail", "YFAmount", "Paid"},          {"frmQryPayDetail", "FKAmount", "Advance offset"},
        {"frmQryRecTotal", "HKAmount", "Sales"},          {"frmQryRecTotal", "YSAmount", "Received"},
        {"frmQryRecTotal", "SKAmount", "Advance offset"}, {"frmQryRecDetail", "HKAmount", "Sales"},
        {"frmQryRecDetail", "YSAmount", "Received"},      {"frmQryRecDetail", "SKAmount", "Advance offset"},
    };
    for (const Title &t : titles) {
        SCOPED_TRACE(std::string(t.module) + " " + t.field);
        TfrmQueryWindow *w = search(t.module, "DBBeginDateTime", today);
        ASSERT_TRUE(w);
        const int column = w->dbgReport->columnOfField(QString::fromLatin1(t.field));
        ASSERT_GE(column, 0);
        EXPECT_EQ(w->dbgReport->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                  t.title);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The lists of unpaid and un-gathered bills show what is open as the payment
// pickers do: a return refunded in full at once (stored with a positive paid
// amount) and the company's own fee are not open; a partly paid bill is open
// by its rest.
TEST_F(PartnerBalances, UnpaidBillListsShowWhatIsOpen)
{
    struct List {
        const char *module, *partnerTable, *key, *stockTable, *expenseTable, *open;
    } const lists[] = {
        {"frmQrySupplierTotal", "JBSupplier", "SupplierNo", "CKJHCheck", "JHExpense", "FKAmount"},
        {"frmQryClientTotal", "JBClient", "ClientNo", "CKXSCheck", "XSExpense", "QKAmount"},
    };
    for (const List &l : lists) {
        SCOPED_TRACE(l.module);
        const QString partner =
            rowsOf(db(), QStringLiteral("select min(%1) from %2").arg(q(l.key), q(l.partnerTable))).value(0);
        sqlExec(db(),
                QStringLiteral(
                    "insert into %1 (OrderNo, OrderDate, %2, InOutTypeNo, CollateType, Amount, PayAmount,"
                    " AdjustAmount, CheckFlag) values ('OB91', current_date, :p, 1, 0, 27, 10, 0, 1),"
                    " ('OB92', current_date, :p, 2, 1, 9, 9, 0, 1)")
                    .arg(q(l.stockTable), q(l.key)),
                {{"p", partner}});
        sqlExec(db(),
                QStringLiteral(
                    "insert into %1 (OrderNo, OrderDate, %2, ExpenseType, CollateType, Amount, CheckFlag)"
                    " values ('OB93', current_date, :p, :type, 0, 5, 1)")
                    .arg(q(l.expenseTable), q(l.key)),
                {{"p", partner}, {"type", QStringLiteral("self-operation fee")}});
        TfrmQueryWindow *w = search(l.module, "dtBeginDate", today);
        ASSERT_TRUE(w);
        QStringList open;
        const QStringList numbers = columnOf(*w->dtsReport, "OrderNO");
        const QStringList amounts = columnOf(*w->dtsReport, l.open);
        for (int i = 0; i < numbers.size(); ++i)
            if (numbers[i].startsWith(QLatin1String("OB9")))
                open << numbers[i] + "|" + cents(amounts[i]);
        EXPECT_EQ(open, QStringList{"OB91|17.00"});
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
