/*
 * Opens real query windows over three purchase bills and checks what a user would read in them:
 * rows, totals, footer, explaining text and messages. Two of the bills lie in the current month,
 * so a wrong date limit shows in the row count. Drilling passes its key through LoginContext to
 * the list window, and whether the target opens or fails, that hand-over must be empty afterwards.
 * Footers are read only after the totals have been waited for.
 */
#include "MessageRecorder.h"
#include "QueryWindowTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "queries/base/QueryWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QLocale>
#include <QSqlQuery>
#include <gtest/gtest.h>

// Bill n of 1 to 3 holds 10.5 x n and has two lines of 5.25 x n, so lines and headers add up
// alike. This month's two bills give 10.50 + 21.00 = 31.50, over two summary rows or four list
// rows.
class QueryWindows : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        // Comes after the base set-up, which replaces LoginContext with an empty one and would
        // wipe the value.
        LoginContext.OrgDptNo = QStringLiteral("1111");
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName) values"
                      " ('S1', 'S01', 'O''Hara & Sons'), ('S2', 'S02', 'Plain')");
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W01', 'Main')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName) values ('G1', 'G01', 'Nails')");
        // Two bills this month (one numbered with a quote), one last month.
        const char *bills[][3] = {{"CG'1", "S1", "localtimestamp"},
                                  {"CG2", "S2", "localtimestamp"},
                                  {"CG3", "S1", "localtimestamp - interval '2 months'"}};
        int n = 0;
        for (const auto &b : bills) {
            ++n;
            // The date is an SQL expression and so goes into the text by arg; the number is bound,
            // so the quote in CG'1 needs no doubling.
            sqlExec(db(), QStringLiteral("insert into JHOrder (OrderNo, OrderDate, SupplierNo, StoreNo, Amount, BuyAmount,"
                                         " TaxAmount) values (:no, %1, :s, 'W1', :a, :a, 0)")
                              .arg(QString::fromLatin1(b[2])),
                    {{"no", QString::fromLatin1(b[0])}, {"s", QString::fromLatin1(b[1])}, {"a", 10.5 * n}});
            for (int line = 1; line <= 2; ++line)
                sqlExec(db(), "insert into JHOrderDetail (OrderNo, SerialNo, GoodsNo, Quantity, Amount, BuyAmount,"
                              " TaxAmount, InStoreQty) values (:no, :l, 'G1', :q, :a, :a, 0, 0)",
                        {{"no", QString::fromLatin1(b[0])}, {"l", line}, {"q", line * n}, {"a", 5.25 * n}});
        }
    }
    // Hides the base class's open. The cast gives null for a window of another class as well as
    // for none, so the tests assert the result first.
    TfrmQueryWindow *open(const QString &name)
    {
        return qobject_cast<TfrmQueryWindow *>(WindowRegistry::instance().open(name));
    }
    static QString footer(TfrmRootReport *w, const char *field)
    {
        return w->dbgReport->footerText(w->dbgReport->columnOfField(QString::fromLatin1(field)));
    }
    // Formats in the C locale with two decimals and no thousands separators, to match the footer
    // text; a statement without rows gives 0.00.
    QString sqlSum(const char *sql) const
    {
        return QLocale::c().toString(rowsOf(db(), QString::fromLatin1(sql)).value(0).toDouble(), 'f', 2);
    }
};

TEST_F(QueryWindows, SummaryShowsThisMonthWithServerTotalsAndDrillsToItsList)
{
    TfrmQueryWindow *summary = open(QStringLiteral("frmQryJHOrderTotal"));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->windowTitle(), QStringLiteral("Purchase order summary"));
    EXPECT_EQ(summary->lblExplain->text(), QStringLiteral("[ Time:This month ]"));
    EXPECT_TRUE(summary->tbB->isVisible());
    EXPECT_FALSE(summary->tbC->isVisible());
    EXPECT_EQ(summary->dtsReport->recordCount(), 2);
    ASSERT_TRUE(summary->WaitForTotals());
    EXPECT_EQ(summary->TotalRows(), 2);
    EXPECT_EQ(footer(summary, "SupplierCode"), QStringLiteral("Total"));
    EXPECT_EQ(footer(summary, "Amount"),
              sqlSum("select sum(Amount) from JHOrder where OrderDate >= date_trunc('month', localtimestamp)"));
    EXPECT_EQ(summary->dbgReport->frozenColumns(), 2);

    // Drill on the bill whose number holds a quote.
    ASSERT_TRUE(summary->dtsReport->locate(QStringLiteral("OrderNo"), QStringLiteral("CG'1")));
    // Works on the current row, so the locate before it picks the bill; its two lines of 5.25 make
    // the list's footer 10.50.
    summary->ShowDrillDown(1);
    EXPECT_TRUE(LoginContext.DrillQueryStr.isEmpty());
    auto *list = qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QStringLiteral("frmQryJHOrderDetail")));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->lblExplain->text(), QStringLiteral("[ Time:This month ]"));
    EXPECT_EQ(columnOf(*list->dtsReport, "OrderNo"), QStringList({"CG'1", "CG'1"}));
    ASSERT_TRUE(list->WaitForTotals());
    EXPECT_EQ(footer(list, "Amount"), QStringLiteral("10.50"));

    // A second Search uses the list's own panel (this month, every supplier).
    list->QueryClick();
    // Four lines, from both bills of this month: the drilled key no longer narrows the search.
    EXPECT_EQ(list->dtsReport->recordCount(), 4);

    // Re-drilling replaces the list; the key is bound, so the quote is data.
    ASSERT_TRUE(summary->dtsReport->locate(QStringLiteral("OrderNo"), QStringLiteral("CG2")));
    summary->ShowDrillDown(1);
    auto *second = qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QStringLiteral("frmQryJHOrderDetail")));
    ASSERT_TRUE(second);
    EXPECT_EQ(columnOf(*second->dtsReport, "OrderNo"), QStringList({"CG2", "CG2"}));
}

TEST_F(QueryWindows, QuickSearchBindsTypedValuesAndANewSearchWinsOverTheLast)
{
    TfrmQueryWindow *summary = open(QStringLiteral("frmQryJHOrderTotal"));
    ASSERT_TRUE(summary);
    auto *supplier = summary->pnlSimpleQuery->findChild<QLineEdit *>(QStringLiteral("suiEdtSupplier"));
    ASSERT_TRUE(supplier);
    supplier->setText(QStringLiteral("O'Hara & Sons"));
    ASSERT_TRUE(summary->QueryClick());
    EXPECT_EQ(columnOf(*summary->dtsReport, "OrderNo"), QStringList({"CG'1"}));
    EXPECT_TRUE(summary->lblExplain->text().contains(QStringLiteral("Supplier egual to O'Hara & Sons")));
    // An outdated total never reaches the footer.
    supplier->clear();
    ASSERT_TRUE(summary->QueryClick());
    // The totals of the first search were not waited for and may still be on their way; had they
    // won, one row and 10.50 would show instead of two rows and 31.50.
    ASSERT_TRUE(summary->WaitForTotals());
    EXPECT_EQ(summary->TotalRows(), 2);
    EXPECT_EQ(footer(summary, "Amount"), QStringLiteral("31.50"));

    // A bad date drops the control; the other half of the range is refused with a hint, rows kept.
    summary->pnlSimpleQuery->findChild<QLineEdit *>(QStringLiteral("dtBeginDate"))->setText(QStringLiteral("2024-02-30"));
    // 30 February cannot be read as a date, so only the end date is left for the range.
    EXPECT_FALSE(summary->QueryClick());
    EXPECT_EQ(summary->dtsReport->recordCount(), 2);
    EXPECT_FALSE(messages.messages().isEmpty());
}

TEST_F(QueryWindows, HandOverIsClearedWhenTheTargetFails)
{
    TQueryRow broken;
    broken.WindowClass = QStringLiteral("TfrmQryTstBroken");
    broken.ModuleName = QStringLiteral("frmQryTstBroken");
    broken.DataNo = QStringLiteral("SQLQryTstMissing");
    WindowClass cls;
    cls.className = broken.WindowClass;
    cls.formName = broken.ModuleName;
    cls.factory = [broken](QWidget *owner) -> QWidget * { return new TfrmQueryWindow(broken, owner); };
    ScopedWindowClass guard(cls);

    // A copy, so the new name and target leave the catalogue's own row alone.
    TQueryRow summaryRow = *QueryCatalogueRow(QStringLiteral("frmQryJHOrderTotal"));
    summaryRow.ModuleName = QStringLiteral("frmQryTstSummary");
    // Two ways to fail: a target whose class the guard registers for this test, and one with no
    // class registered at all. In both, neither the key nor its explaining text may stay behind
    // for the next window.
    for (const QString &target : {QStringLiteral("frmQryTstBroken"), QStringLiteral("frmQryNotRegistered")}) {
        summaryRow.Drill.Target = target;
        QPointer<TfrmQueryWindow> summary = new TfrmQueryWindow(summaryRow);
        summary->show();
        ASSERT_EQ(summary->dtsReport->recordCount(), 2);
        summary->ShowDrillDown(1);
        EXPECT_TRUE(LoginContext.DrillQueryStr.isEmpty()) << target.toStdString();
        EXPECT_TRUE(LoginContext.DrillQueryExplain.isEmpty()) << target.toStdString();
        summary->close();
    }
}
