// The bill-of-materials windows on the real tables: the tree read from the
// explosion, the node details, the maintenance dialog's picker rules and its
// all-or-nothing confirmation.
#include "MessageRecorder.h"
#include "../engine/DocumentWindowTest.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/production/BomWindows.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace
{
// Each node as "caption<ParentID/SelfID/CQuantity>", children indented.
QStringList treeOf(const QTreeWidget &tree)
{
    // Depth-first walk with the parent written before its children, so the list reads top to
    // bottom as the tree does. walk is a std::function because it calls itself and a lambda held
    // in auto could not name itself.
    QStringList out;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
        const TBomNodeData d = TfrmSCBom::NodeData(item);
        // Two spaces per level: a component of a component (depth 2) starts with four. The IDs
        // come from the node's data, not from its caption, so both are checked together.
        out << QString(depth * 2, QLatin1Char(' ')) + item->text(0) + "<" + d.ParentID + "/" + d.SelfID + "/" +
                   d.CQuantity + ">";
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return out;
}

// Finds by the start of the caption, at any depth: "Box" finds "Box s  1 piece" but not "Tea box
// big". Returns null when nothing matches. "Tea leaves" stands in the tree twice, and just one of
// its nodes is returned.
QTreeWidgetItem *findNode(QTreeWidget &tree, const QString &caption)
{
    const QList<QTreeWidgetItem *> found = tree.findItems(caption, Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}
} // namespace

// P (Tea box) is made of A (2) and B (1); A of C (3). C lies in two warehouses.
class BomWindows : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // All four goods carry CombineFlag 1, though B and C get no components below. The expected
        // tree has only P and A at its top, so the flag alone doesn't make a goods a product
        // there.
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, Model, BaseUnit, CostPrice, CombineFlag)"
                      " values ('P', 'P01', 'Tea box', 'big', 'box', 9, 1), ('A', 'A01', 'Tea pack', 'm', 'pack', 3, 1),"
                      " ('B', 'B01', 'Box', 's', 'piece', 1, 1), ('C', 'C01', 'Tea leaves', 'g', 'kg', 0.5, 1)");
        // The 10 on A to C is a loss rate. The tree's captions and the two stored queries tested
        // here show quantities without it: 3 stays 3, not 3.3.
        sqlExec(db(), "insert into JBGoodsCombine (GoodsNo, CGoodsNo, Quantity, LoseRate) values"
                      " ('P', 'A', 2, 0), ('P', 'B', 1, 0), ('A', 'C', 3, 10)");
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('S1', 'S1', 'One'), ('S2', 'S2', 'Two')");
        // The stock cost 0.6 differs from the 0.5 of the goods record, so a test can tell which of
        // the two prices is shown.
        sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice) values"
                      " ('S1', 'C', 5, 0.6), ('S2', 'C', 7.5, 0.6)");
    }
    // Hands over the messages gathered since the last call and empties the recorder, so each check
    // sees only its own step. An empty string means that no message was shown.
    QString take()
    {
        const QString t = messages.texts().join('|');
        messages.clear();
        return t;
    }
};

TEST_F(BomWindows, TheTreeShowsEveryProductWithItsComponentsToAnyDepth)
{
    TfrmSCBom w;
    w.IniForm();
    // Products come in the order of their codes. A product at the top is its own parent and has no
    // quantity (A/A/). Quantities are per unit of the direct parent, so the leaves below P still
    // show 3 and not 2 × 3 = 6.
    EXPECT_EQ(treeOf(*w.suitreeBase), (QStringList{
                                          "Tea pack  m<A/A/>",
                                          "  Tea leaves g  3 kg<A/C/3>",
                                          "Tea box  big<P/P/>",
                                          "  Tea pack m  2 pack<P/A/2>",
                                          "    Tea leaves g  3 kg<A/C/3>",
                                          "  Box s  1 piece<P/B/1>",
                                      }));
    // A part of the product code keeps only the products whose code has it.
    w.edtGoodsCode->setText("p0");
    // The lower-case "p0" has to find P01, so case doesn't matter. A disappears as a product of
    // its own but remains a component below P.
    w.suiBtQueryClick();
    EXPECT_EQ(w.suitreeBase->topLevelItemCount(), 1);
    EXPECT_EQ(w.suitreeBase->topLevelItem(0)->text(0), "Tea box  big");
    // The code filter is emptied first so that the empty result can only come from the name.
    w.edtGoodsCode->clear();
    w.edtGoodsName->setText("nothing like it");
    w.suiBtQueryClick();
    EXPECT_EQ(w.suitreeBase->topLevelItemCount(), 0);
    EXPECT_EQ(take(), "");
}

TEST_F(BomWindows, ANodeShowsItsGoodsWithStockSummedOverEveryWarehouse)
{
    TfrmSCBom w;
    w.IniForm();
    QTreeWidgetItem *leaves = findNode(*w.suitreeBase, "Tea leaves");
    ASSERT_TRUE(leaves);
    w.NodeClick(leaves);
    EXPECT_EQ(w.lblCode->text(), "C01");
    EXPECT_EQ(w.lblName->text(), "Tea leaves");
    EXPECT_EQ(w.lblUnit->text(), "kg");
    // 5 in S1 and 7.5 in S2. The price below is the stock's 0.6, not the 0.5 of the goods record.
    EXPECT_EQ(w.lblSTQty->text(), "12.5");
    EXPECT_EQ(w.lblCostPrice->text(), "0.6");
    EXPECT_EQ(w.lblCQty->text(), "3");
    // A goods without stock shows its own cost price; without the cost right
    // the price is masked.
    w.CostRight = false;
    w.NodeClick(findNode(*w.suitreeBase, "Tea box"));
    EXPECT_EQ(w.lblSTQty->text(), "0");
    EXPECT_EQ(w.lblCostPrice->text(), "******");
    EXPECT_EQ(w.lblCQty->text(), "");
}

TEST_F(BomWindows, MaintenanceOpensOnlyForGoodsWithComponentsAndSearchesAgainWhenConfirmed)
{
    TfrmSCBom w;
    w.IniForm();
    QString opened;
    bool confirm = false;
    // Takes the place of showing the dialog: it records what the window handed over and returns
    // the user's answer. Both variables are captured by reference, so setting confirm later
    // changes the answer of this same handler.
    w.RunSetBom = [&](TfrmSetBom &dialog) {
        opened = dialog.strGoodsNo + "|" + dialog.strGoodsCode + "|" + dialog.strGoodsName;
        return confirm;
    };
    w.BomMaintainClick(); // nothing selected
    EXPECT_EQ(opened, "");
    EXPECT_EQ(take(), "");

    // Box is a component without components of its own: the window answers with a message and
    // never reaches RunSetBom.
    w.suitreeBase->setCurrentItem(findNode(*w.suitreeBase, "Box"));
    w.BomMaintainClick();
    EXPECT_EQ(take(), "该商品不包含物料，不能进行物料清单维护");
    EXPECT_EQ(opened, "");

    w.suitreeBase->setCurrentItem(findNode(*w.suitreeBase, "Tea box"));
    // Makes the shown tree stale on purpose. A has no components left, so a new search would find
    // only P; the number of top nodes therefore tells whether the window searched again.
    sqlExec(db(), "delete from JBGoodsCombine where GoodsNo = 'A'");
    w.BomMaintainClick();
    EXPECT_EQ(opened, "P|P01|Tea box");
    EXPECT_EQ(w.suitreeBase->topLevelItemCount(), 2); // cancelled: the old tree stays
    confirm = true;
    w.BomMaintainClick();
    EXPECT_EQ(w.suitreeBase->topLevelItemCount(), 1);
    EXPECT_EQ(take(), "");
}

TEST_F(BomWindows, TheDialogRefusesARepeatedComponentAndStoresTheFilledRowsAtOnce)
{
    TfrmSetBom d;
    d.strGoodsNo = "P";
    d.strGoodsCode = "P01";
    d.strGoodsName = "Tea box";
    d.IniForm();
    EXPECT_EQ(d.lblGoodsCode->text(), "P01");
    ASSERT_EQ(d.dtsCombine->recordCount(), 2);

    // Box is in the list already: refused, its row removed again.
    d.dtsCombine->moveTo(1);
    d.dtsCombine->append();
    d.GoodsChosen("B", true);
    EXPECT_EQ(take(), "商品Box 已存在！");
    d.GoodsChosen("C", true);
    EXPECT_EQ(take(), "");
    QStringList components;
    for (int r = 0; r < d.dtsCombine->recordCount(); ++r)
        components << d.dtsCombine->valueAt(r, "CGoodsNo").toString();
    // The refused B has left no row behind, and after the accepted C the list ends in an empty
    // row. The confirmation has to skip that one too.
    EXPECT_EQ(components, (QStringList{"A", "B", "C", ""}));

    // One row emptied of its component is left out.
    d.dtsCombine->moveTo(1);
    // Row 1 holds B. It stays in the list as a row without a component, which is how a component
    // is dropped here.
    d.dtsCombine->edit();
    d.dtsCombine->setValue("CGoodsNo", QVariant());
    d.dtsCombine->post();
    EXPECT_TRUE(d.OKClick());
    EXPECT_TRUE(d.blnOK);
    // B's stored row is gone, so confirming replaces the old list and doesn't just add to it. C
    // was given no quantity in this test and is stored with 1.
    EXPECT_EQ(rowsOf(db(), "select CGoodsNo, Quantity::float8 from JBGoodsCombine where GoodsNo = 'P'"
                           " order by CGoodsNo"),
              (QStringList{"A|2", "C|1"}));
}

TEST_F(BomWindows, AConfirmationClosingALoopChangesNothing)
{
    TfrmSetBom d;
    d.strGoodsNo = "C";
    d.strGoodsCode = "C01";
    d.IniForm();
    ASSERT_EQ(d.dtsCombine->recordCount(), 0);
    // B alone would be a valid component of C. It is there to show that a good row isn't stored
    // when another row of the same list is refused.
    d.GoodsChosen("B", false);
    d.GoodsChosen("P", true);
    EXPECT_FALSE(d.OKClick());
    EXPECT_FALSE(d.blnOK);
    // P contains A and A contains C, so C containing P closes the loop. The message names the
    // goods by code, from the edited goods round to itself.
    EXPECT_TRUE(take().contains("物料清单存在循环：C01 → P01 → A01 → C01"));
    EXPECT_EQ(rowsOf(db(), "select count(*) from JBGoodsCombine where GoodsNo = 'C'"), QStringList{"0"});
}

TEST_F(BomWindows, TheQueriesShowWhereAGoodsIsUsedAndWhatThePlansNeedAgainstStock)
{
    // Runs a query text stored in XTSqlData. Each %s in it is replaced by the condition as plain
    // SQL, and the whole is wrapped as a subquery so that the columns can be picked and cast. Rows
    // are sorted by the first two of these columns, so at least two must be given.
    auto query = [this](const char *dataNo, const QString &where, const QString &columns) {
        QString sql = sqlScalar(db(), "select DataSql from XTSqlData where DataNo = :k", {{"k", dataNo}}).toString();
        sql.replace("%s", where);
        return rowsOf(db(), "select " + columns + " from (" + sql + ") q order by 1, 2");
    };
    // Tea leaves go into the tea pack (level 1) and, through it, the tea box
    // (level 2, 6 per box).
    EXPECT_EQ(query("SQLQryCSCBOM", "GoodsCode like 'C%'",
                    "ProductCode, Level, ParentCode, Quantity::float8, CumQuantity::float8"),
              (QStringList{"A01|1|A01|3|3", "P01|2|A01|3|6"}));
    // 30 planned less 20 made leaves 10 boxes open: A 10 × 2 = 20, B 10 × 1 = 10, C 20 × 3 = 60.
    // The difference is stock less need, so 12.5 - 60 = -47.5 is a shortage.
    sqlExec(db(), "insert into SCMPlan (OrderNo, OrderDate, GoodsNo, Quantity, ManuQuantity, FinishDate, CheckFlag,"
                  " StopFlag) values ('PL1', '2026-03-01', 'P', 30, 20, '2026-03-10', 1, 0)");
    EXPECT_EQ(query("SQLQryMaterialAny", "OrderNo = 'PL1'",
                    "GoodsCode, MaterialQty::float8, StQty::float8, DiffQty::float8"),
              (QStringList{"A01|20|0|-20", "B01|10|0|-10", "C01|60|12.5|-47.5"}));
}
