// Every registered pick and import dialog, as a person uses it: the row
// highlighted when the list opens is the current row, and "Select", Enter
// and a double click each take it without a click on it first.
#include "GridEvents.h"
#include "MainWindowHarness.h"
#include "TestUtil.h"
#include "core/framework/RootSelect.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/RootSelectOrder.h"
#include "documents/trade/TradeSide.h"
#include "documents/trade/TradeWindows.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

namespace
{
enum class TakeBy { SelectButton, Enter, DoubleClick };
const TakeBy AllWays[] = {TakeBy::SelectButton, TakeBy::Enter, TakeBy::DoubleClick};

const char *nameOf(TakeBy how)
{
    switch (how) {
    case TakeBy::SelectButton:
        return "Select";
    case TakeBy::Enter:
        return "Enter";
    default:
        return "double click";
    }
}

// Takes the highlighted row of `grid` the way given; `select` is the
// dialog's "Select" button.
void take(TakeBy how, DataGrid *grid, QPushButton *select)
{
    switch (how) {
    case TakeBy::SelectButton:
        QTest::mouseClick(select, Qt::LeftButton);
        break;
    case TakeBy::Enter:
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        break;
    case TakeBy::DoubleClick: {
        const QModelIndex current = grid->currentIndex();
        ASSERT_TRUE(current.isValid()) << "no highlighted row";
        GridEvents::doubleClick(grid, current.row(), grid->columns().at(current.column()).fieldName);
        break;
    }
    }
    pump();
}

// Widens a date box pair and searches by Enter in the number box.
void searchAllDates(QLineEdit *begin, QLineEdit *end, QLineEdit *enterIn)
{
    for (QLineEdit *e : {begin, end}) {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
    }
    QTest::keyClicks(begin, "2000-01-01");
    QTest::keyClicks(end, "2099-12-31");
    QTest::keyClick(enterIn, Qt::Key_Return);
    pump();
}
} // namespace

class PickDialogs : public MainWindowHarness
{
protected:
    void SetUp() override
    {
        MainWindowHarness::SetUp();
        if (HasFatalFailure())
            return;
        quiet = std::make_unique<AnsweringMessages>(false);
        // Bills for the lists: an audited purchase bill of today, unpaid, and
        // a purchase order.
        sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, StoreNo, InOutTypeNo, CheckFlag,"
                      " Amount, PayAmount) values ('PK01', current_date,"
                      " (select min(SupplierNo) from JBSupplier), (select min(StoreNo) from JBStore), 1, 1, 50, 0)");
        sqlExec(db(), "insert into JHOrder (OrderNo, OrderDate, SupplierNo, CheckFlag) values ('PO01', current_date,"
                      " (select min(SupplierNo) from JBSupplier), 1)");
    }
    void TearDown() override
    {
        pump();
        quiet.reset();
        MainWindowHarness::TearDown();
    }
    // Runs `check` on a new, not yet shown dialog of each registered dialog
    // class that is a `Dialog`, once for each way of taking a row; `check`
    // returns false when the class has nothing to take on the demo set.
    // The number of classes checked.
    template <class Dialog> int forEachDialog(const std::function<bool(Dialog *, TakeBy)> &check)
    {
        int covered = 0;
        for (const WindowClass &c : WindowRegistry::instance().classes()) {
            if (c.kind != WindowKind::Dialog)
                continue;
            for (TakeBy how : AllWays) {
                std::unique_ptr<QWidget> w(c.factory(nullptr));
                auto *dialog = qobject_cast<Dialog *>(w.get());
                if (!dialog)
                    break;
                SCOPED_TRACE(c.className.toStdString() + " by " + nameOf(how));
                if (!check(dialog, how))
                    break;
                if (how == TakeBy::SelectButton)
                    ++covered;
            }
        }
        return covered;
    }

    // The unpaid-bill import of `side` for the partner `partnerSql` reads, as
    // the payment or receipt bill's "Import" opens it, shown; the bills it
    // takes become rows of `lines` (given here the column they fill).
    std::unique_ptr<TfrmSelectPayDetail> openUnpaidBills(const TradeSide &side, const char *partnerSql,
                                                         DataSet &lines)
    {
        lines.addField("PayOrderNo", QMetaType(QMetaType::QString), 20);
        lines.createDataSet();
        auto picker = std::make_unique<TfrmSelectPayDetail>(side);
        picker->SupplierNo = sqlScalar(db(), partnerSql).toString();
        picker->strWhere = SqlCondition(side.PayImportFilter);
        picker->dtsReturn = &lines;
        picker->show();
        pump();
        return picker;
    }

    std::unique_ptr<AnsweringMessages> quiet;
};

// The master-data pick dialogs: the highlighted first row is picked.
TEST_F(PickDialogs, PickersTakeTheHighlightedRow)
{
    const int covered = forEachDialog<TfrmSelect>([](TfrmSelect *picker, TakeBy how) {
        picker->show();
        pump();
        if (!picker->dtsSelect->isActive() || picker->dtsSelect->isEmpty())
            return false; // nothing to pick on the demo set
        const QString highlighted = picker->dtsSelect->text(picker->TableKey);
        take(how, picker->dbgSelect, picker->btnSelect);
        EXPECT_TRUE(picker->SelectFlag);
        EXPECT_EQ(picker->RKeyValue, highlighted);
        return true;
    });
    EXPECT_GE(covered, 5);
}

// The bill list dialogs: the highlighted bill's number comes back.
TEST_F(PickDialogs, BillListsTakeTheHighlightedBill)
{
    const int covered = forEachDialog<TfrmRootSelectOrder>([](TfrmRootSelectOrder *list, TakeBy how) {
        list->show();
        pump();
        searchAllDates(list->dbtBeginDate, list->dbtEndDate, list->edtOrderNo);
        if (!list->dtsMain->isActive() || list->dtsMain->isEmpty())
            return false;
        const QString highlighted = list->dtsMain->text("OrderNo");
        // Bill dates show as dates, not as midnight date-times.
        const int date = list->dbgMain->columnOfField("OrderDate");
        if (date >= 0 && how == TakeBy::SelectButton)
            EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d$").match(list->dbgMain->cellText(0, date)).hasMatch())
                << list->dbgMain->cellText(0, date).toStdString();
        take(how, list->dbgMain, list->btSelect);
        EXPECT_EQ(list->strOrderNo, highlighted);
        return true;
    });
    EXPECT_GE(covered, 1);
}

// The unpaid-bill import of the payment and receipt bills, as their "Import"
// opens it (the partner's open bills): the highlighted bill becomes a line.
TEST_F(PickDialogs, UnpaidBillImportTakesTheHighlightedBill)
{
    sqlExec(db(), "insert into CKXSCheck (OrderNo, OrderDate, ClientNo, StoreNo, InOutTypeNo, CheckFlag, Amount,"
                  " PayAmount) values ('PK02', current_date, (select min(ClientNo) from JBClient),"
                  " (select min(StoreNo) from JBStore), 1, 1, 70, 0)");
    struct Side {
        const TradeSide &side;
        const char *partner;
        const char *bill;
    } sides[] = {{PurchaseSide(), "select min(SupplierNo) from JBSupplier", "PK01"},
                 {SalesSide(), "select min(ClientNo) from JBClient", "PK02"}};
    for (const Side &s : sides) {
        for (TakeBy how : AllWays) {
            SCOPED_TRACE(s.side.PayPickerClass.toStdString() + " by " + nameOf(how));
            DataSet lines;
            const std::unique_ptr<TfrmSelectPayDetail> picker = openUnpaidBills(s.side, s.partner, lines);
            ASSERT_TRUE(picker->dtsMain->isActive());
            ASSERT_EQ(picker->dtsMain->recordCount(), 1);
            take(how, picker->dbgMain, picker->btSelect);
            ASSERT_EQ(lines.recordCount(), 1);
            EXPECT_EQ(lines.valueAt(0, "PayOrderNo").toString(), s.bill);
        }
    }
}

namespace
{
// A person's keys to the dialog just opened, with no click: Down to the
// second row, then Enter, each to whatever has the keyboard. False (a
// failure added) when nothing in the dialog has it.
bool downAndEnter(QWidget *dialog)
{
    QWidget *keys = QApplication::focusWidget();
    if (!keys || !(keys == dialog || dialog->isAncestorOf(keys))) {
        ADD_FAILURE() << "nothing in the dialog has the keyboard when it opens";
        return false;
    }
    QTest::keyClick(keys, Qt::Key_Down);
    pump();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Return);
    pump();
    return true;
}
} // namespace

// Every pick dialog opens with its list holding the keyboard: Down and Enter,
// without a click, take the second row (the highlighted one), not the first.
TEST_F(PickDialogs, DownAndEnterWithoutAClickTakeTheSecondRow)
{
    int pickers = 0, lists = 0;
    for (const WindowClass &c : WindowRegistry::instance().classes()) {
        if (c.kind != WindowKind::Dialog)
            continue;
        std::unique_ptr<QWidget> w(c.factory(nullptr));
        SCOPED_TRACE(c.className.toStdString());
        if (auto *picker = qobject_cast<TfrmSelect *>(w.get())) {
            picker->show();
            pump();
            if (!picker->dtsSelect->isActive() || picker->dtsSelect->recordCount() < 2)
                continue; // fewer than two rows on the demo set
            const QString second = picker->dtsSelect->valueAt(1, picker->TableKey).toString();
            if (downAndEnter(picker)) {
                EXPECT_TRUE(picker->SelectFlag);
                EXPECT_EQ(picker->RKeyValue, second);
            }
            ++pickers;
        } else if (auto *list = qobject_cast<TfrmRootSelectOrder *>(w.get())) {
            list->show();
            pump();
            if (!list->dtsMain->isActive() || list->dtsMain->recordCount() < 2)
                continue; // fewer than two bills of the last days on the demo set
            const QString second = list->dtsMain->valueAt(1, "OrderNo").toString();
            if (downAndEnter(list))
                EXPECT_EQ(list->strOrderNo, second);
            ++lists;
        }
    }
    EXPECT_GE(pickers, 5);
    EXPECT_GE(lists, 1);
}

// The unpaid-bill import ("UnPaid Bill") as the payment and receipt bills
// open it: Down and Enter, without a click, make the second bill a line.
TEST_F(PickDialogs, UnpaidBillDownAndEnterWithoutAClickTakeTheSecondBill)
{
    sqlExec(db(),
            "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, StoreNo, InOutTypeNo, CheckFlag,"
            " Amount, PayAmount) values ('PK03', current_date,"
            " (select min(SupplierNo) from JBSupplier), (select min(StoreNo) from JBStore), 1, 1, 60, 0)");
    sqlExec(db(),
            "insert into CKXSCheck (OrderNo, OrderDate, ClientNo, StoreNo, InOutTypeNo, CheckFlag, Amount,"
            " PayAmount) values ('PK02', current_date, (select min(ClientNo) from JBClient),"
            " (select min(StoreNo) from JBStore), 1, 1, 70, 0), ('PK04', current_date,"
            " (select min(ClientNo) from JBClient), (select min(StoreNo) from JBStore), 1, 1, 80, 0)");
    struct Side {
        const TradeSide &side;
        const char *partner;
    } sides[] = {{PurchaseSide(), "select min(SupplierNo) from JBSupplier"},
                 {SalesSide(), "select min(ClientNo) from JBClient"}};
    for (const Side &s : sides) {
        SCOPED_TRACE(s.side.PayPickerClass.toStdString());
        DataSet lines;
        const std::unique_ptr<TfrmSelectPayDetail> picker = openUnpaidBills(s.side, s.partner, lines);
        ASSERT_TRUE(picker->dtsMain->isActive());
        ASSERT_EQ(picker->dtsMain->recordCount(), 2);
        const QString second = picker->dtsMain->valueAt(1, "PDOrderNo").toString();
        if (!downAndEnter(picker.get()))
            continue;
        ASSERT_EQ(lines.recordCount(), 1);
        EXPECT_EQ(lines.valueAt(0, "PayOrderNo").toString(), second);
    }
}
