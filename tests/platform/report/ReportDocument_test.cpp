/*
 * Lays out reports from band templates built in memory and checks the pages that come out: texts,
 * rectangles, page counts, warnings, error messages and what painting draws. A test fills a
 * ReportTemplate with bands and objects, registers rows under source names in a ReportData and
 * hands both to a ReportDocument, whose page queries then drive the layout. Report variables are
 * set on the document before its pages are first asked for. Positions are tenths of a millimetre
 * from the corner of the sheet, so an object designed at 0 on a sheet with margins of 100 is
 * expected at 100. The later tests push the limits: text heights past an int, pictures too large
 * to decode and bands of 200,000 objects.
 */
#include "ReportTestUtil.h"
#include "platform/db/DataSet.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPicture.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{

// Rows "Item 1".."Item n" with Amount = row number.
std::shared_ptr<TableReportSource> numberedRows(int n)
{
    auto src = std::make_shared<TableReportSource>();
    src->setFields({QStringLiteral("Name"), QStringLiteral("Amount")});
    // Amounts run from 1, so the sum over n rows is n(n+1)/2. The tests rely on it: 25 rows give
    // 325, 60 give 1830 and 200 give 20100.
    for (int i = 1; i <= n; ++i)
        src->addRow({QStringLiteral("Item %1").arg(i), i});
    return src;
}

// Page header, column header, one data band of 100 units per row, page
// footer with "page N of M", summary with the sum.
ReportTemplate listTemplate(int pageHeight = 2970)
{
    ReportTemplate t;
    t.page = testPage(pageHeight);
    ReportBand ph = makeBand(ReportBand::Type::PageHeader, QStringLiteral("PageHeader1"), 100);
    ph.objects << makeText(QStringLiteral("Head"), 0, 1000, QStringLiteral("Head [PAGE]"));
    ReportBand ch = makeBand(ReportBand::Type::ColumnHeader, QStringLiteral("ColumnHeader1"), 60);
    ch.objects << makeText(QStringLiteral("Cap"), 0, 500, QStringLiteral("Name"));
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MasterData1"), 100, QStringLiteral("Data"));
    md.objects << makeText(QStringLiteral("Name"), 0, 500, QStringLiteral("[LINE]. [Name]"));
    ReportBand pf = makeBand(ReportBand::Type::PageFooter, QStringLiteral("PageFooter1"), 80);
    // The footer reads the same source as the data band, but its SUM covers just the rows printed
    // on its own page, while the summary's SUM covers the whole run.
    pf.dataSource = QStringLiteral("Data");
    pf.objects << makeText(QStringLiteral("Foot"), 0, 1000,
                           QStringLiteral("Page [PAGE] of [TOTALPAGES], page sum [SUM(Amount)]"));
    ReportBand sm = makeBand(ReportBand::Type::Summary, QStringLiteral("Summary1"), 100);
    // The argument of SUM stands in brackets here and bare in the page footer; both spellings must
    // give the field's values.
    sm.objects << makeText(QStringLiteral("Total"), 0, 1000, QStringLiteral("Total [SUM([Amount])] of [COUNT()]"));
    t.bands << ph << ch << md << pf << sm;
    return t;
}

ReportData dataOf(std::shared_ptr<const ReportDataSource> src, const QString &name = QStringLiteral("Data"))
{
    // The name has to equal the dataSource of the bands that print these rows; the default matches
    // listTemplate and the other templates here that name "Data".
    ReportData data;
    data.add(name, std::move(src));
    return data;
}

TEST(ReportDocument, PageBreaksRepeatHeadersAndPrintTheSummaryOnce)
{
    // Body room per page: 2970 - 200 margins - 100 header - 60 column header - 80 footer = 2530 -> 25 rows.
    ReportDocument doc(listTemplate(), dataOf(numberedRows(60)));
    // 60 rows at 25 a page make pages of 25, 25 and 10 rows, and the third has ample room left for
    // the summary. The assertion stops the test on a failed layout, since the page queries below
    // would have nothing to read.
    ASSERT_EQ(doc.pageCount(), 3) << doc.errorText().toStdString();
    int rows = 0;
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(textsOf(doc, QStringLiteral("Head"), p), QStringList{QStringLiteral("Head %1").arg(p + 1)});
        EXPECT_EQ(textsOf(doc, QStringLiteral("Cap"), p).size(), 1);
        rows += textsOf(doc, QStringLiteral("Name"), p).size();
    }
    EXPECT_EQ(rows, 60);
    EXPECT_EQ(textsOf(doc, QStringLiteral("Name"), 0).size(), 25);
    // LINE keeps counting across a page break: page 2 opens with 26, not with 1.
    EXPECT_EQ(textsOf(doc, QStringLiteral("Name"), 1).first(), QStringLiteral("26. Item 26"));
    EXPECT_TRUE(textsOf(doc, QStringLiteral("Total"), 0).isEmpty());
    EXPECT_TRUE(textsOf(doc, QStringLiteral("Total"), 1).isEmpty());
    EXPECT_EQ(textsOf(doc, QStringLiteral("Total"), 2), QStringList{QStringLiteral("Total 1830 of 60")});
    // Footers: the page count is known on every page; sums cover that page's rows.
    EXPECT_EQ(textsOf(doc, QStringLiteral("Foot"), 0), QStringList{QStringLiteral("Page 1 of 3, page sum 325")});
    // The last page holds rows 51 to 60, whose amounts add up to (51 + 60) * 10 / 2 = 555.
    EXPECT_EQ(textsOf(doc, QStringLiteral("Foot"), 2), QStringList{QStringLiteral("Page 3 of 3, page sum 555")});
    // The footer sits at the bottom of the page, the header at the top margin.
    for (const auto &t : doc.pageTexts(1)) {
        if (t.objectName == QStringLiteral("Foot")) {
            // Sheet height less the bottom margin less the footer's own height: the footer starts
            // at 2790 however many rows stand above it.
            EXPECT_EQ(t.rect.top(), 2970 - 100 - 80);
        }
        if (t.objectName == QStringLiteral("Head")) {
            EXPECT_EQ(t.rect.topLeft(), QPoint(100, 100));
        }
    }
}

TEST(ReportDocument, SummaryThatDoesNotFitMovesToANewPage)
{
    // 25 rows fill page 1 exactly; the summary needs a second page.
    ReportDocument doc(listTemplate(), dataOf(numberedRows(25)));
    // The 25 rows use 2500 of the 2530 units of body room. The 30 left over cannot take the
    // summary of 100.
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(textsOf(doc, QStringLiteral("Total"), 0).isEmpty());
    EXPECT_EQ(textsOf(doc, QStringLiteral("Total"), 1), QStringList{QStringLiteral("Total 325 of 25")});
    // The second page exists for the summary alone, so no data row may be repeated on it.
    EXPECT_TRUE(textsOf(doc, QStringLiteral("Name"), 1).isEmpty());
}

TEST(ReportDocument, FirstPageIsReadyBeforeTheRestIsLaidOut)
{
    // 400 pages filled exactly, each with 30 units to spare, so the summary needs page 401.
    ReportDocument doc(listTemplate(), dataOf(numberedRows(25 * 400)));
    ASSERT_TRUE(doc.ensurePage(0));
    EXPECT_EQ(doc.pagesLaidOut(), 1);
    EXPECT_FALSE(doc.isComplete());
    EXPECT_EQ(textsOf(doc, QStringLiteral("Name"), 0).first(), QStringLiteral("1. Item 1"));
    // The argument is a page index counted from 0, so asking for 9 lays out ten pages and stops
    // there.
    ASSERT_TRUE(doc.ensurePage(9));
    EXPECT_EQ(doc.pagesLaidOut(), 10);
    EXPECT_TRUE(doc.layoutAll());
    EXPECT_EQ(doc.pagesLaidOut(), 401);
    // The footer of page 1 was placed when one page was laid out, yet it shows the final total
    // once the layout is complete. The first 16 characters end just after "401, ", which leaves
    // the page sum out of the comparison.
    EXPECT_EQ(textsOf(doc, QStringLiteral("Foot"), 0).first().left(16), QStringLiteral("Page 1 of 401, p"));
    // With 401 pages the valid indexes are 0 to 400; an index past the end gives false, not an
    // extra blank page.
    EXPECT_FALSE(doc.ensurePage(401));
}

TEST(ReportDocument, GroupFootersSumTheirGroup)
{
    // The rows come already ordered by TypeName and then Shop. Shop stays "S" from the last Tea
    // row to the first Rice row, and the Oil row has a null Amount; both are edge cases for the
    // sums below.
    auto src = std::make_shared<TableReportSource>(
        QStringList{QStringLiteral("TypeName"), QStringLiteral("Shop"), QStringLiteral("Amount")},
        QList<QVariantList>{{"Tea", "N", 1.5},
                            {"Tea", "N", 2},
                            {"Tea", "S", 4},
                            {"Rice", "S", 10},
                            {"Rice", "S", 20},
                            {"Oil", "N", QVariant()}});
    ReportTemplate t;
    t.page = testPage();
    ReportBand gh = makeBand(ReportBand::Type::GroupHeader, QStringLiteral("GH"), 50);
    gh.groupExpression = QStringLiteral("[TypeName]");
    // COUNT in a header needs the size of the group before its rows are printed: "Tea: 3 rows"
    // stands above the first Tea row.
    gh.objects << makeText(QStringLiteral("GHText"), 0, 800, QStringLiteral("[TypeName]: [COUNT()] rows"));
    ReportBand gh2 = makeBand(ReportBand::Type::GroupHeader, QStringLiteral("GH2"), 50);
    // This header carries no text and so leaves no trace in the page's texts, but its expression
    // splits each type into shops and gives the inner footer its groups.
    gh2.groupExpression = QStringLiteral("[Shop]");
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 50, QStringLiteral("Data"));
    md.objects << makeText(QStringLiteral("Row"), 0, 800, QStringLiteral("[Amount]"));
    ReportBand gf2 = makeBand(ReportBand::Type::GroupFooter, QStringLiteral("GF2"), 50);
    gf2.objects << makeText(QStringLiteral("ShopSum"), 0, 800, QStringLiteral("[TypeName]/[Shop] [SUM(Amount)]"));
    ReportBand gf = makeBand(ReportBand::Type::GroupFooter, QStringLiteral("GF"), 50);
    gf.objects << makeText(QStringLiteral("TypeSum"), 0, 800, QStringLiteral("[TypeName] total [SUM(Amount)]"));
    ReportBand mf = makeBand(ReportBand::Type::MasterFooter, QStringLiteral("MF"), 50);
    mf.objects << makeText(QStringLiteral("All"), 0, 800, QStringLiteral("All [SUM(Amount)] max [MAX(Amount)]"));
    // Footers are listed inner first, mirroring the headers, so the shop sum prints before the
    // total of the type around it.
    t.bands << gh << gh2 << md << gf2 << gf << mf;

    ReportDocument doc(t, dataOf(src));
    ASSERT_EQ(doc.pageCount(), 1) << doc.errorText().toStdString();
    QStringList seen;
    for (const auto &pt : doc.pageTexts(0))
        seen << pt.text;
    // A change of the outer group also ends the inner one: Rice/S is 10 + 20 = 30, without the 4
    // of Tea/S, although the shop is the same. The null amount prints as empty text and adds
    // nothing, so the grand total is 7.5 + 30 + 0 = 37.5.
    EXPECT_EQ(seen, (QStringList{"Tea: 3 rows", "1.5", "2", "Tea/N 3.5", "4", "Tea/S 4", "Tea total 7.5",
                                 "Rice: 2 rows", "10", "20", "Rice/S 30", "Rice total 30", "Oil: 1 rows", "",
                                 "Oil/N 0", "Oil total 0", "All 37.5 max 20"}));
    EXPECT_TRUE(doc.warnings().isEmpty());
}

TEST(ReportDocument, GroupHeaderCanStartEachGroupOnANewPage)
{
    auto src = std::make_shared<TableReportSource>(QStringList{QStringLiteral("K")},
                                                   QList<QVariantList>{{"a"}, {"a"}, {"b"}, {"c"}});
    ReportTemplate t;
    t.page = testPage();
    ReportBand gh = makeBand(ReportBand::Type::GroupHeader, QStringLiteral("GH"), 50);
    gh.groupExpression = QStringLiteral("[K]");
    gh.startNewPage = true;
    gh.objects << makeText(QStringLiteral("G"), 0, 500, QStringLiteral("Group [K]"));
    // The data band names no source. As the report holds a single one, the band runs over that
    // source's rows.
    t.bands << gh << makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 50);
    ReportDocument doc(t, dataOf(src));
    // The groups a, b and c take one page each. The first group starts on page 1 itself; a break
    // before it would give a blank page and a count of four.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(textsOf(doc, QStringLiteral("G"), 2), QStringList{QStringLiteral("Group c")});
}

TEST(ReportDocument, DetailRowsPrintUnderTheirMasterRow)
{
    ReportData data;
    data.addTable(QStringLiteral("Header"), {QStringLiteral("OrderNo"), QStringLiteral("Client")},
                  {{"B1", "Anna"}, {"B2", "Bo"}, {"B3", "Cy"}});
    // The lines are deliberately out of order and mixed between orders: linking must pick the
    // matching rows and keep their order in the source, Salt before Oil for B2.
    data.addTable(QStringLiteral("Lines"), {QStringLiteral("OrderNo"), QStringLiteral("Goods"), QStringLiteral("Amount")},
                  {{"B2", "Salt", 3}, {"B1", "Tea", 1}, {"B2", "Oil", 4}, {"B1", "Rice", 2}});
    ReportTemplate t;
    t.page = testPage();
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 50, QStringLiteral("Header"));
    md.objects << makeText(QStringLiteral("M"), 0, 800, QStringLiteral("[OrderNo] [Client] lines [SUM(Lines.Amount)]"));
    ReportBand dd = makeBand(ReportBand::Type::DetailData, QStringLiteral("DD"), 50, QStringLiteral("Lines"));
    // Ties the two sources by order number, so under each Header row only the Lines rows with the
    // same OrderNo print.
    dd.linkFields = QStringLiteral("OrderNo=OrderNo");
    dd.objects << makeText(QStringLiteral("D"), 100, 800, QStringLiteral("[LINE] [Goods] of [Header.Client] [SUM(Amount)]"));
    t.bands << md << dd;
    ReportDocument doc(t, data);
    ASSERT_EQ(doc.pageCount(), 1) << doc.errorText().toStdString();
    QStringList seen;
    for (const auto &pt : doc.pageTexts(0))
        seen << pt.text;
    // A master row's own SUM runs over its source (Header), whose Amount is read from
    // Lines' current row: aggregates follow the band's scope, not other sources.
    EXPECT_EQ(seen.mid(1, 2), (QStringList{"1 Tea of Anna 3", "2 Rice of Anna 3"}));
    // Entry 3 is the master text of B2, so its details are entries 4 and 5. LINE starts again at 1
    // under each master, and the detail's SUM covers the linked rows only: 3 + 4 = 7.
    EXPECT_EQ(seen.mid(4, 2), (QStringList{"1 Salt of Bo 7", "2 Oil of Bo 7"}));
    EXPECT_EQ(seen.size(), 7); // B3 has no lines
    // A master row without details still prints its own band.
    EXPECT_TRUE(seen[6].startsWith(QStringLiteral("B3 Cy")));
}

TEST(ReportDocument, StretchingTextsGrowTheirBandTogether)
{
    auto src = std::make_shared<TableReportSource>(
        QStringList{QStringLiteral("Memo"), QStringLiteral("Code")},
        QList<QVariantList>{{QStringLiteral("short"), "A"},
                            {QStringLiteral("一段很长的中文说明文字需要换行才能完整地打印出来，一段很长的中文说明文字"), "B"},
                            {QStringLiteral("x"), "C"}});
    ReportTemplate t;
    t.page = testPage();
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 60, QStringLiteral("Data"));
    ReportObject memo = makeText(QStringLiteral("Memo"), 0, 400, QStringLiteral("[Memo]"), 60);
    memo.wordWrap = memo.autoStretch = true;
    ReportObject code = makeText(QStringLiteral("Code"), 400, 200, QStringLiteral("[Code]"), 60);
    // The code is a single letter and never needs more room itself; the flag lets it take over the
    // height of the memo beside it.
    code.autoStretch = true;
    md.objects << memo << code;
    t.bands << md;
    ReportDocument doc(t, dataOf(src));
    ASSERT_EQ(doc.pageCount(), 1);
    QList<ReportDocument::PlacedText> texts = doc.pageTexts(0);
    // Two texts a row in placing order: indexes 0 and 1 belong to the first row, 2 and 3 to the
    // long memo and its code, 4 and 5 to the last row.
    ASSERT_EQ(texts.size(), 6);
    EXPECT_EQ(texts[0].rect.height(), 60);
    // Placed text carries its wrapping as newline characters, so two of them mean at least three
    // printed lines.
    EXPECT_GE(texts[2].text.count(QLatin1Char('\n')), 2);
    // remove() edits the text in the local list, which is why the list is not const. With the
    // wrapping taken out, the source text must come back complete, with no character lost at a
    // break.
    EXPECT_EQ(texts[2].text.remove(QLatin1Char('\n')), src->value(1, 0).toString());
    EXPECT_GT(texts[2].rect.height(), 120);
    EXPECT_EQ(texts[3].rect.height(), texts[2].rect.height()); // the code column keeps in line
    // QRect::bottom() is top + height - 1, so the row below starts one unit past it.
    EXPECT_EQ(texts[4].rect.top(), texts[2].rect.bottom() + 1); // the next row starts below
}

// The text has no spaces, so wrapping must find breaks between the characters. At a width of 400
// it needs more than 120 units of height, well over the 50 or 60 it is designed with.
const QString LongMemo =
    QStringLiteral("一段很长的中文说明文字需要换行才能完整地打印出来，一段很长的中文说明文字需要换行才能完整地打印出来");

// One data band of 100 units: a memo (0..60, 400 wide) with a text below it
// and one below to the right, a text beside it, and a vertical line from the
// band's top to its bottom between the columns.
ReportTemplate stretchTemplate(bool stretch, int pageHeight = 2970)
{
    ReportTemplate t;
    t.page = testPage(pageHeight);
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 100, QStringLiteral("Data"));
    ReportObject memo = makeText(QStringLiteral("Memo"), 0, 400, QStringLiteral("[Memo]"), 60);
    memo.wordWrap = true;
    memo.autoStretch = stretch;
    ReportObject below = makeText(QStringLiteral("Below"), 0, 400, QStringLiteral("[Code]"), 40);
    // Starts exactly where the memo's designed height of 60 ends, which is the closest an object
    // can stand and still count as below it.
    below.y = 60;
    ReportObject belowRight = makeText(QStringLiteral("BelowRight"), 500, 300, QStringLiteral("right"), 40);
    // Stands in another column than the memo. It must move all the same, because only the vertical
    // position decides.
    belowRight.y = 60;
    // Spans 0 to 40 and so shares its height range with the memo; it neither moves nor, lacking
    // autoStretch, grows.
    ReportObject beside = makeText(QStringLiteral("Beside"), 500, 300, QStringLiteral("beside"), 40);
    // A rectangle of width 0 makes the line vertical. It spans the full designed height of 100 and
    // has to follow when the band grows.
    md.objects << memo << below << belowRight << beside
               << ReportObject::makeLine(QStringLiteral("ColumnLine"), QRect(450, 0, 0, 100));
    t.bands << md;
    return t;
}

std::shared_ptr<TableReportSource> memoRows(const QStringList &memos)
{
    auto src = std::make_shared<TableReportSource>();
    src->setFields({QStringLiteral("Memo"), QStringLiteral("Code")});
    // Codes count from C1, so a code found on a page tells which row was printed there.
    for (int i = 0; i < memos.size(); ++i)
        src->addRow({memos[i], QStringLiteral("C%1").arg(i + 1)});
    return src;
}

// The rectangles of one object on a page, in placing order.
QList<QRect> rectsOf(ReportDocument &doc, const QString &objectName, int page)
{
    // Stays empty when the object is not on the page. Callers check the size before indexing, or
    // read with value(0), which yields a null rectangle in place of an access out of range.
    QList<QRect> out;
    for (const ReportDocument::PlacedText &t : doc.pageTexts(page))
        if (t.objectName == objectName)
            out << t.rect;
    return out;
}

struct StretchCase {
    const char *name;
    QString memo;
    bool stretch;
    // Whether growth is expected, which is not the same as stretch: a text that may stretch but
    // fits its 60 units keeps its height.
    bool grows;
};

TEST(ReportDocument, StretchedTextPushesTheObjectsBelowItDown)
{
    const StretchCase cases[] = {
        {"long text that stretches", LongMemo, true, true},
        {"short text that stretches", QStringLiteral("short"), true, false},
        {"long text that does not stretch", LongMemo, false, false},
    };
    for (const StretchCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The second row holds the short "x", so its position shows where the first band ended and
        // its own height stays as designed.
        ReportDocument doc(stretchTemplate(c.stretch), dataOf(memoRows({c.memo, QStringLiteral("x")})));
        ASSERT_EQ(doc.pageCount(), 1) << doc.errorText().toStdString();
        const QList<QRect> memo = rectsOf(doc, QStringLiteral("Memo"), 0);
        const QList<QRect> below = rectsOf(doc, QStringLiteral("Below"), 0);
        const QList<QRect> belowRight = rectsOf(doc, QStringLiteral("BelowRight"), 0);
        const QList<QRect> beside = rectsOf(doc, QStringLiteral("Beside"), 0);
        ASSERT_EQ(memo.size(), 2);
        ASSERT_EQ(below.size(), 2);
        ASSERT_EQ(belowRight.size(), 2);
        ASSERT_EQ(beside.size(), 2);

        EXPECT_EQ(memo[0].topLeft(), QPoint(100, 100));
        if (c.grows)
            EXPECT_GT(memo[0].height(), 120);
        else
            EXPECT_EQ(memo[0].height(), 60);
        // Zero in the two cases that do not grow, so the same position checks serve all three
        // cases.
        const int grownBy = memo[0].height() - 60;
        // Below the memo: starts where the memo ends, whichever column it stands in.
        EXPECT_EQ(below[0], QRect(100, 100 + memo[0].height(), 400, 40));
        EXPECT_EQ(belowRight[0], QRect(600, 100 + memo[0].height(), 300, 40));
        // Beside the memo: where it was designed, as tall as designed.
        EXPECT_EQ(beside[0], QRect(600, 100, 300, 40));
        // The band ends below the lowest object; the second row starts there.
        const int bandHeight = 100 + grownBy;
        // If the memo were 180 tall, growth would be 120 and the band 220: the text below would
        // run from 280 to 320, and the second row would start at 320, directly under it.
        EXPECT_EQ(memo[1], QRect(100, 100 + bandHeight, 400, 60));
        EXPECT_EQ(below[1].top(), 100 + bandHeight + 60);
        EXPECT_EQ(beside[1].top(), 100 + bandHeight);

        // The column line runs from the band's top to its (grown) bottom, and
        // the second row's line from there on: no gap between them.
        const QImage img = renderReportPage(doc, 0, 254); // one pixel per unit
        ASSERT_FALSE(img.isNull());
        // The line is designed at x 450 and the margin adds 100, so pixel column 549 lies on its
        // stroke. The samples sit near the top, in the middle, just above the joint of the two
        // bands and inside the second row; a line left at its designed length would miss some of
        // them.
        for (int y : {101, 100 + bandHeight / 2, 100 + bandHeight - 3, 100 + bandHeight + 50})
            EXPECT_LT(qGray(img.pixel(549, y)), 128) << "no line at y " << y;
        // The second row keeps its height of 100, so three pixels past its end the paper must be
        // white.
        EXPECT_GT(qGray(img.pixel(549, 100 + bandHeight + 100 + 3)), 128); // nothing below the last row
    }
}

TEST(ReportDocument, GrowthAddsUpDownTheBand)
{
    // Two stretching texts one above the other, each with a cell beside it
    // that stretches with its row.
    ReportTemplate t;
    t.page = testPage();
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 100, QStringLiteral("Data"));
    ReportObject upper = makeText(QStringLiteral("Upper"), 0, 400, QStringLiteral("[Memo]"), 50);
    ReportObject lower = makeText(QStringLiteral("Lower"), 0, 400, QStringLiteral("[Memo]"), 50);
    lower.y = 50;
    ReportObject lowerCell = makeText(QStringLiteral("LowerCell"), 400, 200, QStringLiteral("[Code]"), 50);
    lowerCell.y = 50;
    // All three objects wrap and stretch. LowerCell has only a short code to print, so whatever it
    // grows by comes from the text beside it.
    for (ReportObject *o : {&upper, &lower, &lowerCell})
        o->wordWrap = o->autoStretch = true;
    md.objects << upper << lower << lowerCell;
    t.bands << md;
    ReportDocument doc(t, dataOf(memoRows({LongMemo, QStringLiteral("x")})));
    ASSERT_EQ(doc.pageCount(), 1) << doc.errorText().toStdString();
    const QList<QRect> up = rectsOf(doc, QStringLiteral("Upper"), 0);
    const QList<QRect> low = rectsOf(doc, QStringLiteral("Lower"), 0);
    const QList<QRect> cell = rectsOf(doc, QStringLiteral("LowerCell"), 0);
    ASSERT_EQ(up.size(), 2);
    ASSERT_EQ(low.size(), 2);
    ASSERT_EQ(cell.size(), 2);
    EXPECT_GT(up[0].height(), 50);
    // Upper ends where Lower begins by design, so Lower's top shifts by all that Upper grew, while
    // Lower grows by its own text as well.
    EXPECT_EQ(low[0].top(), up[0].top() + up[0].height());
    EXPECT_EQ(low[0].height(), up[0].height()); // the same text, the same width
    EXPECT_EQ(cell[0].top(), low[0].top());
    EXPECT_EQ(cell[0].height(), low[0].height());
    // Both growths add up in the band. If each text grew from 50 to 170, Lower would start 170
    // below the band's top and the next row 340 below it, 100 designed plus twice 120.
    EXPECT_EQ(up[1].top(), low[0].top() + low[0].height());
}

TEST(ReportDocument, GrownBandThatDoesNotFitMovesWholeToTheNextPage)
{
    // Body room of 400 units: rows 1 and 2 take 200, row 3 grows beyond the 200 left.
    ReportDocument doc(stretchTemplate(true, 600),
                       dataOf(memoRows({QStringLiteral("a"), QStringLiteral("b"), LongMemo + LongMemo.left(12)})));
    ASSERT_EQ(doc.pageCount(), 2) << doc.errorText().toStdString();
    // Nothing of row 3 stays on page 1: a band that does not fit the remaining room is not split.
    EXPECT_EQ(textsOf(doc, QStringLiteral("Below"), 0), (QStringList{QStringLiteral("C1"), QStringLiteral("C2")}));
    EXPECT_EQ(textsOf(doc, QStringLiteral("Below"), 1), QStringList{QStringLiteral("C3")});
    const QList<QRect> memo = rectsOf(doc, QStringLiteral("Memo"), 1);
    ASSERT_EQ(memo.size(), 1);
    EXPECT_EQ(memo[0].top(), 100);
    // The memo and the 40 units of text below it make up the band. More than 200 proves it could
    // not stay on page 1, and at most 400 proves that a fresh page holds it whole, so the move is
    // tested without any cutting.
    EXPECT_GT(memo[0].height() + 40, 200);
    EXPECT_LE(memo[0].height() + 40, 400);
    EXPECT_EQ(rectsOf(doc, QStringLiteral("Below"), 1).value(0).top(), 100 + memo[0].height());
    // The text beside the memo moves with its band and lands at the top margin, level with the
    // memo.
    EXPECT_EQ(rectsOf(doc, QStringLiteral("Beside"), 1).value(0).top(), 100);
}

TEST(ReportDocument, DataSetSourceReadsWithoutMovingTheCurrentRow)
{
    DataSet ds;
    ds.addField(QStringLiteral("GoodsCode"), QMetaType::fromType<QString>());
    ds.addField(QStringLiteral("Amount"), QMetaType::fromType<double>());
    ds.createDataSet();
    const QList<QPair<QString, double>> rows = {{"C", 3}, {"A", 1}, {"B", 2}};
    for (const auto &r : rows) {
        ds.append();
        ds.setValue(0, r.first);
        ds.setValue(1, r.second);
        ds.post();
    }
    // Sorting puts the rows in the order A, B, C, and moveTo(1) then makes B the current row. The
    // print must leave that position alone.
    ds.sortBy(QStringLiteral("GoodsCode"));
    ds.moveTo(1);
    int scrolls = 0;
    // Connected after the setup has finished moving, so the counter sees only moves caused by
    // reading the data for the report.
    QObject::connect(&ds, &DataSet::currentChanged, [&] { ++scrolls; });

    ReportTemplate t;
    t.page = testPage();
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 50);
    md.objects << makeText(QStringLiteral("Row"), 0, 500, QStringLiteral("[GoodsCode]=[Amount]"));
    t.bands << md;
    ReportData data;
    data.addDataSet(QStringLiteral("dtsReport"), ds);
    ReportDocument doc(t, data);
    ASSERT_EQ(doc.pageCount(), 1);
    // All rows print from the first one, although the current row is the second, and in the data
    // set's sorted order, not the order of entry.
    EXPECT_EQ(textsOf(doc, QStringLiteral("Row"), 0), (QStringList{"A=1", "B=2", "C=3"}));
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(scrolls, 0);

    // The template's print order ("StortStr") sorts the print, not the data set.
    data.sortSource(QStringLiteral("dtsReport"), QStringLiteral("Amount DESC"));
    // A second document is built from the changed data, because the first has already been laid
    // out in the old order.
    ReportDocument sorted(t, data);
    ASSERT_EQ(sorted.pageCount(), 1);
    EXPECT_EQ(textsOf(sorted, QStringLiteral("Row"), 0), (QStringList{"C=3", "B=2", "A=1"}));
    EXPECT_EQ(ds.recNo(), 1);
    // Row 1 of the data set is still B. In the print's descending order by amount B also stands
    // second, but the unsorted neighbours A and C have changed places there only.
    EXPECT_EQ(ds.value(QStringLiteral("GoodsCode")).toString(), QStringLiteral("B"));
    // A sort by an unknown field throws ReportError instead of leaving the rows as they are.
    EXPECT_THROW(data.sortSource(QStringLiteral("dtsReport"), QStringLiteral("Nope")), ReportError);
    // Words after the field that are no sort direction are refused too, even though the field
    // itself exists.
    EXPECT_THROW(data.sortSource(QStringLiteral("dtsReport"), QStringLiteral("Amount; drop table x")), ReportError);
}

TEST(ReportDocument, VariablesArePrintedAsTypedValues)
{
    ReportTemplate t;
    t.page = testPage();
    // A default kept in the template; the value set on the document below takes its place in the
    // print.
    t.setVariable(QStringLiteral("操作员"), QStringLiteral("default"));
    ReportBand title = makeBand(ReportBand::Type::ReportTitle, QStringLiteral("T"), 50);
    title.objects << makeText(QStringLiteral("Who"), 0, 1500, QStringLiteral("操作员：[操作员] / [Count] / [Rate * 2]"));
    t.bands << title;
    ReportDocument doc(t);
    // The value contains brackets, quotes and a plus sign, all of which mean something in an
    // expression. It must print unchanged, so a value is never read as template text again.
    doc.setVariable(QStringLiteral("操作员"), QStringLiteral("O'Brien [x] ' + 'y"));
    doc.setVariable(QStringLiteral("Count"), 3);
    // The number stays a number inside expressions: 0.25 * 2 prints as 0.5.
    doc.setVariable(QStringLiteral("Rate"), 0.25);
    ASSERT_EQ(doc.pageCount(), 1) << doc.errorText().toStdString();
    EXPECT_EQ(textsOf(doc, QStringLiteral("Who"), 0),
              QStringList{QStringLiteral("操作员：O'Brien [x] ' + 'y / 3 / 0.5")});
}

struct TemplateErrorCase {
    const char *label;
    const char *text;       // of a text object in the data band
    const char *source;     // of the data band
    // Only a part of the error text, so a case pins the wording that matters and leaves the rest
    // of the message open.
    const char *messagePart;
};

TEST(ReportDocument, TemplatesThatCannotPrintAreRefusedBeforeTheFirstPage)
{
    // The first four cases can be refused from the template and the source names alone. The last
    // has valid names and syntax and fails only when the value of the first row, "Item 1", is
    // multiplied.
    const TemplateErrorCase cases[] = {
        {"unknown field", "[Nope]", "Data", "The text \"Row\" in band \"MD\" uses the unknown name \"Nope\""},
        {"unknown source", "[Name]", "Missing", "prints the data source \"Missing\""},
        {"unknown qualified", "[Other.Name]", "Data", "unknown name \"Other.Name\""},
        {"syntax", "[Name +]", "Data", "ends too early"},
        {"bad text at layout", "[Name * 2]", "Data", "'Item 1' is not a number"},
    };
    for (const auto &c : cases) {
        ReportTemplate t;
        t.page = testPage();
        ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 50, QString::fromUtf8(c.source));
        md.objects << makeText(QStringLiteral("Row"), 0, 500, QString::fromUtf8(c.text));
        t.bands << md;
        ReportDocument doc(t, dataOf(numberedRows(3)));
        // An error leaves no pages at all, including the case that fails while rows are being laid
        // out, so a caller cannot show a half-finished report.
        EXPECT_EQ(doc.pageCount(), 0) << c.label;
        EXPECT_TRUE(doc.hasError()) << c.label;
        EXPECT_FALSE(doc.ensurePage(0)) << c.label;
        EXPECT_TRUE(doc.errorText().contains(QString::fromUtf8(c.messagePart)))
            << c.label << ": " << doc.errorText().toStdString();
    }
}

TEST(ReportDocument, EmptyTemplatePrintsOneBlankPage)
{
    // The braces matter: with parentheses around ReportTemplate() C++ would read the statement as
    // a function declaration.
    ReportDocument doc{ReportTemplate()};
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pageTexts(0).isEmpty());
    // A template with no settings uses a sheet of 210 x 297 mm.
    EXPECT_EQ(doc.pageSize(0), QSize(2100, 2970));
}

TEST(ReportDocument, ReceiptRollIsOnePageAsLongAsItsContent)
{
    ReportTemplate t;
    // The paper is looked up by name and the result dereferenced without a check, so an unknown
    // name here would be an error in the test itself.
    t.page = *ReportPageSetup::paper(QStringLiteral("Roll58"));
    ReportBand title = makeBand(ReportBand::Type::ReportTitle, QStringLiteral("T"), 100);
    title.objects << makeText(QStringLiteral("Shop"), 0, 520, QStringLiteral("[Shop Name]"));
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 40, QStringLiteral("Lines"));
    md.objects << makeText(QStringLiteral("L"), 0, 520, QStringLiteral("[Name] [Amount]"));
    ReportBand sm = makeBand(ReportBand::Type::Summary, QStringLiteral("S"), 60);
    sm.objects << makeText(QStringLiteral("Sum"), 0, 520, QStringLiteral("合计 [SUM(Amount)]"));
    t.bands << title << md << sm;
    ReportDocument doc(t, dataOf(numberedRows(200), QStringLiteral("Lines")));
    doc.setVariable(QStringLiteral("Shop Name"), QStringLiteral("Main street"));
    ASSERT_EQ(doc.pageCount(), 1) << doc.errorText().toStdString();
    // The height follows the content: 30 margin + 100 title + 8000 for the rows + 60 summary + 30
    // margin = 8220. On a fixed sheet the same rows would break over several pages.
    EXPECT_EQ(doc.pageSize(0), QSize(580, 30 + 100 + 200 * 40 + 60 + 30));
    EXPECT_EQ(textsOf(doc, QStringLiteral("Sum"), 0), QStringList{QStringLiteral("合计 20100")});
}

TEST(ReportDocument, BandWithoutDataSourcePrintsOnceAndBarcodesEncodeTheirValue)
{
    ReportTemplate t;
    t.page = testPage();
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 300);
    md.objects << ReportObject::makeBarcode(QStringLiteral("Good"), QRect(0, 0, 600, 150),
                                            ReportObject::BarcodeType::Ean13, QStringLiteral("[Code]"));
    md.objects << ReportObject::makeBarcode(QStringLiteral("Bad"), QRect(0, 150, 600, 150),
                                            ReportObject::BarcodeType::Ean13, QStringLiteral("12AB"));
    t.bands << md;
    ReportData data;
    // With two sources there is no single one for the unnamed band to run over, so it prints once,
    // not once per row. B has two rows and A one, which would show up in the count of texts.
    data.addTable(QStringLiteral("A"), {QStringLiteral("X")}, {{1}});
    data.addTable(QStringLiteral("B"), {QStringLiteral("Y")}, {{2}, {3}});
    ReportDocument doc(t, data);
    doc.setVariable(QStringLiteral("Code"), QStringLiteral("690123456789"));
    ASSERT_EQ(doc.pageCount(), 1) << doc.errorText().toStdString();
    // Twelve digits are completed with the check digit. The digits weighted 1 and 3 in turn add up
    // to 128, and 2 more reach the next multiple of ten.
    EXPECT_EQ(textsOf(doc, QStringLiteral("Good"), 0), QStringList{QStringLiteral("6901234567892")});
    const QStringList bad = textsOf(doc, QStringLiteral("Bad"), 0);
    ASSERT_EQ(bad.size(), 1);
    // A value that cannot be encoded prints its message in place of the bars; the report itself is
    // still laid out.
    EXPECT_TRUE(bad[0].contains(QStringLiteral("EAN-13 takes 12 or 13 digits"))) << bad[0].toStdString();
}

TEST(ReportDocument, StructuralProblemsAreWarnings)
{
    ReportTemplate t;
    t.page = testPage();
    t.bands << makeBand(ReportBand::Type::GroupFooter, QStringLiteral("Lonely"), 50)
            << makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 50)
            << makeBand(ReportBand::Type::GroupHeader, QStringLiteral("Late"), 50);
    ReportDocument doc(t, dataOf(numberedRows(2)));
    ASSERT_EQ(doc.pageCount(), 1);
    // Bands in the wrong place are reported without stopping the print. The joined list in the
    // failure output shows which warning is missing or new.
    EXPECT_EQ(doc.warnings().size(), 3) << doc.warnings().join(QLatin1Char('|')).toStdString();
}

// ---------------------------------------------------------------- pictures, limits, large bands

// A paint engine that draws nothing and counts what it is given: text items,
// and pictures with their sizes.
class CountingEngine : public QPaintEngine
{
public:
    // Claims every feature, because QPainter emulates what an engine lacks with other drawing
    // calls, and that would distort the counts.
    CountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // Must return true, or the painter stays inactive and nothing is counted.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawLines(const QLineF *, int) override {}
    void drawRects(const QRectF *, int) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override
    {
        // Records the size of the image handed over, not the rectangle it fills, so the tests can
        // see at what size a picture was decoded.
        images << image.size();
    }
    void drawTextItem(const QPointF &, const QTextItem &) override { ++texts; }
    Type type() const override { return QPaintEngine::User; }

    int texts = 0;
    QList<QSize> images;
};

// A page-sized device of one pixel per unit (254 dpi) painting on a CountingEngine.
class CountingDevice : public QPaintDevice
{
public:
    explicit CountingDevice(QSize size) : m_size(size) {}
    // paintEngine() is const but has to return a pointer through which painting changes the
    // engine, hence the mutable member.
    QPaintEngine *paintEngine() const override { return &engine; }
    mutable CountingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // At 254 dots per inch ten pixels are one millimetre, so a page 2100 wide reports 210
            // mm. This must agree with the resolution returned below.
            return m_size.width() / 10;
        case PdmHeightMM:
            return m_size.height() / 10;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 254;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt passes this ratio as an integer multiplied by a fixed scale, so the scale itself
            // stands for a ratio of 1.
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
};

struct Painted {
    int texts = 0;
    QList<QSize> images;
};

// What painting a page draws.
Painted paintCounted(ReportDocument &doc, int page)
{
    // One pixel per unit of page size, so sizes counted by the engine compare directly with sizes
    // in the template.
    CountingDevice device(doc.pageSize(page));
    QPainter painter(&device);
    doc.paintPage(page, painter);
    // Painting is closed before the counts are read; they are then copied out, since the device
    // and its engine end with the function.
    painter.end();
    return Painted{device.engine.texts, device.engine.images};
}

TEST(ReportDocument, PicturesAreDecodedOnlyWhenAPageShowingThemIsPaintedAndAtTheSizeShown)
{
    // One row a page: photos from the data on pages 1 and 3, none on page 2,
    // one too large to decode on page 4, and an embedded logo in the summary on page 4.
    ReportTemplate t;
    t.page = testPage();
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 200, QStringLiteral("Data"));
    // Forces each row onto its own page. The first row does not add a blank page, so four rows
    // make four pages, and the summary fits under the last of them.
    md.startNewPage = true;
    md.objects << ReportObject::makePicture(QStringLiteral("Photo"), QRect(0, 0, 100, 100), QStringLiteral("[Photo]"));
    ReportBand sm = makeBand(ReportBand::Type::Summary, QStringLiteral("S"), 200);
    sm.objects << ReportObject::makePicture(QStringLiteral("Logo"), QRect(0, 0, 100, 100), QString(),
                                            pictureBytes(QSize(300, 300), Qt::blue));
    t.bands << md << sm;
    auto src = std::make_shared<TableReportSource>();
    src->setFields({QStringLiteral("Photo")});
    src->addRow({pictureBytes(QSize(400, 400), Qt::red)});
    // Empty picture data is allowed: the page is laid out and simply shows no photo.
    src->addRow({QByteArray()});
    // Another colour makes this a different picture from the one on page 1, so it cannot be served
    // from that one's cached image.
    src->addRow({pictureBytes(QSize(400, 400), Qt::green)});
    src->addRow({pictureBytes(QSize(6000, 5000), Qt::red)});
    ReportDocument doc(t, dataOf(src));

    // The counter runs on from earlier tests, so only the difference from this starting value
    // means anything.
    const quint64 before = reportPictureDecodeCount();
    auto decodes = [&] { return int(reportPictureDecodeCount() - before); };
    ASSERT_EQ(doc.pageCount(), 4) << doc.errorText().toStdString();
    EXPECT_EQ(decodes(), 0) << "laying out decodes nothing";

    EXPECT_TRUE(paintCounted(doc, 1).images.isEmpty());
    EXPECT_EQ(decodes(), 0);

    // Decoded at the size drawn (100 units = 100 pixels at 254 dpi), not at 400 x 400.
    EXPECT_EQ(paintCounted(doc, 0).images, QList<QSize>{QSize(100, 100)});
    EXPECT_EQ(decodes(), 1);
    EXPECT_EQ(paintCounted(doc, 0).images.size(), 1);
    EXPECT_EQ(decodes(), 1) << "painted again from the cache";
    const QImage shown = renderReportPage(doc, 0, 254);
    // The photo covers 100 to 200 in both directions once the margin is added, so this pixel is
    // its centre. Rendering through another device at the same resolution reuses the decoded
    // image.
    EXPECT_EQ(shown.pixelColor(150, 150), QColor(Qt::red));
    EXPECT_EQ(decodes(), 1);

    EXPECT_EQ(paintCounted(doc, 2).images.size(), 1);
    EXPECT_EQ(decodes(), 2);
    // The photo of 30 million pixels is never decoded; the logo is.
    EXPECT_EQ(paintCounted(doc, 3).images, QList<QSize>{QSize(100, 100)});
    EXPECT_EQ(decodes(), 3);
}

// The line spacing of the largest font a text may have, in units.
double largestLineSpacing()
{
    QImage device(1, 1, QImage::Format_ARGB32);
    // 10000 dots per metre is one dot per tenth of a millimetre, so the metrics come out in report
    // units. One point is 254/72 units, which makes 500 points about 1764.
    device.setDotsPerMeterX(10000);
    device.setDotsPerMeterY(10000);
    ReportFont f;
    QFont font(f.family);
    font.setPointSizeF(500);
    // Hinting would round the metrics to whole dots; without it the spacing scales with the font
    // size, and the line counts derived from it stay accurate.
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font, &device).lineSpacing();
}

// A text of `lines` lines at the largest font: more than an int of units tall
// when lines * largestLineSpacing() is.
QString manyLines(qint64 lines)
{
    // Needs at least 1 line: 1 gives "x" and 3 gives "x\nx\nx". The last line has no newline after
    // it, which would otherwise count as one more line.
    return QStringLiteral("x\n").repeated(lines - 1) + QLatin1Char('x');
}

// Band "MD" (printed once) with stretching texts [Memo1], [Memo2]... stacked
// from its top, a text below them and one beside them; a summary after it.
ReportTemplate tallTextTemplate(const ReportPageSetup &page, int memos)
{
    ReportTemplate t;
    t.page = page;
    // Each memo is designed 50 tall and one more strip of 50 holds the text below: two memos make
    // a band of 150 with "Below" at 100.
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 50 * memos + 50);
    for (int i = 1; i <= memos; ++i) {
        ReportObject memo = makeText(QStringLiteral("Memo%1").arg(i), 0, 400, QStringLiteral("[Memo%1]").arg(i));
        memo.y = 50 * (i - 1);
        memo.autoStretch = true;
        // The same size as in largestLineSpacing(), so a test can work out from the number of
        // lines how tall the text becomes.
        memo.font.pointSize = 500;
        md.objects << memo;
    }
    ReportObject below = makeText(QStringLiteral("Below"), 0, 400, QStringLiteral("below"));
    below.y = 50 * memos;
    md.objects << below << makeText(QStringLiteral("Beside"), 450, 100, QStringLiteral("beside"));
    ReportBand sm = makeBand(ReportBand::Type::Summary, QStringLiteral("S"), 50);
    sm.objects << makeText(QStringLiteral("After"), 0, 400, QStringLiteral("after"));
    t.bands << md << sm;
    return t;
}

TEST(ReportDocument, ContentLongerThanARollIsRefusedWithAMessage)
{
    const double spacing = largestLineSpacing();
    // If the spacing were 2000 units, INT_MAX would be reached after 1,073,741 lines; the extra
    // 1000 put the height clearly beyond it.
    const qint64 pastInt = qint64(INT_MAX / spacing) + 1000;    // one text: more than an int
    // Each text alone is 0.6 of INT_MAX tall and still fits an int. Only the sum, 1.2 times
    // INT_MAX, does not, so the adding up of growth is what gets tested.
    const qint64 halfPastInt = qint64(0.6 * INT_MAX / spacing); // two of them: more than an int together
    struct Case {
        const char *label;
        int rows;        // of a band 10 m tall (0: the tall texts instead)
        qint64 lines[2]; // of the texts [Memo1] and [Memo2]
        int pageHeight;  // 0: refused
    };
    // The limit is 100 m, or 1,000,000 units. Nine rows with margins are 900,060 and pass, eleven
    // are 1,100,060 and do not. 21475 rows make 2,147,500,000 units, just above INT_MAX, where a
    // total kept in an int would turn negative and look short enough.
    const Case cases[] = {
        {"rows up to the longest roll", 9, {}, 30 + 9 * 100000 + 30},
        {"rows past the longest roll", 11, {}, 0},
        {"rows past what an int holds", 21475, {}, 0},
        {"a text of millions of lines", 0, {pastInt, 0}, 0},
        {"texts whose growth adds up past an int", 0, {halfPastInt, halfPastInt}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const ReportPageSetup roll = *ReportPageSetup::paper(QStringLiteral("Roll58"));
        // The two branches build the document from different templates and the checks after them
        // are shared, so it is held by pointer.
        std::unique_ptr<ReportDocument> doc;
        if (c.rows > 0) {
            ReportTemplate t;
            t.page = roll;
            t.bands << makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 100000, QStringLiteral("Data"));
            doc = std::make_unique<ReportDocument>(t, dataOf(numberedRows(c.rows)));
        } else {
            doc = std::make_unique<ReportDocument>(tallTextTemplate(roll, c.lines[1] > 0 ? 2 : 1));
            // Both variables are always set. When the template has only one memo the second gets a
            // single line that nothing prints, and qMax keeps a count of 0 from reaching
            // manyLines().
            for (int i = 0; i < 2; ++i)
                doc->setVariable(QStringLiteral("Memo%1").arg(i + 1), manyLines(qMax<qint64>(c.lines[i], 1)));
        }
        if (c.pageHeight > 0) {
            ASSERT_EQ(doc->pageCount(), 1) << doc->errorText().toStdString();
            EXPECT_EQ(doc->pageSize(0), QSize(580, c.pageHeight));
        } else {
            // A roll has no next page to move to and its content is not cut, so a report that is
            // too long is refused as a whole.
            EXPECT_EQ(doc->pageCount(), 0) << "page height " << doc->pageSize(0).height();
            EXPECT_EQ(doc->errorText(),
                      QStringLiteral("Band \"MD\" does not fit on the roll: the report would be longer than 100 m."));
        }
    }
}

TEST(ReportDocument, TextTallerThanASheetIsCutAtTheBottomAndPaintsOnlyTheLinesShown)
{
    const double spacing = largestLineSpacing();
    for (int memos : {1, 2}) {
        SCOPED_TRACE(memos == 1 ? "a text of more lines than an int of units holds"
                                : "texts whose growth adds up past an int");
        // One memo passes an int by itself; with two, each fits and only their sum passes it.
        const qint64 lines = memos == 1 ? qint64(INT_MAX / spacing) + 1000 : qint64(0.6 * INT_MAX / spacing);
        ReportDocument doc(tallTextTemplate(testPage(), memos));
        for (int i = 1; i <= memos; ++i)
            doc.setVariable(QStringLiteral("Memo%1").arg(i), manyLines(lines));
        // The cut band fills page 1 to the bottom, which sends the summary to page 2. The hidden
        // remainder of the text does not go on over further pages.
        ASSERT_EQ(doc.pageCount(), 2) << doc.errorText().toStdString();
        EXPECT_EQ(doc.pageSize(0), QSize(2100, 2970));

        // The first text reaches the bottom of the sheet; what lies below it is cut.
        const QList<QRect> memo = rectsOf(doc, QStringLiteral("Memo1"), 0);
        ASSERT_EQ(memo.size(), 1);
        EXPECT_EQ(memo[0].top(), 100);
        // Together these two checks bound the placed height: far enough to reach the bottom of the
        // sheet, yet no taller than the sheet, whatever the full text would need.
        EXPECT_GE(memo[0].top() + memo[0].height(), 2970);
        EXPECT_LE(memo[0].height(), 2970);
        // Objects pushed past the bottom of the sheet are left out of the page's texts altogether,
        // not listed with a position outside it.
        EXPECT_TRUE(rectsOf(doc, QStringLiteral("Memo2"), 0).isEmpty());
        EXPECT_TRUE(rectsOf(doc, QStringLiteral("Below"), 0).isEmpty());
        EXPECT_EQ(rectsOf(doc, QStringLiteral("Beside"), 0), QList<QRect>{QRect(550, 100, 100, 50)});
        EXPECT_EQ(textsOf(doc, QStringLiteral("After"), 1), QStringList{QStringLiteral("after")});
        EXPECT_EQ(doc.warnings(),
                  QStringList{QStringLiteral(
                      "Band \"MD\" is taller than the room on the page and is cut at the bottom of page 1.")});

        // Of a million lines, only those on the sheet are drawn (and "beside").
        const int shown = int(2970 / spacing) + 1;
        // With a spacing of 2000 units, 2970 units show parts of two lines, so at most five text
        // items would be allowed. The allowance covers "beside" and a line or so at the edge;
        // painting the whole text would give over a million.
        EXPECT_LE(paintCounted(doc, 0).texts, shown + 3);
    }
}

TEST(ReportDocument, BandOfHundredsOfThousandsOfObjectsStretchesInOnePass)
{
    // Each of 32 rows: a memo that may grow, a cell of its row (stretching),
    // a text below it, and 200,000 lines of a grid further down, below the
    // bottom of the sheet: laid out (they move with the memo), never shown.
    // Under a second in all; a layout comparing every object with every
    // other takes some twenty seconds a row, past the limit of a test.
    constexpr int GridLines = 200000;
    ReportTemplate t;
    t.page = testPage();
    // At 6000 units the band is taller than the room on a sheet, so each row starts a page of its
    // own and is cut there, giving one page per row.
    ReportBand md = makeBand(ReportBand::Type::MasterData, QStringLiteral("MD"), 6000, QStringLiteral("Data"));
    ReportObject memo = makeText(QStringLiteral("Memo"), 0, 400, QStringLiteral("[Memo]"));
    memo.wordWrap = memo.autoStretch = true;
    ReportObject cell = makeText(QStringLiteral("Cell"), 400, 200, QStringLiteral("[Code]"));
    cell.autoStretch = true;
    ReportObject below = makeText(QStringLiteral("Below"), 0, 400, QStringLiteral("below"));
    below.y = 50;
    md.objects << memo << cell << below;
    // Even numbers give horizontal strokes of 100 and odd ones vertical strokes of 20, with 1900
    // to each step of 20 downwards. The last lie at 3000 + 105 * 20 = 5100, inside the band, and
    // the first at 3000, already past the sheet's 2970.
    for (int i = 0; i < GridLines; ++i)
        md.objects << ReportObject::makeLine(QStringLiteral("L%1").arg(i),
                                             QRect(i % 1900, 3000 + (i / 1900) * 20, i % 2 ? 0 : 100, i % 2 ? 20 : 0));
    t.bands << md;
    QStringList memos;
    // Long and short memos alternate, so even page indexes show a grown row and odd ones a row as
    // designed. Growth carried over from the row before would show up on the odd pages.
    for (int row = 0; row < 16; ++row)
        memos << LongMemo << QStringLiteral("short %1").arg(row);
    ReportDocument doc(t, dataOf(memoRows(memos)));
    ASSERT_EQ(doc.pageCount(), memos.size()) << doc.errorText().toStdString();
    for (int page = 0; page < memos.size(); ++page) {
        SCOPED_TRACE(page);
        const QList<QRect> m = rectsOf(doc, QStringLiteral("Memo"), page);
        ASSERT_EQ(m.size(), 1);
        EXPECT_EQ(m[0].top(), 100);
        if (page % 2 == 0)
            EXPECT_GT(m[0].height(), 120);
        else
            EXPECT_EQ(m[0].height(), 50);
        // The cell takes the memo's height on every page, whether grown or not; its x is the
        // designed 400 plus the margin.
        EXPECT_EQ(rectsOf(doc, QStringLiteral("Cell"), page), QList<QRect>{QRect(500, 100, 200, m[0].height())});
        EXPECT_EQ(rectsOf(doc, QStringLiteral("Below"), page),
                  QList<QRect>{QRect(100, 100 + m[0].height(), 400, 50)});
    }
}

} // namespace
