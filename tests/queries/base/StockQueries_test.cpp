// The stock bill query windows on one bill of every kind: which cells and
// footers each window masks for whom, the count list opening the right
// count window by the number, drills handing over their partner edits, and
// the warehouse and goods conditions of the transfer, assembly and teardown
// windows.
#include "MessageRecorder.h"
#include "QueryWindowTest.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "queries/base/QueryWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

class StockQueries : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        LoginContext.OrgDptNo = QStringLiteral("1111");
        seed();
    }
    // One bill of each kind this month, two losses and a count bill of each
    // method; names with quotes.
    void seed()
    {
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values"
                      " ('W1', 'W1', 'Main'), ('W2', 'W2', 'Branch''s')");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName) values"
                      " ('G1', 'G01', 'Apple'), ('G2', 'G02', 'Fruit box')");
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName) values"
                      " ('S1', 'S01', 'O''Hara'), ('S2', 'S02', 'Plain')");
        sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName) values"
                      " ('C1', 'C01', 'O''Neil'), ('C2', 'C02', 'Corner shop')");
        const char *line = "(OrderNo, SerialNo, GoodsNo, Quantity, CKPrice, CKAmount, Price, Amount) values"
                           " (:o, 1, 'G1', 2, 3, 6, 4, 8)";
        const auto bill = [&](const char *head, const char *detail, const char *orderNo, const char *columns,
                              const char *values) {
            sqlExec(db(),
                    QStringLiteral("insert into %1 (OrderNo, OrderDate, %2) values (:o, localtimestamp, %3)")
                        .arg(QLatin1String(head), QLatin1String(columns), QLatin1String(values)),
                    {{"o", QString::fromLatin1(orderNo)}});
            sqlExec(db(), QStringLiteral("insert into %1 %2").arg(QLatin1String(detail), QLatin1String(line)),
                    {{"o", QString::fromLatin1(orderNo)}});
        };
        bill("CKJHCheck", "CKJHCheckDetail", "JH1", "SupplierNo, StoreNo, InOutTypeNo, Amount", "'S1', 'W1', 1, 8");
        bill("CKJHCheck", "CKJHCheckDetail", "JH2", "SupplierNo, StoreNo, InOutTypeNo, Amount", "'S2', 'W1', 1, 8");
        bill("CKXSCheck", "CKXSCheckDetail", "XS1", "ClientNo, StoreNo, InOutTypeNo, Amount, CKAmount",
             "'C1', 'W1', 1, 8, 6");
        bill("CKXSCheck", "CKXSCheckDetail", "XS2", "ClientNo, StoreNo, InOutTypeNo, Amount, CKAmount",
             "'C2', 'W1', 1, 8, 6");
        bill("CKMove", "CKMoveDetail", "DB1", "OutStoreNo, InStoreNo", "'W1', 'W2'");
        bill("CKMove", "CKMoveDetail", "DB2", "OutStoreNo, InStoreNo", "'W2', 'W1'");
        bill("CKOtherInOut", "CKOtherInOutDetail", "QT1", "StoreNo, InOutFlag", "'W1', 0");
        bill("CKCombine", "CKCombineDetail", "ZZ1", "StoreNo, GoodsNo, Quantity, CKAmount", "'W1', 'G2', 1, 6");
        bill("CKDepart", "CKDepartDetail", "CX1", "StoreNo, GoodsNo, Quantity, CKAmount", "'W1', 'G2', 1, 6");
        bill("CKLose", "CKLoseDetail", "BS1", "StoreNo", "'W1'");
        bill("CKLose", "CKLoseDetail", "BS2", "StoreNo", "'W2'");
        bill("CKCheck", "CKCheckDetail", "1111PD000001", "StoreNo", "'W1'");
        bill("CKWholeCheck", "CKWholeCheckDetail", "QP000001", "StoreNo", "'W1'");
    }
};

// Without the CostPriceView right each window masks its own cost columns in
// cells and footer; with it (or as administrator) nothing is masked.
TEST_F(StockQueries, CostColumnsAreMaskedPerWindowForOperatorsWithoutTheRight)
{
    sqlExec(db(), "insert into JBUser (UserNo, UserCode, UserName, SystemFlag) values"
                  " ('101', 'clerk', 'Clerk', 0), ('103', 'viewer', 'Viewer', 0)");
    sqlExec(db(), "insert into XTOPRight (UserNo, ModuleID, RightTypeNo) values ('101', 9001, 1)");
    const struct {
        const char *module;
        QStringList masked;
    } windows[] = {
        {"frmQryCKJHCheckTotal", {}},
        {"frmQryCKJHCheckDetail", {}},
        {"frmQryCKXSCheckTotal", {"CKAmount"}},
        {"frmQryCKXSCheckDetail", {"CKAmount", "CKPrice"}},
        {"frmQryCKMoveTotal", {"CKAmount"}},
        {"frmQryCKMoveDetail", {"CKAmount", "CKPrice"}},
        {"frmQryCKOtherInOutTotal", {"CKAmount"}},
        {"frmQryCKOtherInOutDetail", {"CKAmount", "CKPrice"}},
        {"frmQryCKCombineTotal", {}},
        {"frmQryCKCombineDetail", {"CKAmount", "CKPrice"}},
        {"frmQryCKDepartTotal", {}},
        {"frmQryCKDepartDetail", {"CKAmount", "CKPrice"}},
        {"frmQryCKLoseTotal", {"CKAmount"}},
        {"frmQryCKLoseDetail", {"CKAmount", "CKPrice"}},
        {"frmQryCKCheckTotal", {"CKAmount"}},
        {"frmQryCKCheckDetail", {"CKAmount"}},
    };
    const struct {
        const char *userNo;
        bool seesCost;
    } operators[] = {{"103", false}, {"101", true}, {"001", true}};
    for (const auto &op : operators) {
        LoginContext.UserNo = QString::fromLatin1(op.userNo);
        for (const auto &w : windows) {
            SCOPED_TRACE(std::string(w.module) + " as " + op.userNo);
            TfrmQueryWindow *q = open(w.module);
            ASSERT_TRUE(q);
            ASSERT_GT(q->dtsReport->recordCount(), 0);
            ASSERT_TRUE(q->WaitForTotals());
            for (const char *column : {"CKAmount", "CKPrice"}) {
                const int c = q->dbgReport->columnOfField(QString::fromLatin1(column));
                if (c < 0)
                    continue;
                const bool masked = !op.seesCost && w.masked.contains(QString::fromLatin1(column));
                EXPECT_EQ(q->dbgReport->isMasked(QString::fromLatin1(column)), masked) << column;
                EXPECT_EQ(q->dbgReport->cellText(0, c) == QStringLiteral("******"), masked) << column;
                if (q->dbgReport->footerText(c).isEmpty())
                    continue; // not a footer column
                EXPECT_EQ(q->dbgReport->footerText(c) == QStringLiteral("******"), masked) << column;
            }
            closeReportWindows();
        }
    }
}

// The count list opens the first-method window for a number holding the
// count bill's prefix anywhere (after the organisation code, in a daily
// number) and the whole-warehouse window otherwise; a changed prefix is read
// from the numbering table.
TEST_F(StockQueries, CountListOpensTheCountWindowByThePrefixInTheNumber)
{
    sqlExec(db(), "insert into CKCheck (OrderNo, OrderDate, StoreNo) values"
                  " ('PD20261217001', localtimestamp, 'W1'), ('1111KK000002', localtimestamp, 'W1')");
    for (const char *o : {"PD20261217001", "1111KK000002"})
        sqlExec(db(), "insert into CKCheckDetail (OrderNo, SerialNo, GoodsNo, Quantity) values (:o, 1, 'G1', 1)",
                {{"o", QString::fromLatin1(o)}});
    TfrmQueryWindow *list = open("frmQryCKCheckDetail");
    ASSERT_TRUE(list);
    const struct {
        const char *number;
        const char *shipped, *changed;
    } cases[] = {
        {"1111PD000001", "frmCKCheck", "frmCKAllCheck"},
        {"PD20261217001", "frmCKCheck", "frmCKAllCheck"},
        {"QP000001", "frmCKAllCheck", "frmCKAllCheck"},
        {"1111KK000002", "frmCKAllCheck", "frmCKCheck"},
    };
    for (const bool changed : {false, true}) {
        if (changed)
            sqlExec(db(), "update JBBill set PreNo = 'KK' where BillName = 'CKCheck'");
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.number) + (changed ? " after the change" : ""));
            ASSERT_TRUE(list->dtsReport->locate(QStringLiteral("OrderNo"), QString::fromLatin1(c.number)));
            EXPECT_EQ(list->RouteTarget(), QString::fromLatin1(changed ? c.changed : c.shipped));
        }
    }
}

// The purchase summary hands its "Supplier" to the list, the sales summary
// its "Client", the others only the dates; re-drilling replaces the list.
TEST_F(StockQueries, SummariesDrillIntoTheirListsWithTheirEdits)
{
    const struct {
        const char *summary, *list, *orderNo;
        const char *partnerEdit; // null: none handed over
    } cases[] = {
        {"frmQryCKJHCheckTotal", "frmQryCKJHCheckDetail", "JH1", "suiEdtSupplier"},
        {"frmQryCKXSCheckTotal", "frmQryCKXSCheckDetail", "XS1", "suiEdtClient"},
        {"frmQryCKMoveTotal", "frmQryCKMoveDetail", "DB1", nullptr},
        {"frmQryCKLoseTotal", "frmQryCKLoseDetail", "BS1", nullptr},
        {"frmQryCKCheckTotal", "frmQryCKCheckDetail", "QP000001", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.summary);
        TfrmQueryWindow *summary = open(c.summary);
        ASSERT_TRUE(summary);
        if (c.partnerEdit) {
            edit(summary, c.partnerEdit)->setText(QStringLiteral("O'"));
            // The typed text is handed over, whatever it filters.
        }
        ASSERT_TRUE(summary->dtsReport->locate(QStringLiteral("OrderNo"), QString::fromLatin1(c.orderNo)));
        summary->ShowDrillDown(1);
        auto *list = qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QString::fromLatin1(c.list)));
        ASSERT_TRUE(list);
        EXPECT_EQ(columnOf(*list->dtsReport, "OrderNo"), QStringList({QString::fromLatin1(c.orderNo)}));
        EXPECT_EQ(edit(list, "dtBeginDate")->text(), edit(summary, "dtBeginDate")->text());
        EXPECT_EQ(edit(list, "dtEndDate")->text(), edit(summary, "dtEndDate")->text());
        for (const char *partner : {"suiEdtSupplier", "suiEdtClient"})
            if (QLineEdit *e = edit(list, partner))
                EXPECT_EQ(e->text(), c.partnerEdit && QLatin1String(partner) == QLatin1String(c.partnerEdit)
                                         ? QStringLiteral("O'")
                                         : QString());
        closeReportWindows();
    }
    // Drilling again from the loss summary replaces the open loss list.
    TfrmQueryWindow *summary = open("frmQryCKLoseTotal");
    ASSERT_TRUE(summary->dtsReport->locate(QStringLiteral("OrderNo"), QStringLiteral("BS1")));
    summary->ShowDrillDown(1);
    QPointer<QWidget> first = WindowRegistry::openWindow(QStringLiteral("frmQryCKLoseDetail"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(summary->dtsReport->locate(QStringLiteral("OrderNo"), QStringLiteral("BS2")));
    summary->ShowDrillDown(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *second = qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QStringLiteral("frmQryCKLoseDetail")));
    ASSERT_TRUE(second);
    EXPECT_TRUE(first.isNull() || first->isHidden());
    EXPECT_EQ(columnOf(*second->dtsReport, "OrderNo"), QStringList({"BS2"}));
    int lists = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        lists += w->objectName() == QLatin1String("frmQryCKLoseDetail") && w->isVisible();
    EXPECT_LE(lists, 1);
}

// The transfer windows filter the receiving warehouse and the issuing one
// apart; assembly and teardown filter the bill's own goods; the values are
// bound, quotes included.
TEST_F(StockQueries, TransferAndKitWindowsFilterTheirOwnWarehousesAndGoods)
{
    const struct {
        const char *module, *editName, *value;
        QStringList orders;
    } cases[] = {
        {"frmQryCKMoveTotal", "suiEdtInStore", "Branch's", {"DB1"}},
        {"frmQryCKMoveTotal", "suiEdtOutStore", "Branch's", {"DB2"}},
        {"frmQryCKMoveDetail", "suiEdtInStore", "Main", {"DB2"}},
        {"frmQryCKMoveDetail", "suiEdtOutStore", "Main", {"DB1"}},
        {"frmQryCKCombineTotal", "suiEdtGoodsName", "Fruit box", {"ZZ1"}},
        {"frmQryCKCombineDetail", "suiEdtGoodsName", "Apple", {}},
        {"frmQryCKDepartDetail", "suiEdtGoodsName", "Fruit box", {"CX1"}},
        {"frmQryCKJHCheckDetail", "suiEdtSupplier", "O'Hara", {"JH1"}},
        {"frmQryCKXSCheckTotal", "suiEdtClient", "O'Neil", {"XS1"}},
        {"frmQryCKCheckTotal", "suiEdtOrderNo", "PD", {"1111PD000001"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + c.editName);
        TfrmQueryWindow *w = open(c.module);
        ASSERT_TRUE(w);
        edit(w, c.editName)->setText(QString::fromUtf8(c.value));
        ASSERT_TRUE(w->QueryClick());
        EXPECT_EQ(columnOf(*w->dtsReport, "OrderNo"), c.orders);
        closeReportWindows();
    }
}

// The current stock shows CKCurrStore row for row; the alarms compare each
// warehouse's stock of a goods with the goods' limits (a warehouse holding
// none of a goods with a minimum is short of it); all three open on every
// row with an empty explanation.
TEST_F(StockQueries, StockPositionWindowsFollowTheCurrentStockPerWarehouse)
{
    sqlExec(db(), "update JBGoods set MinStorage = 5, MaxStorage = 8 where GoodsNo = 'G1'");
    sqlExec(db(), "insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount, LoseQty) values"
                  " ('W1', 'G1', 9, 2, 18, 0), ('W1', 'G2', 3, 1, 3, 1)");
    // G1 is short in W2 (none there) though 9 in total exceeds the minimum;
    // it is over the maximum in W1 only.
    const struct {
        const char *module;
        QStringList stores, quantities;
        const char *excessColumn;
        QStringList excess;
    } cases[] = {
        {"frmQryCKCurrStoreDetail", {"Main", "Main"}, {"9", "3"}, "LoseQty", {"0", "1"}},
        {"frmQryCKGoodsLack", {"Branch's"}, {"0"}, "LackQuantity", {"5"}},
        {"frmQryCKOverTotal", {"Main"}, {"9"}, "OverQuantity", {"1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.module);
        TfrmQueryWindow *w = open(c.module);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->lblExplain->text().isEmpty());
        EXPECT_EQ(columnOf(*w->dtsReport, "StoreName"), c.stores);
        const bool current = QLatin1String(c.module) == QLatin1String("frmQryCKCurrStoreDetail");
        EXPECT_EQ(columnOf(*w->dtsReport, current ? "Quantity" : "NowQuantity"), c.quantities);
        EXPECT_EQ(columnOf(*w->dtsReport, c.excessColumn), c.excess);
        // A row opens nothing.
        w->ShowDrillDown(0);
        EXPECT_EQ(WindowRegistry::openWindow(QStringLiteral("frmInitStoreGoods")), nullptr);
        closeReportWindows();
    }
    // Without the cost right the current stock hides cost price and value,
    // the value's footer too, and shows the quantities.
    TfrmQueryWindow *w = open("frmQryCKCurrStoreDetail");
    ASSERT_TRUE(w->WaitForTotals());
    for (const char *column : {"CostPrice", "Amount"})
        EXPECT_EQ(w->dbgReport->cellText(0, w->dbgReport->columnOfField(QString::fromLatin1(column))),
                  QStringLiteral("******"));
    EXPECT_EQ(w->dbgReport->footerText(w->dbgReport->columnOfField(QStringLiteral("Amount"))),
              QStringLiteral("******"));
    EXPECT_NE(w->dbgReport->cellText(0, w->dbgReport->columnOfField(QStringLiteral("Quantity"))),
              QStringLiteral("******"));
}
