// The sale screen in a cashier's hands: shown and active, driven by real key
// and mouse events into whatever has the focus. The screen fills the till's
// screen and shows every column whole; a scan always reaches the goods box;
// totals and the pole display follow every line change; a quantity of 0 is
// refused; the shopping-guide dialog finds guides by code.
#include "ReadabilityCheck.h"
#include "SaleScreenFixture.h"

#include "platform/ui/DataGrid.h"
#include "pos/sale/AskInput.h"
#include "pos/sale/HaltBillList.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace
{

// What the cashier does: keys go to the widget that has the focus.
void type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}
void scanKeys(const QString &code)
{
    type(code);
    press(Qt::Key_Return);
}
void clickCell(DataGrid *grid, int row, const QString &field)
{
    const QModelIndex index = grid->model()->index(row, grid->columnOfField(field));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// Types the entries and Enter, one at a time, into the modal dialog that has
// the focus, recording its caption.
class ModalTyper
{
public:
    explicit ModalTyper(QStringList entries) : m_entries(std::move(entries))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            QWidget *focus = QApplication::focusWidget();
            if (!modal || !focus || focus->window() != modal || m_entries.isEmpty())
                return;
            titles << modal->windowTitle();
            scanKeys(m_entries.takeFirst());
        });
        m_timer.start();
    }
    QStringList titles;

private:
    QStringList m_entries;
    QTimer m_timer;
};

class SaleCashier : public SaleDevices
{
protected:
    void SetUp() override
    {
        SaleDevices::SetUp();
        addGoods("G3", "0003", "Green tea 500 ml jasmine", "6900000000035", 12.5);
    }
    // The screen shown and active, the goods box focused.
    std::unique_ptr<TfrmQTSale> shown()
    {
        auto s = open();
        s->show();
        s->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(s.get()));
        settle();
        EXPECT_EQ(QApplication::focusWidget(), s->suiEdtGoods);
        return s;
    }
};

} // namespace

TEST_F(SaleCashier, TheScreenFillsTheTillAndShowsEveryColumnWhole)
{
    auto s = shown();
    EXPECT_TRUE(s->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(s->geometry(), s->screen()->geometry()) << "the whole screen, not a window on it";
    for (const char *code : {"6900000000011", "6900000000035", "0002"})
        scanKeys(code);
    ASSERT_EQ(s->dtsDetail.recordCount(), 3);
    answers = {"12.345"};
    press(Qt::Key_F6); // a weighed quantity on the last line

    // The till's usual screens, with the window as big as each.
    const QStringList needed = {"SerialNo", "BarCode", "GoodsNAme", "Quantity", "Price", "Discount", "Amount"};
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        s->setWindowState(Qt::WindowNoState);
        settle();
        s->setGeometry(QRect(QPoint(0, 0), size));
        settle();
        const QStringList faults = faultsOf(s.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        DataGrid *grid = s->dbgDetail;
        QHeaderView *header = grid->horizontalHeader();
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to";
        for (const QString &field : needed) {
            const int column = grid->columnOfField(field);
            ASSERT_GE(column, 0) << field.toStdString();
            EXPECT_FALSE(header->isSectionHidden(column)) << field.toStdString();
            EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), grid->viewport()->width())
                << field.toStdString() << " lies beyond the grid's right edge";
            for (int row = 0; row < 3; ++row) {
                const QString text = grid->cellText(row, column);
                EXPECT_FALSE(text.isEmpty()) << field.toStdString() << " of line " << row + 1;
                EXPECT_LE(grid->fontMetrics().horizontalAdvance(text) + 6, header->sectionSize(column))
                    << field.toStdString() << " \"" << text.toStdString() << "\" is cut";
            }
        }
        saveScreenshot(s.get(), QStringLiteral("SaleScreen%1x%2").arg(size.width()).arg(size.height()), 1);
    }
}

// Whatever the cashier did last, a bar code typed then reaches the goods box
// and makes a line.
TEST_F(SaleCashier, AScanAfterAnyActionReachesTheGoodsBox)
{
    struct Case {
        const char *what;
        std::function<void(TfrmQTSale &)> act;
    };
    const Case cases[] = {
        {"a click on the grid", [](TfrmQTSale &s) { clickCell(s.dbgDetail, 0, "GoodsNAme"); }},
        {"Up into the grid", [](TfrmQTSale &) { press(Qt::Key_Up); }},
        {"a click on the total", [](TfrmQTSale &s) { QTest::mouseClick(s.lblTotalAmount, Qt::LeftButton); }},
        {"a click on OK", [](TfrmQTSale &s) { QTest::mouseClick(s.btnGoodsOK, Qt::LeftButton); }},
        {"a click on a key of the panel",
         [](TfrmQTSale &s) { QTest::mouseClick(s.findChild<QPushButton *>("btGoods"), Qt::LeftButton); }},
        {"the member dialog closed",
         [](TfrmQTSale &s) {
             s.SelectCard = [] { return false; };
             press(Qt::Key_F4);
         }},
        {"a refused action", [this](TfrmQTSale &) {
             grant({3});
             press(Qt::Key_F7);
             grant({3, 4, 5, 7, 8, 9, 10, 11, 13, 15, 16});
         }},
        {"a payment", [this](TfrmQTSale &s) {
             clickCell(s.dbgDetail, 0, "Amount");
             payment = "100";
             press(Qt::Key_F12);
             EXPECT_TRUE(s.dtsDetail.isEmpty()) << "paid";
         }},
        {"a held bill", [this](TfrmQTSale &s) {
             clickCell(s.dbgDetail, 0, "Amount");
             messages.answer(MsgAnswer::Yes);
             press(Qt::Key_F10);
             EXPECT_TRUE(s.dtsDetail.isEmpty()) << "held";
         }},
    };
    auto s = shown();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        scanKeys("0001");
        const int lines = s->dtsDetail.recordCount();
        ASSERT_GE(lines, 1);
        c.act(*s);
        const int before = s->dtsDetail.recordCount();
        const double qty = SaleSession.TotalQty;
        scanKeys("6900000000028");
        EXPECT_EQ(QApplication::focusWidget(), s->suiEdtGoods);
        EXPECT_DOUBLE_EQ(SaleSession.TotalQty, qty + 1) << "the scan made a line";
        EXPECT_EQ(s->dtsDetail.recordCount(), before + 1);
        EXPECT_EQ(s->dtsDetail.value("GoodsNAme").toString(), "Crackers");
        // Back to a new bill for the next case.
        messages.answer(MsgAnswer::Yes);
        press(Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_TRUE(s->dtsDetail.isEmpty());
    }
    EXPECT_TRUE(messages.texts().filter("can not be found").isEmpty()) << messages.texts().join('\n').toStdString();
}

// F6, F7, F8, F9, F3, Del and the member card change lines: the totals and
// the customer's display follow at once.
TEST_F(SaleCashier, EveryLineChangeShowsTheNewTotalsAndTellsTheDisplay)
{
    onBoth("insert into QTCards (CardNo, CardsCode, CardType, SalesType, Discount, Amount) values"
           " ('1', 'C9', 'Common card', 'User-define discount', 80, 0)");
    auto s = shown();
    scanKeys("0001");
    EXPECT_EQ(displayed(13), ClearAndCancel + "TOTAL: 5.00");
    scanKeys("0002");
    EXPECT_EQ(displayed(13), ClearAndCancel + "TOTAL: 8.00");
    struct Case {
        const char *what;
        QKeyCombination key;
        QString answer;
        const char *qty, *amount;
    };
    const Case cases[] = {
        {"F6: 3 crackers", QKeyCombination(Qt::Key_F6), "3", "4", "14.00"},
        {"F8: crackers at 50 %", QKeyCombination(Qt::Key_F8), "50", "4", "9.50"},
        {"F7: crackers at 4.00", QKeyCombination(Qt::Key_F7), "4", "4", "11.00"},
        {"F9: crackers a present", QKeyCombination(Qt::Key_F9), "", "4", "5.00"},
        {"Del: crackers gone", QKeyCombination(Qt::Key_Delete), "", "1", "5.00"},
        {"F3: the bill at 90 %", QKeyCombination(Qt::Key_F3), "90", "1", "4.50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.answer.isEmpty())
            answers = {c.answer};
        press(c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(s->lblTotalQty->text(), c.qty);
        EXPECT_EQ(s->lblTotalAmount->text(), c.amount);
        EXPECT_EQ(displayed(13), ClearAndCancel + "TOTAL: " + QByteArray::number(QString(c.amount).toDouble(), 'f', 2));
    }
    s->SelectCard = [] {
        TfrmSelectCards cards;
        cards.edtCardCode->setText("C9");
        return cards.ReadCard();
    };
    press(Qt::Key_F4);
    EXPECT_EQ(s->lblTotalAmount->text(), "4.00") << "the card's 80 % on every line";
    EXPECT_EQ(displayed(13), ClearAndCancel + "TOTAL: 4.00");
}

// What the cashier reads after scanning: prices, line amounts and the total
// with two decimals; a line amount keeps the decimals the till rounds it to
// (AmountPoint), a quantity its own shortest form.
TEST_F(SaleCashier, TheGridAndTheTotalShowMoneyWithTwoDecimals)
{
    addGoods("G4", "0004", "Loose nuts", "6900000000042", 1.234);
    struct Line {
        const char *scan, *quantity;         // typed: the code, then F6 with the quantity
        const char *price, *shownQty, *amount; // read in the grid
    };
    const struct {
        int amountPoint;
        QList<Line> lines;
        const char *total;
    } cases[] = {
        {2, {{"6900000000035", "", "12.50", "1", "12.50"}, {"0002", "2.5", "3.00", "2.5", "7.50"}}, "20.00"},
        {3, {{"0004", "3", "1.234", "3", "3.702"}, {"0001", "", "5.00", "1", "5.00"}}, "8.70"},
        {0, {{"0004", "3", "1.234", "3", "4.00"}}, "4.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amountPoint);
        PosContext.AmountPoint = c.amountPoint;
        auto s = shown();
        for (const Line &line : c.lines) {
            scanKeys(line.scan);
            if (*line.quantity) {
                answers = {line.quantity};
                press(Qt::Key_F6);
            }
        }
        DataGrid *grid = s->dbgDetail;
        ASSERT_EQ(grid->model()->rowCount(), c.lines.size());
        const auto shownText = [grid](int row, const char *field) {
            return grid->model()->index(row, grid->columnOfField(field)).data(Qt::DisplayRole).toString();
        };
        for (int row = 0; row < c.lines.size(); ++row) {
            const Line &line = c.lines[row];
            SCOPED_TRACE(line.scan);
            EXPECT_EQ(shownText(row, "Price"), line.price);
            EXPECT_EQ(shownText(row, "Quantity"), line.shownQty);
            EXPECT_EQ(shownText(row, "Amount"), line.amount);
        }
        EXPECT_EQ(s->lblTotalAmount->text(), c.total);
    }
}

// F6 with the real input dialog: 0 is refused with a message and asked again,
// as letters are; a quantity the cashier means is taken.
TEST_F(SaleCashier, AQuantityOfZeroIsRefusedAndAskedAgain)
{
    auto s = open();
    s->Ask = [s = s.get()](const QString &caption, const QString &label, int kind) {
        return AskInput(s, caption, label, kind);
    };
    s->show();
    s->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    scanKeys("0001");
    messages.clear();
    ModalTyper typer({"0", "two", "2"});
    press(Qt::Key_F6);
    EXPECT_EQ(typer.titles, (QStringList{"Qty", "Qty", "Qty"}));
    EXPECT_EQ(messages.texts(), (QStringList{"The quantity can not be 0!", "You did not import figure!"}));
    EXPECT_DOUBLE_EQ(s->dtsDetail.value("Quantity").toDouble(), 2);
    EXPECT_EQ(s->lblTotalQty->text(), "2");
    EXPECT_TRUE(QTest::qWaitForWindowActive(s.get()));
    EXPECT_EQ(QApplication::focusWidget(), s->suiEdtGoods);
}

// F2 opens "Choose shopping Guide": an empty entry and an unknown code keep it
// open with their messages; a guide's code puts the guide on the bill.
TEST_F(SaleCashier, TheGuideDialogFindsTheGuideByCodeAndStaysOpenOtherwise)
{
    onBoth("insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName, StopFlag, QTEmployeeFlag) values"
           " ('E1', '001', 'Li Wei', 0, 1), ('E2', '002', 'Gone', 1, 1)");
    {
        TfrmSelectEmployee dialog;
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(dialog.windowTitle(), "Choose shopping Guide");
        EXPECT_EQ(dialog.lblMsg->text(), "Shopping Guide Code");
        for (const char *entry : {"", "009", "002"}) {
            messages.clear();
            scanKeys(entry);
            EXPECT_TRUE(dialog.isVisible()) << entry;
            EXPECT_FALSE(dialog.blnSave);
            EXPECT_EQ(messages.texts(), QStringList{*entry ? "The Shopping guide  can not be found!" : "Please input!"})
                << entry;
        }
    }
    auto s = shown();
    s->PickGuide = [s = s.get()] {
        TfrmSelectEmployee guide(s);
        guide.exec();
        return guide.blnSave ? guide.strResult : QString();
    };
    ModalTyper typer({" 001 "});
    press(Qt::Key_F2);
    EXPECT_EQ(typer.titles, QStringList{"Choose shopping Guide"});
    EXPECT_EQ(s->lblGuide->text(), "Li Wei");
    EXPECT_EQ(s->dtsMain.value("EmployeeNo").toString(), "E1");
    EXPECT_EQ(SaleSession.GuideCode, "001");
}

// A held bill's date shows as the dates of the other lists do.
TEST_F(SaleCashier, TheHeldBillListShowsDateAndTime)
{
    auto s = shown();
    scanKeys("0001");
    messages.answer(MsgAnswer::Yes);
    press(Qt::Key_F10);
    ASSERT_EQ(local().scalar("select count(*) from QTHalSaleOrder").toInt(), 1);
    TfrmHaltSaleOrder list(local());
    ASSERT_EQ(list.grdBills->rowCount(), 1);
    EXPECT_EQ(list.grdBills->item(0, 1)->text(), "2024-03-10 12:00:00");
    // Money with two decimals, as on the sale screen.
    EXPECT_EQ(list.grdBills->item(0, 4)->text(), "5.00");
    list.grdBills->setCurrentCell(0, 0);
    ASSERT_EQ(list.grdLines->rowCount(), 1);
    EXPECT_EQ(list.grdLines->item(0, 4)->text(), "5.00") << "the price";
    EXPECT_EQ(list.grdLines->item(0, 6)->text(), "1") << "the quantity";
    EXPECT_EQ(list.grdLines->item(0, 7)->text(), "5.00") << "the amount";
}
