/*
 * Pins down the data set helpers: checks on text, inserts generated from a data set's rows, and
 * bulk operations on rows. Inserting takes two steps: a template is built from the columns that
 * the table and the data set share, then it is run once per visible row with that row's values
 * bound to the placeholders. The row tests work on data sets in memory, while the insert tests use
 * a PostgreSQL table of their own and read it back through stored(). Many tests also check what a
 * helper leaves behind, such as the filter, the current row, the edit state and the frozen
 * controls.
 */
#include "PgTest.h"
#include "core/routines/DataSetUtils.h"
#include "core/routines/DmQel.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QDateTime>
#include <QSignalSpy>

#include <memory>

namespace
{

// Bill lines defined by hand: GoodsNo, GoodsCode, Quantity, Memo, OrderDate, Flag.
std::unique_ptr<DataSet> makeLines(const QList<QVariantList> &rows)
{
    auto ds = std::make_unique<DataSet>();
    ds->addField("GoodsNo", QMetaType::fromType<int>());
    ds->addField("GoodsCode", QMetaType::fromType<QString>());
    ds->addField("Quantity", QMetaType::fromType<double>());
    ds->addField("Memo", QMetaType::fromType<QString>());
    ds->addField("OrderDate", QMetaType::fromType<QDateTime>());
    ds->addField("Flag", QMetaType::fromType<int>());
    ds->createDataSet();
    for (const QVariantList &r : rows) {
        ds->append();
        // Values are assigned by position, so rows must follow the order of the addField calls
        // above. A row may be shorter than the field list, and the fields it does not reach stay
        // null; {1, "A"} has no Quantity, for example.
        for (int i = 0; i < r.size(); ++i)
            ds->setValue(i, r[i]);
        ds->post();
    }
    // Appending leaves the last row current. Tests that expect row 0 afterwards rely on this step.
    ds->first();
    return ds;
}

// Lists the rows the filter lets through, by index and without moving the current row. Null is
// written as "<null>" so that it differs from an empty text.
QStringList codes(const DataSet &ds)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r) {
        const QVariant v = ds.valueAt(r, "GoodsCode");
        out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- text routines

TEST(DataSetUtilsText, IsNumberText)
{
    // The accepted form is narrower than a C++ number: a decimal point needs digits on both sides
    // and exponents are refused, yet a leading plus and blanks inside are tolerated. At the low
    // end -99999999 is refused while its neighbour -99999998 passes.
    struct Case {
        const char *text;
        bool number;
    } cases[] = {
        {"12.50", true},      {".5", false},          {"5.", false},  {"1.2.3", false},
        {"-99999999", false}, {"-99999998", true},    {"0", true},    {"+7", true},
        {"", false},          {"abc", false},         {"12a", false}, {"1 . 5", true},
        {"-1.5", true},       {"99999999999", false}, {"1e3", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsNumberText(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(DataSetUtilsText, IsDateText)
{
    // Only year-month-day with hyphens passes. Single-digit months and days and surrounding blanks
    // are fine, a time part is not, and the day must exist: 29 February passes for 2024, a leap
    // year, and fails for 2023.
    struct Case {
        const char *text;
        bool date;
    } cases[] = {
        {"2024-02-29", true},   {"2023-02-29", false}, {"2024-1-5", true},
        {" 2024-01-05 ", true}, {"2024/01/05", false}, {"05-01-2024", false},
        {"2024-13-01", false},  {"", false},           {"2024-01-05 10:00", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsDateText(QString::fromUtf8(c.text)), c.date) << c.text;
}

TEST(DataSetUtilsText, ExtractTableName)
{
    // The result is in lower case. The keyword counts only as a whole word, so "fromdate" is
    // passed over, and line breaks separate words just as blanks do. Without a table name the
    // result is empty.
    struct Case {
        const char *sql;
        const char *table;
    } cases[] = {
        {"select a.GoodsCode, a.GoodsName from JBGoods a where a.StopFlag=0", "jbgoods"},
        {"SELECT * FROM JBGoods", "jbgoods"},
        {"select fromdate from JBGoods", "jbgoods"},
        {"select * from\r\nJBClient\r\nwhere 1=1", "jbclient"},
        {"select x.* from  XTUserLog x", "xtuserlog"},
        {"select 1", ""},
        {"select * from", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExtractTableName(QString::fromUtf8(c.sql)), QString::fromUtf8(c.table)) << c.sql;
}

// ---------------------------------------------------------------- statements

TEST(DataSetUtilsStatements, FillSqlParamsBindsTheCurrentRow)
{
    auto ds = makeLines({{7, "G-01", 2.5, QVariant(), QDateTime(QDate(2024, 3, 1), QTime(9, 5)), 1}});
    // The SQL comes back untouched, and the values travel beside it as name and value pairs in
    // placeholder order. Field lookup ignores case, but each pair keeps the spelling of the
    // statement, as "goodscode" shows.
    const SqlStatement st = FillSqlParams(
        "insert into t(a,b,c,d,e) values(:GoodsNo,:goodscode, :Quantity,:Memo,:OrderDate)", *ds);
    EXPECT_EQ(st.sql, "insert into t(a,b,c,d,e) values(:GoodsNo,:goodscode, :Quantity,:Memo,:OrderDate)");
    ASSERT_EQ(st.params.size(), 5);
    EXPECT_EQ(st.params[0], qMakePair(QString("GoodsNo"), QVariant(7)));
    EXPECT_EQ(st.params[1].first, "goodscode");
    EXPECT_EQ(st.params[1].second, QVariant("G-01"));
    EXPECT_EQ(st.params[2].second.typeId(), QMetaType::Double);
    EXPECT_TRUE(st.params[3].second.isNull());
    // Dates are bound as text in a fixed form that includes the seconds, whereas the quantity
    // above stays a double and the null memo stays null.
    EXPECT_EQ(st.params[4].second, QVariant("2024-03-01 09:05:00"));
    EXPECT_THROW(FillSqlParams("insert into t(a) values(:NoSuchField)", *ds), FieldNotFoundError);
    EXPECT_THROW(FillSqlParams("insert into t(a) values(:a b)", *ds), DataSetError);
}

class DataSetUtilsPg : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only. Without this check
        // the code below would go on with a database that is not there.
        if (HasFatalFailure())
            return;
        // PostgreSQL refuses explicit values for the generated column Doubled, so inserts must
        // leave it out. The primary key is what makes the all-or-nothing test fail on a duplicate.
        sqlExec(db(),
                "create table TstMoveDetail(OrderNo citext, SerialNo int, GoodsNo int, GoodsCode citext, "
                "Quantity numeric(18,4), Memo text, OrderDate timestamp, "
                "Doubled numeric(18,4) generated always as (Quantity * 2) stored, "
                "primary key (OrderNo, SerialNo))");
    }

    // Lines with the columns of TstMoveDetail plus one the table lacks (the
    // table is the test's own, not the transfer lines of the account set).
    std::unique_ptr<DataSet> detail(const QList<QVariantList> &rows)
    {
        // The fields deliberately differ from the table: another order, "serialno" in lower case,
        // no GoodsNo, and GoodsName as the one the table lacks. Row values go by position: name,
        // serial number, order number, code, quantity, memo, date.
        auto ds = std::make_unique<DataSet>();
        ds->addField("GoodsName", QMetaType::fromType<QString>());
        ds->addField("serialno", QMetaType::fromType<int>());
        ds->addField("OrderNo", QMetaType::fromType<QString>());
        ds->addField("GoodsCode", QMetaType::fromType<QString>());
        ds->addField("Quantity", QMetaType::fromType<double>());
        ds->addField("Memo", QMetaType::fromType<QString>());
        ds->addField("OrderDate", QMetaType::fromType<QDateTime>());
        ds->addField("Doubled", QMetaType::fromType<double>());
        ds->createDataSet();
        for (const QVariantList &r : rows) {
            ds->append();
            for (int i = 0; i < r.size(); ++i)
                ds->setValue(i, r[i]);
            ds->post();
        }
        ds->first();
        return ds;
    }

    // Reads the table back as one text per line, such as "M1/2 G2 - -", with a dash for each null.
    // Sorting by the key makes comparisons independent of the order of insertion.
    QStringList stored()
    {
        QStringList out;
        QSqlQuery q =
            sqlExec(db(), "select OrderNo, SerialNo, coalesce(GoodsCode, '-'), coalesce(Memo, '-'), "
                          "coalesce(to_char(OrderDate, 'YYYY-MM-DD HH24:MI'), '-') "
                          "from TstMoveDetail order by OrderNo, SerialNo");
        // The multi-argument form of arg() fills all places in one pass, so a percent sign inside
        // a stored value would not be taken for a placeholder.
        while (q.next())
            out << QStringLiteral("%1/%2 %3 %4 %5")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString());
        return out;
    }
};

TEST_F(DataSetUtilsPg, BuildInsertTemplateTakesTheSharedColumnsInTableOrder)
{
    auto ds = detail({});
    // No rows are needed, since the template depends on field definitions alone. Column names come
    // quoted from the table, while placeholders keep the data set's spelling, as in :serialno.
    // GoodsNo is missing because the data set lacks it, GoodsName because the table does, and
    // Doubled because it is generated.
    EXPECT_EQ(BuildInsertTemplate("tstmovedetail", *ds, db()),
              "insert into \"public\".\"tstmovedetail\"(\"orderno\",\"serialno\",\"goodscode\",\"quantity\","
              "\"memo\",\"orderdate\") values(:OrderNo,:serialno,:GoodsCode,:Quantity,:Memo,:OrderDate)");

    // Without a shared column the template is empty, which ExecRowsAsInserts accepts as nothing to
    // do.
    DataSet unrelated;
    unrelated.addField("Whatever", QMetaType::fromType<int>());
    unrelated.createDataSet();
    EXPECT_EQ(BuildInsertTemplate("TstMoveDetail", unrelated, db()), "");

    try {
        BuildInsertTemplate("TstMoveDetail where 1=1", *ds, db());
        FAIL();
    } catch (const DbError &e) {
        // The whole text is taken as a table name, so the added condition leads to the SQLSTATE
        // for an undefined table and is not run as SQL.
        EXPECT_EQ(e.sqlState(), "42P01");
    }
}

TEST_F(DataSetUtilsPg, ExecRowsAsInsertsInsertsTheRowsShownUnchanged)
{
    // The quotes, semicolon and comment dashes would break a statement put together from text.
    // Bound as a parameter, the memo has to come back character for character.
    const QString memo = "It's 5'' long; drop table TstMoveDetail; --";
    auto ds = detail({{"Bolt", 1, "M1", "G1", 2.0, memo, QDateTime(QDate(2024, 1, 2), QTime(8, 30))},
                      {"Nut", 2, "M1", "G2", 3.0},
                      {"Spare", 3, "M1", QVariant(), 0.0}});
    // The third line has no code and is hidden by this filter. It must not reach the table,
    // because only visible rows are inserted.
    SetDataSetFilter(*ds, "GoodsCode<>Null");
    const QString templ = BuildInsertTemplate("TstMoveDetail", *ds, db());
    ExecRowsAsInserts(templ, *ds, db());
    EXPECT_EQ(stored(), QStringList({"M1/1 G1 " + memo + " 2024-01-02 08:30", "M1/2 G2 - -"}));
    // The server computes this from the inserted quantity, 3.0 * 2, although the data set's own
    // Doubled field was null.
    EXPECT_EQ(sqlScalar(db(), "select Doubled from TstMoveDetail where SerialNo = 2").toDouble(), 6.0);

    // Nothing happens for an empty data set or an empty template.
    DataSet empty;
    empty.addField("OrderNo", QMetaType::fromType<QString>());
    empty.createDataSet();
    ExecRowsAsInserts(BuildInsertTemplate("TstMoveDetail", empty, db()), empty, db());
    ExecRowsAsInserts("", *ds, db());
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(DataSetUtilsPg, ExecRowsAsInsertsIsAllOrNothing)
{
    // This row collides with the second of the three lines, so the first insert has already
    // succeeded when the error occurs and has to be undone.
    sqlExec(db(), "insert into TstMoveDetail(OrderNo, SerialNo) values ('M2', 2)");
    auto ds = detail({{"a", 1, "M2", "G1", 1.0}, {"b", 2, "M2", "G2", 1.0}, {"c", 3, "M2", "G3", 1.0}});
    const QString templ = BuildInsertTemplate("TstMoveDetail", *ds, db());

    // Without a transaction of the caller: its own, rolled back on the duplicate second row.
    try {
        ExecRowsAsInserts(templ, *ds, db());
        FAIL();
    } catch (const DbError &e) {
        EXPECT_EQ(e.sqlState(), "23505");
    }
    EXPECT_FALSE(sqlInTransaction(db()));
    EXPECT_EQ(stored(), QStringList({"M2/2 - - -"}));

    // Inside the caller's transaction: written when the caller commits.
    sqlExec(db(), "delete from TstMoveDetail");
    // A second connection sees committed data only. It counts 0 while the transaction is open and
    // 3 after the commit; a commit inside the helper would show up as 3 too early.
    QSqlDatabase other = openSecond("other");
    {
        Transaction tr(db());
        ExecRowsAsInserts(templ, *ds, db());
        EXPECT_EQ(sqlScalar(other, "select count(*) from TstMoveDetail").toInt(), 0);
        tr.commit();
    }
    EXPECT_EQ(sqlScalar(other, "select count(*) from TstMoveDetail").toInt(), 3);
}

TEST_F(DataSetUtilsPg, StatementsUseTheSharedConnectionByDefault)
{
    // Both helpers are called without a connection below, so they have to find this one by name.
    // It points to the same database, which lets stored() read the rows back through db().
    server().connect(TDMFM::ConnectionName, dbName());
    auto ds = detail({{"a", 1, "M3", "G1", 1.0}});
    ExecRowsAsInserts(BuildInsertTemplate("TstMoveDetail", *ds), *ds);
    pgClose(TDMFM::ConnectionName);
    EXPECT_EQ(stored(), QStringList({"M3/1 G1 - -"}));
}

// ---------------------------------------------------------------- operations on rows

TEST(DataSetUtilsRows, SetDataSetFilter)
{
    auto ds = makeLines({{1, "A"}, {2, QVariant()}, {3, "C"}});
    // In this filter language comparing with Null tests for missing values. In SQL the same
    // comparison would never be true and would hide every row.
    SetDataSetFilter(*ds, "GoodsCode<>Null");
    EXPECT_EQ(codes(*ds), QStringList({"A", "C"}));
    SetDataSetFilter(*ds, "GoodsNo >= 2");
    EXPECT_EQ(codes(*ds), QStringList({"<null>", "C"}));
    // A filter that cannot be parsed throws and leaves the previous one in force, so the data set
    // does not end up half changed.
    EXPECT_THROW(SetDataSetFilter(*ds, "GoodsNo >="), DataSetError);
    EXPECT_EQ(ds->filterText(), "GoodsNo >= 2");
    SetDataSetFilter(*ds, "");
    EXPECT_EQ(codes(*ds), QStringList({"A", "<null>", "C"}));
    EXPECT_FALSE(ds->isFiltered());
}

TEST(DataSetUtilsRows, DeleteEmptyRowsDropsNullAndEmptyTexts)
{
    auto ds = makeLines({{1, "A"}, {2, QVariant()}, {3, ""}, {4, "D"}, {5, " "}});
    // The filter and the move to the last row set up a state that the helper must reset:
    // afterwards the filter is off and the first row is current. The row with a single blank
    // survives, since only null and empty texts count as empty.
    SetDataSetFilter(*ds, "GoodsNo > 1");
    ds->last();
    DeleteEmptyRows(*ds, "goodscode");
    EXPECT_EQ(codes(*ds), QStringList({"A", "D", " "}));
    EXPECT_FALSE(ds->isFiltered());
    EXPECT_EQ(ds->recNo(), 0);
    EXPECT_THROW(DeleteEmptyRows(*ds, "NoSuchField"), FieldNotFoundError);
}

TEST(DataSetUtilsRows, PadDataSetRows)
{
    auto ds = makeLines({{1, "A"}, {2, "B"}, {3, "C"}});
    ds->last();
    // The number is a minimum: three rows stay three when two are asked for. The current row still
    // moves from the last to the first.
    PadDataSetRows(*ds, 2);
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->recNo(), 0);
    int serial = 3;
    // The hook shows that padded rows are inserted through the normal events. The counter goes
    // from 3 to 4 and 5, so the row at index 4 gets GoodsNo 5.
    ds->addHook(DataSet::Event::AfterInsert, [&](DataSet &d) { d.setValue("GoodsNo", ++serial); });
    PadDataSetRows(*ds, 5);
    EXPECT_EQ(codes(*ds), QStringList({"A", "B", "C", "<null>", "<null>"}));
    EXPECT_EQ(ds->valueAt(4, "GoodsNo").toInt(), 5);
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    EXPECT_EQ(ds->recNo(), 0);
}

TEST(DataSetUtilsRows, ClearDataSetDeletesEveryRowWithControlsFrozen)
{
    auto ds = makeLines({{1, "A"}, {2, "B"}, {3, "C"}});
    QSignalSpy reset(ds.get(), &DataSet::reset);
    QSignalSpy removed(ds.get(), &DataSet::rowRemoved);
    ClearDataSet(*ds);
    EXPECT_EQ(ds->recordCount(), 0);
    // With the controls frozen, listeners get one reset for the whole operation instead of a
    // rowRemoved for each of the three rows.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_FALSE(ds->controlsDisabled());
}

TEST(DataSetUtilsRows, SetFlagForAllReachesEveryRow)
{
    auto ds = makeLines(
        {{1, "A", 1, "", QVariant(), 0}, {2, "B", 1, "", QVariant(), 0}, {3, "C", 1, "", QVariant(), 1}});
    int changes = 0;
    ds->onFieldChange("Flag", [&](DataSet &, const DataField &) { ++changes; });
    // The rows leave this filter as they are set: none may be skipped.
    SetDataSetFilter(*ds, "Flag = 0");
    // Rows A and B are visible at first. Setting A to 1 drops it from the filter and B moves up
    // into its place, so a loop that simply stepped forward would miss B.
    SetFlagForAll(*ds, true, "flag");
    EXPECT_EQ(ds->recordCount(), 0);
    ds->clearFilter();
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(ds->valueAt(r, "Flag").toInt(), 1);
    // Only A and B changed. C was hidden by the filter and already held 1.
    EXPECT_EQ(changes, 2);
    SetFlagForAll(*ds, false, "Flag");
    EXPECT_EQ(ds->sum("Flag"), 0.0);
    EXPECT_FALSE(ds->controlsDisabled());
}

TEST(DataSetUtilsRows, CopyRowsByFieldNameLeavesTheLastSourceRow)
{
    auto source = makeLines({{1, "A", 1.0}, {2, "B", 2.0}});
    DataSet target;
    target.addField("goodscode", QMetaType::fromType<QString>());
    target.addField("Quantity", QMetaType::fromType<double>());
    target.addField("Other", QMetaType::fromType<QString>());
    target.createDataSet();
    target.append();
    target.setValue("Other", "kept");
    target.post();

    CopyRowsByFieldName(*source, target); // only browsing: nothing happens
    EXPECT_TRUE(target.isNull("goodscode"));

    // The target must be in an editing state for the copy to take effect.
    target.edit();
    // Each source row is written over the same target row, A with 1.0 and then B with 2.0, so the
    // last one remains. No rows are added, and Other keeps its value because the source has no
    // such field.
    CopyRowsByFieldName(*source, target);
    EXPECT_EQ(target.value("GoodsCode").toString(), "B");
    EXPECT_EQ(target.value("Quantity").toDouble(), 2.0);
    EXPECT_EQ(target.value("Other").toString(), "kept");
    EXPECT_EQ(source->recNo(), 0);
}

TEST(DataSetUtilsRows, MaxFieldInDataSet)
{
    auto ds = makeLines({{3, "A", 2.6}, {QVariant(), "B", -8.0}, {12, "C", 1.0}});
    // The current row is moved off the start so that the check below can show that the scan puts
    // it back.
    ds->moveTo(1);
    EXPECT_EQ(MaxFieldInDataSet(*ds, "GoodsNo"), 12);
    // The result is a whole number and fractions are rounded: 2.6 gives 3, not 2.
    EXPECT_EQ(MaxFieldInDataSet(*ds, "Quantity"), 3);
    EXPECT_EQ(ds->recNo(), 1);
    auto negative = makeLines({{-5, "A"}, {QVariant(), "B"}});
    // The maximum does not fall below zero here: -5 and a null give 0, not -5.
    EXPECT_EQ(MaxFieldInDataSet(*negative, "GoodsNo"), 0);
}

TEST(DataSetUtilsRows, HasDuplicateValue)
{
    // A value is a duplicate once at least two visible rows hold it. "A1" counts because "a1"
    // equals it when case is ignored, while "B" occurs once and is none. Numbers are compared with
    // the given text, so "3" matches both rows with GoodsNo 3.
    auto ds = makeLines({{1, "A1"}, {2, "a1"}, {3, "B"}, {3, QVariant()}});
    struct Case {
        const char *field;
        const char *value;
        bool duplicate;
    } cases[] = {
        {"GoodsCode", "A1", true}, {"GoodsCode", "B", false}, {"GoodsCode", "Z", false},
        {"GoodsNo", "3", true},    {"GoodsNo", "1", false},
    };
    ds->moveTo(2);
    for (const Case &c : cases)
        EXPECT_EQ(HasDuplicateValue(*ds, c.field, c.value), c.duplicate) << c.field << "=" << c.value;
    EXPECT_EQ(ds->recNo(), 2);
}
