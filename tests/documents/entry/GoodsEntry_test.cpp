// Goods typed into every document window with goods lines, as a person does:
// on the demo account set, each registered bill window of the bill catalogue
// opens inside the real main window (from its menu entry where the menu bar
// has one), in the tabbed layout (the typed codes in the classic one too); Add, the header filled by typing,
// a goods code typed into the first line's code cell through the grid's own
// edit triggers, a quantity, Save and Audit by the toolbar, then the stored
// line and the stock it moved are checked. The same line through the cell's
// "…" button and the goods pick dialog, and through a double click and F2.
#include "GridEvents.h"
#include "MainWindowHarness.h"
#include "ReadabilityCheck.h"
#include "TestUtil.h"
#include "core/framework/RootSelect.h"
#include "core/routines/LoginContext.h"
#include "core/shell/Main.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/RootOrderBill.h"
#include "documents/stock/StockTaking.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>

#include <iostream>
#include <memory>

namespace
{
// The demo goods typed, and the warehouses of the header.
const QString DemoGoodsCode = QStringLiteral("00004");
const QString DemoGoodsNo = QStringLiteral("1111000004");

// How a goods pick dialog is operated.
enum class PickBy { SelectButton, Enter, DoubleClick };

// Operates every pick dialog the window opens: the row holding `code` is
// clicked (none: the highlighted row is taken) and taken by `how`; other
// dialogs are closed by their first button labelled OK.
WindowRegistry::ModalRunner pickWith(PickBy how, int &runs, const QString &code = {})
{
    return [how, &runs, code](QWidget *w) {
        ++runs;
        w->show();
        pump();
        auto *picker = qobject_cast<TfrmSelect *>(w);
        if (!picker) {
            for (auto *b : w->findChildren<QPushButton *>())
                if (b->text().remove(QLatin1Char('&')).trimmed().compare(QStringLiteral("OK"), Qt::CaseInsensitive) == 0) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    break;
                }
            return;
        }
        DataGrid *grid = picker->dbgSelect;
        int row = -1;
        if (!code.isEmpty())
            for (int r = 0; r < picker->dtsSelect->recordCount(); ++r)
                if (picker->dtsSelect->valueAt(r, picker->CodeFieldName).toString() == code)
                    row = r;
        const QString field = grid->columns().value(grid->columnOfField(picker->CodeFieldName)).fieldName;
        if (row >= 0)
            GridEvents::click(grid, row, field);
        switch (how) {
        case PickBy::SelectButton:
            QTest::mouseClick(picker->btnSelect, Qt::LeftButton);
            break;
        case PickBy::Enter:
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Return);
            break;
        case PickBy::DoubleClick:
            GridEvents::doubleClick(grid, row >= 0 ? row : picker->dtsSelect->recNo(), field);
            break;
        }
        pump();
    };
}

QAction *action(QWidget *window, const char *name)
{
    return window->findChild<QAction *>(QLatin1String(name));
}

// A toolbar action pressed as a person does: a click on its button.
void pressTool(QWidget *window, const char *name)
{
    QAction *a = action(window, name);
    ASSERT_NE(a, nullptr) << name;
    ASSERT_TRUE(a->isEnabled()) << name << " is disabled";
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        if (QWidget *button = bar->widgetForAction(a); button && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            pump();
            return;
        }
    a->trigger(); // an action without a visible button (a menu entry)
    pump();
}

// The windows with goods lines whose lines a person fills: every catalogued
// bill window with a goods code column, except those whose lines only the
// window itself writes (shown while adding, but read-only: the check bill's
// lines come from "Begin Check", the kit bills' from the kit, the till bills
// are only viewed).
QStringList goodsLineWindows()
{
    QStringList out;
    for (const TBillCatalogueRow &row : BillCatalogue()) {
        if (row.LinesKey.isEmpty() || !WindowRegistry::instance().contains(row.WindowClass))
            continue;
        out << row.WindowClass;
    }
    return out;
}

// Qt's complaints about item editors, kept while a test runs.
QStringList editorWarnings;
void keepEditorWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg && (text.contains(QLatin1String("closeEditor")) || text.contains(QLatin1String("commitData"))))
        editorWarnings << text;
}

double stockOf(const QSqlDatabase &db, const QString &goodsNo)
{
    QSqlQuery q = sqlExec(db, "select coalesce(sum(Quantity), 0) from CKCurrStore where GoodsNo = :g", {{"g", goodsNo}});
    return q.next() ? q.value(0).toDouble() : 0;
}
} // namespace

class GoodsEntry : public MainWindowHarness
{
protected:
    void SetUp() override
    {
        MainWindowHarness::SetUp();
        if (HasFatalFailure())
            return;
        LoginContext.MinusStorage = true;
        answers = std::make_unique<AnsweringMessages>(true);
        editorWarnings.clear();
        previousHandler = qInstallMessageHandler(keepEditorWarnings);
        showMain(QSize(1600, 1000), true);
    }
    void TearDown() override
    {
        closeMain();
        if (answers) {
            qInstallMessageHandler(previousHandler);
            // Editing the grids leaves Qt nothing to complain about.
            EXPECT_TRUE(editorWarnings.isEmpty()) << editorWarnings.join('\n').toStdString();
        }
        answers.reset();
        MainWindowHarness::TearDown();
    }

    // A new bill window of `cls` inside the main window; nullptr (nothing
    // left open) when the class opens no bill window.
    TfrmRootOrderBill *open(const QString &cls)
    {
        LoginContext.OpenOrderNo.clear();
        QWidget *w = openWindowClass(cls);
        auto *bill = qobject_cast<TfrmRootOrderBill *>(w);
        if (w && !bill)
            closeWindow(w);
        return bill;
    }
    static void closeWindow(QWidget *w)
    {
        if (QMdiSubWindow *frame = frameOf(w))
            frame->close();
        else
            w->close();
        pump();
    }
    // `open`, then a new bill by the toolbar's "Add".
    TfrmRootOrderBill *openAndAdd(const QString &cls)
    {
        TfrmRootOrderBill *w = open(cls);
        if (w)
            pressTool(w, "bAdd");
        return w;
    }
    // A new bill whose goods lines a person types into, its header filled;
    // nullptr (nothing left open) for windows whose lines the window writes
    // itself (read-only lines, or no goods code column).
    TfrmRootOrderBill *addGoodsBill(const QString &cls)
    {
        TfrmRootOrderBill *w = openAndAdd(cls);
        if (!w)
            return nullptr;
        if (w->dbgDetail->isGridReadOnly() || w->dbgDetail->columnOfField("GoodsCode") < 0) {
            closeWindow(w);
            return nullptr;
        }
        fillHeader(w);
        return w;
    }

    // Fills the header by typing: each picker edit gets a demo code and Tab,
    // each empty choice box its first entry by typing that entry's first
    // letter (Down moves on to the next control in these windows).
    void fillHeader(TfrmRootOrderBill *w)
    {
        static const QHash<int, QString> codes{{1, "0001"}, {2, "0001"}, {3, "001"}, {7, "001"}, {8, "002"}};
        for (QLineEdit *e : w->pnlMain->findChildren<QLineEdit *>()) {
            const QString code = codes.value(e->property("Tag").toInt());
            if (code.isEmpty() || !e->isVisible() || !e->isEnabled() || e->isReadOnly() || !e->text().isEmpty())
                continue;
            QTest::mouseClick(e, Qt::LeftButton);
            QTest::keyClicks(e, code);
            QTest::keyClick(e, Qt::Key_Tab);
            pump();
        }
        for (int pass = 0; pass < 2; ++pass)
            for (QComboBox *box : w->pnlMain->findChildren<QComboBox *>())
                if (box->isVisible() && box->isEnabled() && box->currentIndex() < 0 && box->count() > 0) {
                    box->setFocus();
                    QTest::keyClicks(box, box->itemText(0).left(1));
                    pump();
                }
    }

    // The first line of a new bill of `cls` takes a typed goods code, the
    // next one a typed bar code, by the grid's own edit triggers; the lines
    // are filled from the goods. False when the window has no lines a
    // person types goods into.
    bool typeCodes(const QString &cls)
    {
        TfrmRootOrderBill *w = addGoodsBill(cls);
        if (!w)
            return false;
        DataGrid *grid = w->dbgDetail;
        int runs = 0;
        ScopedModalRunner runner(pickWith(PickBy::SelectButton, runs));
        GridEvents::type(grid, 0, "GoodsCode", DemoGoodsCode);
        EXPECT_EQ(runs, 0) << "a known code opens no picker";
        EXPECT_EQ(w->dtsDetail->valueAt(0, "GoodsNo").toString(), DemoGoodsNo);
        EXPECT_EQ(w->dtsDetail->valueAt(0, "GoodsCode").toString(), DemoGoodsCode);
        // A scanned bar code in the code cell finds its goods as well.
        GridEvents::type(grid, 1, "GoodsCode", "6901234567939");
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(w->dtsDetail->valueAt(1, "GoodsNo").toString(), "1111000005");
        GridEvents::click(grid, 2, "GoodsCode"); // its "…" button shows
        saveScreenshot(main(), QStringLiteral("entry_%1_%2").arg(main()->TabbedMdi() ? "tabbed" : "classic", cls), 1.0);
        closeWindow(w);
        return true;
    }

    QtMessageHandler previousHandler = nullptr;
    std::unique_ptr<AnsweringMessages> answers;
};

class GoodsEntryLayouts : public GoodsEntry, public testing::WithParamInterface<bool>
{
};
INSTANTIATE_TEST_SUITE_P(Layouts, GoodsEntryLayouts, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Tabbed" : "Classic"; });

// Every window's first line takes a typed goods code, and the next one a
// typed bar code, by the grid's own edit triggers; the lines are filled
// from the goods. In the tabbed layout and in the classic one, where each
// window has its own frame.
TEST_P(GoodsEntryLayouts, EveryGoodsLineWindowTakesATypedCode)
{
    ASSERT_EQ(showMain(QSize(1600, 1000), GetParam())->TabbedMdi(), GetParam());
    QStringList typedInto;
    for (const QString &cls : goodsLineWindows()) {
        SCOPED_TRACE(cls.toStdString());
        if (typeCodes(cls))
            typedInto << cls;
    }
    // The bills whose code cells were dead are among them.
    for (const char *cls : {"TfrmInitStoreGoods", "TfrmCKMove", "TfrmCKOtherInOut", "TfrmCKCheck", "TfrmCKInputCheck",
                            "TfrmCKJHOrder", "TfrmBuyOrder", "TfrmCKXSOrder"})
        EXPECT_TRUE(typedInto.contains(QLatin1String(cls))) << cls;
    std::cout << "typed into: " << typedInto.join(", ").toStdString() << std::endl;
}

// The "…" button, a double click and F2 on the code cell: the button and
// the double click open the goods pick dialog, whose pick fills the line; F2
// opens the cell for typing.
TEST_F(GoodsEntry, EveryGoodsCodeCellHasItsPicker)
{
    for (const QString &cls : goodsLineWindows()) {
        SCOPED_TRACE(cls.toStdString());
        TfrmRootOrderBill *w = addGoodsBill(cls);
        if (!w)
            continue;
        DataGrid *grid = w->dbgDetail;
        int runs = 0;
        {
            ScopedModalRunner runner(pickWith(PickBy::SelectButton, runs, DemoGoodsCode));
            EXPECT_TRUE(GridEvents::clickEllipsis(grid, 0, "GoodsCode")) << "no … button";
        }
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(w->dtsDetail->valueAt(0, "GoodsNo").toString(), DemoGoodsNo);
        {
            ScopedModalRunner runner(pickWith(PickBy::DoubleClick, runs, QStringLiteral("00005")));
            GridEvents::doubleClick(grid, 1, "GoodsCode");
        }
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(w->dtsDetail->valueAt(1, "GoodsCode").toString(), "00005");
        {
            ScopedModalRunner runner(pickWith(PickBy::Enter, runs));
            GridEvents::pressF2(grid, 2, "GoodsCode");
            GridEvents::keys(grid, "00002"); // a goods of its own: counts ask about repeated goods
            GridEvents::pressEnter(grid);
        }
        EXPECT_EQ(runs, 2) << "F2 and a known code open no picker";
        EXPECT_EQ(w->dtsDetail->valueAt(2, "GoodsNo").toString(), "1111000002");
        closeWindow(w);
    }
}

// The stock bills end to end by hand: a typed code and quantity, Save and
// Audit by the toolbar; the stored line and the stock it moved.
TEST_F(GoodsEntry, StockBillsSaveAndAuditTypedLines)
{
    struct Case {
        const char *cls;
        const char *quantityField;
        double stockChange; // of the goods over every warehouse
        bool byPicker = false; // the goods through the "…" button and the pick dialog
    };
    const double before = stockOf(db(), DemoGoodsNo);
    const Case cases[] = {
        {"TfrmInitStoreGoods", "Quantity", 3},
        {"TfrmCKMove", "Quantity", 0},
        {"TfrmCKOtherInOut", "Quantity", 3}, // the first direction: in
        {"TfrmCKJHOrder", "Quantity", 3},    // the first kind: receiving
        {"TfrmCKXSOrder", "Quantity", -3},   // the first kind: delivery
        {"TfrmInitStoreGoods", "Quantity", 3, true},
        {"TfrmCKOtherInOut", "Quantity", 3, true},
    };
    double expected = before;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cls);
        TfrmRootOrderBill *w = openAndAdd(QString::fromLatin1(c.cls));
        ASSERT_NE(w, nullptr);
        fillHeader(w);
        if (c.byPicker) {
            int runs = 0;
            ScopedModalRunner runner(pickWith(PickBy::SelectButton, runs, DemoGoodsCode));
            ASSERT_TRUE(GridEvents::clickEllipsis(w->dbgDetail, 0, "GoodsCode"));
            EXPECT_EQ(runs, 1);
        } else {
            GridEvents::type(w->dbgDetail, 0, "GoodsCode", DemoGoodsCode);
        }
        GridEvents::type(w->dbgDetail, 0, QString::fromLatin1(c.quantityField), "3");
        answers->texts.clear();
        pressTool(w, "bSave");
        EXPECT_TRUE(answers->texts.isEmpty()) << answers->texts.join('|').toStdString();
        const QString no = w->dtsMain->text("OrderNo");
        const TBillCatalogueRow *row = BillCatalogueRow(QString::fromLatin1(c.cls));
        QSqlQuery lines = sqlExec(db(),
                                  QStringLiteral("select GoodsNo, Quantity from %1 where OrderNo = :no").arg(row->LinesTable),
                                  {{"no", no}});
        ASSERT_TRUE(lines.next()) << "no line stored";
        EXPECT_EQ(lines.value(0).toString(), DemoGoodsNo);
        EXPECT_DOUBLE_EQ(lines.value(1).toDouble(), 3);
        EXPECT_FALSE(lines.next());
        pressTool(w, "bCheck");
        QSqlQuery header = sqlExec(
            db(), QStringLiteral("select CheckFlag from %1 where OrderNo = :no").arg(row->HeaderTable), {{"no", no}});
        ASSERT_TRUE(header.next());
        EXPECT_EQ(header.value(0).toInt(), 1) << answers->texts.join('|').toStdString();
        expected += c.stockChange;
        EXPECT_DOUBLE_EQ(stockOf(db(), DemoGoodsNo), expected);
        closeWindow(w);
    }
}

// A count bill typed by hand: a goods counted on a second line is asked
// about when that line is posted with its count, not when its code is typed,
// and the answer accumulates or overwrites the first count; another goods
// asks nothing; a second line left without a count is asked about on saving.
// Each line's book quantity, difference and value follow its count; Save
// and Audit by the toolbar bring the stock to what was counted.
TEST_F(GoodsEntry, CountBillAsksAboutAGoodsCountedTwiceOnceItsCountIsTyped)
{
    struct Line {
        const char *code;
        double counted;
    };
    struct Case {
        const char *name;
        const char *secondCode;
        const char *secondCount; // typed on the second line; nullptr: left without one
        int answer;              // to the question about a goods counted twice
        int askedOnCount;        // questions when the second count is typed
        int askedOnSave;         // and when the bill is saved
        QList<Line> lines;       // the saved lines
    };
    const Case cases[] = {
        {"accumulate", "00003", "5", 0, 1, 0, {{"00003", 15}}},
        {"overwrite", "00003", "5", 1, 1, 0, {{"00003", 5}}},
        {"another goods", "00005", "5", 0, 0, 0, {{"00003", 10}, {"00005", 5}}},
        {"no second count", "00003", nullptr, 0, 0, 1, {{"00003", 10}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *w = qobject_cast<TfrmCKCheck *>(addGoodsBill("TfrmCKCheck"));
        ASSERT_NE(w, nullptr);
        const QString store = w->dtsMain->text("StoreNo");
        ASSERT_FALSE(store.isEmpty());
        struct Goods {
            QString no;
            double cost = 0;
            double stock = 0; // in the bill's warehouse
        };
        auto goodsOf = [&](const QString &code) {
            QSqlQuery q =
                sqlExec(db(),
                        "select g.GoodsNo, g.CostPrice, coalesce((select s.Quantity from CKCurrStore s"
                        " where s.StoreNo = :store and s.GoodsNo = g.GoodsNo), 0)"
                        " from JBGoods g where g.GoodsCode = :code",
                        {{"store", store}, {"code", code}});
            Goods g;
            if (q.next())
                g = {q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()};
            return g;
        };
        QHash<QString, double> book;
        for (const Line &l : c.lines)
            book[l.code] = goodsOf(l.code).stock;
        int asked = 0;
        w->AskCountedTwice = [&] {
            ++asked;
            return c.answer;
        };
        DataGrid *grid = w->dbgDetail;
        GridEvents::type(grid, 0, "GoodsCode", "00003");
        GridEvents::type(grid, 0, "RealQuantity", "10");
        GridEvents::type(grid, 1, "GoodsCode", c.secondCode);
        EXPECT_EQ(asked, 0) << "asked before the second count was typed";
        if (c.secondCount)
            GridEvents::type(grid, 1, "RealQuantity", c.secondCount);
        EXPECT_EQ(asked, c.askedOnCount);

        answers->texts.clear();
        pressTool(w, "bSave");
        EXPECT_TRUE(answers->texts.isEmpty()) << answers->texts.join('|').toStdString();
        EXPECT_EQ(asked, c.askedOnCount + c.askedOnSave);
        const QString no = w->dtsMain->text("OrderNo");
        ASSERT_FALSE(no.isEmpty());
        // The lines shown and stored: one per goods, with its book quantity,
        // difference and value.
        DataSet &lines = *w->dtsDetail;
        QStringList shown;
        for (int i = 0; i < lines.recordCount(); ++i)
            if (!lines.valueAt(i, "GoodsNo").isNull())
                shown << lines.valueAt(i, "GoodsCode").toString();
        ASSERT_EQ(shown.size(), c.lines.size()) << shown.join(',').toStdString();
        double total = 0;
        for (int i = 0; i < c.lines.size(); ++i) {
            const Line &l = c.lines.at(i);
            SCOPED_TRACE(l.code);
            const Goods goods = goodsOf(l.code);
            const double difference = l.counted - book[l.code];
            EXPECT_EQ(lines.valueAt(i, "GoodsCode").toString(), l.code);
            EXPECT_DOUBLE_EQ(lines.valueAt(i, "RealQuantity").toDouble(), l.counted);
            EXPECT_DOUBLE_EQ(lines.valueAt(i, "AccountQuantity").toDouble(), book[l.code]);
            EXPECT_DOUBLE_EQ(lines.valueAt(i, "Quantity").toDouble(), difference);
            EXPECT_DOUBLE_EQ(lines.valueAt(i, "CKPrice").toDouble(), goods.cost);
            EXPECT_NEAR(lines.valueAt(i, "CKAmount").toDouble(), difference * goods.cost, 1e-6);
            QSqlQuery stored = sqlExec(db(),
                                       "select RealQuantity, AccountQuantity, Quantity from CKCheckDetail"
                                       " where OrderNo = :no and GoodsNo = :goods",
                                       {{"no", no}, {"goods", goods.no}});
            ASSERT_TRUE(stored.next());
            EXPECT_DOUBLE_EQ(stored.value(0).toDouble(), l.counted);
            EXPECT_DOUBLE_EQ(stored.value(1).toDouble(), book[l.code]);
            EXPECT_DOUBLE_EQ(stored.value(2).toDouble(), difference);
            EXPECT_FALSE(stored.next()) << "the goods is stored twice";
            total += difference * goods.cost;
        }
        QSqlQuery header = sqlExec(db(), "select Amount from CKCheck where OrderNo = :no", {{"no", no}});
        ASSERT_TRUE(header.next());
        EXPECT_NEAR(header.value(0).toDouble(), total, 1e-6);

        int methods = 0;
        w->AskCheckMethod = [&methods] {
            ++methods;
            return 0; // a partial count
        };
        pressTool(w, "bCheck");
        EXPECT_EQ(methods, 1);
        EXPECT_TRUE(answers->texts.isEmpty()) << answers->texts.join('|').toStdString();
        header = sqlExec(db(), "select CheckFlag from CKCheck where OrderNo = :no", {{"no", no}});
        ASSERT_TRUE(header.next());
        EXPECT_EQ(header.value(0).toInt(), 1);
        // The stock is the book quantity plus the difference: what was counted.
        for (const Line &l : c.lines)
            EXPECT_DOUBLE_EQ(goodsOf(l.code).stock, l.counted) << l.code;
        EXPECT_EQ(asked, c.askedOnCount + c.askedOnSave);
        closeWindow(w);
    }
}

// The code and name cells of expense, income and account lines: a typed
// exact code or name is taken at once; anything else, the "…" button and a
// double click open the picker, filtered by what was typed.
TEST_F(GoodsEntry, CodeAndNameCellsTakeTypingAndOpenTheirPicker)
{
    struct Case {
        const char *cls;
        const char *field;
        const char *typed;
        const char *keyField;
        const char *key; // the key taken at once; empty: the picker opens
    };
    const Case cases[] = {
        {"TfrmCWIncome", "ExpenseCode", "001", "ExpenseNo", "1111000001"},
        {"TfrmCWIncome", "ExpenseName", "Rental income", "ExpenseNo", "1111000001"},
        {"TfrmCWExpense", "ExpenseCode", "002", "ExpenseNo", "1111000002"},
        {"TfrmJHExpense", "ExpenseCode", "003", "ExpenseNo", "1111000003"},
        {"TfrmXSExpense", "ExpenseName", "Freight", "ExpenseNo", "1111000003"},
        {"TfrmCWBank", "OutRePayName", "Cash", "OutRePayType", "001"},
        {"TfrmCWBank", "InRePayName", "002", "InRePayType", "002"},
        {"TfrmCWBank", "OutRePayName", "Bank", "OutRePayType", ""},
        {"TfrmCWExpense", "ExpenseCode", "00", "ExpenseNo", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.field + " " + c.typed);
        TfrmRootOrderBill *w = openAndAdd(QString::fromLatin1(c.cls));
        ASSERT_NE(w, nullptr);
        DataGrid *grid = w->dbgDetail;
        const QString field = QString::fromLatin1(c.field);
        int runs = 0;
        QString filter;
        const WindowRegistry::ModalRunner highlighted = pickWith(PickBy::SelectButton, runs);
        ScopedModalRunner runner([&](QWidget *dialog) {
            if (auto *picker = qobject_cast<TfrmSelect *>(dialog))
                filter = picker->CodeFieldValue;
            highlighted(dialog);
        });
        GridEvents::type(grid, 0, field, QString::fromLatin1(c.typed));
        if (*c.key) {
            EXPECT_EQ(runs, 0);
            EXPECT_EQ(w->dtsDetail->valueAt(0, c.keyField).toString(), c.key);
        } else {
            EXPECT_EQ(runs, 1);
            EXPECT_EQ(filter, c.typed);
            EXPECT_FALSE(w->dtsDetail->valueAt(0, c.keyField).isNull()) << "the highlighted row is taken";
        }
        runs = 0;
        EXPECT_TRUE(GridEvents::clickEllipsis(grid, 1, field)) << "no … button";
        GridEvents::doubleClick(grid, 2, field);
        EXPECT_EQ(runs, 2);
        EXPECT_FALSE(w->dtsDetail->valueAt(1, c.keyField).isNull());
        EXPECT_FALSE(w->dtsDetail->valueAt(2, c.keyField).isNull());
        if (QLatin1String(c.cls) == QLatin1String("TfrmCWBank")) {
            // The saving-and-drawing lines total their amounts like the other bills.
            GridEvents::type(grid, 0, "Amount", "2");
            GridEvents::type(grid, 1, "Amount", "4.3");
            EXPECT_DOUBLE_EQ(w->dtsDetail->valueAt(1, "Amount").toDouble(), 4.3);
            const int amount = grid->columnOfField("Amount");
            EXPECT_EQ(grid->footerText(amount), "6.30");
            EXPECT_EQ(grid->footerText(grid->columnOfField("OutRePayName")), "Total");
        }
        closeWindow(w);
    }
}

// The goods picker opens only when asked: "Exit" from the picker a double
// click opened on an empty code cell, then clicks elsewhere, open nothing
// more; an empty code cell left by a click elsewhere opens nothing either,
// and no line gets goods.
TEST_F(GoodsEntry, AnEmptyCodeCellLeftOrAPickerExitedOpensNothingMore)
{
    TfrmRootOrderBill *w = addGoodsBill("TfrmCKMove");
    ASSERT_NE(w, nullptr);
    DataGrid *grid = w->dbgDetail;
    int runs = 0;
    ScopedModalRunner runner([&runs](QWidget *dialog) {
        ++runs;
        dialog->show();
        pump();
        if (auto *picker = qobject_cast<TfrmSelect *>(dialog))
            QTest::mouseClick(picker->btnExit, Qt::LeftButton);
        pump();
    });
    GridEvents::doubleClick(grid, 0, "GoodsCode");
    EXPECT_EQ(runs, 1) << "a double click on the code cell opens the picker";
    GridEvents::click(grid, 1, "Quantity");
    GridEvents::click(grid, 2, "GoodsName");
    QTest::mouseClick(w->pnlMain, Qt::LeftButton);
    pump();
    EXPECT_EQ(runs, 1) << "the picker opened by itself";

    // F2 on an empty code cell, nothing typed, then a click elsewhere.
    GridEvents::pressF2(grid, 3, "GoodsCode");
    GridEvents::click(grid, 4, "Quantity");
    EXPECT_EQ(runs, 1) << "leaving an empty cell opened the picker";
    for (int row = 0; row < w->dtsDetail->recordCount(); ++row) {
        EXPECT_TRUE(w->dtsDetail->valueAt(row, "GoodsNo").isNull()) << "line " << row;
        EXPECT_TRUE(w->dtsDetail->valueAt(row, "GoodsCode").toString().isEmpty()) << "line " << row;
    }
    closeWindow(w);
}

// A code or name typed that names no goods opens the picker filtered by it;
// "Exit" leaves the line as it was: a line with goods keeps its goods' name,
// an empty line stays empty (nothing typed is kept as a goods name).
TEST_F(GoodsEntry, ACancelledGoodsLookupLeavesTheLineAsItWas)
{
    TfrmRootOrderBill *w = addGoodsBill("TfrmCKMove");
    ASSERT_NE(w, nullptr);
    DataGrid *grid = w->dbgDetail;
    GridEvents::type(grid, 0, "GoodsCode", DemoGoodsCode);
    ASSERT_EQ(w->dtsDetail->valueAt(0, "GoodsNo").toString(), DemoGoodsNo);
    const QString name = w->dtsDetail->valueAt(0, "GoodsName").toString();
    ASSERT_FALSE(name.isEmpty());
    int runs = 0;
    QString filter;
    ScopedModalRunner runner([&](QWidget *dialog) {
        ++runs;
        dialog->show();
        pump();
        if (auto *picker = qobject_cast<TfrmSelect *>(dialog)) {
            filter = picker->suiCodeWhere->text();
            QTest::mouseClick(picker->btnExit, Qt::LeftButton);
        }
        pump();
    });
    struct Case {
        int row;
        const char *field;
        const char *typed;
    } cases[] = {
        {0, "GoodsName", "10"}, {0, "GoodsCode", "10"}, {1, "GoodsName", "10"}, {1, "GoodsCode", "10"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " of line " + std::to_string(c.row));
        runs = 0;
        GridEvents::type(grid, c.row, c.field, c.typed);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(filter, c.typed);
        if (c.row == 0) {
            EXPECT_EQ(w->dtsDetail->valueAt(0, "GoodsNo").toString(), DemoGoodsNo);
            EXPECT_EQ(w->dtsDetail->valueAt(0, "GoodsCode").toString(), DemoGoodsCode);
            EXPECT_EQ(w->dtsDetail->valueAt(0, "GoodsName").toString(), name);
        } else {
            EXPECT_TRUE(w->dtsDetail->valueAt(1, "GoodsNo").isNull());
            EXPECT_TRUE(w->dtsDetail->valueAt(1, "GoodsCode").toString().isEmpty());
            EXPECT_TRUE(w->dtsDetail->valueAt(1, "GoodsName").toString().isEmpty());
        }
    }
    closeWindow(w);
}

// The goods picker has the keyboard however it opens (a typed code, the
// cell's "…" button, a double click): Down and Enter, with no click, take the
// second row; then Tab moves on to the next cell of the same line.
TEST_F(GoodsEntry, EnterInTheGoodsPickerThenTabMovesAlongTheLine)
{
    enum class OpenBy { TypedCode, Button, DoubleClick };
    const struct {
        const char *name;
        OpenBy by;
    } cases[] = {
        {"typed code", OpenBy::TypedCode}, {"button", OpenBy::Button}, {"double click", OpenBy::DoubleClick}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmRootOrderBill *w = addGoodsBill("TfrmCKMove");
        ASSERT_NE(w, nullptr);
        DataGrid *grid = w->dbgDetail;
        int runs = 0;
        QString taken;
        ScopedModalRunner runner([&](QWidget *dialog) {
            ++runs;
            dialog->show();
            pump();
            auto *picker = qobject_cast<TfrmSelect *>(dialog);
            ASSERT_NE(picker, nullptr);
            ASSERT_GE(picker->dtsSelect->recordCount(), 2);
            taken = picker->dtsSelect->valueAt(1, picker->TableKey).toString();
            QWidget *keys = QApplication::focusWidget();
            ASSERT_TRUE(keys && (keys == dialog || dialog->isAncestorOf(keys)))
                << "the picker has no keyboard";
            QTest::keyClick(keys, Qt::Key_Down);
            pump();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            pump();
        });
        switch (c.by) {
        case OpenBy::TypedCode:
            GridEvents::type(grid, 0, "GoodsCode", "0000");
            break;
        case OpenBy::Button:
            ASSERT_TRUE(GridEvents::clickEllipsis(grid, 0, "GoodsCode"));
            break;
        case OpenBy::DoubleClick:
            GridEvents::doubleClick(grid, 0, "GoodsCode");
            break;
        }
        ASSERT_EQ(runs, 1);
        EXPECT_FALSE(taken.isEmpty());
        EXPECT_EQ(w->dtsDetail->valueAt(0, "GoodsNo").toString(), taken);

        // The next column shown after the code, in the order shown.
        const QHeaderView *header = grid->horizontalHeader();
        int next = -1;
        for (int v = header->visualIndex(grid->columnOfField("GoodsCode")) + 1;
             v < header->count() && next < 0; ++v)
            if (!header->isSectionHidden(header->logicalIndex(v)))
                next = header->logicalIndex(v);
        ASSERT_GE(next, 0);
        // The picker gone, the window system gives the main window back its
        // activation; the Tab goes to whatever has the keyboard then.
        QApplication::setActiveWindow(grid->window());
        pump();
        QWidget *keys = QApplication::focusWidget();
        ASSERT_TRUE(keys && (keys == grid || grid->isAncestorOf(keys)))
            << "the lines lost the keyboard to " << (keys ? keys->objectName().toStdString() : "nothing");
        QTest::keyClick(keys, Qt::Key_Tab);
        pump();
        EXPECT_EQ(grid->currentIndex().row(), 0) << "Tab left the line";
        EXPECT_EQ(grid->currentIndex().column(), next)
            << "Tab went to " << grid->columns().value(grid->currentIndex().column()).fieldName.toStdString();
        closeWindow(w);
    }
}

// Audit dates show in one format, to the second: the header's audit date of
// a bill stamped with milliseconds, and the audit date of a paid bill in a
// payment bill's lines when that bill was stamped at midnight.
TEST_F(GoodsEntry, AuditDatesShowToTheSecond)
{
    sqlExec(
        db(),
        "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, StoreNo, InOutTypeNo, CheckFlag, CheckMan,"
        " CheckDate, Amount, PayAmount) values ('AD01', current_date, (select min(SupplierNo) from "
        "JBSupplier),"
        " (select min(StoreNo) from JBStore), 1, 1, 'Administrator', timestamp '2026-12-18 00:00:00', 50, "
        "0)");
    sqlExec(
        db(),
        "insert into JHPay (OrderNo, OrderDate, SupplierNo, PayType, CheckFlag, CheckMan, CheckDate, Amount)"
        " values ('AD02', current_date, (select min(SupplierNo) from JBSupplier), 1, 1, 'Administrator',"
        " timestamp '2026-12-18 02:06:04.447', 50)");
    sqlExec(db(),
            "insert into JHPayDetail (OrderNo, SerialNo, PayOrderNo, TableType, NowCollated, Adjust, Amount)"
            " values ('AD02', 1, 'AD01', 1, 50, 0, 50)");
    LoginContext.OpenOrderNo = QStringLiteral("AD02");
    auto *w = qobject_cast<TfrmRootOrderBill *>(openWindowClass("TfrmJHPay"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->dtsMain->text("OrderNo"), "AD02");
    auto *header = w->findChild<QLineEdit *>("dbCheckDate");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), "2026-12-18 02:06:04");
    const int column = w->dbgDetail->columnOfField("PDCheckDate");
    ASSERT_GE(column, 0);
    EXPECT_EQ(w->dbgDetail->cellText(0, column), "2026-12-18 00:00:00");
    closeWindow(w);
}
