/*
 * Drives a DataGrid bound to a DataSet in memory and compares what the two hold after edits,
 * filters, sorting, clicks and key presses. The shared fixture supplies three goods rows and four
 * columns; changes made through the grid's model must reach the data set, and changes to the data
 * set must show up in cells and footers. Frozen columns are drawn by a second table view inside
 * the grid, so mouse tests first work out which widget lies under a point. Where a check depends
 * on layout or selection, pending events are processed first. Number formats and date-time texts
 * are checked without the fixture.
 */
#include "GridEvents.h"
#include "MessageRecorder.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace
{
struct Line {
    const char *name;
    double qty;
    double amount;
    double cost;
};

// A small goods list: name, quantity, amount, cost price and a date.
void fill(DataSet &ds, std::initializer_list<Line> lines)
{
    // The fields have to be defined before createDataSet, and rows can be appended after it.
    ds.addField("GoodsName", QMetaType(QMetaType::QString), 40);
    ds.addField("Qty", QMetaType(QMetaType::Double));
    ds.addField("Amount", QMetaType(QMetaType::Double));
    ds.addField("CostPrice", QMetaType(QMetaType::Double));
    ds.addField("OrderDate", QMetaType(QMetaType::QDate));
    ds.createDataSet();
    for (const Line &l : lines) {
        ds.append();
        ds.setValue("GoodsName", QString::fromUtf8(l.name));
        ds.setValue("Qty", l.qty);
        ds.setValue("Amount", l.amount);
        ds.setValue("CostPrice", l.cost);
        // Each row gets the same date; Line has no member for it because no test needs the dates
        // to differ.
        ds.setValue("OrderDate", QDate(2026, 3, 1));
        ds.post();
    }
    // Appending leaves the last row current. Going back to record 0 lets tests call edit() and
    // know that they change the first row.
    ds.first();
}

// Builds a column description from the four properties the tests vary; the rest keep the defaults
// of GridColumn, and a test that needs more sets them on the result.
GridColumn col(const char *field, const char *caption, int width, int tag)
{
    GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    c.tag = tag;
    return c;
}

class DataGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The values are chosen so that Amount order (Ink, Pen, Book) differs from the order of
        // entry (Pen, Ink, Book), which makes a sort visible.
        fill(ds, {{"Pen", 2, 10.5, 3}, {"Ink", 1, 4.25, 1.5}, {"Book", 5, 100, 60}});
        grid = std::make_unique<DataGrid>(nullptr, QStringLiteral("dbgBaseInfo"));
        grid->resize(600, 300);
        grid->setDataSet(&ds);
        // Qty is given width 0 to get the default width, and OrderDate is left out so that a later
        // empty column list can be seen to add it.
        GridColumns cols{col("GoodsName", "Goods", 120, 1), col("Qty", "Quantity", 0, 2),
                         col("Amount", "Amount", 80, 3), col("CostPrice", "Cost", 70, 4)};
        grid->setColumns(cols);
        grid->show();
    }
    // Finds the column by field name and gives a logical index, so it stays right when header
    // sections are moved.
    QModelIndex cell(int row, const char *field) const
    {
        return grid->model()->index(row, grid->columnOfField(QString::fromLatin1(field)));
    }
    // Reads the display text, after formats and masks have been applied; ds.valueAt gives the
    // stored value to compare it with.
    QString shown(int row, const char *field) const
    {
        return grid->model()->data(cell(row, field)).toString();
    }
    // Reads the names from the data set and not from the grid, so the sorting tests prove that the
    // records themselves changed order.
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, "GoodsName").toString();
        return out;
    }
    QString footer(const char *field) const
    {
        return grid->footerText(grid->columnOfField(QString::fromLatin1(field)));
    }

    MessageRecorder messages;
    // The data set is declared before the grid because members are destroyed in reverse order: the
    // grid goes first, while the data set it points to still exists.
    DataSet ds;
    std::unique_ptr<DataGrid> grid;
};
} // namespace

TEST_F(DataGridTest, ColumnsFollowTheirDescriptions)
{
    EXPECT_EQ(grid->objectName(), "dbgBaseInfo");
    ASSERT_EQ(grid->gridColumnCount(), 4);
    const QAbstractItemModel *m = grid->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Goods");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Quantity");
    EXPECT_EQ(grid->columnWidth(0), 120);
    EXPECT_EQ(grid->columnWidth(1), 90); // width below 1
    EXPECT_EQ(shown(1, "GoodsName"), "Ink");
    EXPECT_EQ(shown(1, "Amount"), "4.25");
    EXPECT_EQ(m->headerData(2, Qt::Vertical).toInt(), 3); // row numbers

    GridColumn date = col("OrderDate", "", 0, 0);
    date.readOnly = true;
    GridColumn hidden = col("Qty", "Hidden", 50, 7);
    hidden.visible = false;
    // The new list replaces the fixture's columns, so the indexes below count from this list:
    // OrderDate is 1 and the hidden Qty is 2.
    grid->setColumns({col("GoodsName", "Goods", 120, 1), date, hidden});
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "OrderDate"); // the field's label
    EXPECT_EQ(shown(0, "OrderDate"), "2026-03-01");
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->isColumnHidden(2));
    const GridColumns cols = grid->columns();
    EXPECT_EQ(cols[2].width, 50); // a hidden column keeps its width
    EXPECT_FALSE(cols[2].visible);
    EXPECT_EQ(cols[2].tag, 7);

    // Without a column list every visible field of the data set is a column.
    grid->setColumns({});
    // Five fields give five columns, including OrderDate, and the columns made this way have tag
    // 0.
    EXPECT_EQ(grid->gridColumnCount(), 5);
    EXPECT_EQ(grid->columns().at(4).fieldName, "OrderDate");
    EXPECT_EQ(grid->columns().at(4).tag, 0);
}

TEST_F(DataGridTest, EditsGoToTheDataSetAndRefusalsAreReported)
{
    QAbstractItemModel *m = grid->model();
    // Writing through the model moves the data set from record 0 to the edited row and posts at
    // once, which is why the state is Browse again and recNo is 2 below.
    ASSERT_TRUE(m->setData(cell(2, "Qty"), QStringLiteral("7.1234")));
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_DOUBLE_EQ(ds.valueAt(2, "Qty").toDouble(), 7.1234); // no editor rounding
    EXPECT_EQ(ds.recNo(), 2);

    // Text that is no number is refused: setData returns false, one message is shown and the
    // stored 2 stays. The count of 1 also shows that the accepted edit above raised no message.
    EXPECT_FALSE(m->setData(cell(0, "Qty"), QStringLiteral("many")));
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().caption, "Error!");
    EXPECT_DOUBLE_EQ(ds.valueAt(0, "Qty").toDouble(), 2);
}

TEST_F(DataGridTest, CurrentRowFollowsBothWays)
{
    // The first half moves the data set and reads the grid, the second moves the grid and reads
    // the data set.
    ds.moveTo(2);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    grid->setCurrentIndex(cell(1, "Amount"));
    EXPECT_EQ(ds.recNo(), 1);
}

TEST_F(DataGridTest, FooterFollowsEditsAndFilters)
{
    grid->setColumnFooter(0, GridFooterKind::Text, QStringLiteral("Total"));
    grid->setColumnFooter(grid->columnOfField("Qty"), GridFooterKind::Count);
    grid->setColumnFooter(grid->columnOfField("Amount"), GridFooterKind::Sum);
    EXPECT_EQ(footer("GoodsName"), "Total");
    EXPECT_EQ(footer("Qty"), "3");
    // 10.5 + 4.25 + 100 = 114.75. CostPrice has been given no footer kind, so its text is empty.
    EXPECT_EQ(footer("Amount"), "114.75");
    EXPECT_EQ(footer("CostPrice"), "");

    ASSERT_TRUE(grid->model()->setData(cell(0, "Amount"), QStringLiteral("20")));
    // Pen's 10.5 became 20, so the total is 20 + 4.25 + 100 = 124.25.
    EXPECT_EQ(footer("Amount"), "124.25");

    ds.moveTo(1);
    ds.edit();
    ds.setValue("Amount", QVariant()); // NULL counts for nothing
    ds.post();
    EXPECT_EQ(footer("Amount"), "120.00");

    // The filter drops Ink (Qty 1). Its Amount is already NULL, so the sum stays 20 + 100 while
    // the count falls to 2.
    ds.setFilterText("Qty > 1");
    EXPECT_EQ(footer("Amount"), "120.00");
    EXPECT_EQ(footer("Qty"), "2");
    ds.setFilterText("GoodsName = 'Book'");
    EXPECT_EQ(footer("Amount"), "100.00");
    ds.clearFilter();
    ds.append();
    ds.setValue("Amount", 0.5);
    ds.post();
    EXPECT_EQ(footer("Amount"), "120.50");
    // Four records now exist, yet the count is 3: the appended row has no Qty, and Count counts
    // the values in its column, not the rows.
    EXPECT_EQ(footer("Qty"), "3");
    // The appended row is still the current one after post, so this removes it and its 0.5.
    ds.deleteRow();
    EXPECT_EQ(footer("Amount"), "120.00");

    // Totals keep two decimals whatever the cells show; grouping stays.
    grid->setDisplayFormat("Amount", "#,##0.0");
    ds.first();
    ds.edit();
    ds.setValue("Amount", 123456.75);
    ds.post();
    // 123456.75 + 100 = 123,556.75, with Ink still NULL. The cell format asks for one decimal, but
    // the total takes from it just the grouping.
    EXPECT_EQ(footer("Amount"), "123,556.75");
    grid->setDisplayFormat("Amount", "0.###");
    ds.edit();
    // The subtraction gives a binary value close to -13.7, and the cell must still show it without
    // stray digits. The total is 100 - 13.7 = 86.30.
    ds.setValue("Amount", 6.3 - 20);
    ds.post();
    EXPECT_EQ(shown(0, "Amount"), "-13.7");
    EXPECT_EQ(footer("Amount"), "86.30");
    // Giving a column another footer kind replaces the old one: the count becomes the sum 2 + 1 +
    // 5 = 8.00.
    grid->setColumnFooter(grid->columnOfField("Qty"), GridFooterKind::Sum);
    EXPECT_EQ(footer("Qty"), "8.00");
}

TEST_F(DataGridTest, FooterSitsBelowTheRows)
{
    grid->setColumnFooter(grid->columnOfField("Amount"), GridFooterKind::Sum);
    QWidget *footerWidget = grid->footerWidget();
    ASSERT_TRUE(footerWidget->isVisible());
    const QRect vp = grid->viewport()->geometry();
    const QRect f = footerWidget->geometry();
    // QRect::bottom() is the last row of pixels inside the rectangle, so + 1 means that the footer
    // touches the viewport with neither a gap nor an overlap.
    EXPECT_EQ(f.top(), vp.bottom() + 1);
    EXPECT_GT(f.height(), 0);
    EXPECT_LE(f.bottom(), grid->contentsRect().bottom());
    EXPECT_EQ(f.right(), vp.right());

    // Enough rows to scroll: the last one can still be brought into view.
    for (int i = 0; i < 60; ++i) {
        ds.append();
        ds.setValue("GoodsName", QStringLiteral("Row %1").arg(i));
        ds.post();
    }
    grid->scrollToBottom();
    // Lets pending layout and scrolling finish; the rectangles read below could otherwise be out
    // of date.
    QApplication::processEvents();
    const QRect last = grid->visualRect(grid->model()->index(ds.recordCount() - 1, 0));
    // visualRect is in viewport coordinates, so comparing it with the viewport's height shows that
    // the last row is not covered by the footer.
    EXPECT_LE(last.bottom(), grid->viewport()->height());
    EXPECT_EQ(grid->footerWidget()->geometry().top(), grid->viewport()->geometry().bottom() + 1);

    grid->setFooterVisible(false);
    EXPECT_FALSE(footerWidget->isVisible());
}

TEST_F(DataGridTest, MaskedFieldsShowAsterisksEverywhere)
{
    const int costCol = grid->columnOfField("CostPrice");
    grid->setColumnFooter(costCol, GridFooterKind::Sum);
    // The mask is set in lower case and asked for in upper case, while the field is CostPrice:
    // names are matched without regard to case.
    grid->setFieldMasked("costprice", true);
    EXPECT_TRUE(grid->isMasked("COSTPRICE"));
    EXPECT_EQ(grid->maskedFields(), QSet<QString>{QStringLiteral("costprice")});
    EXPECT_EQ(shown(0, "CostPrice"), "******");
    EXPECT_EQ(grid->cellText(2, costCol), "******");
    EXPECT_EQ(grid->footerText(costCol), "******");
    // The edit role has to be empty as well, or an editor or any other reader of the model would
    // reveal the value behind the asterisks.
    EXPECT_FALSE(grid->model()->data(cell(0, "CostPrice"), Qt::EditRole).isValid());
    EXPECT_FALSE(grid->model()->flags(cell(0, "CostPrice")) & Qt::ItemIsEditable);
    EXPECT_DOUBLE_EQ(ds.valueAt(0, "CostPrice").toDouble(), 3); // stored value untouched

    // Giving the field a number format takes its mask away, so the cells and the total (3 + 1.5 +
    // 60 = 64.50) can be read again.
    grid->setDisplayFormat("CostPrice", "0.###");
    EXPECT_TRUE(grid->maskedFields().isEmpty());
    EXPECT_EQ(shown(1, "CostPrice"), "1.5");
    EXPECT_EQ(grid->footerText(costCol), "64.50"); // totals keep two decimals
}

TEST_F(DataGridTest, ClickingATitleSortsTheDataSetAndKeepsTheLayout)
{
    QHeaderView *header = grid->horizontalHeader();
    // The width and order are changed by hand before the sort, so the last two checks can show
    // that sorting did not reset them.
    header->resizeSection(0, 150);
    header->moveSection(3, 0); // Cost first
    const int amount = grid->columnOfField("Amount");
    // The position is worked out at each click from the logical index, so the click still hits the
    // title after sections have moved.
    auto click = [&] {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(amount) + 5, header->height() / 2));
    };
    // The first click sorts upwards: 4.25, 10.5, 100. The second click on the same title turns the
    // order round.
    click();
    EXPECT_EQ(names(), (QStringList{"Ink", "Pen", "Book"}));
    EXPECT_EQ(grid->sortMarker(amount), "\u25B2");
    EXPECT_EQ(grid->model()->headerData(amount, Qt::Horizontal).toString(), "Amount \u25B2");
    click();
    EXPECT_EQ(names(), (QStringList{"Book", "Pen", "Ink"}));
    EXPECT_EQ(grid->sortText(), "Amount DESC");
    EXPECT_EQ(shown(0, "GoodsName"), "Book");
    // A pressed title selects no column.
    EXPECT_FALSE(grid->selectionModel()->isColumnSelected(amount, QModelIndex()));

    EXPECT_EQ(grid->columnWidth(0), 150);
    EXPECT_EQ(header->visualIndex(3), 0);
}

TEST_F(DataGridTest, CtrlClickAddsTitlesToTheSortInOrder)
{
    // The extra rows create ties: Ink and Nib agree in both Qty and Amount, and Pen and Cap agree
    // in Qty. Without them the second and third sort columns would have no visible effect.
    for (const Line &l : {Line{"Cap", 2, 7, 1}, Line{"Nib", 1, 4.25, 1}}) {
        ds.append();
        ds.setValue("GoodsName", QString::fromUtf8(l.name));
        ds.setValue("Qty", l.qty);
        ds.setValue("Amount", l.amount);
        ds.post();
    }
    QHeaderView *header = grid->horizontalHeader();
    header->moveSection(grid->columnOfField("Amount"), 0); // the user's order does not matter
    const auto click = [&](const char *field, bool ctrl) {
        const int column = grid->columnOfField(QString::fromLatin1(field));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    const auto marker = [&](const char *field) {
        return grid->sortMarker(grid->columnOfField(QString::fromLatin1(field)));
    };
    struct Step {
        const char *field;
        bool ctrl;
        const char *sortText;
        QStringList markers; // of Qty, Amount, GoodsName
        QStringList names;   // empty: ties left open
    };
    // The steps build on each other, each starting from the sort the one before left. A Ctrl+click
    // on a new title adds it at the end; on a title already in the sort it turns that column's
    // direction and keeps its number. Numbers appear once two columns take part. With Qty ASC,
    // Amount DESC, GoodsName ASC the rows run Ink and Nib (1, 4.25), Pen (2, 10.5), Cap (2, 7),
    // Book (5, 100).
    const QList<Step> steps{
        {"Qty", false, "Qty ASC", {"\u25B2", "", ""}, {}},
        {"Amount", true, "Qty ASC, Amount ASC", {"\u25B21", "\u25B22", ""}, {}},
        {"Amount", true, "Qty ASC, Amount DESC", {"\u25B21", "\u25BC2", ""}, {}},
        {"GoodsName",
         true,
         "Qty ASC, Amount DESC, GoodsName ASC",
         {"\u25B21", "\u25BC2", "\u25B23"},
         {"Ink", "Nib", "Pen", "Cap", "Book"}},
        {"GoodsName",
         true,
         "Qty ASC, Amount DESC, GoodsName DESC",
         {"\u25B21", "\u25BC2", "\u25BC3"},
         {"Nib", "Ink", "Pen", "Cap", "Book"}},
        {"Qty",
         true,
         "Qty DESC, Amount DESC, GoodsName DESC",
         {"\u25BC1", "\u25BC2", "\u25BC3"},
         {"Book", "Pen", "Cap", "Nib", "Ink"}},
        // A plain click starts again from that column alone.
        {"Amount", false, "Amount ASC", {"", "\u25B2", ""}, {}},
        {"Amount", false, "Amount DESC", {"", "\u25BC", ""}, {}},
        {"Qty", false, "Qty ASC", {"\u25B2", "", ""}, {}},
    };
    for (const Step &s : steps) {
        // Names the step in a failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(std::string(s.field) + (s.ctrl ? " ctrl" : "") + " -> " + s.sortText);
        click(s.field, s.ctrl);
        EXPECT_EQ(grid->sortText(), QString::fromLatin1(s.sortText));
        EXPECT_EQ((QStringList{marker("Qty"), marker("Amount"), marker("GoodsName")}), s.markers);
        if (!s.names.isEmpty())
            EXPECT_EQ(names(), s.names);
    }

    // Switched off, titles do not sort.
    grid->setSortingEnabled(false);
    click("Amount", false);
    // The sort from the last step stays in force; switching sorting off just makes clicks do
    // nothing.
    EXPECT_EQ(grid->sortText(), "Qty ASC");
}

namespace
{
// The cell of whichever table shows the grid's point `p` (grid coordinates).
QModelIndex cellAt(DataGrid *grid, QPoint p)
{
    // childAt gives the innermost widget, which for a cell is a table's viewport; its parent is
    // then the table, either the grid itself or the frozen view on top of it.
    QWidget *w = grid->childAt(p);
    auto *view = w ? qobject_cast<QAbstractItemView *>(w->parentWidget()) : nullptr;
    if (!view || w != view->viewport())
        return {};
    // indexAt expects viewport coordinates, so the point is first mapped from the grid.
    return view->indexAt(w->mapFrom(grid, p));
}

// The title of whichever header shows the grid's point `p`; -1 when none.
int titleAt(DataGrid *grid, QPoint p)
{
    QWidget *w = grid->childAt(p);
    auto *header = w ? qobject_cast<QHeaderView *>(w->parentWidget()) : nullptr;
    // The result is a logical index, which does not change when the user moves titles.
    return header ? header->logicalIndexAt(w->mapFrom(grid, p)) : -1;
}
} // namespace

TEST_F(DataGridTest, FrozenColumnsKeepTheirPlaceWhileTheGridScrollsSideways)
{
    // The widths add up to 120 + 3 * 150 = 570, more than the 360 the grid is given below, so
    // there is something to scroll.
    grid->setColumns({col("GoodsName", "Goods", 120, 1), col("Qty", "Quantity", 150, 2),
                      col("Amount", "Amount", 150, 3), col("CostPrice", "Cost", 150, 4)});
    grid->setColumnFooter(0, GridFooterKind::Text, QStringLiteral("Total"));
    grid->setFrozenColumns(1);
    grid->resize(360, 220);
    QApplication::processEvents();
    EXPECT_EQ(grid->frozenColumns(), 1);
    EXPECT_TRUE(grid->isFrozenColumn(0));
    EXPECT_EQ(grid->frozenWidth(), 120);

    const QRect vp = grid->viewport()->geometry();
    // One row height plus 3 pixels down lies just inside row 1, and 10 pixels across is well
    // within the frozen 120.
    const QPoint inFrozen(vp.left() + 10, vp.top() + grid->rowHeight(0) + 3); // row 1
    const QPoint frozenTitle(vp.left() + 10, grid->horizontalHeader()->geometry().center().y());
    // 130 is 10 pixels past the frozen column, so before scrolling this point lies in column 1.
    const QPoint rightOfIt(vp.left() + 130, inFrozen.y());
    // Model indexes are equal just when their models are too, so this also shows that the frozen
    // view works on the grid's own model.
    ASSERT_EQ(cellAt(grid.get(), inFrozen), grid->model()->index(1, 0));
    EXPECT_EQ(cellAt(grid.get(), rightOfIt).column(), 1);
    const int qtyBefore = grid->columnViewportPosition(1);

    QScrollBar *bar = grid->horizontalScrollBar();
    // Without a scroll range the checks after it would pass or fail for the wrong reason, so the
    // test stops here.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_LT(grid->columnViewportPosition(1), qtyBefore); // the others moved
    EXPECT_EQ(cellAt(grid.get(), inFrozen), grid->model()->index(1, 0));
    EXPECT_EQ(titleAt(grid.get(), frozenTitle), 0);
    EXPECT_NE(cellAt(grid.get(), rightOfIt).column(), 0);

    // A click there moves the data set; a Ctrl+click on the frozen title sorts.
    auto *frozen = grid->findChild<QTableView *>("frozenColumns");
    ASSERT_NE(frozen, nullptr);
    // The event goes straight to the frozen view's viewport, so the point has to be given in that
    // widget's coordinates.
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {},
                      frozen->viewport()->mapFrom(grid.get(), inFrozen));
    EXPECT_EQ(ds.recNo(), 1);
    const QPoint title = frozen->horizontalHeader()->viewport()->mapFrom(grid.get(), frozenTitle);
    QTest::mouseClick(frozen->horizontalHeader()->viewport(), Qt::LeftButton, Qt::ControlModifier, title);
    // With no sort in place, a Ctrl+click starts one, in ascending order. The names then run Book,
    // Ink, Pen, which puts Ink in row 1.
    EXPECT_EQ(grid->sortText(), "GoodsName ASC");
    EXPECT_FALSE(grid->selectionModel()->isColumnSelected(0, QModelIndex()));
    EXPECT_EQ(cellAt(grid.get(), inFrozen).data().toString(), "Ink");

    // Moving another column first freezes that one instead; hiding it the next.
    grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(2), 0);
    // Freezing goes by position on screen, not by field: Amount, now first, takes over and brings
    // its width of 150.
    EXPECT_TRUE(grid->isFrozenColumn(2));
    EXPECT_FALSE(grid->isFrozenColumn(0));
    EXPECT_EQ(grid->frozenWidth(), 150);
    // A hidden column does not use up the frozen place, so it passes to GoodsName, the next
    // visible one.
    grid->setColumnHidden(2, true);
    QApplication::processEvents();
    EXPECT_TRUE(grid->isFrozenColumn(0));

    grid->setFrozenColumns(0);
    EXPECT_FALSE(grid->isFrozenColumn(0));
    EXPECT_EQ(grid->frozenWidth(), 0);
    EXPECT_FALSE(frozen->isVisible());
}

TEST_F(DataGridTest, CurrentColumnsGiveTheUsersOrderAndWidths)
{
    QHeaderView *header = grid->horizontalHeader();
    header->moveSection(header->visualIndex(2), 0); // Amount first
    header->resizeSection(2, 133);
    grid->setColumnHidden(1, true);
    // The list comes in the order on screen and includes hidden columns, so it can describe the
    // whole layout.
    const GridColumns cols = grid->currentColumns();
    ASSERT_EQ(cols.size(), 4);
    QStringList fields;
    for (const GridColumn &c : cols)
        fields << c.fieldName;
    EXPECT_EQ(fields, (QStringList{"Amount", "GoodsName", "Qty", "CostPrice"}));
    EXPECT_EQ(cols[0].width, 133);
    EXPECT_EQ(cols[0].tag, 3);
    EXPECT_FALSE(cols[2].visible);
    // The hidden Qty still reports 90, the default it got for width 0, although a hidden header
    // section itself has size 0.
    EXPECT_EQ(cols[2].width, 90);
}

TEST_F(DataGridTest, RowNumberTitleCell)
{
    EXPECT_TRUE(grid->rowNumberTitle().isEmpty());
    grid->setRowNumberTitle(QStringLiteral("No."));
    EXPECT_EQ(grid->rowNumberTitle(), "No.");
    // The corner button is a direct child of the table. Searching deeper could find the one that
    // belongs to the frozen view.
    auto *corner = grid->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    corner->repaint(); // paints the title without complaint
}

TEST_F(DataGridTest, FieldsTheDataSetHidesStillShowButCannotBeEdited)
{
    ds.setFieldVisible("CostPrice", false);
    EXPECT_EQ(shown(0, "CostPrice"), "3");
    EXPECT_FALSE(grid->model()->flags(cell(0, "CostPrice")) & Qt::ItemIsEditable);
    // The lock applies to editing in the grid; code can still change the field through the data
    // set, and the cell follows.
    ds.edit();
    ds.setValue("CostPrice", 4);
    ds.post();
    EXPECT_EQ(shown(0, "CostPrice"), "4");
}

TEST(DataGridFormat, NumbersInDisplayFormats)
{
    // A # shows a digit when there is one and a 0 forces it, so 0.5 in #.## is .5. Rounding comes
    // before the sign and the grouping: -0.0001 becomes 0 without a minus, and 999.999 grows to
    // 1,000.00. Characters that are not part of the number pattern are copied, as with the yen
    // sign.
    struct Case {
        double value;
        const char *format;
        const char *text;
    } cases[] = {
        {1.5, "0.###", "1.5"},
        {1.23456, "0.###", "1.235"},
        {2, "0.###", "2"},
        {0, "0.###", "0"},
        {-0.0001, "0.###", "0"},
        {-12.5, "0.00", "-12.50"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {999.999, "#,##0.00", "1,000.00"},
        {0.5, "#.##", ".5"},
        {12, "0", "12"},
        {3.75, "¥0.0", "¥3.8"},
        {42, "******", "******"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DataGrid::formatNumber(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text))
            << c.value << " " << c.format;
}

TEST_F(DataGridTest, EllipsisButtonsSignalTheirColumnWhileTheGridIsEditable)
{
    QList<int> clicked;
    QObject::connect(grid.get(), &DataGrid::editButtonClicked, [&clicked](int column) { clicked << column; });
    // Buttons are set before the new column list and kept by field name, so replacing the columns
    // does not lose them.
    grid->setEllipsisButton("goodsname", true); // letter case ignored
    grid->setEllipsisButton("Amount", true);
    grid->setColumns({col("GoodsName", "Goods", 120, 1), col("Qty", "Quantity", 80, 2),
                      col("Amount", "Amount", 80, 3)}); // kept across new columns
    grid->setFrozenColumns(1);
    QApplication::processEvents();
    EXPECT_TRUE(grid->hasEllipsisButton("GoodsName"));
    EXPECT_FALSE(grid->showsEllipsisButton(grid->columnOfField("Qty")));

    struct Case {
        const char *label;
        const char *field;
        bool readOnly;
        bool onButton; // the click lands on the button (else in the cell's middle)
        QList<int> signalled;
    } cases[] = {
        {"frozen column", "GoodsName", false, true, {0}},
        {"scrolling column", "Amount", false, true, {2}},
        {"middle of the cell", "Amount", false, false, {}},
        {"column without one", "Qty", false, true, {}},
        {"read-only grid", "Amount", true, true, {}},
    };
    // The frozen column's cells belong to this view, so its clicks must be sent here and not to
    // the grid's viewport.
    auto *frozen = grid->findChild<QTableView *>("frozenColumns");
    ASSERT_NE(frozen, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        clicked.clear();
        grid->setGridReadOnly(c.readOnly);
        const QModelIndex index = cell(1, c.field);
        grid->setCurrentIndex(index);
        const bool inFrozen = grid->isFrozenColumn(index.column());
        QTableView *view = inFrozen ? frozen : static_cast<QTableView *>(grid.get());
        const QRect rect = view->visualRect(index);
        const QRect button = grid->ellipsisButtonRect(index);
        // No button is expected where a click on its place signals nothing: the column without one
        // and the read-only grid. For the click in the middle of the cell onButton is false, so
        // the button must exist even though the click misses it.
        EXPECT_EQ(button.isEmpty(), c.signalled.isEmpty() && c.onButton);
        // The point is taken from the cell and not from the button, because the cases without a
        // button have an empty button rectangle.
        const QPoint at = c.onButton ? QPoint(rect.right() - 3, rect.center().y()) : rect.center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(clicked, c.signalled);
    }
}

// Editing cells by keys in a grid with frozen columns: each view closes only
// its own editors, so Qt has nothing to warn about.
TEST_F(DataGridTest, EditingBesideFrozenColumnsClosesOnlyItsOwnEditors)
{
    // A message handler is a plain function pointer, so the lambda cannot capture anything; a
    // static list can be used without a capture. It is cleared because it outlives a single run of
    // the test.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        warnings << m;
    });
    grid->setFrozenColumns(1);
    grid->activateWindow();
    QApplication::processEvents();
    // GoodsName is edited in the frozen view and Amount in the grid itself, so editing passes from
    // one view to the other.
    GridEvents::type(grid.get(), 0, "GoodsName", "Cap");
    GridEvents::type(grid.get(), 1, "Amount", "7");
    GridEvents::pressF2(grid.get(), 2, "Qty");
    QTest::keyClick(GridEvents::keyTarget(grid.get()), Qt::Key_9);
    GridEvents::pressEnter(grid.get());
    // The old handler is put back before the checks, so their own output is not collected in the
    // list.
    qInstallMessageHandler(previous);
    EXPECT_EQ(ds.valueAt(0, "GoodsName").toString(), "Cap");
    EXPECT_DOUBLE_EQ(ds.valueAt(1, "Amount").toDouble(), 7);
    EXPECT_TRUE(warnings.filter("editor").isEmpty() && warnings.filter("commitData").isEmpty())
        << warnings.join('\n').toStdString();
}

// Date-times show as dates at midnight and to the second otherwise, or in
// the column's date format; band captions lose the blanks around their bar.
TEST(DataGridText, DateTimesAndBandCaptions)
{
    DataSet ds;
    ds.addField("OrderDate", QMetaType(QMetaType::QDateTime));
    ds.createDataSet();
    // The second time carries 40 milliseconds, which must not appear in the text.
    for (const QDateTime &t : {QDateTime(QDate(2026, 12, 17), QTime(0, 0)),
                               QDateTime(QDate(2026, 12, 17), QTime(18, 28, 21, 40))}) {
        ds.append();
        ds.setValue("OrderDate", t);
        ds.post();
    }
    DataGrid grid;
    grid.setDataSet(&ds);
    GridColumn date = col("OrderDate", "Our quotation |Date ", 100, 1);
    grid.setColumns({date});
    EXPECT_EQ(grid.cellText(0, 0), "2026-12-17");
    EXPECT_EQ(grid.cellText(1, 0), "2026-12-17 18:28:21");
    grid.setDisplayFormat("OrderDate", "yyyy-MM-dd"); // a date format, no mask
    EXPECT_EQ(grid.cellText(1, 0), "2026-12-17");
    EXPECT_TRUE(grid.maskedFields().isEmpty());
    grid.setUseMultiTitle(true);
    // With multi titles on, the caption is split at its bar: the part after it becomes the
    // column's title and the part before it the group title above.
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Date");
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, DataGridModel::GroupTitleRole).toString(), "Our quotation");
}

// A choice list selects the row it highlights, so the selected rows hold it
// before any click; a list whose clicks toggle rows only highlights it.
TEST_F(DataGridTest, AChoiceListSelectsItsHighlightedRow)
{
    grid->setChoiceList();
    ds.moveTo(1);
    // The selection is read after pending events have run, so it may follow the move of the data
    // set with a delay.
    QApplication::processEvents();
    ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid->selectionModel()->selectedRows().first().row(), 1);
    grid->setSelectionMode(QAbstractItemView::MultiSelection);
    ds.moveTo(2);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // The current row has moved to 2, but neither it nor row 1, selected before the mode changed,
    // counts as chosen.
    EXPECT_TRUE(grid->selectionModel()->selectedRows().isEmpty());
}
