// The CRM code-table window on the demo account set: its ten pages, loading
// a page once and again on the refresh message, deleting (system rows and
// rows in use refused, the log line in the delete's transaction) and the
// code dialogs' checks and saves.
#include "../MasterDataFixture.h"
#include "core/windows/WindowMessages.h"
#include "masterdata/crm/KHBaseData.h"
#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

// The window under test with its dialogs replaced by a record of the calls, so that Add, Modify
// and Open can be clicked without a modal dialog waiting for input.
class BaseDataWindow : public TfrmKHBaseData
{
public:
    QStringList dialogs; // class:EditFlag:KeyValue of each dialog run

protected:
    void RunDialog(const QString &className, const std::function<void(QWidget *)> &prepare) override
    {
        // prepare() fills a plain widget instead of a dialog, and the properties are read back by
        // name. A key that was not set reads as an empty text, so an add entry ends with ":1:".
        QWidget probe;
        prepare(&probe);
        dialogs << className + ":" + probe.property("EditFlag").toString() + ":" +
                       probe.property("KeyValue").toString();
    }
};

} // namespace

// Fixture for the code-table window. Unlike the client tests it opens the window in SetUp, so rows
// a test inserts later appear on pages not yet loaded, or after a refresh.
class KHBaseData : public MasterDataPg
{
protected:
    void SetUp() override
    {
        MasterDataPg::SetUp();
        // The login is set before the window is created, so that the window starts with an
        // operator in place.
        LoginContext.UserName = "Administrator";
        LoginContext.UserNo = sqlScalar(db(), "select UserNo from JBUser where UserName = 'Administrator'").toString();
        w = new BaseDataWindow;
        w->show();
        pump();
    }
    void TearDown() override
    {
        delete w;
        MasterDataPg::TearDown();
    }
    // Counts log lines whose whole text equals the given one, so a line for another key is not
    // counted.
    int logLines(const QString &text)
    {
        return sqlScalar(db(), "select count(*) from XTUserLog where ActionContent = :t", {{"t", text}}).toInt();
    }
    BaseDataWindow *w = nullptr;
};

// Compares the window page by page with a fixed list: entry, table, dialog class, captions, row
// count and the calls its buttons make.
TEST_F(KHBaseData, TenPagesEachWithItsTableAndDialog)
{
    struct Page {
        const char *entry, *table, *dialog;
        QStringList captions;
    };
    // The order matters: a row's position is the index used for the combo box, KHCodeTables() and
    // dataSets alike. Texts must match to the letter, odd spellings included.
    const Page pages[] = {
        {"Client Level", "JBClientLevel", "TfrmClientLevelEdit", {"Code", "Name"}},
        {"Client Reource", "KHBSourece", "TfrmClientSoureEdit", {"Code", "Name", "Memo"}},
        {"Client State", "KHBStatus", "TfrmClientStatusEdit", {"Code", "Name", "备注"}},
        {"Client Kind", "KHBClientKind", "TfrmCllientKindEdit", {"Name", "Memo"}},
        {"Industry type", "KHBIndustry", "TfrmIndustryEdit", {"Name", "Memo"}},
        {"Credit rank", "KHBCreditLevel", "TfrmCreditLevelEdit", {"Name", "Memo"}},
        {"contact Method", "KHContactMeans", "TfrmContactMeansEdit", {"Name", "Memo"}},
        {"contact Kind", "KHContactKind", "TfrmContactKindEdit", {"Name", "Memo"}},
        {"Opportunity Type", "KHBChanceLevel", "TfrmSaleChanceLevelEdit", {"Name", "Memo"}},
        {"visit Type", "KHBInterviewType", "TfrmInterviewType", {"Name", "Memo"}},
    };
    // Both sizes are checked first because the loop indexes these lists without further tests.
    ASSERT_EQ(KHCodeTables().size(), std::size(pages));
    ASSERT_EQ(w->suicmbDataType->count(), int(std::size(pages)));
    EXPECT_EQ(w->CurrentPage(), 0);
    for (int i = 0; i < int(std::size(pages)); ++i) {
        const Page &p = pages[i];
        SCOPED_TRACE(p.entry);
        EXPECT_EQ(w->suicmbDataType->itemText(i), p.entry);
        EXPECT_EQ(KHCodeTables()[i].table, p.table);
        EXPECT_TRUE(WindowRegistry::instance().contains(p.dialog));
        // For i = 0 this changes nothing, as page 0 is already current and Qt sends no change
        // signal. The first page must therefore have been loaded when the window opened.
        w->suicmbDataType->setCurrentIndex(i);
        EXPECT_EQ(w->CurrentPage(), i);
        DataSet *data = w->dataSets[i];
        ASSERT_TRUE(data->isActive());
        EXPECT_EQ(data->recordCount(),
                  sqlScalar(db(), QString("select count(*) from %1").arg(p.table)).toInt());
        QStringList captions;
        for (const auto &[field, caption] : KHCodeTables()[i].columns) {
            captions << caption;
            EXPECT_TRUE(data->hasField(field)) << field.toStdString();
        }
        EXPECT_EQ(captions, p.captions);
        // Add, Modify and Open run the page's dialog with its mode and key.
        w->dialogs.clear();
        w->AddClick();
        // Modify and Open need a current row, so on an empty table only Add is clicked and one
        // entry is expected.
        if (data->recordCount() > 0) {
            w->ModifyClick();
            w->OpenClick();
        }
        const QString key = data->recordCount() > 0 ? data->text(KHCodeTables()[i].key) : QString();
        QStringList expected{QString(p.dialog) + ":1:"};
        if (!key.isEmpty())
            expected << QString(p.dialog) + ":2:" + key << QString(p.dialog) + ":3:" + key;
        EXPECT_EQ(w->dialogs, expected);
    }
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

// A page keeps its rows when the user leaves it and comes back, and reads them again only on the
// refresh message. The row inserted in between makes the difference visible.
TEST_F(KHBaseData, PageLoadsOnceAndAgainOnTheRefreshMessage)
{
    w->suicmbDataType->setCurrentIndex(1);
    const int before = w->dataSets[1]->recordCount();
    ASSERT_GT(before, 0);
    // Written straight to the table, so the window is not told about it.
    sqlExec(db(), "insert into KHBSourece (KHSoureceNo, KHSoureceCode, KHSoureceName) values ('9', '99', 'Radio')");
    w->suicmbDataType->setCurrentIndex(2);
    w->suicmbDataType->setCurrentIndex(1);
    EXPECT_EQ(w->dataSets[1]->recordCount(), before);
    // Page 1 is current at this point. The new count is checked at once, so the reload must be
    // finished when the call returns.
    SendRefreshData(w);
    EXPECT_EQ(w->dataSets[1]->recordCount(), before + 1);
}

TEST_F(KHBaseData, EveryCodeTableHasProtectedDefaultRows)
{
    // The nine CRM tables (the client levels are the client data's).
    for (int page = 1; page < KHCodeTables().size(); ++page) {
        const KHCodeTable &t = KHCodeTables()[page];
        SCOPED_TRACE(t.table.toStdString());
        // The protected rows are read from the table, not listed here, so the test follows the
        // demo data. The same query after the loop must give the same keys.
        const QStringList defaults =
            rowsOf(db(), QString("select %1 from %2 where SysFlag = 1 order by 1").arg(t.key, t.table));
        ASSERT_FALSE(defaults.isEmpty());
        w->suicmbDataType->setCurrentIndex(page);
        DataSet *data = w->dataSets[page];
        for (const QString &key : defaults) {
            ASSERT_TRUE(data->locate(t.key, key));
            messages.clear();
            // No answer is set up, because the refusal has to come before any question is asked.
            w->DeleteClick();
            EXPECT_EQ(messages.texts(), QStringList{"The system's default date can not be delete!"});
        }
        EXPECT_EQ(rowsOf(db(), QString("select %1 from %2 where SysFlag = 1 order by 1").arg(t.key, t.table)),
                  defaults);
    }
}

// Tries the three outcomes of a delete on rows made for the purpose: 8 is a system row, 7 is used
// by a client and 9 is free. Afterwards row 7 is released to try the answer No.
TEST_F(KHBaseData, DeleteRefusesSystemRowsAndRowsInUse)
{
    // Inserted before page 1 is shown for the first time, so its first load already includes them.
    sqlExec(db(), "insert into KHBSourece (KHSoureceNo, KHSoureceCode, KHSoureceName, SysFlag) values"
                  " ('8', '98', 'Default', 1), ('9', '99', 'Radio', 0), ('7', '97', 'Used', 0)");
    sqlExec(db(), "update JBClient set KHSoureceNo = '7' where ClientNo = (select min(ClientNo) from JBClient)");
    w->suicmbDataType->setCurrentIndex(1);
    DataSet *data = w->dataSets[1];
    struct Case {
        const char *key;
        QStringList messages;
        bool asked, gone;
    };
    const Case cases[] = {
        // The system row is refused before the question.
        {"8", {"The system's default date can not be delete!"}, false, false},
        {"7", {"Are you sure to delete the data?", "The data has set up the business relation, it can not be deleted."},
         true, false},
        {"9", {"Are you sure to delete the data?"}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(data->locate("KHSoureceNo", c.key));
        messages.clear();
        // The answer is set up only for the cases that reach the question; the system row is
        // refused before it.
        if (c.asked)
            messages.answer(MsgAnswer::Yes);
        w->DeleteClick();
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(sqlScalar(db(), "select count(*) from KHBSourece where KHSoureceNo = :k", {{"k", c.key}}).toInt(),
                  c.gone ? 0 : 1);
        // The log text ends with the key, so the line for row 9 can be told from one for row 7.
        // Row 7 passes the question but is refused afterwards, and must leave no line.
        EXPECT_EQ(logLines(QString("Delete Cient Bisic Data删除") + c.key), c.gone ? 1 : 0);
        // The page has to agree with the table: the deleted row can no longer be found, and a
        // refused one still can.
        EXPECT_EQ(data->locate("KHSoureceNo", c.key), !c.gone);
    }
    // "No" keeps the row.
    ASSERT_TRUE(data->locate("KHSoureceNo", "7"));
    // The client's reference is removed first, so that the answer No is the one reason left for
    // the row to stay.
    sqlExec(db(), "update JBClient set KHSoureceNo = null where KHSoureceNo = '7'");
    messages.clear();
    messages.answer(MsgAnswer::No);
    w->DeleteClick();
    EXPECT_EQ(sqlScalar(db(), "select count(*) from KHBSourece where KHSoureceNo = '7'").toInt(), 1);
}

// Runs the code dialogs through their empty-field messages and, in the last two cases, through a
// save followed by a second save in the same dialog.
TEST_F(KHBaseData, CodeDialogsCheckThenSaveAndStayOpen)
{
    struct Case {
        int page;
        // A null code means that the dialog has no code field at all, while an empty one means
        // that the field is there and left blank. Pages 1 and 2 have the field; pages 3, 4, 8 and
        // 9 do not.
        const char *code, *name;
        QString hint; // empty: saved
    };
    const Case cases[] = {
        {1, "", "Fair", "The code can not be empty!"},
        {1, "31", "", "The can not be empty!"},
        {2, "", "x", "The state code can not be empty!"},
        {2, "31", "", "The state name can not empty!"},
        {3, nullptr, "", "The name can not be empty!"},
        {4, nullptr, "", "The name can not empty!"},
        {8, nullptr, "", "The name can not be  empty!"},
        {9, nullptr, "", "The name can not empty!"},
        {1, "31", "Fair", {}},
        {8, nullptr, "Hot", {}},
    };
    for (const Case &c : cases) {
        const KHCodeTable &table = KHCodeTables()[c.page];
        SCOPED_TRACE(table.dialogClass.toStdString() + " " + c.hint.toStdString());
        TfrmKHCodeEdit dialog(table, w);
        dialog.TableName = table.table;
        dialog.TableKey = table.key;
        // The condition matches no row, so the dialog starts with the new record alone.
        dialog.BaseSQL = table.pageSql("1=2");
        dialog.setEditFlag(TfrmRootSet::efAdd);
        dialog.IniForm();
        // The object name is the class name without its first letter: TfrmClientSoureEdit becomes
        // frmClientSoureEdit.
        EXPECT_EQ(dialog.objectName(), table.dialogClass.mid(1));
        EXPECT_EQ(dialog.suidbLevelCode != nullptr, c.code != nullptr);
        if (c.code)
            dialog.suidbLevelCode->setText(c.code);
        dialog.sudbLevelName->setText(c.name);
        dialog.suiDBMemo1->setPlainText("memo");
        const int before = sqlScalar(db(), QString("select count(*) from %1").arg(table.table)).toInt();
        messages.clear();
        const bool saved = dialog.Save();
        if (!c.hint.isEmpty()) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(messages.texts(), QStringList{c.hint});
            continue;
        }
        ASSERT_TRUE(saved) << messages.texts().join('|').toStdString();
        EXPECT_EQ(messages.texts(), QStringList{"Saving the data has succeeded!"});
        EXPECT_EQ(sqlScalar(db(), QString("select count(*) from %1").arg(table.table)).toInt(), before + 1);
        // Still open, now on the saved row: a second save changes it.
        EXPECT_EQ(dialog.EditFlag(), int(TfrmRootSet::efChange));
        dialog.sudbLevelName->setText("Renamed");
        messages.clear();
        ASSERT_TRUE(dialog.Save());
        // The count stays at one more than before the first save, which shows that the second save
        // updated the row and did not insert another.
        EXPECT_EQ(sqlScalar(db(), QString("select count(*) from %1").arg(table.table)).toInt(), before + 1);
        // The row is looked up by the KeyValue the dialog holds after saving; it was not set by
        // the test, so the first save must have filled it in.
        EXPECT_EQ(sqlScalar(db(), QString("select %1 from %2 where %3 = :k").arg(table.nameField, table.table, table.key),
                            {{"k", dialog.KeyValue}})
                      .toString(),
                  "Renamed");
    }
}
