// Returns in the payment's and the receipt's picker of open bills: a return
// is offered with its open amount negative, so what the picker offers for a
// partner adds up to what the partner owes, and a payment of that amount
// settles every bill. The bills are posted through the real stock bill
// posting, the payment (receipt) is imported, saved, audited, anti-audited
// and reversed in its window.
#include "../engine/DocumentWindowTest.h"
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "TradeWorld.h"
#include "core/framework/DataBinding.h"
#include "core/routines/LoginContext.h"
#include "documents/trade/StockBillPosting.h"
#include "documents/trade/TradeWindows.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QLineEdit>

namespace
{
struct PaySide {
    const char *name;
    std::unique_ptr<TfrmTradePay> (*make)();
    const char *partnerKey, *partnerName, *partnerTable, *dueColumn, *stockTable, *stockLines, *lineAmount;
};

template <class W> std::unique_ptr<TfrmTradePay> make()
{
    auto w = std::make_unique<W>();
    w->show();
    return w;
}

const PaySide PaySides[] = {
    {"purchase", &make<TfrmJHPay>, "SupplierNo", "SupplierName", "JBSupplier", "NeedPay", "CKJHCheck",
     "CKJHCheckDetail", "BuyAmount"},
    {"sales", &make<TfrmXSPay>, "ClientNo", "ClientName", "JBClient", "NeedRecive", "CKXSCheck",
     "CKXSCheckDetail", "SaleAmount"},
};
} // namespace

// Warehouse W1 with 10 of G1, account A1 with 1000; each case posts, for a
// partner of its own owing nothing, a delivery (receiving) of 27 and a
// return of 9, the return refunded in part at its audit or not.
class OpenBillPicker : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        SeedTradeWorld(db(), {.due = 0, .advance = 0, .supplier = false, .client = false});
    }

    // Stock bill `no` of `kind` for `partner` with one line of G1 worth
    // `amount`, audited by the stock bill posting; refunded `patch` at audit
    // when it is not negative.
    void postBill(const PaySide &s, const QString &partner, const QString &no, int kind, double amount,
                  double patch)
    {
        sqlExec(db(),
                QStringLiteral(
                    "insert into %1 (OrderNo, OrderDate, Operator, %2, StoreNo, InOutTypeNo, CollateType,"
                    " PatchAmount, RePayType, Amount, CKAmount, CheckFlag)"
                    " values (:no, current_date, 'Ann', :partner, 'W1', :kind, :collate, :patch, 'A1',"
                    " :amount, 2.5, 0)")
                    .arg(q(s.stockTable), q(s.partnerKey)),
                {{"no", no},
                 {"partner", partner},
                 {"kind", kind},
                 {"collate", patch >= 0 ? 1 : 0},
                 {"patch", patch >= 0 ? QVariant(patch) : QVariant()},
                 {"amount", amount}});
        sqlExec(db(),
                QStringLiteral(
                    "insert into %1 (OrderNo, SerialNo, GoodsNo, Quantity, Price, TaxRate, TaxAmount, %2,"
                    " Amount, CKPrice, CKAmount) values (:no, 1, 'G1', 1, :amount, 0, 0, :amount, :amount,"
                    " 2.5, 2.5)")
                    .arg(q(s.stockLines), q(s.lineAmount)),
                {{"no", no}, {"amount", amount}});
        const TradeSide &row = QByteArray(s.name) == "sales" ? SalesSide() : PurchaseSide();
        ASSERT_EQ(RunPosting<StockBillPosting>(db(), row, q(s.stockTable), PostingOp::Audit, no, nullptr,
                                               false, StatusColumns::RedOnly),
                  QString());
    }

    // The picker as "Import" opens it, every row it lists chosen; `listed`
    // gets the rows as bill|to pay|paid.
    void pickAll(TfrmTradePay &w, QStringList *listed)
    {
        w.choosePayBills = [&w, listed](const QString &partner, const SqlCondition &filter, DataSet &chosen) {
            TfrmSelectPayDetail picker(w.side(), &w);
            picker.SupplierNo = partner;
            picker.strWhere = filter;
            picker.dtsReturn = &chosen;
            picker.IniForm();
            QList<int> rows;
            listed->clear();
            for (int r = 0; r < picker.dtsMain->recordCount(); ++r) {
                rows << r;
                *listed << QStringLiteral("%1|%2|%3")
                               .arg(picker.dtsMain->valueAt(r, "PDOrderNo").toString())
                               .arg(picker.dtsMain->valueAt(r, "NeedPayAmount").toDouble())
                               .arg(picker.dtsMain->valueAt(r, "RealPayAmount").toDouble());
            }
            picker.SelectRows(rows);
        };
    }

    // The window's lines with a bill: bill|to pay|paid|pay now.
    static QStringList lines(TfrmTradePay &w)
    {
        return PayLineRows(*w.dtsDetail, {"NeedPayAmount", "RealPayAmount", "NowCollated"});
    }

    double due(const PaySide &s, const QString &partner) const
    {
        return sqlScalar(db(),
                         QStringLiteral("select %1::float8 from %2 where %3 = :p")
                             .arg(q(s.dueColumn), q(s.partnerTable), q(s.partnerKey)),
                         {{"p", partner}})
            .toDouble();
    }
    // PayAmount + AdjustAmount of the bills, as bill|settled.
    QStringList settled(const PaySide &s, const QString &partner) const
    {
        return rowsOf(db(), QStringLiteral(
                                "select OrderNo, (coalesce(PayAmount, 0) + coalesce(AdjustAmount, 0))::float8"
                                " from %1 where %2 = '%3' order by OrderNo")
                                .arg(q(s.stockTable), q(s.partnerKey), partner));
    }
    QString take()
    {
        const QString t = messages.texts().join('|');
        messages.clear();
        return t;
    }
};

TEST_F(OpenBillPicker, ReturnsAreOfferedNegativeAndTheOfferAddsUpToWhatIsOwed)
{
    struct Case {
        const char *what;
        double refund; // refunded at the return's audit; negative: nothing
        double owed;
        QStringList offered; // D1 and R1: bill|to pay|paid
        QString returnPaid;  // the return's settled amount before the payment
    } const cases[] = {
        {"return not refunded", -1, 18, {"D1|27|0", "R1|-9|0"}, "0"},
        {"return refunded 5 at its audit", 5, 23, {"D1|27|0", "R1|-9|-5"}, "-5"},
    };
    int n = 0;
    for (const PaySide &s : PaySides)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(s.name) + ": " + c.what);
            const QString partner = QStringLiteral("P%1").arg(++n);
            const QString sale = "D1" + partner, ret = "R1" + partner;
            sqlExec(db(),
                    QStringLiteral("insert into %1 (%2, %3, %4, %5) values (:p, :p, 'Partner', 0)")
                        .arg(q(s.partnerTable), q(s.partnerKey), q(s.partnerKey).chopped(2) + "Code",
                             q(s.partnerName), q(s.dueColumn)),
                    {{"p", partner}});
            postBill(s, partner, sale, 1, 27, -1);
            postBill(s, partner, ret, 2, 9, c.refund);
            ASSERT_EQ(due(s, partner), c.owed);
            const QStringList before{sale + "|0", ret + "|" + c.returnPaid};
            const QStringList after{sale + "|27", ret + "|-9"};
            ASSERT_EQ(settled(s, partner), before);

            auto w = s.make();
            pump();
            w->bAddExecute();
            setFields(*w->dtsMain, {{s.partnerKey, partner},
                                    {s.partnerName, "Partner"},
                                    {"RePayType", "A1"},
                                    {"RePayName", "Cash"},
                                    {"Amount", c.owed}});
            w->dsMain->load();
            QStringList listed;
            pickAll(*w, &listed);
            w->ImportClick();
            EXPECT_EQ(take(), "");
            QStringList expected;
            for (const QString &o : c.offered)
                expected << o.section('|', 0, 0) + partner + "|" + o.section('|', 1);
            EXPECT_EQ(listed, expected);
            // Each line pays its bill's open amount; together what is owed.
            double offered = 0;
            for (const QString &l : lines(*w))
                offered += l.section('|', 3, 3).toDouble();
            EXPECT_DOUBLE_EQ(offered, c.owed);

            w->bSaveExecute();
            EXPECT_EQ(take(), "");
            w->bCheckExecute();
            EXPECT_EQ(take(), "");
            EXPECT_EQ(due(s, partner), 0);
            EXPECT_EQ(settled(s, partner), after);
            // Settled: another payment is offered nothing.
            {
                auto other = s.make();
                pump();
                other->bAddExecute();
                setFields(*other->dtsMain, {{s.partnerKey, partner}, {s.partnerName, "Partner"}});
                other->dsMain->load();
                pickAll(*other, &listed);
                other->ImportClick();
                EXPECT_EQ(take(), "");
                EXPECT_EQ(listed, QStringList());
            }
            // The anti-audit and the reversal give the bills back open.
            w->bUnCheckExecute();
            EXPECT_EQ(take(), "");
            EXPECT_EQ(due(s, partner), c.owed);
            EXPECT_EQ(settled(s, partner), before);
            w->bCheckExecute();
            EXPECT_EQ(take(), "");
            EXPECT_EQ(settled(s, partner), after);
            EXPECT_EQ(reverse(*w), "");
            EXPECT_EQ(due(s, partner), c.owed);
            EXPECT_EQ(settled(s, partner), before);
        }
}
