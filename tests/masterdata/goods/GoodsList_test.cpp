// The goods list, the brand windows and the multi-select goods picker, on the
// demo account set; and the list and pick bases over a catalogue too big to
// load at once.
#include "../MasterDataFixture.h"
#include "masterdata/goods/BrandInfo.h"
#include "masterdata/goods/GoodsChosen.h"
#include "masterdata/goods/GoodsInfo.h"
#include "masterdata/goods/SelectGoods.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>

namespace
{
// A window that records the goods the picker hands it.
class GoodsReceiver : public QWidget
{
public:
    QList<QPair<QString, int>> chosen;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == GoodsChosenEvent::EventType) {
            auto *g = static_cast<GoodsChosenEvent *>(e);
            chosen << qMakePair(g->goodsKey(), g->flag());
            return true;
        }
        return QWidget::event(e);
    }
};

class BrandList : public TfrmBrandInfo
{
public:
    std::function<void(TfrmBrandEdit &)> inDialog;

protected:
    void ExecEditDialog(TfrmRootSet *dialog) override
    {
        dialog->show();
        if (inDialog)
            inDialog(static_cast<TfrmBrandEdit &>(*dialog));
        dialog->close();
    }
};

// A goods list whose edit dialog shows and runs a scripted operator.
class ScriptedGoodsList : public TfrmGoodsInfo
{
public:
    std::function<void(TfrmRootSet &)> inDialog;

protected:
    void ExecEditDialog(TfrmRootSet *dialog) override
    {
        dialog->show();
        if (inDialog)
            inDialog(*dialog);
        dialog->close();
    }
};

class ExportingGoodsList : public TfrmGoodsInfo
{
public:
    QString file;

protected:
    QString ChooseExportFile() override { return file; }
};

QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &caption)
{
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList shown(const DataSet &ds, const QString &field, bool sorted = true)
{
    QStringList values;
    for (int r = 0; r < ds.recordCount(); ++r)
        values << ds.valueAt(r, field).toString();
    if (sorted)
        values.sort();
    return values;
}

void pressEnter(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}
} // namespace

class GoodsList : public MasterDataPg
{
protected:
    // `n` more goods "G000001"… named "Item 000001"…, keys 1111100001…
    void addGoods(int n)
    {
        sqlExec(db(), QStringLiteral("insert into JBGoods (GoodsNo, GoodsCode, GoodsName, GoodsTypeNo, CostPrice)"
                                     " select (1111100000 + i)::text, 'G' || lpad(i::text, 6, '0'),"
                                     " 'Item ' || lpad(i::text, 6, '0'), '11110003', i"
                                     " from generate_series(1, %1) i")
                          .arg(n));
    }

    QStringList log(const QString &like) const
    {
        return rowsOf(db(), "select ActionContent from XTUserLog where ActionContent like '" + like + "' order by LogID");
    }
};

TEST_F(GoodsList, TypeBranchHoldsItsSubTypesAndAnEmptyQuickSearchListsAll)
{
    TfrmGoodsInfo w;
    w.show();
    ASSERT_TRUE(w.dtsBaseData->isActive());
    EXPECT_EQ(w.suiTreeType->topLevelItem(0)->text(0), "Goods Type");
    const QStringList all{"00001", "00002", "00003", "00004", "00005", "00006"};
    EXPECT_EQ(shown(*w.dtsBaseData, "GoodsCode"), all);

    struct Case {
        QString node;
        QStringList codes;
    } cases[] = {
        {"Beverages", {"00001", "00002", "00005"}},
        {"Tea", {"00001", "00005"}},
        {"Snacks", {"00003", "00004", "00006"}},
        {"Goods Type", all},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node.toStdString());
        w.TypeNodeClick(findNode(w.suiTreeType, c.node));
        EXPECT_EQ(shown(*w.dtsBaseData, "GoodsCode"), c.codes);
    }

    w.bQuickSearch->trigger();
    EXPECT_TRUE(w.pnlQuickSearch->isVisible());
    struct Search {
        QString code, name;
        QStringList codes;
    } searches[] = {
        {"", "TEA", {"00001", "00005"}},
        {"0000", "", all},
        {"2", "juice", {"00002"}},
        {"3", "juice", {}},
        {"", "%", {}}, // typed text is matched literally
        {"", "", all},
    };
    for (const Search &s : searches) {
        SCOPED_TRACE((s.code + "/" + s.name).toStdString());
        w.edtCode->setText(s.code);
        w.edtName->setText(s.name);
        w.btnQuickSearch->click();
        EXPECT_EQ(shown(*w.dtsBaseData, "GoodsCode"), s.codes);
    }
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(GoodsList, DeleteTakesKitBarCodesAndEmptyStockOrNothingAtAll)
{
    // The demo gift box 1111000005 is a kit of 1111000001 and 1111000003; it
    // gets an extra code and two stock rows without quantity. The demo
    // assembly bill of it, and every demo production plan, order and
    // stock-in of it, go first: a goods on a bill is never deleted.
    sqlExec(db(), "delete from CKCombineDetail where OrderNo = 'ZZ111120260105001'");
    sqlExec(db(), "delete from CKCombine where OrderNo = 'ZZ111120260105001'");
    sqlExec(db(), "delete from SCInStoreOrderDetail where OrderNo in"
                  " (select OrderNo from SCInStoreOrder where GoodsNo = '1111000005')");
    sqlExec(db(), "delete from SCInStoreOrder where GoodsNo = '1111000005'");
    sqlExec(db(), "delete from SCManuOrderDetail where OrderNo in"
                  " (select OrderNo from SCManuOrder where GoodsNo = '1111000005')");
    sqlExec(db(), "delete from SCManuOrder where GoodsNo = '1111000005'");
    sqlExec(db(), "delete from SCMPlan where GoodsNo = '1111000005'");
    sqlExec(db(), "insert into JBGoodsBarCode (GoodsNo, BarCode, UnitType) values ('1111000005', '2900000000017', 2)");
    sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity) values ('1111000001', '1111000005', 0),"
                  " ('1111000002', '1111000005', null)");
    const auto satellites = [this] {
        return rowsOf(db(), "select 'kit ' || GoodsNo || ' ' || CGoodsNo from JBGoodsCombine union all"
                            " select 'code ' || GoodsNo || ' ' || BarCode from JBGoodsBarCode union all"
                            " select 'stock ' || GoodsNo || ' ' || StoreNo from CKCurrStore order by 1");
    };
    const QStringList before = satellites();
    QStringList after;
    for (const QString &row : before)
        if (!row.contains("1111000005 ") && !row.startsWith("kit 1111000005"))
            after << row;

    TfrmGoodsInfo w;
    w.show();

    // Stock on hand: the database refuses, nothing of the goods goes, nothing
    // is logged, and the connection is left outside any transaction.
    ASSERT_TRUE(w.dtsBaseData->locate("GoodsNo", "1111000001"));
    messages.answer(MsgAnswer::Yes);
    w.DeleteClick();
    EXPECT_EQ(messages.last().text, "The data has set up the business relation, it can not be deleted.");
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBGoods").toInt(), 6);
    EXPECT_EQ(satellites(), before);
    EXPECT_TRUE(log("Delete%").isEmpty());
    EXPECT_FALSE(Transaction::isActive(shared));

    // Answering No changes nothing.
    ASSERT_TRUE(w.dtsBaseData->locate("GoodsNo", "1111000005"));
    messages.clear();
    messages.answer(MsgAnswer::No);
    w.DeleteClick();
    EXPECT_EQ(messages.texts(), QStringList{"Are you sure to delete the data? "});
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBGoods").toInt(), 6);

    // The kit with its kit rows, extra code and empty stock rows goes whole;
    // its components stay.
    messages.answer(MsgAnswer::Yes);
    w.DeleteClick();
    EXPECT_EQ(sqlScalar(db(), "select count(*) from JBGoods where GoodsNo = '1111000005'").toInt(), 0);
    EXPECT_EQ(satellites(), after);
    EXPECT_EQ(log("Delete%"), QStringList{"DeleteGoods1111000005"});
    EXPECT_EQ(shown(*w.dtsBaseData, "GoodsCode"), (QStringList{"00001", "00002", "00003", "00004", "00006"}));
}

TEST_F(GoodsList, BrandSaveChecksAndStoppedBrandsAreNotOffered)
{
    BrandList w;
    w.show();
    ASSERT_TRUE(w.dtsBaseData->isActive());
    EXPECT_EQ(w.dtsBaseData->recordCount(), 3);
    struct Case {
        QString code, name, text;
        std::function<QWidget *(TfrmBrandEdit &)> focus;
    } cases[] = {
        {"", "North", "The code of brand can not be empty!", [](TfrmBrandEdit &d) { return d.suidbCode; }},
        {"009", "", "The name of brand can not be empty!", [](TfrmBrandEdit &d) { return d.suidbName; }},
        {"002", "North", "saving data has failed. The same code exists!", [](TfrmBrandEdit &d) { return d.suidbCode; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        messages.clear();
        bool ran = false;
        w.inDialog = [&](TfrmBrandEdit &d) {
            d.suidbCode->setText(c.code);
            d.suidbName->setText(c.name);
            EXPECT_FALSE(d.Save());
            EXPECT_EQ(messages.texts(), QStringList{c.text});
            EXPECT_EQ(d.focusWidget(), c.focus(d));
            EXPECT_TRUE(d.isVisible());
            ran = true;
            messages.answer(MsgAnswer::Yes);
        };
        w.AddClick();
        EXPECT_TRUE(ran);
        EXPECT_EQ(sqlScalar(db(), "select count(*) from JBBrand").toInt(), 3);
    }

    messages.clear();
    w.inDialog = [](TfrmBrandEdit &d) {
        d.suidbCode->setText("004");
        d.suidbName->setText("North Star");
        d.suidbProduceArea->setText("Harbin");
        EXPECT_TRUE(d.Save());
    };
    w.AddClick();
    EXPECT_EQ(rowsOf(db(), "select BrandNo, BrandName, ProduceArea, StopFlag from JBBrand where BrandCode = '004'"),
              QStringList{"1111000004|North Star|Harbin|0"});
    EXPECT_EQ(w.dtsBaseData->recordCount(), 4);

    // The goods dialog the goods list opens offers the brands in use: the
    // stopped demo brand "Old Mill" is not among them.
    ScriptedGoodsList goods;
    goods.show();
    QStringList offered;
    goods.inDialog = [&](TfrmRootSet &d) {
        EXPECT_EQ(d.metaObject()->className(), QByteArray("TfrmGoodsEdit"));
        auto *brands = d.findChild<QComboBox *>("cmbBrand");
        ASSERT_TRUE(brands);
        for (int i = 0; i < brands->count(); ++i)
            offered << brands->itemText(i);
        messages.answer(MsgAnswer::Yes);
    };
    goods.AddClick();
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"Golden Grove", "North Star", "Spring Valley"}));
    // A goods cannot name a brand that does not exist.
    EXPECT_THROW(sqlExec(db(), "update JBGoods set BrandNo = 'nope' where GoodsNo = '1111000001'"), DbError);
}

TEST_F(GoodsList, PickerHandsEachGoodsInSelectionOrderWithTheLastMarked)
{
    // A key past the 32-bit range travels intact.
    sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, GoodsTypeNo) values"
                  " ('11119999000001', '00099', 'Mineral water', '11110001')");
    GoodsReceiver owner;
    const auto rowOf = [](TfrmSelectGoods &p, const QString &key) {
        for (int r = 0; r < p.dtsSelect->recordCount(); ++r)
            if (p.dtsSelect->valueAt(r, "GoodsNo").toString() == key)
                return r;
        return -1;
    };
    const auto click = [&](TfrmSelectGoods &p, const QString &key, QItemSelectionModel::SelectionFlags how) {
        const int row = rowOf(p, key);
        ASSERT_GE(row, 0) << key.toStdString();
        // As a Ctrl+click on the code cell: the row joins (or leaves) the
        // selection and becomes the current row.
        const QModelIndex cell = p.dbgSelect->model()->index(row, p.dbgSelect->columnOfField("GoodsCode"));
        p.dbgSelect->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        p.dbgSelect->selectionModel()->select(cell, how | QItemSelectionModel::Rows);
    };

    {
        SCOPED_TRACE("four goods by the button");
        TfrmSelectGoods picker(&owner);
        picker.show();
        EXPECT_EQ(picker.windowTitle(), "Choose Goods");
        ASSERT_EQ(picker.dtsSelect->recordCount(), 7);
        click(picker, "1111000003", QItemSelectionModel::ClearAndSelect);
        click(picker, "11119999000001", QItemSelectionModel::Select);
        click(picker, "1111000001", QItemSelectionModel::Select);
        click(picker, "1111000002", QItemSelectionModel::Select);
        picker.btnSelect->click();
        EXPECT_EQ(picker.intChangeTap, 2);
        EXPECT_EQ(owner.chosen, (QList<QPair<QString, int>>{{"1111000003", 1},
                                                            {"11119999000001", 1},
                                                            {"1111000001", 1},
                                                            {"1111000002", 2}}));
    }
    owner.chosen.clear();
    {
        SCOPED_TRACE("a row let go leaves the order");
        TfrmSelectGoods picker(&owner);
        picker.show();
        click(picker, "1111000002", QItemSelectionModel::ClearAndSelect);
        click(picker, "1111000001", QItemSelectionModel::Select);
        click(picker, "1111000002", QItemSelectionModel::Deselect);
        click(picker, "11119999000001", QItemSelectionModel::Select);
        // Enter adds the current row and picks with tap 1.
        pressEnter(picker.dbgSelect);
        EXPECT_EQ(picker.intChangeTap, 1);
        EXPECT_EQ(owner.chosen,
                  (QList<QPair<QString, int>>{{"1111000001", 1}, {"11119999000001", 2}}));
    }
    owner.chosen.clear();
    {
        SCOPED_TRACE("closing picks nothing");
        TfrmSelectGoods picker(&owner);
        picker.show();
        click(picker, "1111000002", QItemSelectionModel::ClearAndSelect);
        picker.btnExit->click();
        EXPECT_EQ(picker.intChangeTap, 0);
        EXPECT_FALSE(picker.SelectFlag);
        EXPECT_TRUE(owner.chosen.isEmpty());
    }
}

// The bases over a catalogue larger than a screen: the first screen comes
// from a bounded query; the rest is fetched in pages; while rows are missing
// sorting, searching and the tree run on the server; export loads every row.
TEST_F(GoodsList, ListAndPickerLoadABigCatalogueInPages)
{
    const int total = 6 + 1000;
    addGoods(1000);
    ExportingGoodsList w;
    w.show();
    DataSet &ds = *w.dtsBaseData;
    EXPECT_EQ(ds.recordCount(), TfrmRootBaseInfo::PageRows);
    EXPECT_TRUE(ds.canFetchMore());
    EXPECT_TRUE(w.dbgBaseInfo->isMasked("CostPrice"));
    EXPECT_FALSE(Transaction::isActive(shared));
    EXPECT_EQ(sqlScalar(shared, "select count(*) from pg_cursors").toInt(), 0);

    // Scrolling to the end fetches the next page.
    w.dbgBaseInfo->model()->fetchMore({});
    EXPECT_EQ(ds.recordCount(), 2 * TfrmRootBaseInfo::PageRows);
    EXPECT_EQ(sqlScalar(shared, "select count(*) from pg_cursors").toInt(), 0);

    // A title sort while rows are missing is the server's: the first row is
    // the last name of all, not of the rows loaded.
    w.dbgBaseInfo->sortByTitle(w.dbgBaseInfo->columnOfField("GoodsName"), false);
    w.dbgBaseInfo->sortByTitle(w.dbgBaseInfo->columnOfField("GoodsName"), false);
    EXPECT_EQ(ds.valueAt(0, "GoodsName").toString(), "Tea gift box");
    EXPECT_EQ(ds.valueAt(1, "GoodsName").toString(), "Salted crackers");
    EXPECT_EQ(ds.valueAt(3, "GoodsName").toString(), "Item 001000");
    EXPECT_EQ(ds.recordCount(), TfrmRootBaseInfo::PageRows);
    // Pages go on in that order.
    while (ds.canFetchMore())
        ds.fetchMore();
    const QStringList names = shown(ds, "GoodsName", false);
    EXPECT_EQ(names.size(), total);
    EXPECT_EQ(names.last(), "Apples");
    EXPECT_EQ(names.mid(3, 2), (QStringList{"Item 001000", "Item 000999"}));
    EXPECT_TRUE(w.dbgBaseInfo->isMasked("CostPrice"));

    // A search finds a row far beyond the first screen.
    w.bQuickSearch->trigger();
    w.edtCode->setText("G000977");
    w.btnQuickSearch->click();
    EXPECT_EQ(shown(ds, "GoodsName"), QStringList{"Item 000977"});

    // Export runs the whole query, not just the first screen.
    w.edtCode->clear();
    w.btnQuickSearch->click();
    ASSERT_TRUE(ds.canFetchMore());
    QTemporaryDir dir;
    w.file = dir.filePath("goods");
    w.ExportClick();
    EXPECT_EQ(ds.recordCount(), total);
    EXPECT_FALSE(ds.canFetchMore());

    // A requery returns to a row beyond the first page.
    ASSERT_TRUE(ds.locate("GoodsNo", "1111100900"));
    EXPECT_TRUE(w.Requery());
    EXPECT_EQ(ds.text("GoodsNo"), "1111100900");

    // The picker: the selection keeps its order while more rows arrive.
    GoodsReceiver owner;
    TfrmSelectGoods picker(&owner);
    picker.show();
    EXPECT_EQ(picker.dtsSelect->recordCount(), TfrmSelect::PageRows);
    auto *sel = picker.dbgSelect->selectionModel();
    sel->select(picker.dbgSelect->model()->index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(picker.dbgSelect->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    picker.dbgSelect->model()->fetchMore({});
    EXPECT_EQ(picker.dtsSelect->recordCount(), 2 * TfrmSelect::PageRows);
    const int far = TfrmSelect::PageRows + 10;
    sel->select(picker.dbgSelect->model()->index(far, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QStringList expected{picker.dtsSelect->valueAt(5, "GoodsNo").toString(),
                               picker.dtsSelect->valueAt(2, "GoodsNo").toString(),
                               picker.dtsSelect->valueAt(far, "GoodsNo").toString()};
    EXPECT_EQ(picker.SelectedKeys(), expected);
    picker.btnSelect->click();
    ASSERT_EQ(owner.chosen.size(), 3);
    EXPECT_EQ(owner.chosen.last(), qMakePair(expected.last(), 2));
    EXPECT_EQ(sqlScalar(shared, "select count(*) from pg_cursors").toInt(), 0);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}
