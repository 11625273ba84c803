// The assembly, teardown and loss bills end to end on the real tables:
// picking a kit and scaling its components, the kit cost price, save, audit,
// anti-audit, audit again and reversal with their effects on stock, cost,
// LoseQty and stamps, and the negative-stock refusals.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillPosting.h"
#include "documents/stock/StockKitBills.h"
#include "masterdata/lookup/LookupWindows.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>

namespace
{
// Prefix the window puts before the reason when an audit, anti-audit or reversal is refused; the
// tests compare prefix and reason as one whole string.
const QString kSaveFailed = QStringLiteral("Saving bill has failed!Reason: ");
const QString kZeroKits = QStringLiteral("Quantity of finished product can not be 0!");

// Writes several fields in one go. QVariantMap iterates in key order, not in the order written, so
// GoodsName would be set before StoreNo within one call; where the order matters, callers use
// separate calls. Passing detach = false leaves the field handlers connected, which is how the
// tests imitate an operator's entry.
void setValues(DataSet &ds, const QVariantMap &values, bool detach = true)
{
    // Declared outside the if so that the handlers stay detached until the last value is written,
    // not just until the if ends.
    std::unique_ptr<DetachedHandlers> detached;
    if (detach)
        detached = std::make_unique<DetachedHandlers>(ds, values.keys());
    // A data set that is already inserting or editing keeps its state, so a new bill's record is
    // filled rather than reopened.
    if (ds.state() == DataSet::State::Browse)
        ds.edit();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ds.setValue(it.key(), it.value());
}
} // namespace

// Warehouse W1 holds 10 of G1 (Green tea, cost 2) and 10 of G2 (Black tea,
// cost 5). The kit K (Tea box) is two G1 and one G2; G1 is no kit.
class StockKits : public DocumentWindowTest
{
protected:
    // The base fixture comes first because the inserts below need its database.
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // With negative stock disallowed, the postings refuse to go below zero; the refusal tests
        // depend on it.
        LoginContext.MinusStorage = false;
        RegisterLookupWindows();
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main store'),"
                      " ('W2', 'W2', 'Shop store')");
        // K starts with cost price 0, so a 9 seen later in JBGoods can only have come from posting
        // an assembly bill.
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BaseUnit, CostPrice, CombineFlag) values"
                      " ('G1', 'G1', 'Green tea', 'bottle', 2, 0), ('G2', 'G2', 'Black tea', 'bag', 5, 0),"
                      " ('K', 'K', 'Tea box', 'box', 0, 1)");
        // One kit costs 2 x 2 + 1 x 5 = 9, the figure behind the expected kit prices and amounts.
        sqlExec(db(), "insert into JBGoodsCombine (GoodsNo, CGoodsNo, Quantity) values ('K', 'G1', 2), ('K', 'G2', 1)");
        // Amount is Quantity x CostPrice in each row. K has no row here and W2 has none at all, so
        // postings to them start from nothing.
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount) values"
                      " ('W1', 'G1', 10, 2, 20), ('W1', 'G2', 10, 5, 50)");
    }
    // Opens a bill window, on the bill with the given number or on none. Every class name other
    // than TfrmCKLose becomes a kit bill, which tells assembly from teardown by that name. The
    // caller owns the window.
    std::unique_ptr<TfrmStockBill> open(const QString &windowClass, const QString &no = QString())
    {
        // Set on every call, before the window is built, so the empty default also clears a number
        // left by an earlier call.
        LoginContext.OpenOrderNo = no;
        std::unique_ptr<TfrmStockBill> w;
        if (windowClass == "TfrmCKLose")
            w = std::make_unique<TfrmCKLose>();
        else
            w = std::make_unique<TfrmCKKitBill>(windowClass);
        w->show();
        // Lets work queued by show() run before a test touches the window.
        QCoreApplication::processEvents();
        return w;
    }
    static TfrmCKKitBill &kitBill(TfrmStockBill &w) { return static_cast<TfrmCKKitBill &>(w); }

    // Stock rows as sorted text for comparing before and after. Rows with neither quantity nor
    // loss are left out, so a K row that falls back to 0 compares equal to the state before K had
    // any row.
    QStringList stock() const
    {
        return rowsOf(db(), "select StoreNo, GoodsNo, Quantity, CostPrice, Amount, LoseQty from CKCurrStore"
                            " where Quantity <> 0 or LoseQty <> 0 order by 1, 2");
    }
    // Cost prices of the goods master, which are separate from the CostPrice held per warehouse in
    // stock().
    QStringList costs() const { return rowsOf(db(), "select GoodsNo, CostPrice from JBGoods order by 1"); }
    // The audit state as flag|auditor|dated today|has a reversal|is a reversal. The date is
    // compared inside the database, so no expected value depends on the day of the run; a null
    // date gives <null>. An unknown order number gives an empty string.
    QString stamp(const QString &table, const QString &no) const
    {
        return rowsOf(db(), QStringLiteral("select CheckFlag, CheckMan, CheckDate::date = current_date,"
                                           " coalesce(HasRed, 0), coalesce(RedFlag, 0)"
                                           " from %1 where OrderNo = '%2'").arg(table, no))
            .value(0);
    }
    // Kit, number of kits, cost of one kit and total cost, as the window holds them, saved or not.
    QStringList header(const TfrmStockBill &w) const
    {
        return {w.dtsMain->text("GoodsNo"), w.dtsMain->text("Quantity"), w.dtsMain->text("CKPrice"),
                w.dtsMain->text("CKAmount")};
    }
    // The filled detail lines as goods|quantity|price|amount. The grid also holds blank rows,
    // recognised by a null GoodsNo, and these are skipped.
    QStringList lines(const TfrmStockBill &w) const
    {
        QStringList out;
        for (int i = 0; i < w.dtsDetail->recordCount(); ++i)
            if (!w.dtsDetail->valueAt(i, "GoodsNo").isNull())
                out << QStringLiteral("%1|%2|%3|%4").arg(w.dtsDetail->valueAt(i, "GoodsNo").toString(),
                                                         w.dtsDetail->valueAt(i, "Quantity").toString(),
                                                         w.dtsDetail->valueAt(i, "CKPrice").toString(),
                                                         w.dtsDetail->valueAt(i, "CKAmount").toString());
        return out;
    }
    // A new kit bill in W1 with the kit K picked by its name and `kits` kits.
    std::unique_ptr<TfrmStockBill> newKitBill(const QString &windowClass, double kits)
    {
        auto w = open(windowClass);
        w->bAddExecute();
        // The warehouse goes in first, since picking a kit without one is refused.
        setValues(*w->dtsMain, {{"StoreNo", "W1"}, {"StoreName", "Main store"}});
        setValues(*w->dtsMain, {{"GoodsName", "Tea box"}}, false);
        // Set after the pick, which has already filled the lines for one kit; the handler then
        // scales them. Three kits turn G1 2 and G2 1 into 6 and 3.
        setValues(*w->dtsMain, {{"Quantity", kits}}, false);
        return w;
    }
    // Finds the reversal of a bill by its memo, which ends in the original number in brackets,
    // whatever wording comes before it. QString::arg leaves both percent signs in place, and LIKE
    // treats two wildcards in a row as one.
    QString copyOf(const QString &table, const QString &no) const
    {
        return rowsOf(db(), QStringLiteral("select OrderNo from %1 where Memo like '%%[%2]'").arg(table, no)).value(0);
    }
};

TEST_F(StockKits, PickingAKitFillsItsComponentsAndTheQuantityScalesThem)
{
    auto w = open("TfrmCKCombine");
    w->bAddExecute();
    // No warehouse yet: the hint, nothing picked.
    setValues(*w->dtsMain, {{"GoodsName", "Tea box"}}, false);
    EXPECT_EQ(message(), "The Warehouse  can not be empty!");
    EXPECT_TRUE(lines(*w).isEmpty());
    EXPECT_EQ(header(*w).value(0), "");

    // The name is blanked together with setting the warehouse, handlers detached, so the next call
    // picks the kit from a clean start.
    setValues(*w->dtsMain, {{"StoreNo", "W1"}, {"StoreName", "Main store"}, {"GoodsName", QVariant()}});
    setValues(*w->dtsMain, {{"GoodsName", "Tea box"}}, false);
    expectNoMessage();
    // A pick starts with one kit, priced from its components: 4 + 5 = 9.
    EXPECT_EQ(header(*w), (QStringList{"K", "1", "9", "9"}));
    EXPECT_EQ(lines(*w), (QStringList{"G1|2|2|4", "G2|1|5|5"}));
    // The two components sit among 28 blank rows.
    EXPECT_EQ(w->dtsDetail->recordCount(), 30);

    // The steps run on the same window, so each starts from the state the previous one left. An
    // empty hint means no message is expected.
    struct Step {
        double kits;
        QStringList lines;
        QStringList header;
        QString hint;
    } steps[] = {
        {3, {"G1|6|2|12", "G2|3|5|15"}, {"K", "3", "9", "27"}, ""},
        // 0 keeps the lines and the remembered 3 kits ...
        {0, {"G1|6|2|12", "G2|3|5|15"}, {"K", "0", "9", "27"}, kZeroKits},
        // ... so the next quantity still scales from them.
        {4, {"G1|8|2|16", "G2|4|5|20"}, {"K", "4", "9", "36"}, ""},
    };
    // After 3 kits, the step to 4 multiplies by 4 / 3: G1 goes from 6 to 8 and G2 from 3 to 4.
    // Scaling from the 0 in between could not give these numbers.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.kits);
        setValues(*w->dtsMain, {{"Quantity", s.kits}}, false);
        if (s.hint.isEmpty())
            expectNoMessage();
        else
            EXPECT_EQ(message(), s.hint);
        EXPECT_EQ(lines(*w), s.lines);
        EXPECT_EQ(header(*w), s.header);
    }

    // Components costing 120 for 4 kits: 30 a kit.
    w->dtsDetail->moveTo(0);
    setValues(*w->dtsDetail, {{"CKAmount", 100}});
    // CKAmount was written with its handlers detached, so the header has to catch up through the
    // post: 100 for G1 and the unchanged 20 for G2.
    w->dtsDetail->post();
    EXPECT_EQ(header(*w), (QStringList{"K", "4", "30", "120"}));
}

TEST_F(StockKits, AGoodsThatIsNoKitIsNotPicked)
{
    int pickers = 0;
    // In place before the window opens, so the single call counted below also shows that
    // newKitBill found "Tea box" without a picker.
    ScopedModalRunner runner([&pickers](QWidget *) { ++pickers; }); // the operator picks nothing
    auto w = newKitBill("TfrmCKCombine", 2);
    expectNoMessage();
    setValues(*w->dtsMain, {{"GoodsName", "Green tea"}}, false);
    EXPECT_EQ(pickers, 1);
    // The kit picked earlier is cleared from the header, number and name alike, rather than kept
    // beside a name that does not match it.
    EXPECT_EQ(header(*w).value(0), "");
    EXPECT_EQ(w->dtsMain->text("GoodsName"), "");
    EXPECT_EQ(lines(*w), (QStringList{"G1|4|2|8", "G2|2|5|10"})); // the lines stay
}

TEST_F(StockKits, SavingRefusesAKitQuantityOfZeroOrLess)
{
    for (double kits : {0.0, -1.0}) {
        SCOPED_TRACE(kits);
        auto w = newKitBill("TfrmCKCombine", 2);
        messages.clear();
        // Handlers are detached here because entering 0 gives the same hint by itself; this way
        // the message checked below comes from the save.
        setValues(*w->dtsMain, {{"Quantity", kits}});
        w->bSaveExecute();
        EXPECT_EQ(message(), kZeroKits);
        // Nothing was written, and the window still holds both lines for the operator to correct.
        EXPECT_EQ(rowsOf(db(), "select count(*) from CKCombine"), QStringList{"0"});
        EXPECT_EQ(lines(*w).size(), 2);
    }
}

TEST_F(StockKits, AssemblySavesAuditsAntiAuditsAndReverses)
{
    auto w = newKitBill("TfrmCKCombine", 3);
    w->bSaveExecute();
    expectNoMessage();
    const QString no = w->ShownOrderNo();
    EXPECT_EQ(rowsOf(db(), "select GoodsNo, Quantity, CKPrice, CKAmount from CKCombine"), QStringList{"K|3|9|27"});

    const QStringList before = stock();
    // Three kits use 6 G1 and 3 G2: 10 - 6 = 4 and 10 - 3 = 7, while K gets a row of 3 at 9.
    const QStringList audited{"W1|G1|4|2|8|0", "W1|G2|7|5|35|0", "W1|K|3|9|27|0"};
    w->bCheckExecute();
    expectNoMessage();
    EXPECT_EQ(stamp("CKCombine", no), "1|Administrator|true|0|0");
    EXPECT_EQ(stock(), audited);
    EXPECT_EQ(costs(), (QStringList{"G1|2", "G2|5", "K|9"}));

    w->bUnCheckExecute();
    expectNoMessage();
    EXPECT_EQ(stamp("CKCombine", no), "0||<null>|0|0");
    EXPECT_EQ(stock(), before);
    EXPECT_EQ(costs(), (QStringList{"G1|2", "G2|5", "K|9"})); // stock 0: the cost stays

    // A second audit must give the same stock as the first, which shows that the anti-audit left
    // nothing behind.
    w->bCheckExecute();
    expectNoMessage();
    EXPECT_EQ(stock(), audited);

    // reverse() gives the message text, empty on success. Afterwards the window shows the copy,
    // not the original.
    EXPECT_EQ(reverse(*w), "");
    const QString red = w->ShownOrderNo();
    ASSERT_NE(red, no);
    EXPECT_EQ(red, copyOf("CKCombine", no));
    // The copy carries the original's figures negated and is already audited, as it posts its
    // stock while being made.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select Memo, Quantity, CKAmount, RedFlag, CheckFlag from CKCombine"
                                          " where OrderNo = '%1'").arg(red)),
              QStringList{"Invalided bill [" + no + "]|-3|-27|1|1"});
    // The original stays audited and is marked as reversed.
    EXPECT_EQ(stamp("CKCombine", no), "1|Administrator|true|1|0");
    EXPECT_EQ(stock(), before); // audit + reversal net to nothing
    EXPECT_EQ(reverse(*w), "The bill has invalied,it can not be invalied again!");
    EXPECT_EQ(stock(), before);
}

TEST_F(StockKits, TeardownSavesAuditsAntiAuditsAndReverses)
{
    // Teardown needs kits on hand: five at 9, with the master cost set to match.
    sqlExec(db(), "update JBGoods set CostPrice = 9 where GoodsNo = 'K'");
    sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount) values ('W1', 'K', 5, 9, 45)");
    auto w = newKitBill("TfrmCKDepart", 2);
    w->bSaveExecute();
    expectNoMessage();
    const QString no = w->ShownOrderNo();
    const QStringList before = stock();
    // Two kits leave, 5 - 2 = 3, and their components arrive: 10 + 4 = 14 G1 and 10 + 2 = 12 G2.
    const QStringList audited{"W1|G1|14|2|28|0", "W1|G2|12|5|60|0", "W1|K|3|9|27|0"};

    w->bCheckExecute();
    expectNoMessage();
    EXPECT_EQ(stamp("CKDepart", no), "1|Administrator|true|0|0");
    EXPECT_EQ(stock(), audited);
    w->bUnCheckExecute();
    expectNoMessage();
    EXPECT_EQ(stock(), before);
    w->bCheckExecute();
    expectNoMessage();
    EXPECT_EQ(reverse(*w), "");
    const QString red = w->ShownOrderNo();
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select Memo, Quantity from CKDepart where OrderNo = '%1'").arg(red)),
              QStringList{"Ivalided bill [" + no + "]|-2"});
    EXPECT_EQ(stock(), before);
    EXPECT_EQ(costs(), (QStringList{"G1|2", "G2|5", "K|9"})); // a teardown moves no cost price
}

// Kits and components short in the warehouse: each refusal with its text,
// nothing posted.
TEST_F(StockKits, NegativeStockIsRefusedForComponentsAndKits)
{
    // The kits' refusal is the line text without its closing "。". The number passed matches what
    // is in stock: 0 kits here, 10 Green tea below.
    const QString kitShort = BillPosting::lineRefusalText("Tea box", 0).chopped(1);
    {
        // Assembly audit: a component short, the line text with "。".
        auto w = newKitBill("TfrmCKCombine", 6);
        // Six kits need 12 G1 with 10 in stock; the 6 G2 are covered, so Green tea is the goods
        // named.
        w->bSaveExecute();
        expectNoMessage();
        const QStringList before = stock();
        w->bCheckExecute();
        EXPECT_EQ(message(), kSaveFailed + BillPosting::lineRefusalText("Green tea", 10));
        EXPECT_EQ(stock(), before);
        // The audit plan takes the kits in and moves their cost price before the components go
        // out. K still at 0 shows that those earlier steps were undone with the refused one.
        EXPECT_EQ(costs(), (QStringList{"G1|2", "G2|5", "K|0"}));

        // Assembly anti-audit after the kits left the warehouse: the kits' text.
        setValues(*w->dtsMain, {{"Quantity", 2}});
        // Shrinks the stored bill from 6 kits to 2 so that it can be audited: 2 x 9 = 18, and the
        // lines go from 12 and 6 to 4 and 2. It is the sole assembly bill, so no where clause is
        // needed.
        sqlExec(db(), "update CKCombine set Quantity = 2, CKAmount = 18");
        sqlExec(db(), "update CKCombineDetail set Quantity = Quantity / 3");
        // Brings the window back in line with the rows just changed behind it.
        w->ReloadBill();
        w->bCheckExecute();
        expectNoMessage();
        sqlExec(db(), "update CKCurrStore set Quantity = 0, Amount = 0 where GoodsNo = 'K'");
        const QStringList sold = stock();
        w->bUnCheckExecute();
        EXPECT_EQ(message(), kSaveFailed + kitShort);
        EXPECT_EQ(stock(), sold);
        // The refused anti-audit leaves the bill audited, which the reversal attempted next
        // requires.
        EXPECT_EQ(stamp("CKCombine", w->ShownOrderNo()).left(1), "1");
        // The reversal takes the kits out the same way.
        EXPECT_EQ(reverse(*w), kSaveFailed + kitShort);
        EXPECT_EQ(stock(), sold);
    }
    {
        // Teardown audit with no kit in stock.
        auto w = newKitBill("TfrmCKDepart", 1);
        w->bSaveExecute();
        expectNoMessage();
        const QStringList before = stock();
        w->bCheckExecute();
        EXPECT_EQ(message(), kSaveFailed + kitShort);
        EXPECT_EQ(stock(), before);
    }
}

TEST_F(StockKits, LossSavesAuditsAntiAuditsAndReverses)
{
    auto w = open("TfrmCKLose");
    w->bAddExecute();
    // With handlers detached nothing is calculated, so price and amount are given outright: 4 x 2
    // = 8.
    setValues(*w->dtsDetail, {{"GoodsNo", "G1"}, {"GoodsCode", "G1"}, {"Quantity", 4}, {"CKPrice", 2}, {"CKAmount", 8}});
    w->dtsDetail->post();
    w->bSaveExecute();
    EXPECT_EQ(message(), "Whe Warehouse can not be empty!"); // ahead of the date
    setValues(*w->dtsMain, {{"StoreNo", "W1"}, {"StoreName", "Main store"}});
    // Saving on the same window after the refusal shows that the line entered before it was kept.
    w->bSaveExecute();
    expectNoMessage();
    const QString no = w->ShownOrderNo();
    EXPECT_EQ(rowsOf(db(), "select StoreNo, CKAmount from CKLose"), QStringList{"W1|8"});

    const QStringList before = stock();
    // The four lost bottles leave Quantity, 10 - 4 = 6, and appear in LoseQty.
    const QStringList audited{"W1|G1|6|2|12|4", "W1|G2|10|5|50|0"};
    w->bCheckExecute();
    expectNoMessage();
    EXPECT_EQ(stamp("CKLose", no), "1|Administrator|true|0|0");
    EXPECT_EQ(stock(), audited);
    w->bUnCheckExecute();
    expectNoMessage();
    EXPECT_EQ(stock(), before);
    w->bUnCheckExecute();
    EXPECT_EQ(message(), "The Bill has not audited,unable to anti-audit!");
    EXPECT_EQ(stock(), before);
    w->bCheckExecute();
    expectNoMessage();
    EXPECT_EQ(reverse(*w), "");
    const QString red = w->ShownOrderNo();
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select Memo, CKAmount from CKLose where OrderNo = '%1'").arg(red)),
              QStringList{"Invalided bill [" + no + "]|-8"});
    // The reversal brings the goods back and takes the loss off.
    EXPECT_EQ(stock(), before);
    EXPECT_EQ(stamp("CKLose", no), "1|Administrator|true|1|0");
}

TEST_F(StockKits, LossRefusedForNegativeStockChangesNothing)
{
    // Written straight to the tables and opened by number: 11 G1 against a stock of 10.
    sqlExec(db(), "insert into CKLose (OrderNo, OrderDate, StoreNo, CKAmount, CheckFlag) values"
                  " ('L1', '2026-12-01', 'W1', 22, 0)");
    sqlExec(db(), "insert into CKLoseDetail (OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount) values"
                  " ('L1', 1, 'G1', 11, 2, 22)");
    auto w = open("TfrmCKLose", "L1");
    const QStringList before = stock();
    w->bCheckExecute();
    EXPECT_EQ(message(), kSaveFailed +
                             QStringLiteral("商品\"Green tea\" 的出库数量可能使库存变为负数！\n\n如果允许负库存，请在帐套参数中设置。"));
    EXPECT_EQ(stock(), before);
    // Auditor and date are still null as inserted. After an anti-audit the auditor would be an
    // empty string instead.
    EXPECT_EQ(stamp("CKLose", "L1"), "0|<null>|<null>|0|0");
}

// p_updatecklose: goods summed over their lines, added or taken off; a goods
// without a stock row gets one with Quantity 0.
TEST_F(StockKits, LossQuantitiesAddAndComeOffInOneStatement)
{
    sqlExec(db(), "insert into CKLose (OrderNo, StoreNo) values ('L1', 'W2')");
    // G1 is split over two lines, 3 + 2 = 5, and the line without goods must not count anywhere.
    sqlExec(db(), "insert into CKLoseDetail (OrderNo, SerialNo, GoodsNo, Quantity) values"
                  " ('L1', 1, 'G1', 3), ('L1', 2, 'G2', 1), ('L1', 3, 'G1', 2), ('L1', 4, null, 7)");
    const BillPosting posting(db(), "Ann", false);
    // Calls the routine directly, without a window, in a transaction of its own. 1 adds the losses
    // and 0 takes them off.
    const auto run = [&](int add) {
        db().transaction();
        UpdateCKLose(posting, "W2", "L1", add);
        db().commit();
    };
    const auto rows = [&] {
        return rowsOf(db(), "select GoodsNo, Quantity, CostPrice, Amount, LoseQty from CKCurrStore"
                            " where StoreNo = 'W2' order by 1");
    };
    run(1);
    // W2 had no stock rows, so both are created here, with the cost prices found in the goods
    // master.
    EXPECT_EQ(rows(), (QStringList{"G1|0|2|0|5", "G2|0|5|0|1"}));
    // The rows exist now, so this run adds to them: 5 + 5 = 10.
    run(1);
    EXPECT_EQ(rows(), (QStringList{"G1|0|2|0|10", "G2|0|5|0|2"}));
    run(0);
    EXPECT_EQ(rows(), (QStringList{"G1|0|2|0|5", "G2|0|5|0|1"}));
}

// The demo account set: its assembly bill finds its components in stock.
class DemoKits : public PgTest
{
protected:
    QString templateName() override { return server().demoTemplate(); }
    void SetUp() override
    {
        PgTest::SetUp();
        // A second connection under the name TDMFM::ConnectionName, next to the fixture's own
        // db().
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginForDocuments();
        LoginContext.MinusStorage = false;
        RegisterLookupWindows();
    }
    void TearDown() override
    {
        // The order matters: pending events and deferred deletions run while the database is still
        // open. Plain processEvents does not deliver deferred deletions, hence the explicit call.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The login context is global, so it is reset to keep settings and the open order number
        // from reaching the next test.
        LoginContext = TLoginContext();
        // Drops this copy of the connection before the base fixture closes up; Qt expects no
        // copies in use when a connection is removed.
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(DemoKits, TheDemoAssemblyBillAuditsWithoutNegativeStock)
{
    const QString no = "ZZ111120260105001";
    // Quantities by goods number for the three goods on the bill. Goods without a stock row are
    // absent and read as 0 through value().
    const auto mainStock = [this] {
        QMap<QString, double> out;
        for (const QString &row : rowsOf(db(), "select GoodsNo, Quantity from CKCurrStore where StoreNo = '1111000001'"
                                               " and GoodsNo in ('1111000001', '1111000003', '1111000005')"))
            out.insert(row.section('|', 0, 0), row.section('|', 1).toDouble());
        return out;
    };
    // The checks after the audit compare with these figures, so they do not depend on the exact
    // demo stock.
    const QMap<QString, double> before = mainStock();
    // Twenty bottles of tea and ten bags of crackers are there before the audit.
    EXPECT_GE(before.value("1111000001"), 20);
    EXPECT_GE(before.value("1111000003"), 10);
    LoginContext.OpenOrderNo = no;
    TfrmCKKitBill w("TfrmCKCombine");
    w.show();
    QCoreApplication::processEvents();
    // Stops here if another bill or none was opened, since the audit would then prove nothing
    // about this one.
    ASSERT_EQ(w.ShownOrderNo(), no);
    w.bCheckExecute();
    // A refusal would arrive as a message; its text is printed if one does.
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(rowsOf(db(), "select CheckFlag from CKCombine where OrderNo = 'ZZ111120260105001'"), QStringList{"1"});
    // Ten gift boxes in at 5.8, twenty bottles of tea and ten bags of crackers out.
    const QMap<QString, double> after = mainStock();
    EXPECT_EQ(after.value("1111000001"), before.value("1111000001") - 20);
    EXPECT_EQ(after.value("1111000003"), before.value("1111000003") - 10);
    EXPECT_EQ(after.value("1111000005"), before.value("1111000005") + 10);
}
