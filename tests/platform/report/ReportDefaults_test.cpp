/*
 * Checks report templates generated from column descriptions by laying them out and comparing the
 * printed texts band by band. The columns are written by hand, derived from a data set's fields or
 * taken from a grid. A list or document template is made from them, ReportDocument joins it with
 * tables and variables, and textsOf and bandTexts read page 0 back. Captions and values with
 * brackets or quotes run through several tests, since they must print as they stand and not be
 * taken for expressions.
 */
#include "ReportTestUtil.h"
#include "platform/db/DataSet.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefaults.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExpression.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

namespace
{

// The two flags after the width are visible and numeric, followed by the format. The invisible
// column sits in the middle, so a mistake in skipping it would shift the ones behind it. The
// brackets in the second caption must come out as plain text.
QList<ReportColumn> goodsColumns()
{
    return {
        {QStringLiteral("GoodsCode"), QStringLiteral("编码"), 80, true, false, {}},
        {QStringLiteral("GoodsName"), QStringLiteral("名称 [规格]"), 200, true, false, {}},
        {QStringLiteral("Hidden"), QStringLiteral("Hidden"), 80, false, false, {}},
        {QStringLiteral("Qty"), QStringLiteral("数量"), 60, true, true, {}},
        {QStringLiteral("Amount"), QStringLiteral("金额"), 90, true, true, QStringLiteral("#,##0.00")},
    };
}

ReportData goodsData()
{
    // One Amount is a number and the other a text with trailing zeros. Both have to be formatted
    // and summed alike, so "10.2500" prints as 10.25. The Hidden column has values that must
    // appear nowhere.
    ReportData data;
    data.addTable(QStringLiteral("dtsReport"),
                  {QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"), QStringLiteral("Hidden"),
                   QStringLiteral("Qty"), QStringLiteral("Amount")},
                  {{"A1", "绿茶", "x", 2, 1234.5}, {"B2", "Rice", "y", 3, QStringLiteral("10.2500")}});
    return data;
}

TEST(ReportDefaults, ListTemplatePrintsCaptionsRowsAndSums)
{
    const ReportTemplate t = makeListReportTemplate(QStringLiteral("商品查询 [2024]"), goodsColumns());
    // The visible widths add up to 80 + 200 + 60 + 90 = 430, which fits an upright page.
    EXPECT_EQ(t.page.orientation, ReportPageSetup::Orientation::Portrait);
    // The generated template is an ordinary one: it survives saving.
    auto again = ReportTemplate::fromXml(t.toXml(), nullptr);
    // The document below is built from this reloaded template, so the printed texts also vouch for
    // what was saved.
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again == t);

    ReportDocument doc(*again, goodsData());
    // The doubled quote is part of the text and must print doubled, as nothing here is SQL or an
    // expression.
    doc.setVariable(QStringLiteral("查询条件"), QStringLiteral("日期 From 2024-01-01 To 2024-01-31 and Name like 'O''Brien%'"));
    doc.setVariable(QStringLiteral("操作员"), QStringLiteral("管理员"));
    ASSERT_EQ(doc.pageCount(), 1) << doc.errorText().toStdString();
    EXPECT_EQ(textsOf(doc, QStringLiteral("Title"), 0), QStringList{QStringLiteral("商品查询 [2024]")});
    // A long condition may be broken over several lines; the line feeds are taken out so that the
    // check does not depend on where it wraps.
    EXPECT_EQ(textsOf(doc, QStringLiteral("Condition"), 0).join(QString()).remove(QLatin1Char('\n')),
              QStringLiteral("Condition: 日期 From 2024-01-01 To 2024-01-31 and Name like 'O''Brien%'"));
    EXPECT_EQ(textsOf(doc, QStringLiteral("Operator"), 0), QStringList{QStringLiteral("Operator: 管理员")});
    EXPECT_EQ(bandTexts(doc, QStringLiteral("ColumnHeader"), 0),
              (QStringList{"编码", "名称 [规格]", "数量", "金额"}));
    EXPECT_EQ(bandTexts(doc, QStringLiteral("Data"), 0),
              (QStringList{"A1", "绿茶", "2", "1,234.50", "B2", "Rice", "3", "10.25"}));
    // The cells stay aligned with the columns: the label under the first, an empty text under the
    // name, then 2 + 3 = 5 and 1234.5 + 10.25 = 1,244.75. No column asked for a sum explicitly, so
    // a numeric one is summed by default.
    EXPECT_EQ(bandTexts(doc, QStringLiteral("Summary"), 0), (QStringList{"Total", "", "5", "1,244.75"}));
    EXPECT_EQ(textsOf(doc, QStringLiteral("PageNo"), 0), QStringList{QStringLiteral("Page 1 of 1")});
}

TEST(ReportDefaults, WideListsTurnThePageAndNarrowTheirColumns)
{
    QList<ReportColumn> wide;
    // Twelve columns of 120 ask for 1440 in all, too much even for the page on its side, so
    // turning it is not enough and the columns must shrink too.
    for (int i = 0; i < 12; ++i)
        wide << ReportColumn{QStringLiteral("F%1").arg(i), QString(), 120, true, false, {}};
    const ReportTemplate t = makeListReportTemplate(QStringLiteral("Wide"), wide);
    EXPECT_EQ(t.page.orientation, ReportPageSetup::Orientation::Landscape);
    const ReportBand *data = t.band(QStringLiteral("Data"));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->objects.size(), 12);
    const ReportObject &last = data->objects.last();
    EXPECT_LE(last.x + last.width, t.page.printableWidth());
    // The lower bound keeps the narrowing from going too far: the right edge may miss the
    // printable width by less than 20, so the list still fills the page.
    EXPECT_GT(last.x + last.width, t.page.printableWidth() - 20);
    EXPECT_EQ(t.bands.last().type, ReportBand::Type::PageFooter); // no summary without numeric columns
    EXPECT_FALSE(t.band(QStringLiteral("Summary")));
}

TEST(ReportDefaults, ColumnsComeFromADataSetsFields)
{
    DataSet ds;
    ds.addField(QStringLiteral("GoodsCode"), QMetaType::fromType<QString>());
    ds.addField(QStringLiteral("Price"), QMetaType::fromType<double>());
    ds.createDataSet();
    ds.setFieldLabel(QStringLiteral("Price"), QStringLiteral("单价"));
    // Whether a column is numeric follows from the type of the field, and the caption from its
    // label, here set after the data set was created.
    const QList<ReportColumn> cols = reportColumnsOf(DataSetReportSource(ds));
    // Stops the test here if the number is wrong, since the checks below index into the list.
    ASSERT_EQ(cols.size(), 2);
    EXPECT_FALSE(cols[0].numeric);
    EXPECT_TRUE(cols[1].numeric);
    EXPECT_EQ(cols[1].caption, QStringLiteral("单价"));
}

TEST(ReportDefaults, DocumentTemplatePrintsHeaderLinesTotalsAndAmountInWords)
{
    // The program registers its amount-in-words function at start-up; here a stand-in.
    ASSERT_TRUE(ReportFunctions::registerFunction(
        QStringLiteral("ChangeToCh"),
        [](const QVariantList &a) { return QVariant(QStringLiteral("words(%1)").arg(a.value(0).toDouble())); }, 1, 1));
    const QList<ReportColumn> header = {
        {QStringLiteral("OrderNo"), QStringLiteral("单号"), 90, true, false, {}},
        {QStringLiteral("ClientName"), QStringLiteral("客户"), 90, true, false, {}},
        {QStringLiteral("OrderDate"), QStringLiteral("日期"), 90, true, false, {}},
        {QStringLiteral("Memo"), QStringLiteral("备注"), 90, true, false, {}},
    };
    const QList<ReportColumn> lines = {
        {QStringLiteral("GoodsName"), QStringLiteral("商品"), 200, true, false, {}},
        {QStringLiteral("Amount"), QStringLiteral("金额"), 90, true, true, QStringLiteral("0.00")},
    };
    // The last argument names the line column whose total is also printed in words.
    const ReportTemplate t =
        makeDocumentReportTemplate(QStringLiteral("销售单"), header, lines, QStringLiteral("Amount"));
    // Two tables, one for each list of columns: a single Header row, and the Lines rows that are
    // printed one below the other. The memo in brackets is data and must not be evaluated.
    ReportData data;
    data.addTable(QStringLiteral("Header"),
                  {QStringLiteral("OrderNo"), QStringLiteral("ClientName"), QStringLiteral("OrderDate"),
                   QStringLiteral("Memo")},
                  {{"XS001", "O'Brien", QDate(2024, 5, 6), "[urgent]"}});
    data.addTable(QStringLiteral("Lines"), {QStringLiteral("GoodsName"), QStringLiteral("Amount")},
                  {{"Tea", 100}, {"Rice", 20.5}});
    ReportDocument doc(t, data);
    doc.setVariable(QStringLiteral("操作员"), QStringLiteral("张三"));
    ASSERT_EQ(doc.pageCount(), 1) << doc.errorText().toStdString();
    // Each header field prints as caption, colon and value; the date has no format of its own and
    // comes out as year, month and day.
    EXPECT_EQ(bandTexts(doc, QStringLiteral("PageHeader"), 0),
              (QStringList{"销售单", "单号: XS001", "客户: O'Brien", "日期: 2024-05-06", "备注: [urgent]"}));
    EXPECT_EQ(bandTexts(doc, QStringLiteral("Data"), 0), (QStringList{"Tea", "100.00", "Rice", "20.50"}));
    // 100 + 20.5 is printed as 120.50 by the column's format, while the function receives the bare
    // number and returns words(120.5).
    EXPECT_EQ(bandTexts(doc, QStringLiteral("Summary"), 0),
              (QStringList{"Total", "120.50", "Amount in words: words(120.5)"}));
    EXPECT_EQ(textsOf(doc, QStringLiteral("FooterLeft"), 0), QStringList{QStringLiteral("Printed by: 张三")});
    // Registered functions are not tied to one document, so this one is taken out again to keep it
    // from reaching other tests.
    ReportFunctions::unregisterFunction(QStringLiteral("ChangeToCh"));
}

// A generated layout follows the grid a person sees: its order, captions and
// hidden columns; decimals with two places at least, dates as dates; and a
// total only where the grid's footer sums (not line numbers, rates or prices).
TEST(ReportDefaults, GridColumnsFollowTheGridAndItsFooter)
{
    DataSet ds;
    ds.addField(QStringLiteral("SerialNo"), QMetaType::fromType<int>());
    ds.addField(QStringLiteral("GoodsName"), QMetaType::fromType<QString>());
    ds.addField(QStringLiteral("OrderDate"), QMetaType::fromType<QDateTime>());
    ds.addField(QStringLiteral("UnitRate"), QMetaType::fromType<double>());
    ds.addField(QStringLiteral("Quantity"), QMetaType::fromType<double>());
    ds.addField(QStringLiteral("Price"), QMetaType::fromType<double>());
    ds.addField(QStringLiteral("Amount"), QMetaType::fromType<double>());
    ds.addField(QStringLiteral("Memo"), QMetaType::fromType<QString>());
    ds.createDataSet();
    DataGrid grid;
    grid.setDataSet(&ds);
    // Without a footer argument a column gets None, so a sum has to be asked for by name.
    auto column = [](const char *field, const char *caption, GridFooterKind footer = GridFooterKind::None) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.caption = QString::fromLatin1(caption);
        c.footer = footer;
        return c;
    };
    // Hidden in the grid but still part of its columns: it is expected in the list, marked as
    // hidden, and absent from the printed page.
    GridColumn memo = column("Memo", "Memo");
    memo.visible = false;
    grid.setColumns({column("SerialNo", "Line"), column("GoodsName", "Goods Name", GridFooterKind::Text),
                     column("OrderDate", "Bill Date"), column("UnitRate", "Unit rate"),
                     column("Quantity", "Quantity", GridFooterKind::Sum), column("Price", "Price"),
                     column("Amount", "Amount", GridFooterKind::Sum), memo});
    // A format set on the grid wins over the one chosen by type, so Price keeps three places where
    // the other decimals get two to four.
    grid.setDisplayFormat(QStringLiteral("Price"), QStringLiteral("0.000"));
    const QList<ReportColumn> cols = reportColumnsOfGrid(grid);
    // Each column becomes one line of caption, visibility, kind, format and sum, so that a
    // mismatch shows the whole list at once.
    QStringList described;
    for (const ReportColumn &c : cols)
        described << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(c.caption, c.visible ? "shown" : "hidden", c.numeric ? "number" : "text",
                              c.format, c.summed ? "sum" : "-");
    // The integer gets no format, the date-time one without a time. Summing follows the footer and
    // not the type: Unit rate and Price are numbers without a sum, and the Text footer of Goods
    // Name does not count as one.
    EXPECT_EQ(described,
              (QStringList{"Line|shown|number||-", "Goods Name|shown|text||-",
                           "Bill Date|shown|text|yyyy-mm-dd|-", "Unit rate|shown|number|#,##0.00##|-",
                           "Quantity|shown|number|#,##0.00##|sum", "Price|shown|number|0.000|-",
                           "Amount|shown|number|#,##0.00##|sum", "Memo|hidden|text||-"}));

    // The list template is made without a table name. The data here is called Lines and in the
    // first test dtsReport, and both print.
    const ReportTemplate t = makeListReportTemplate(QStringLiteral("Lines"), cols);
    ReportData data;
    data.addTable(QStringLiteral("Lines"),
                  {QStringLiteral("SerialNo"), QStringLiteral("GoodsName"), QStringLiteral("OrderDate"),
                   QStringLiteral("UnitRate"), QStringLiteral("Quantity"), QStringLiteral("Price"),
                   QStringLiteral("Amount"), QStringLiteral("Memo")},
                  {{1, "Tea", QDateTime(QDate(2024, 5, 6), QTime(0, 0)), 12, 3.9, 2.5, 9.75, "m"},
                   {2, "Rice", QDateTime(QDate(2024, 5, 7), QTime(0, 0)), 1, 10, 3, 30, "n"}});
    ReportDocument doc(t, data);
    ASSERT_EQ(doc.pageCount(), 1) << doc.errorText().toStdString();
    EXPECT_EQ(bandTexts(doc, QStringLiteral("ColumnHeader"), 0),
              (QStringList{"Line", "Goods Name", "Bill Date", "Unit rate", "Quantity", "Price", "Amount"}));
    // 12 becomes 12.00 and 3.9 becomes 3.90 because two places are the minimum; 2.5 follows the
    // grid's own format and becomes 2.500. Memo, with values m and n, is missing.
    EXPECT_EQ(bandTexts(doc, QStringLiteral("Data"), 0),
              (QStringList{"1", "Tea", "2024-05-06", "12.00", "3.90", "2.500", "9.75", "2", "Rice",
                           "2024-05-07", "1.00", "10.00", "3.000", "30.00"}));
    // Quantity gives 3.9 + 10 = 13.90 and Amount 9.75 + 30 = 39.75; numeric columns without a sum
    // leave their cell empty, so the totals stay under their columns.
    EXPECT_EQ(bandTexts(doc, QStringLiteral("Summary"), 0),
              (QStringList{"Total", "", "", "", "13.90", "", "39.75"}));
}

} // namespace
