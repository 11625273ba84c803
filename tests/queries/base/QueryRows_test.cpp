// Query windows built from rows with named parameters and running balances,
// and the window's cost masks, export, print, pickers and drill into a bill.
#include "MessageRecorder.h"
#include "QueryWindowTest.h"
#include "TestUtil.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/MasterDataPickers.h"
#include "core/windows/ReportPrintService.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/ui/DataGrid.h"
#include "queries/base/QueryWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
// The double space before "ending" belongs to the text: the string goes into the row's options and
// is compared exactly with what the message recorder caught.
const char *const TwoBlankMessage = "Please choose the beginning date and  ending date!";

// A payable list as a row: named parameters, the running balance computed by
// its SQL per supplier in line order.
TQueryRow payableRow()
{
    TQueryRow r;
    r.WindowClass = QStringLiteral("TfrmQryTstPay");
    r.ModuleName = QStringLiteral("frmQryTstPay");
    r.Caption = QStringLiteral("Payable  list");
    // Must equal the DataNo under which SetUp stores the SQL and its columns; the window finds its
    // report through it.
    r.DataNo = QStringLiteral("TstQryPay");
    // EnAmount is left out: it is already a running balance, so adding it up over the rows would
    // count the same money again and again.
    r.SumFields = {QStringLiteral("SupplierNo"), QStringLiteral("HKAmount"), QStringLiteral("FKAmount")};
    r.Fields = {{"dtBeginDate", "Beginning Date", "", "MoveDate", 31, 0},
                {"dtEndDate", "Ending Date", "", "MoveDate", 32, 0},
                {"suiEdtSupplierCode", "Supplier Code", "", "SupplierNo", 21, 0},
                {"suiEditAmount", "Received at least", "", "HKAmount", 15, 0}};
    // Each entry ties a placeholder of the SQL (:BeginDate) to the control whose text fills it and
    // to the kind it is read as. The fourth value, set for SupplierCode, has the text trimmed. A
    // name that differs from the SQL's placeholder would leave that placeholder without a value.
    r.Params = {{"BeginDate", "dtBeginDate", TQueryParam::Date},
                {"EndDate", "dtEndDate", TQueryParam::Date},
                {"SupplierCode", "suiEdtSupplierCode", TQueryParam::Text, true},
                {"MinAmount", "suiEditAmount", TQueryParam::Number}};
    // Group, order and balance field: the same three columns the SQL uses in its "partition by
    // SupplierNo order by LineNo" sum, so the two must change together.
    r.Balance = {QStringLiteral("SupplierNo"), QStringLiteral("LineNo"), QStringLiteral("EnAmount")};
    r.Options.DateMessage = QString::fromLatin1(TwoBlankMessage);
    r.Options.SortingOff = true;
    return r;
}

// Stands in for the master-data pickers without a dialog: the test sets the answer beforehand, and
// an empty answer plays the user cancelling.
class FakePickers : public MasterDataPickers
{
public:
    bool lookup(LookupKind, const QString &fieldName, const QString &, const QString &, DataSet &dataSet) override
    {
        // Counted before the answer is looked at, so a cancelled lookup counts as a call too.
        ++calls;
        // The result's one field is named by the caller, so the structure is rebuilt on every
        // call. The field has to be added before createDataSet, and the data set created before a
        // row can be appended.
        dataSet.close();
        dataSet.clearFields();
        dataSet.addField(fieldName, QMetaType(QMetaType::QString));
        dataSet.createDataSet();
        // Cancelled: the caller gets false and a data set that has its field but no row.
        if (answer.isEmpty())
            return false;
        dataSet.append();
        dataSet.setValue(fieldName, answer);
        dataSet.post();
        return true;
    }
    std::optional<PickedTypeNode> pickTypeNode(const QString &, QWidget *) override { return std::nullopt; }
    QString answer;
    int calls = 0;
};
} // namespace

// Fixture for windows built from a TQueryRow. It stores a report as data, SQL in XTSqlData and
// columns in XTSqlField, over its own table TstMoves; a test then seeds moves, shows a window for
// payableRow() or a changed copy of it, and reads the rows, footer and messages.
class QueryRows : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        LoginContext.OrgDptNo = QStringLiteral("1111");
        sqlExec(db(), "create table TstMoves (SupplierNo text, LineNo int, Type text, MoveDate timestamp,"
                      " HKAmount numeric(18,4), FKAmount numeric(18,4), EnAmount numeric(18,4))");
        // A Null parameter switches its condition off, and the casts give the parameter a type
        // even when it is Null. The end date is compared as "before the next day", so a move at
        // 15:00 on 2024-03-31 still falls in a period ending that day. Opening rows pass the
        // amount filter whatever their HKAmount. The window sum runs after the where clause, so a
        // row filtered out does not enter the balance.
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql) values ('TstQryPay', 'x', 'Report', :s)",
                {{"s", QStringLiteral(
                           "select SupplierNo, LineNo, Type, MoveDate, HKAmount, FKAmount,"
                           " sum(case when Type = 'Beginning payable' then EnAmount else HKAmount - FKAmount end)"
                           " over (partition by SupplierNo order by LineNo) as EnAmount"
                           " from TstMoves where (MoveDate >= cast(:BeginDate as timestamp) or cast(:BeginDate as timestamp) is null)"
                           " and (MoveDate < cast(:EndDate as date) + 1 or cast(:EndDate as date) is null)"
                           " and (cast(:SupplierCode as text) = '' or SupplierNo = cast(:SupplierCode as text))"
                           " and (cast(:MinAmount as numeric) is null or Type = 'Beginning payable'"
                           " or HKAmount >= cast(:MinAmount as numeric))")}});
        sqlExec(db(), "insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, KeyFlag, VisibleFlag,"
                      " ClientVisibleFlag) values ('TstQryPay', 1, 'SupplierNo', 'Supplier', true, true, true),"
                      " ('TstQryPay', 2, 'LineNo', 'Line', false, true, true),"
                      " ('TstQryPay', 3, 'Type', 'Type', false, true, true),"
                      " ('TstQryPay', 4, 'HKAmount', 'Received', false, true, true),"
                      " ('TstQryPay', 5, 'FKAmount', 'Paid', false, true, true),"
                      " ('TstQryPay', 6, 'EnAmount', 'Balance', false, true, true)");
    }
    void TearDown() override
    {
        // The registered FakePickers is a local variable of a test and is gone by now; clearing
        // the pointer keeps later tests from calling into it.
        setMasterDataPickers(nullptr);
        QueryWindowTest::TearDown();
    }
    // Two suppliers, each an opening row of 100, a receipt of 50 and a payment of 30.
    void seedTwoSuppliers()
    {
        // An opening row counts by its EnAmount, the others by HKAmount - FKAmount, so their
        // EnAmount of 0 is not read. Per supplier the balance runs 100, 100 + 50 = 150, 150 - 30 =
        // 120.
        sqlExec(db(), "insert into TstMoves values"
                      " ('S1', 0, 'Beginning payable', '2024-03-01', 0, 0, 100),"
                      " ('S1', 1, 'Purchase receiving', '2024-03-05', 50, 0, 0),"
                      " ('S1', 2, 'Account payable', '2024-03-09', 0, 30, 0),"
                      " ('S2', 0, 'Beginning payable', '2024-03-01', 0, 0, 100),"
                      " ('S2', 1, 'Purchase receiving', '2024-03-05', 50, 0, 0),"
                      " ('S2', 2, 'Account payable', '2024-03-09', 0, 30, 0)");
    }
    // Builds the window straight from the row, so a test can try options that no catalogue entry
    // has. The QPointer turns null once the window is deleted.
    QPointer<TfrmQueryWindow> show(const TQueryRow &row)
    {
        QPointer<TfrmQueryWindow> w = new TfrmQueryWindow(row);
        w->show();
        return w;
    }
    // Fills the edits without searching; the caller still has to call QueryClick.
    static void setDates(TfrmRootReport *w, const char *begin, const char *end)
    {
        edit(w, "dtBeginDate")->setText(QString::fromLatin1(begin));
        edit(w, "dtEndDate")->setText(QString::fromLatin1(end));
    }
};

// The values bound for a row's parameters, or the refusal, by the texts of
// their controls.
TEST(QueryParams, ReadFromTheirControls)
{
    TQueryRow row;
    row.Options.DateMessage = QString::fromLatin1(TwoBlankMessage);
    // Code is marked for trimming and Name is not, so " A1 " becomes "A1" while " x " keeps its
    // spaces.
    row.Params = {{"BeginDate", "b", TQueryParam::Date},
                  {"Code", "c", TQueryParam::Text, true},
                  {"Name", "n", TQueryParam::Text},
                  {"Qty", "q", TQueryParam::Number}};
    // Marks an expected Null in the cases below.
    const QVariant nullValue;
    // A control left out of texts reads as empty, which for a text parameter gives "" and not
    // Null. 2024-02-29 exists and 2023-02-29 does not, so the same day of the month is accepted in
    // one case and refused in another.
    struct Case {
        const char *what;
        QHash<QString, QString> texts;
        QString refusal;
        QList<QVariant> values;
    } const cases[] = {
        {"typed",
         {{"b", " 2024-02-29 "}, {"c", " A1 "}, {"n", " x "}, {"q", " 2.5 "}},
         {},
         {QDateTime(QDate(2024, 2, 29), QTime(0, 0)), "A1", " x ", 2.5}},
        {"empty number binds Null", {{"b", "2024-01-31"}, {"q", "  "}}, {}, {QDateTime(QDate(2024, 1, 31), QTime(0, 0)), "", "", nullValue}},
        {"empty date refused", {{"b", ""}}, QString::fromLatin1(TwoBlankMessage), {}},
        {"no such day refused", {{"b", "2023-02-29"}}, QString::fromLatin1(TwoBlankMessage), {}},
        {"no number refused", {{"b", "2024-01-01"}, {"q", "1,5"}}, "\"1,5\" is not a number", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The reader gets its texts through a function from control name to text, so the rules can
        // be tested without a window.
        const TQueryParamValues v = ReadQueryParams(row, [&c](const QString &s) { return c.texts.value(s); });
        EXPECT_EQ(v.Refusal, c.refusal);
        if (!c.refusal.isEmpty()) {
            // A refusal gives back no values at all, not even those read before it: in the "1,5"
            // case the date ahead of the number is valid.
            EXPECT_TRUE(v.Values.isEmpty());
            continue;
        }
        ASSERT_EQ(v.Values.size(), c.values.size());
        for (int i = 0; i < c.values.size(); ++i) {
            // Values come in the order of row.Params, which is what lets the expected values be
            // listed by position.
            EXPECT_EQ(v.Values[i].first, row.Params[i].Name);
            // Null is checked by isNull and not by comparison, since a Null that carries a type
            // need not equal the untyped nullValue.
            if (c.values[i].isNull())
                EXPECT_TRUE(v.Values[i].second.isNull()) << i;
            else
                EXPECT_EQ(v.Values[i].second, c.values[i]) << i;
        }
    }
    // A date allowed to be Null binds Null instead of refusing; so does an
    // empty text marked so.
    row.Params[0].NullWhenEmpty = true;
    row.Params[1].NullWhenEmpty = true;
    // The date control holds text that is no date, so Null stands in for an unreadable date as
    // well as for an empty one. The other three controls are empty.
    const TQueryParamValues v = ReadQueryParams(row, [](const QString &s) { return s == "b" ? QStringLiteral("not a date") : QString(); });
    EXPECT_TRUE(v.Refusal.isEmpty());
    EXPECT_TRUE(v.Values[0].second.isNull());
    ASSERT_EQ(v.Values.size(), 4);
    EXPECT_TRUE(v.Values[1].second.isNull());
}

// Follows one window through its life: opened without dates, refused, searched, narrowed by code
// and amount, refused again with its rows kept, and last searched through a preset. The steps
// build on each other, so the later row counts depend on the texts set earlier.
TEST_F(QueryRows, ParameterWindowOpensEmptyAndQueriesOnTheFirstValidSearch)
{
    seedTwoSuppliers();
    QPointer<TfrmQueryWindow> w = show(payableRow());
    ASSERT_TRUE(w);
    // With empty dates the parameters cannot be bound, so no row is read, yet the columns are
    // already there for the grid.
    EXPECT_EQ(w->dtsReport->recordCount(), 0);
    EXPECT_TRUE(w->dtsReport->hasField(QStringLiteral("EnAmount")));

    // An empty date: the window's own hint, nothing queried.
    EXPECT_FALSE(w->QueryClick());
    EXPECT_EQ(messages.messages().value(0).text, QString::fromLatin1(TwoBlankMessage));
    EXPECT_EQ(w->dtsReport->recordCount(), 0);

    // A pending hand-over is dropped unused.
    TfrmRootReport::SetDrillHandOver(SqlCondition(QStringLiteral("1<>1")), QStringLiteral("x"));
    setDates(w, "2024-03-01", "2024-03-31");
    // The pending condition 1<>1 holds for no row, so the six balances below also show that it was
    // not applied.
    ASSERT_TRUE(w->QueryClick());
    EXPECT_TRUE(LoginContext.DrillQueryStr.isEmpty());
    EXPECT_EQ(columnOf(*w->dtsReport, "EnAmount"),
              QStringList({"100", "150", "120", "100", "150", "120"}));
    EXPECT_TRUE(w->lblExplain->text().contains(QStringLiteral("2024-03-01"))) << w->lblExplain->text().toStdString();

    // A trimmed code; a number field bound as a number.
    edit(w, "suiEdtSupplierCode")->setText(QStringLiteral(" S2 "));
    edit(w, "suiEditAmount")->setText(QStringLiteral("40"));
    ASSERT_TRUE(w->QueryClick());
    EXPECT_EQ(columnOf(*w->dtsReport, "LineNo"), QStringList({"0", "1"}));

    // A date that does not read and a number that is none: hints, rows kept.
    const int before = int(messages.messages().size());
    for (const auto &[name, text] : {std::pair{"dtEndDate", "2024-02-30"}, std::pair{"suiEditAmount", "forty"}}) {
        // The good text is put back after each pass so that one input at a time is wrong. With the
        // bad date left in, the second search could be refused for the date and never reach
        // "forty".
        const QString kept = edit(w, name)->text();
        edit(w, name)->setText(QString::fromLatin1(text));
        EXPECT_FALSE(w->QueryClick()) << name;
        EXPECT_EQ(w->dtsReport->recordCount(), 2) << name;
        edit(w, name)->setText(kept);
    }
    // One hint per refused search, the last being the number's.
    ASSERT_EQ(messages.messages().size(), before + 2);
    EXPECT_EQ(messages.messages().last().text, QStringLiteral("\"forty\" is not a number"));

    // A date preset fills the date edits and searches, whatever the mode.
    w->pnlSimpleQuery->hide();
    // The simple panel is hidden at this point, which is the advanced mode; a window with
    // parameters still takes its dates from the edits. On 2024-03-17, say, the beginning date
    // becomes 2024-03-01.
    w->PresetClick(TDatePreset::ThisMonth);
    EXPECT_EQ(edit(w, "dtBeginDate")->text(),
              QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).toString(QStringLiteral("yyyy-MM-dd")));
}

// Both date edits stay empty here. The row allows Null for them, so the search runs without a hint
// and the "is null" branches of the SQL let all six seeded rows through.
TEST_F(QueryRows, ParameterAllowedNullBindsNullInsteadOfAHint)
{
    seedTwoSuppliers();
    TQueryRow row = payableRow();
    row.Params[0].NullWhenEmpty = true;
    row.Params[1].NullWhenEmpty = true;
    QPointer<TfrmQueryWindow> w = show(row);
    ASSERT_TRUE(w->QueryClick());
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(w->dtsReport->recordCount(), 6);
}

// The balance is a value of the row: loading page by page, sorting on the
// server while rows are missing and sorting in memory leave it right.
TEST_F(QueryRows, RunningBalanceIsRightOnEveryPageAndSort)
{
    sqlExec(db(), "insert into TstMoves select s, 0, 'Beginning payable', '2024-03-01', 0, 0, 100"
                  " from unnest(array['S1', 'S2']) s");
    sqlExec(db(), "insert into TstMoves select s, n, 'Purchase receiving', '2024-03-02', n % 7, n % 3, 0"
                  " from unnest(array['S1', 'S2']) s, generate_series(1, 150) n");
    const auto expected = [](int line) {
        double b = 100;
        for (int n = 1; n <= line; ++n)
            b += n % 7 - n % 3;
        return b;
    };
    // Looks up the expected balance by the row's own LineNo, not by its position, so the same
    // check holds after any sort. A failed ASSERT leaves this lambda but not the test, hence the
    // label that tells the stages apart.
    const auto check = [&expected](const DataSet &ds, const char *what) {
        for (int i = 0; i < ds.recordCount(); ++i) {
            const int line = ds.valueAt(i, QStringLiteral("LineNo")).toInt();
            ASSERT_DOUBLE_EQ(ds.valueAt(i, QStringLiteral("EnAmount")).toDouble(), expected(line))
                << what << " row " << i << " line " << line;
        }
    };
    TQueryRow row = payableRow();
    row.Options.SortingOff = false; // a receivable list keeps title sorting
    QPointer<TfrmQueryWindow> w = show(row);
    setDates(w, "2024-03-01", "2024-03-31");
    ASSERT_TRUE(w->QueryClick());
    // The sort on the server further down needs rows still missing, so the seeded rows must
    // outnumber what has been loaded.
    ASSERT_TRUE(w->dtsReport->canFetchMore());
    EXPECT_EQ(w->dtsReport->recordCount(), TfrmRootReport::PageRows);
    // Pages follow the SQL's order: each supplier's opening row first.
    EXPECT_EQ(columnOf(*w->dtsReport, "LineNo").mid(0, 3), QStringList({"0", "1", "2"}));
    check(*w->dtsReport, "first page");
    w->dtsReport->fetchMore();
    check(*w->dtsReport, "two pages");
    // Sorted while rows are missing, so the query runs again in the new order. A balance added up
    // on the client in display order would go wrong here.
    w->dtsReport->sortBy(QStringLiteral("HKAmount DESC"));
    check(*w->dtsReport, "sorted on the server");
    // Loads the rest, 2 * (1 + 150) = 302 rows, so that the next sort has every row in memory and
    // needs no server.
    w->dtsReport->fetchAll();
    EXPECT_EQ(w->dtsReport->recordCount(), 302);
    check(*w->dtsReport, "every row");
    w->dtsReport->sortBy(QStringLiteral("FKAmount"));
    check(*w->dtsReport, "sorted in memory");
}

// Enter or a double-click in an edit with a picker opens the picker; a pick
// fills every edit of its kind, a cancelled one empties them.
TEST_F(QueryRows, PickerEditsOpenThePickerAndFillEveryEditOfTheirKind)
{
    FakePickers pickers;
    setMasterDataPickers(&pickers);
    // A changed copy of a catalogue row under its own module name. The second supplier edit has to
    // be added before the window is shown, as the window builds its edits from the row; it gives a
    // pick two edits to fill, while the store edit must keep its text.
    TQueryRow row = *QueryCatalogueRow(QStringLiteral("frmQryJHOrderTotal"));
    row.ModuleName = QStringLiteral("frmQryTstPicker");
    row.Fields.append({"suiEdtSupplierCode", "Supplier Code", "", "SupplierCode", 21, 1});
    QPointer<TfrmQueryWindow> w = show(row);
    QLineEdit *name = edit(w, "suiEdtSupplier");
    QLineEdit *code = edit(w, "suiEdtSupplierCode");
    QLineEdit *store = edit(w, "suiEdtStore");
    store->setText(QStringLiteral("Main"));

    // The quote and the ampersand must reach the edits unchanged.
    pickers.answer = QStringLiteral("O'Hara & Sons");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(pickers.calls, 1);
    EXPECT_EQ(name->text(), QStringLiteral("O'Hara & Sons"));
    EXPECT_EQ(code->text(), QStringLiteral("O'Hara & Sons"));
    EXPECT_EQ(store->text(), QStringLiteral("Main"));

    // From here the fake plays a cancelled picker, this time opened from the other supplier edit.
    pickers.answer.clear();
    QTest::mouseDClick(code, Qt::LeftButton);
    EXPECT_EQ(pickers.calls, 2);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(code->text().isEmpty());
    EXPECT_EQ(store->text(), QStringLiteral("Main"));

    // Enter in an edit without a picker opens nothing.
    QTest::keyClick(edit(w, "dtBeginDate"), Qt::Key_Return);
    EXPECT_EQ(pickers.calls, 2);

    // The "......." button opens it too.
    pickers.answer = QStringLiteral("Plain");
    // The button is named "bt" plus the name of its edit. It belongs to the supplier name edit,
    // yet the code edit is filled as well.
    auto *button = w->findChild<QPushButton *>(QStringLiteral("btsuiEdtSupplier"));
    ASSERT_TRUE(button);
    button->click();
    EXPECT_EQ(code->text(), QStringLiteral("Plain"));
}

// Without CostPriceView a cost column shows "******" in its cells, its footer
// (never summed), the exported file and the print's data source.
TEST_F(QueryRows, CostColumnsAreMaskedInCellsFooterExportAndPrint)
{
    // The doubled quotes are SQL escapes: the stored values are O'Hara and CG'1, which the export
    // and the print condition must show with a single quote.
    sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName) values ('S1', 'S01', 'O''Hara')");
    sqlExec(db(), "insert into JHOrder (OrderNo, OrderDate, SupplierNo, Amount, BuyAmount, TaxAmount) values"
                  " ('CG''1', localtimestamp, 'S1', 10.5, 9.5, 1)");
    TQueryRow row = *QueryCatalogueRow(QStringLiteral("frmQryJHOrderTotal"));
    row.ModuleName = QStringLiteral("frmQryTstMask");
    row.Options.CostColumns = {QStringLiteral("BuyAmount")};
    QPointer<TfrmQueryWindow> w = show(row);
    // No search is clicked: this catalogue window reads its rows as it opens, unlike the parameter
    // window, which waits for its dates.
    ASSERT_EQ(w->dtsReport->recordCount(), 1);
    const int cost = w->dbgReport->columnOfField(QStringLiteral("BuyAmount"));
    EXPECT_TRUE(w->dbgReport->isMasked(QStringLiteral("BuyAmount")));
    EXPECT_EQ(w->dbgReport->cellText(0, cost), QStringLiteral("******"));
    // The totals come in after the rows, so the footer is read once they have arrived. The Amount
    // column's 10.50 shows that sums did run and that BuyAmount was held back from them.
    ASSERT_TRUE(w->WaitForTotals());
    EXPECT_EQ(w->dbgReport->footerText(cost), QStringLiteral("******"));
    EXPECT_EQ(w->dbgReport->footerText(w->dbgReport->columnOfField(QStringLiteral("Amount"))), QStringLiteral("10.50"));

    QTemporaryDir dir;
    // The path is given without an extension; the export adds .xlsx, as the next line reads it.
    ASSERT_TRUE(w->ExportTo(dir.filePath(QStringLiteral("summary"))));
    const Worksheet sheet = ReadWorkbook(dir.filePath(QStringLiteral("summary.xlsx")));
    // The title row and the one order.
    ASSERT_EQ(sheet.rows.size(), 2);
    // The sheet's titles are the columns' captions, not field names. indexOf gives -1 for a
    // missing title, so both positions are checked before they are used.
    const int orderColumn = int(sheet.rows[0].indexOf(QStringLiteral("Bill No.")));
    const int costColumn = int(sheet.rows[0].indexOf(QStringLiteral("Amount before tax")));
    ASSERT_GE(orderColumn, 0);
    ASSERT_GE(costColumn, 0);
    EXPECT_EQ(sheet.rows[1].value(orderColumn), QStringLiteral("CG'1"));
    EXPECT_EQ(sheet.rows[1].value(costColumn), QStringLiteral("******"));

    // The print's condition variable is the typed text, quote and all.
    edit(w, "suiEdtSupplier")->setText(QStringLiteral("O'Hara"));
    ASSERT_TRUE(w->QueryClick());
    ASSERT_TRUE(w->CanPrint());
    TReportVariables variables;
    // The variable's name is a lookup key and must match to the character.
    w->SetReportVariables(variables);
    EXPECT_TRUE(variables.value(QStringLiteral("查询条件")).toString().contains(QStringLiteral("O'Hara")));

    // Nothing to print: the hint, no print.
    edit(w, "suiEdtSupplier")->setText(QStringLiteral("Nobody"));
    ASSERT_TRUE(w->QueryClick());
    EXPECT_FALSE(w->CanPrint());
    EXPECT_EQ(messages.messages().last().text, QStringLiteral("No data can be printed!"));
}

// A preset in advanced mode restricts the module's preset date column and
// makes Querystr what ran, so a drill hands on what is shown.
TEST_F(QueryRows, AdvancedModePresetSetsQuerystr)
{
    sqlExec(db(), "insert into JHOrder (OrderNo, OrderDate, Amount, BuyAmount, TaxAmount) values"
                  " ('CG1', '2024-03-05', 1, 1, 0), ('CG2', '2024-04-05', 2, 2, 0)");
    // Both orders get a line: without one for CG2 the drilled list would show CG1 alone even if no
    // condition had been handed on.
    sqlExec(db(), "insert into JHOrderDetail (OrderNo, SerialNo, Quantity, Amount, BuyAmount, TaxAmount, InStoreQty)"
                  " values ('CG1', 1, 1, 1, 1, 0, 0), ('CG2', 1, 1, 2, 2, 0, 0)");
    auto *w = qobject_cast<TfrmQueryWindow *>(WindowRegistry::instance().open(QStringLiteral("frmQryJHOrderTotal")));
    ASSERT_TRUE(w);
    // Hiding the simple panel puts the window in advanced mode, where the date range becomes a
    // condition in Querystr instead of text in the edits.
    w->pnlSimpleQuery->hide();
    w->SetDateRange(false, QStringLiteral("[Time: Last month]"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(columnOf(*w->dtsReport, "OrderNo"), QStringList({"CG1"}));
    EXPECT_TRUE(w->Querystr.text().contains(QStringLiteral("OrderDate")));
    EXPECT_EQ(w->QueryExplain, QStringLiteral("[Time: Last month]"));
    // The drill carries over both the condition and its explanation, so the list shows CG1 alone
    // under the same "[Time: Last month]" text.
    w->ShowDrillDown(1);
    auto *list = qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QStringLiteral("frmQryJHOrderDetail")));
    ASSERT_TRUE(list);
    EXPECT_EQ(columnOf(*list->dtsReport, "OrderNo"), QStringList({"CG1"}));
    EXPECT_EQ(list->lblExplain->text(), QStringLiteral("[Time: Last month]"));
}

// The footer's count and sums come from one aggregate over the rows the SQL
// chooses: its trailing order changes nothing, an order with a limit still
// chooses the rows counted.
TEST_F(QueryRows, FooterCountsAndSumsTheRowsTheSqlChooses)
{
    // HKAmount is n, so all 600 rows add up to 600 * 601 / 2 = 180300. FKAmount is n % 7: 85 full
    // rounds of 21 plus 1 + 2 + 3 + 4 + 5 make 1800. The largest 250 receipts are 351 to 600,
    // which add up to 951 * 125 = 118875, with payments of 35 * 21 + 15 = 750.
    sqlExec(db(), "insert into TstMoves select 'S' || (n % 3), n, 'Purchase receiving', '2024-03-05', n, n % 7, 0"
                  " from generate_series(1, 600) n");
    // Read once before the loop, so each case appends its tail to the plain SQL and not to the
    // tail of the case before.
    const QString sql = sqlScalar(db(), "select DataSql from XTSqlData where DataNo = 'TstQryPay'").toString();
    const struct {
        const char *tail;
        qlonglong count;
        const char *received, *paid;
    } cases[] = {
        {"", 600, "180300.00", "1800.00"},
        {" order by SupplierNo, LineNo", 600, "180300.00", "1800.00"},
        {" order by HKAmount desc /* newest first */", 600, "180300.00", "1800.00"},
        {" order by HKAmount desc limit 250", 250, "118875.00", "750.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tail);
        sqlExec(db(), "update XTSqlData set DataSql = :s where DataNo = 'TstQryPay'",
                {{"s", sql + QString::fromLatin1(c.tail)}});
        // Created after the update, so that it works from the changed SQL.
        QPointer<TfrmQueryWindow> w = show(payableRow());
        setDates(w, "2024-03-01", "2024-03-31");
        ASSERT_TRUE(w->QueryClick());
        // Must hold for the limited case too: with every row loaded, the sums would not prove
        // anything about the server's aggregate.
        ASSERT_TRUE(w->dtsReport->canFetchMore()); // the footer is the server's aggregate
        ASSERT_TRUE(w->WaitForTotals());
        EXPECT_EQ(w->TotalRows(), c.count);
        const auto footer = [&w](const char *field) {
            return w->dbgReport->footerText(w->dbgReport->columnOfField(QString::fromLatin1(field)));
        };
        EXPECT_EQ(footer("HKAmount"), QString::fromLatin1(c.received));
        EXPECT_EQ(footer("FKAmount"), QString::fromLatin1(c.paid));
        // Closes this case's window before the next one opens under the same module name.
        delete w;
    }
}

// Opening reads about a page, not the whole result.
TEST_F(QueryRows, OpeningFetchesAboutAPage)
{
    sqlExec(db(), "insert into JHOrder (OrderNo, OrderDate, Amount, BuyAmount, TaxAmount)"
                  " select 'CG' || n, localtimestamp, n, n, 0 from generate_series(1, 1000) n");
    auto *w = qobject_cast<TfrmQueryWindow *>(WindowRegistry::instance().open(QStringLiteral("frmQryJHOrderTotal")));
    ASSERT_TRUE(w);
    // Up to two pages are allowed, because the grid may ask for a further page while it fills
    // itself.
    EXPECT_LE(w->dtsReport->loadedCount(), 2 * TfrmRootReport::PageRows);
    EXPECT_TRUE(w->dtsReport->canFetchMore());
    ASSERT_TRUE(w->WaitForTotals());
    // The count comes from the totals query, so it is the full 1000 although few rows have been
    // loaded.
    EXPECT_EQ(w->TotalRows(), 1000);
}
