// The sales opportunity: the quotation calculator, and the dialog saving
// header and lines together on the demo account set.
#include "../MasterDataFixture.h"
#include "masterdata/crm/SaleChance.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

// QuotationLineChanged gets a line in which one field was just typed, with the name of that field,
// and brings the dependent figures up to date in place. Each case gives the line with its stale
// figures, the field, and the line expected back.
TEST(QuotationCalculator, OneLine)
{
    struct Case {
        const char *what;
        QuotationLine before;
        const char *field;
        QuotationLine after;
    };
    // A quantity or price gives the amount, an amount gives the price back: 50 on quantity 4 makes
    // 12.5. The difference is our amount less the client's, 30 - 24 = 6. On quantity 0 there is
    // nothing to divide by, so the price 10 stays while the difference still follows to 50. The
    // memo line of ones would come back with difference 0 if anything were recalculated.
    const Case cases[] = {
        {"quantity 3 at 10 against 8", {3, 2, 0, 10, 0, 8, 0, 0}, "Quantity", {3, 2, 6, 10, 30, 8, 24, 6}},
        {"our price", {3, 2, 6, 12, 30, 8, 24, 6}, "WePrice", {3, 2, 6, 12, 36, 8, 24, 12}},
        {"client price", {3, 2, 6, 10, 30, 9, 24, 6}, "ClientPrice", {3, 2, 6, 10, 30, 9, 27, 3}},
        {"our amount 50 on quantity 4", {4, 0, 0, 10, 50, 0, 0, 40}, "WeAmount", {4, 0, 0, 12.5, 50, 0, 0, 50}},
        {"client amount on quantity 4", {4, 0, 0, 10, 40, 0, 30, 40}, "ClientAmount", {4, 0, 0, 10, 40, 7.5, 30, 10}},
        {"amount on quantity 0 keeps the price", {0, 0, 0, 10, 50, 0, 0, 0}, "WeAmount", {0, 0, 0, 10, 50, 0, 0, 50}},
        {"memo changes nothing", {1, 1, 1, 1, 1, 1, 1, 1}, "Memo", {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QuotationLine l = c.before;
        QuotationLineChanged(l, c.field);
        const double got[] = {l.Quantity, l.CPrice, l.CAmount, l.WePrice, l.WeAmount, l.ClientPrice, l.ClientAmount, l.DiffAmount};
        const double want[] = {c.after.Quantity, c.after.CPrice,      c.after.CAmount,      c.after.WePrice,
                               c.after.WeAmount, c.after.ClientPrice, c.after.ClientAmount, c.after.DiffAmount};
        for (int i = 0; i < 8; ++i)
            EXPECT_DOUBLE_EQ(got[i], want[i]) << i;
    }
}

namespace {

// Changes one field of the current row, so the caller has to stand on the right line first. The
// amounts are read straight after it returns, so they must be recalculated by the time the post is
// done.
void setLine(DataSet &lines, const QString &field, const QVariant &value)
{
    lines.edit();
    lines.setValue(field, value);
    lines.post();
}

} // namespace

class SaleChance : public MasterDataPg
{
protected:
    void SetUp() override
    {
        MasterDataPg::SetUp();
        client = sqlScalar(db(), "select min(ClientNo) from JBClient").toString();
        sqlExec(db(), "insert into KHBChanceLevel (ChanceLevelNo, ChanceLeveName) values ('L9', 'Hot')");
    }
    // A dialog in the given mode, shown.
    std::unique_ptr<TfrmKHSaleChance> dialog(int editFlag, const QString &key = {})
    {
        auto d = std::make_unique<TfrmKHSaleChance>(&main);
        // Client, key and mode are set before IniForm, which takes no arguments and prepares the
        // dialog from what is already there.
        d->setClientNo(client);
        d->KeyValue = key;
        d->setEditFlag(editFlag);
        d->IniForm();
        return d;
    }
    int count(const QString &sql) { return sqlScalar(db(), sql).toInt(); }
    QString client;
};

TEST_F(SaleChance, AddSaveChangeAndEmpty)
{
    auto d = dialog(TfrmRootSet::efAdd);
    // The checks stop at the first gap: with theme and level both missing, the theme alone is
    // reported.
    EXPECT_FALSE(d->Save());
    EXPECT_EQ(messages.texts(), QStringList{"The them can not be empty!"});
    d->suidbTheme->setText("Spring order");
    messages.clear();
    EXPECT_FALSE(d->Save());
    EXPECT_EQ(messages.texts(), QStringList{"The Opportunity level can not be empty!"});
    d->dtsBaseInfo->edit();
    d->dtsBaseInfo->setValue("ChanceLevelNo", "L9");

    ASSERT_TRUE(d->AddGoodsLine("1111000001"));
    const double cost = sqlScalar(db(), "select CostPrice from JBGoods where GoodsNo = '1111000001'").toDouble();
    EXPECT_DOUBLE_EQ(d->dtsDetail->value("CPrice").toDouble(), cost);
    // The new line is the current one after AddGoodsLine, so these go to it: 3 at 10 is 30, 3 at 8
    // is 24, and 6 is left.
    setLine(*d->dtsDetail, "Quantity", 3);
    setLine(*d->dtsDetail, "WePrice", 10);
    setLine(*d->dtsDetail, "ClientPrice", 8);
    EXPECT_DOUBLE_EQ(d->dtsDetail->value("WeAmount").toDouble(), 30);
    EXPECT_DOUBLE_EQ(d->dtsDetail->value("ClientAmount").toDouble(), 24);
    EXPECT_DOUBLE_EQ(d->dtsDetail->value("DiffAmount").toDouble(), 6);
    messages.clear();
    // The same goods may stand in a quotation once; the refused call adds no line, which the two
    // stored rows further down confirm.
    EXPECT_FALSE(d->AddGoodsLine("1111000001"));
    EXPECT_EQ(messages.texts(), QStringList{"The goods has exist!"});
    ASSERT_TRUE(d->AddGoodsLine("1111000002"));
    setLine(*d->dtsDetail, "Quantity", 1);
    setLine(*d->dtsDetail, "WeAmount", 5);
    messages.clear();
    ASSERT_TRUE(d->Save()) << messages.texts().join('|').toStdString();
    const QString key = d->dtsBaseInfo->text("SaleChanceNo");
    EXPECT_EQ(count("select count(*) from KHSaleChanceDetail where SaleChanceNo = '" + key + "'"), 2);
    // The header carries the sum of the lines' differences: 6 from the first, and 5 from the
    // second, which has no client amount.
    EXPECT_DOUBLE_EQ(sqlScalar(db(), "select DiffAmount from KHSaleChance where SaleChanceNo = :k", {{"k", key}}).toDouble(),
                     11);
    EXPECT_EQ(sqlScalar(db(), "select ClientNo from KHSaleChance where SaleChanceNo = :k", {{"k", key}}).toString(), client);

    // Viewing: the lines are read-only.
    auto view = dialog(TfrmRootSet::efShow, key);
    EXPECT_EQ(view->dtsDetail->recordCount(), 2);
    EXPECT_FALSE(view->AddGoodsLine("1111000003"));
    view->DeleteLineClick();
    EXPECT_EQ(view->dtsDetail->recordCount(), 2);
    EXPECT_TRUE(view->dbgDetail->gridModel()->isReadOnly());

    // An emptied quotation is stored empty, balance 0.
    auto change = dialog(TfrmRootSet::efChange, key);
    change->DeleteLineClick();
    change->DeleteLineClick();
    EXPECT_EQ(change->dtsDetail->recordCount(), 0);
    messages.clear();
    // A quotation without lines can be saved: the stored rows have to go and the header's 11 must
    // be rewritten, though there is no line left to add up.
    ASSERT_TRUE(change->Save()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(count("select count(*) from KHSaleChanceDetail where SaleChanceNo = '" + key + "'"), 0);
    EXPECT_DOUBLE_EQ(sqlScalar(db(), "select DiffAmount from KHSaleChance where SaleChanceNo = :k", {{"k", key}}).toDouble(),
                     0);
}

TEST_F(SaleChance, AFailingLineSavesNothing)
{
    const int before = count("select count(*) from KHSaleChance");
    const int lines = count("select count(*) from KHSaleChanceDetail");
    auto d = dialog(TfrmRootSet::efAdd);
    d->suidbTheme->setText("Doomed");
    d->dtsBaseInfo->edit();
    d->dtsBaseInfo->setValue("ChanceLevelNo", "L9");
    ASSERT_TRUE(d->AddGoodsLine("1111000001"));
    ASSERT_TRUE(d->AddGoodsLine("1111000002"));
    // The second line names a goods that does not exist: the database refuses it.
    d->dtsDetail->edit();
    // The second line is current after its AddGoodsLine. Changing the number here gets past
    // whatever that call checks, so the unknown number reaches the database.
    d->dtsDetail->setValue("GoodsNo", "NO-SUCH-GOODS");
    d->dtsDetail->post();
    messages.clear();
    EXPECT_FALSE(d->Save());
    EXPECT_EQ(messages.texts(), QStringList{"Saving data has failed. The same code exists!"});
    // The header and the first line are valid by themselves; unchanged counts in both tables show
    // that nothing of them was kept.
    EXPECT_EQ(count("select count(*) from KHSaleChance"), before);
    EXPECT_EQ(count("select count(*) from KHSaleChanceDetail"), lines);
}

// The quotation titles: our and the client's price and amount under a band
// each, no raw "Band|Title" caption.
TEST_F(SaleChance, QuotationTitlesStandUnderTheirBands)
{
    auto d = dialog(TfrmRootSet::efAdd);
    QAbstractItemModel *model = d->dbgDetail->model();
    const int price = d->dbgDetail->columnOfField("WePrice");
    const int client = d->dbgDetail->columnOfField("ClientAmount");
    EXPECT_EQ(model->headerData(price, Qt::Horizontal).toString(), "Pirce");
    // The band is read through a role of its own; the plain header text holds the part after the
    // bar.
    EXPECT_EQ(model->headerData(price, Qt::Horizontal, DataGridModel::GroupTitleRole).toString(), "Our quotation");
    EXPECT_EQ(model->headerData(client, Qt::Horizontal).toString(), "Amount");
    EXPECT_EQ(model->headerData(client, Qt::Horizontal, DataGridModel::GroupTitleRole).toString(),
              "Client's quotation");
}
