/*
 * Drives a live TfrmSQLMade window against the test database: the tests set its widgets, call its
 * click handlers directly and compare what the datasets show with what the tables hold. dtsData
 * lists the sources of the chosen type and dtsField the columns of the current source, so moving
 * to another source also changes the columns. Edits stay pending in both datasets until SaveClick
 * writes them, which is why screen, tables and log are checked separately. Answers to questions
 * must be queued in messages before the call that asks.
 */
#include "AdminFixture.h"
#include "core/admin/SQLMade.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{
// Comes as the second message, after the question whether to build the columns has been answered
// Yes.
const QString SyntaxError = QStringLiteral("SQL语句有语法错!");

// The columns the editor lists: SerialNo, SqFieldName, SqCFieldName,
// FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag.
QStringList listed(const DataSet &ds)
{
    QStringList out;
    // Rows are read by index through a const reference, so listing them leaves the current row
    // alone. valueText writes flags as True and False, while stored() gives true and false from
    // the table, hence the two spellings in the expected rows.
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList cols;
        for (const char *f : {"SerialNo", "SqFieldName", "SqCFieldName", "FieldWidth", "ReadFlag",
                              "VisibleFlag", "FixFlag", "KeyFlag"})
            cols << DataSet::valueText(ds.valueAt(r, QString::fromLatin1(f)));
        out << cols.join('|');
    }
    return out;
}

QStringList listedSources(const DataSet &ds)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.valueAt(r, "DataNo").toString();
    return out;
}
} // namespace

class SqlEditor : public AdminPg
{
protected:
    void SetUp() override
    {
        AdminPg::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it must be tested
        // here before a window is built on a database that may not be ready.
        if (HasFatalFailure())
            return;
        editor = std::make_unique<TfrmSQLMade>();
        editor->show();
        pump();
        // Gives every test the same starting list, the four Basic Data sources.
        editor->cmbType->setCurrentText("Basic Data");
    }
    void TearDown() override
    {
        // The window and its datasets must go before the base class takes down what they work on;
        // left to the destructor, they would outlive it.
        editor.reset();
        AdminPg::TearDown();
    }
    // Makes SQLGoods the current data source.
    void toGoods()
    {
        ASSERT_TRUE(editor->dtsData->locate("DataNo", "SQLGoods"));
        // Three rows prove that the columns followed the move to SQLGoods; the tests count on this
        // number.
        ASSERT_EQ(editor->dtsField->recordCount(), 3);
    }
    // Types a new SQL text and leaves it, answering the question with `answer`.
    void typeSql(const QString &text, MsgAnswer answer)
    {
        // The answer is queued first because the question comes up inside SqlMemoExit. That
        // handler is called directly, so the test does not depend on keyboard focus.
        messages.answer(answer);
        editor->memSql->setPlainText(text);
        editor->SqlMemoExit();
    }

    std::unique_ptr<TfrmSQLMade> editor;
};

TEST_F(SqlEditor, ComponentsAndTheSourcesOfTheChosenType)
{
    ASSERT_TRUE(editor->Admitted());
    QStringList captions;
    for (QPushButton *b : {editor->btnQuery, editor->btnAdd, editor->btnDelete, editor->btnDeleteLine,
                           editor->btnSave, editor->btnCancel})
        captions << b->text();
    EXPECT_EQ(captions, (QStringList{"查询", "新  增", "删  除", "删除行", "保 存", "取 消"}));
    QStringList titles;
    for (int c = 0; c < editor->dbgField->gridColumnCount(); ++c)
        titles << editor->dbgField->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"序号", "字段名", "中文名", "宽度", "只读", "可见", "固定", "主键"}));
    EXPECT_EQ(editor->dbgData->model()->headerData(0, Qt::Horizontal).toString(), "名称");
    EXPECT_EQ(editor->cmbType->count(), 4);

    EXPECT_EQ(listedSources(*editor->dtsData),
              (QStringList{"PickSQLGoods", "SQLGoods", "SQLGoodsType", "SQLHidden"}));
    editor->cmbType->setCurrentText("Bill");
    EXPECT_EQ(listedSources(*editor->dtsData), QStringList{"SQLBuy"});
    // Choosing another type moves the columns too: they now belong to the first source of the new
    // list.
    EXPECT_EQ(listed(*editor->dtsField), QStringList{"1|BillNo|Bill|90|False|True|False|True"});

    // The search text is a value: letter case ignored, its wildcards literal.
    editor->cmbType->setCurrentText("Basic Data");
    struct Case {
        const char *text;
        QStringList sources;
    };
    // "goods t" can match only by name, "Goods types", since the key SQLGoodsType has no space. A
    // percent sign taken as a wildcard would list all four sources, and a bare quote put into the
    // statement would break it. The empty text comes last and brings the full list back for the
    // steps below.
    const QList<Case> cases{{"goods t", {"SQLGoodsType"}},
                            {"pick", {"PickSQLGoods"}},
                            {"%", {}},
                            {"'", {}},
                            {"", {"PickSQLGoods", "SQLGoods", "SQLGoodsType", "SQLHidden"}}};
    for (const Case &c : cases) {
        editor->edtSearch->setText(QString::fromUtf8(c.text));
        editor->QueryClick();
        EXPECT_EQ(listedSources(*editor->dtsData), c.sources) << c.text;
    }

    // A new source takes the chosen type and starts without columns.
    editor->AddClick();
    EXPECT_EQ(editor->dtsData->text("DataType"), "Basic Data");
    EXPECT_EQ(editor->dtsField->recordCount(), 0);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(SqlEditor, ATextWithItsPlaceholderGivesOneColumnRowPerResultColumn)
{
    toGoods();
    // Answered No: nothing is built.
    typeSql("select GoodsName, Price from TstGoods where %s", MsgAnswer::No);
    EXPECT_EQ(messages.last().text, "是否自动生成明细？");
    EXPECT_EQ(editor->dtsField->recordCount(), 3);
    // Leaving an unchanged text asks nothing.
    messages.clear();
    // The text counts as unchanged although the answer to it was No: the comparison is with the
    // text last left, not with the one last used to build columns.
    editor->SqlMemoExit();
    EXPECT_TRUE(messages.empty());

    // One text covers several cases: a line break before the condition, a quoted alias, a constant
    // as a column and a doubled percent sign beside the %s placeholder.
    typeSql("select g.GoodsNo, g.GoodsName as \"Name\", g.Price, 'a%%' as Mark from TstGoods g\n"
            "where %s and g.Price > 1 order by g.GoodsNo",
            MsgAnswer::Yes);
    EXPECT_EQ(messages.messages().size(), 1);
    // The three old rows are replaced, not merged. Names come from the result as PostgreSQL
    // reports them: unquoted GoodsNo is folded to goodsno, the quoted alias Name keeps its
    // capital. Each name also serves as caption, with width 0 and only VisibleFlag set.
    EXPECT_EQ(
        listed(*editor->dtsField),
        (QStringList{"1|goodsno|goodsno|0|False|True|False|False", "2|Name|Name|0|False|True|False|False",
                     "3|price|price|0|False|True|False|False", "4|mark|mark|0|False|True|False|False"}));

    ASSERT_TRUE(editor->SaveClick());
    // The last three values are the user settings, which the save filled from the design: caption
    // goodsno, width 0, visible.
    EXPECT_EQ(stored("SQLGoods"),
              (QStringList{"1|goodsno|goodsno|0|true|goodsno|0|true", "2|Name|Name|0|true|Name|0|true",
                           "3|price|price|0|true|price|0|true", "4|mark|mark|0|true|mark|0|true"}));
    EXPECT_TRUE(sqlScalar(db(), "select DataSql from XTSqlData where DataNo = 'SQLGoods'")
                    .toString()
                    .startsWith("select g.GoodsNo"));
    EXPECT_EQ(log(), QStringList{"Administrator|Save SQL Dictionary SQLGoods"});
}

TEST_F(SqlEditor, ATextThatCannotRunKeepsTheColumnsAsTheyWere)
{
    toGoods();
    const QStringList before = listed(*editor->dtsField);
    // In turn: a misspelt keyword, a missing table, a second statement, a delete hidden in a with
    // clause, a plain delete, and no text at all.
    const char *broken[] = {
        "selec GoodsNo from TstGoods where %s",
        "select GoodsNo from NoSuchTable where %s",
        "select GoodsNo from TstGoods where %s; delete from TstGoods",
        "with d as (delete from TstGoods returning GoodsNo) select GoodsNo from d where %s",
        "delete from TstGoods where %s",
        "",
    };
    for (const char *text : broken) {
        messages.clear();
        typeSql(QString::fromUtf8(text), MsgAnswer::Yes);
        // Two messages, the question and then the error, show that the text is tried only after
        // the Yes.
        ASSERT_EQ(messages.messages().size(), 2) << text;
        EXPECT_EQ(messages.last().text, SyntaxError) << text;
        EXPECT_EQ(listed(*editor->dtsField), before) << text;
        EXPECT_FALSE(editor->dtsField->hasUpdates()) << text;
    }
    // Three of the texts contain a delete on this table; both of its rows must still be there.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from TstGoods").toInt(), 2);
}

TEST_F(SqlEditor, SavingResetsTheUserSettingsOfThatSourceToTheDesign)
{
    toGoods();
    // Rows count from 0, so this is the GoodsName row. It is changed and then deleted, so the save
    // has to drop it without writing the change.
    editor->dtsField->moveTo(1);
    editor->dtsField->edit();
    editor->dtsField->setValue("SqCFieldName", "Goods name");
    editor->dtsField->setValue("FieldWidth", 150);
    editor->dtsField->post();
    editor->DeleteLineClick(); // the row just changed goes
    editor->dbeName->setText("Goods list");
    ASSERT_TRUE(editor->SaveClick());
    // Serial numbers are not closed up after a deletion: 1 and 3 remain. Price is back to its
    // designed caption and visibility in the user settings as well.
    EXPECT_EQ(stored("SQLGoods"),
              (QStringList{"1|GoodsNo|Key|80|false|Key|80|false", "3|Price|Price|0|true|Price|0|true"}));
    EXPECT_EQ(sqlScalar(db(), "select Name from XTSqlData where DataNo = 'SQLGoods'").toString(),
              "Goods list");
    EXPECT_EQ(stored("SQLBuy"),
              QStringList{"1|BillNo|Bill|90|true|<null>|<null>|<null>"}); // other sources stay
    EXPECT_FALSE(editor->dtsField->hasUpdates());
    EXPECT_FALSE(editor->dtsData->hasUpdates());

    // A save that fails writes nothing of either: a new source without a key.
    ASSERT_TRUE(editor->dtsData->locate("DataNo", "SQLGoods"));
    editor->dbeName->setText("Renamed");
    editor->AddClick();
    // The new source gets a column row but no key, so the pending work now spans a valid rename,
    // an invalid source and its column.
    typeSql("select GoodsNo from TstGoods where %s", MsgAnswer::Yes);
    ASSERT_EQ(editor->dtsField->recordCount(), 1);
    const int columns = sqlScalar(db(), "select count(*) from XTSqlField").toInt();
    EXPECT_FALSE(editor->SaveClick());
    EXPECT_EQ(messages.last().text, "保存数据失败！");
    // The rename could have been stored by itself, so the old name proves that the save is all or
    // nothing.
    EXPECT_EQ(sqlScalar(db(), "select Name from XTSqlData where DataNo = 'SQLGoods'").toString(),
              "Goods list");
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTSqlField").toInt(), columns);
    EXPECT_TRUE(editor->dtsField->hasUpdates()); // kept for another try
    // The failed attempt adds no line; this one is from the first save.
    EXPECT_EQ(log(), QStringList{"Administrator|Save SQL Dictionary SQLGoods"});
}

TEST_F(SqlEditor, DeletingASourceAsksFirstAndTakesItsColumnsAlong)
{
    toGoods();
    messages.answer(MsgAnswer::No);
    EXPECT_FALSE(editor->DeleteClick());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().caption, "Hint");
    EXPECT_EQ(messages.last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(stored("SQLGoods").size(), 3);
    EXPECT_TRUE(log().isEmpty());

    // A retyped key is not yet stored: the stored one goes.
    editor->dbeDataNo->setText("SQLGoodsRenamed");
    messages.answer(MsgAnswer::Yes);
    EXPECT_TRUE(editor->DeleteClick());
    EXPECT_TRUE(stored("SQLGoods").isEmpty());
    // The pattern also covers SQLGoodsType, the one row left. A count of 2 would mean that
    // SQLGoods survived or that the retyped key had been stored.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTSqlData where DataNo like 'SQLGoods%'").toInt(), 1);
    EXPECT_EQ(listedSources(*editor->dtsData), (QStringList{"PickSQLGoods", "SQLGoodsType", "SQLHidden"}));
    EXPECT_EQ(log(), QStringList{"Administrator|Delete SQL Dictionary SQLGoods"});
}

TEST_F(SqlEditor, CancelDropsWhatIsPendingAndCloses)
{
    toGoods();
    editor->dbeName->setText("Changed");
    // Leaves one change pending in each dataset, so the cancel has to drop both.
    editor->DeleteLineClick();
    editor->CancelClick();
    pump();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(sqlScalar(db(), "select Name from XTSqlData where DataNo = 'SQLGoods'").toString(), "Goods");
    EXPECT_EQ(stored("SQLGoods").size(), 3);
    EXPECT_TRUE(log().isEmpty()); // no open or close lines of its own
}
