/*
 * Takes the search dialog from its input controls to the rows a search returns. The dialog reads
 * the searchable fields from one data set and adds condition rows to another; OK turns those rows
 * into SQL text with bound values and a readable explanation. FilterDialog tests the dialog alone,
 * on data sets the fixture owns, and SearchWindow tests it as a list window opens it.
 * FilterOnServer runs the resulting conditions against a real table. Pickers, clock and login are
 * global, so they are replaced for a test and put back afterwards.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/FilterCondition.h"
#include "core/framework/FilterWhere.h"
#include "core/windows/MasterDataPickers.h"
#include "core/framework/RootBaseInfo.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace
{
// Master data's pickers as the tests script them.
class FakePickers : public MasterDataPickers
{
public:
    // Installs itself and remembers what was there; the destructor puts that back. Instances must
    // therefore end in reverse order, which local variables do.
    FakePickers() : m_previous(setMasterDataPickers(this)) {}
    ~FakePickers() override { setMasterDataPickers(m_previous); }

    // Answers with the scripted row: its keys become text fields and its values the single record.
    // An empty row plays the operator cancelling, giving false and a data set without records. The
    // arguments are logged as "kind|field|value|where", so tests can check what the dialog asked
    // for.
    bool lookup(LookupKind kind, const QString &fieldName, const QString &value, const QString &where,
                DataSet &dataSet) override
    {
        calls << QStringLiteral("%1|%2|%3|%4").arg(int(kind)).arg(fieldName, value, where);
        // The caller's data set may still carry the fields of an earlier pick, so it is emptied
        // before the new ones are added.
        dataSet.close();
        dataSet.clearFields();
        for (const QString &f : row.keys())
            dataSet.addField(f, QMetaType(QMetaType::QString));
        dataSet.createDataSet();
        if (row.isEmpty())
            return false;
        dataSet.append();
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            dataSet.setValue(it.key(), it.value());
        dataSet.post();
        return true;
    }
    // Logs the tree class asked for and returns the scripted node; without one the result is
    // empty, as for a cancelled pick.
    std::optional<PickedTypeNode> pickTypeNode(const QString &treeClass, QWidget *) override
    {
        calls << treeClass;
        return node;
    }

    QMap<QString, QString> row; // the row picked; empty: the picker was cancelled
    std::optional<PickedTypeNode> node;
    QStringList calls;

private:
    MasterDataPickers *m_previous;
};

// A window whose operator works the search dialog as the test scripts it.
class SearchWindow : public TfrmRootBaseInfo
{
public:
    explicit SearchWindow(const QString &name) : TfrmRootBaseInfo(name)
    {
        setWindowTitle(QStringLiteral("Clients"));
        // The key of the list's query, which FilterOnServer stores in XTSqlData.
        strMDataSQL = QStringLiteral("TstClientList");
        strMTableName = QStringLiteral("TstClient");
    }
    // The operator's part, run while the dialog is shown. When unset, the dialog is just closed.
    std::function<void(TfrmFilterCondition &)> inDialog;
    int dialogs = 0;

protected:
    // Replaces the dialog's run by a scripted one: it shows the dialog without blocking, runs the
    // script, then cancels if the script left the dialog open. A script that ends with OK or
    // Cancel has hidden it already, so it is not cancelled a second time.
    void ExecFilterDialog(TfrmFilterCondition &dialog) override
    {
        ++dialogs;
        dialog.show();
        if (inDialog)
            inDialog(dialog);
        if (dialog.isVisible())
            dialog.CancelClick(); // the operator closes it
    }
};

// Reads one field of all rows by row number. The data set is const, so its current row stays where
// the test put it.
QStringList column(const DataSet &ds, const QString &field)
{
    QStringList values;
    for (int r = 0; r < ds.recordCount(); ++r)
        values << DataSet::valueText(ds.valueAt(r, field));
    return values;
}

void choose(QComboBox *combo, const QString &text)
{
    // The match is on the whole text, with letter case. A failed ASSERT leaves this helper alone
    // and the test goes on, with the trace text naming the missing item.
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
}
} // namespace

class FilterDialog : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // The window code looks its connection up by this name, so it has to exist before a window
        // is made.
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        // The fields of a window, one of every kind of value entry.
        sqlExec(db(),
                "insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag)"
                " values ('frmTstFilter', 'c.ClientName', 'Client name', 1, 1, 0),"
                " ('frmTstFilter', 'c.Credit', 'Credit', 2, 1, 0),"
                " ('frmTstFilter', 'c.Since', 'Since', 3, 2, 0),"
                " ('frmTstFilter', 'c.ClientNo', 'Client', 5, 11, 0),"
                " ('frmTstFilter', 'c.StoreNo', 'Warehouse', 6, 13, 0),"
                " ('frmTstFilter', 't.AutoCode', 'Client type', 4, 22, 0),"
                " ('frmTstFilter', 'c.Mark', 'Mark', 5, 23, 0),"
                " ('frmTstFilter', 'c.AuditFlag', 'State', 6, 34, 0),"
                " ('frmTstFilter', 'c.Kind', 'Kind', 5, 33, 0),"
                " ('frmTstFilter', 'c.Level', 'Level', 6, 1, 0),"
                " ('frmTstOther', 'x.Name', 'Other', 1, 1, 0)");
        // Sorted by the serial key, so the fields appear in the order inserted above. The row of
        // frmTstOther is filtered out, leaving ten.
        fields.open(db(), "select FieldsName, CFieldName, DataType, TypeValue, DemandFlag from XTFCondition"
                          " where ModuleNo = 'frmTstFilter' order by FConditionID");
        // Prepares the empty data set that AddClick() appends to.
        OpenFilterRows(conditions, db());
        LoginContext = TLoginContext();
        // Freezes today at 20 March 2024, which makes the default date range predictable.
        previousClock = Clock::install(&clock);
    }
    void TearDown() override
    {
        // The clock is a member of this fixture, so it must be uninstalled before the fixture is
        // destroyed.
        Clock::install(previousClock);
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    // A dialog on the fields and condition rows above, shown.
    std::unique_ptr<TfrmFilterCondition> dialog()
    {
        // The dialog works on the fixture's data sets through plain pointers. The rows it adds
        // outlive it, and a test can look at them after the dialog is gone.
        auto d = std::make_unique<TfrmFilterCondition>();
        d->dtsFields = &fields;
        d->dtsQuery = &conditions;
        d->show();
        return d;
    }

    QSqlDatabase shared;
    DataSet fields, conditions;
    MessageRecorder messages;
    FixedClock clock{QDateTime(QDate(2024, 3, 20), QTime(10, 0))};
    const Clock *previousClock = nullptr;
};

TEST_F(FilterDialog, ShowsItsFieldsAndPreparesTheValueEntryOfEach)
{
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), "The condition of query setting");
    EXPECT_EQ(d->cmbFieldName->count(), 10);
    // No field is chosen at first, which is what the "no field" case of the next test relies on.
    EXPECT_EQ(d->cmbFieldName->currentIndex(), -1);
    EXPECT_EQ(d->suiComboBox1->currentText(), "And");
    EXPECT_EQ(d->btSelectType->text(), ".......");
    // The controls are also looked up by object name, since other checks identify them that way,
    // such as the one for the focus.
    for (const char *name : {"cmbFieldName", "suiComboBox1", "cmbOperator", "edtValue", "btSelectType",
                             "cmbValue", "pnlValue", "dteStart", "dteEnd", "grdCondition"})
        EXPECT_NE(d->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;

    struct Entry {
        const char *field;
        TfrmFilterCondition::ValueEntry entry;
        bool button, readOnly;
        const char *comparison;
    };
    using E = TfrmFilterCondition::ValueEntry;
    // The kind of entry follows TypeValue and the preset comparison follows DataType: text starts
    // with "containing", a date range with "be part of", numbers and codes with "egual to". Where
    // a pick button is offered, the edit is read-only, so that the text shown cannot drift from
    // the picked key.
    const Entry entries[] = {
        {"Client name", E::Edit, false, false, "containing"}, {"Credit", E::Edit, false, false, "egual to"},
        {"Since", E::Dates, false, false, "be part of"},      {"Client", E::Edit, true, true, "egual to"},
        {"Client type", E::Edit, true, true, "egual to"},     {"Mark", E::Edit, true, true, "egual to"},
        {"State", E::List, false, false, "egual to"},
    };
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.field);
        choose(d->cmbFieldName, QString::fromLatin1(e.field));
        EXPECT_EQ(d->CurrentEntry(), e.entry);
        // isVisibleTo() asks whether the control is hidden within the dialog, independent of
        // whether the dialog itself is on the screen.
        EXPECT_EQ(d->edtValue->isVisibleTo(d.get()), e.entry == E::Edit);
        EXPECT_EQ(d->btSelectType->isVisibleTo(d.get()), e.button);
        EXPECT_EQ(d->cmbValue->isVisibleTo(d.get()), e.entry == E::List);
        EXPECT_EQ(d->pnlValue->isVisibleTo(d.get()), e.entry == E::Dates);
        if (e.entry == E::Edit)
            EXPECT_EQ(d->edtValue->isReadOnly(), e.readOnly);
        EXPECT_EQ(d->cmbOperator->currentText(), e.comparison);
    }
    choose(d->cmbFieldName, "Since");
    // The range ends on the frozen today and begins 15 days earlier.
    EXPECT_EQ(d->dteStart->text(), "2024-03-05");
    EXPECT_EQ(d->dteEnd->text(), "2024-03-20");
    choose(d->cmbFieldName, "State");
    EXPECT_EQ(d->cmbValue->count(), 2);
    EXPECT_EQ(d->cmbValue->itemText(0), "Audited");
    EXPECT_EQ(d->cmbValue->itemText(1), "Pending");
    // The list opens with no choice made, so adding without choosing is refused rather than taking
    // the first entry.
    EXPECT_TRUE(d->cmbValue->currentText().isEmpty());
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(FilterDialog, AddChecksInOrderAndSaysWhatIsMissing)
{
    struct Case {
        const char *name;
        std::function<void(TfrmFilterCondition &)> set;
        const char *caption;
        const char *text;
        const char *focus;
    };
    // Some cases carry two mistakes at once to fix the order of the checks. Blanks as value with
    // no joint mark report the value; "abc" for a number with no joint mark reports the joint
    // mark. The order is thus field, comparison, value, joint mark, then number. The message texts
    // differ in small details between entries and are compared exactly.
    const Case cases[] = {
        {"no field", [](TfrmFilterCondition &) {}, "Hint", "Please choose the Condition name! ",
         "cmbFieldName"},
        {"no comparison",
         [](TfrmFilterCondition &d) {
             choose(d.cmbFieldName, "Credit");
             d.cmbOperator->setCurrentIndex(-1);
         },
         "Hint", "Please choose the Comparison code! ", "cmbOperator"},
        {"blank value before the joint mark",
         [](TfrmFilterCondition &d) {
             choose(d.cmbFieldName, "Client name");
             d.edtValue->setText("   ");
             d.suiComboBox1->setCurrentIndex(-1);
         },
         "Hint", "The  Condition data can not be empty!", "edtValue"},
        {"joint mark before the number check",
         [](TfrmFilterCondition &d) {
             choose(d.cmbFieldName, "Credit");
             d.edtValue->setText("abc");
             d.suiComboBox1->setCurrentIndex(-1);
         },
         "Hint", "Please choose the Joint mark! ", "cmbFieldName"},
        {"number field",
         [](TfrmFilterCondition &d) {
             choose(d.cmbFieldName, "Credit");
             d.edtValue->setText("12x");
         },
         "Hint", "You did not input figure! Please input figure! ", "edtValue"},
        {"number code field",
         [](TfrmFilterCondition &d) {
             // Level is a number code with a plain edit, so its text is typed and needs the number
             // check, unlike a code that comes from a picker.
             choose(d.cmbFieldName, "Level");
             d.edtValue->setText("A1");
         },
         "Hint", "You did not input figure! Please input figure! ", "edtValue"},
        {"picker without a pick", [](TfrmFilterCondition &d) { choose(d.cmbFieldName, "Mark"); }, "Hint",
         "The  Condition data can not be empty!", "edtValue"},
        {"list", [](TfrmFilterCondition &d) { choose(d.cmbFieldName, "State"); }, "Hint",
         "The  Condition data can not be empty!! ", "cmbValue"},
        {"dates",
         [](TfrmFilterCondition &d) {
             choose(d.cmbFieldName, "Since");
             // Leaves the end date blank while the start date keeps its default: one missing end
             // is enough to refuse the range.
             d.dteEnd->clear(); // the year deleted
         },
         "Hint!", "Plese input beginning-ending Date", "dteStart"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so no choice carries over. The condition rows are shared,
        // and the last check shows that none was added.
        auto d = dialog();
        c.set(*d);
        // Cleared after the set-up, so that exactly the messages of AddClick() are counted.
        messages.clear();
        EXPECT_FALSE(d->AddClick());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().caption, c.caption);
        EXPECT_EQ(messages.last().text, c.text);
        EXPECT_EQ(messages.last().icon, MsgIcon::Information);
        // The focus moves to the control that needs correcting; ASSERT because its name is read
        // next.
        ASSERT_NE(d->focusWidget(), nullptr);
        EXPECT_EQ(d->focusWidget()->objectName(), c.focus);
        EXPECT_TRUE(conditions.isEmpty());
    }
}

TEST_F(FilterDialog, AddAppendsTheRowOfEachValueEntry)
{
    FakePickers pickers;
    auto d = dialog();

    choose(d->cmbFieldName, "Client name");
    choose(d->cmbOperator, "right containing");
    // The blanks, the quote and the underscore must reach the row unchanged; binding happens
    // later, when the condition is built.
    d->edtValue->setText(" O'B_ ");
    ASSERT_TRUE(d->AddClick());

    choose(d->cmbFieldName, "Since");
    choose(d->suiComboBox1, "Or");
    ASSERT_TRUE(d->AddClick());

    // A picker: the key is compared, the name shown. A number code takes the
    // picked key as its number, whatever the name looks like.
    pickers.row = {{"storeNo", "7"}, {"StoreName", "Main store"}, {"storeCode", "S7"}};
    choose(d->cmbFieldName, "Warehouse");
    choose(d->suiComboBox1, "And");
    d->SelectTypeClick();
    EXPECT_EQ(d->edtValue->text(), "Main store");
    EXPECT_EQ(d->strRealValue, "7");
    ASSERT_TRUE(d->AddClick());

    // A type tree: the node's AutoCode is compared.
    pickers.node = PickedTypeNode{"00000002", "1111000100000002", "Retail"};
    choose(d->cmbFieldName, "Client type");
    // Uses the button itself this time, which also checks that it is connected to
    // SelectTypeClick().
    d->btSelectType->click();
    ASSERT_TRUE(d->AddClick());

    choose(d->cmbFieldName, "State");
    choose(d->cmbValue, "Audited");
    ASSERT_TRUE(d->AddClick());

    choose(d->cmbFieldName, "Kind");
    // The caption is shown, but the row compares the value stored in the data, as the expected
    // CValue1 below shows.
    choose(d->cmbValue, "Purchase Return Order");
    ASSERT_TRUE(d->AddClick());
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();

    // Two calls for six rows: one lookup of a warehouse, with no value preset and an always-true
    // filter, and one type tree. The other entries need no picker.
    EXPECT_EQ(pickers.calls, (QStringList{QStringLiteral("%1|storeCode||1=1").arg(int(LookupKind::Store)),
                                          "TfrmClientTpye"}));
    EXPECT_EQ(column(conditions, "CFieldName"),
              (QStringList{"Client name", "Since", "Warehouse", "Client type", "State", "Kind"}));
    EXPECT_EQ(column(conditions, "OperatorC"), (QStringList{"right containing", "be part of", "egual to",
                                                            "egual to", "egual to", "egual to"}));
    // Each row holds the operator twice, as the caption for the grid and as the code from which
    // the SQL is built.
    EXPECT_EQ(column(conditions, "Operator"),
              (QStringList{FilterOperator::RightContains, FilterOperator::Within, FilterOperator::Equal,
                           FilterOperator::Equal, FilterOperator::Equal, FilterOperator::Equal}));
    EXPECT_EQ(column(conditions, "AndOr"), (QStringList{"And", "Or", "And", "And", "And", "And"}));
    // CValue1 and CValue2 are what gets compared, CValue is what the operator reads. CValue2 is
    // filled for the date range alone.
    EXPECT_EQ(column(conditions, "CValue1"), (QStringList{" O'B_ ", "2024-03-05", "7", "1111000100000002",
                                                          "1", QStringLiteral("进货退货单")}));
    EXPECT_EQ(column(conditions, "CValue2"), (QStringList{"", "2024-03-20", "", "", "", ""}));
    EXPECT_EQ(column(conditions, "CValue"), (QStringList{" O'B_ ", "2024-03-05 To 2024-03-20", "Main store",
                                                         "Retail", "Audited", "Purchase Return Order"}));
    EXPECT_EQ(column(conditions, "DataType"), (QStringList{"1", "3", "6", "4", "6", "5"}));
    EXPECT_EQ(column(conditions, "TypeValue"), (QStringList{"1", "2", "13", "22", "34", "33"}));
    EXPECT_EQ(d->grdCondition->dataSet(), &conditions);
    EXPECT_EQ(d->grdCondition->cellText(0, 0), "Client name");

    // A cancelled pick empties the value.
    pickers.row.clear();
    // Choosing the field comes first, then a successful pick, so that there is a value the
    // cancelled pick can empty.
    choose(d->cmbFieldName, "Client");
    pickers.row = {{"ClientNo", "0001"}, {"ClientName", "Acme"}};
    d->SelectTypeClick();
    EXPECT_EQ(d->edtValue->text(), "Acme");
    pickers.row.clear();
    d->SelectTypeClick();
    EXPECT_TRUE(d->edtValue->text().isEmpty());
    // The key has to go together with the text; otherwise the key 0001 of the earlier pick would
    // stay behind an empty edit.
    EXPECT_TRUE(d->strRealValue.isEmpty());
}

TEST_F(FilterDialog, PickButtonWithoutPickersSaysSoAndDoesNothing)
{
    // States the precondition: the pickers of an earlier test must have been uninstalled.
    ASSERT_EQ(masterDataPickers(), nullptr);
    auto d = dialog();
    choose(d->cmbFieldName, "Client");
    d->SelectTypeClick();
    EXPECT_EQ(messages.texts(), QStringList{"No pick window is available for this condition."});
    EXPECT_TRUE(d->edtValue->text().isEmpty());

    // Mark has a pick button but no picker at all.
    FakePickers pickers;
    messages.clear();
    choose(d->cmbFieldName, "Mark");
    d->SelectTypeClick();
    EXPECT_TRUE(messages.empty());
    // Pickers are installed now, yet none is asked: this kind of field does nothing on the button,
    // not even show the message.
    EXPECT_TRUE(pickers.calls.isEmpty());
}

TEST_F(FilterDialog, DeleteClearAndTheRequiredField)
{
    sqlExec(db(), "update XTFCondition set DemandFlag = 1 where FieldsName = 'c.Since'");
    // The fields were read in SetUp(), before the flag changed, so they are read again.
    fields.open(db(), "select FieldsName, CFieldName, DataType, TypeValue, DemandFlag from XTFCondition"
                      " where ModuleNo = 'frmTstFilter' order by FConditionID");
    auto d = dialog();
    for (const char *value : {"a", "b", "c"}) {
        choose(d->cmbFieldName, "Client name");
        d->edtValue->setText(QString::fromLatin1(value));
        ASSERT_TRUE(d->AddClick());
    }
    // Rows count from 0, so this makes "b" the current row, the one DeleteClick() removes.
    conditions.moveTo(1);
    d->DeleteClick();
    EXPECT_EQ(column(conditions, "CValue"), (QStringList{"a", "c"}));

    // OK without the required field keeps the dialog open.
    EXPECT_FALSE(d->OKClick());
    EXPECT_EQ(
        messages.texts(),
        QStringList{
            "Query condition [c.Since] must be an adding condition! \n please add it into query condition!"});
    EXPECT_EQ(messages.last().caption, "Hint!");
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->blnIsOK);

    choose(d->cmbFieldName, "Since");
    ASSERT_TRUE(d->AddClick());
    EXPECT_TRUE(d->OKClick());
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(d->blnIsOK);
    // The parameters are numbered by row, and a date range takes two of the same number, fv3 and
    // fw3; three rows therefore bind four values. The joint mark of the first row is left out,
    // having nothing before it. The upper end is compared with "<", so the whole last day can be
    // included whatever the time of day.
    EXPECT_EQ(d->strFilterString,
              "c.ClientName like :fv1 and c.ClientName like :fv2 and (c.Since >= :fv3 and c.Since < :fw3)");
    EXPECT_EQ(
        d->strFilterExplain,
        " [Client name containing a] And [Client name containing c] And [Time: 2024-03-05 To 2024-03-20] ");
    EXPECT_EQ(d->FilterCondition.params().size(), 4);

    // The rows outlive the closed dialog, so clearing still has something to remove.
    d->ClearClick();
    EXPECT_TRUE(conditions.isEmpty());
    d->DeleteClick(); // nothing to delete
    EXPECT_TRUE(conditions.isEmpty());
}

TEST_F(FilterDialog, ShowFilterConditionKeepsTheWindowsRowsAndCancelChangesNothing)
{
    // The window's name selects its searchable fields, here the ten rows of the fixture.
    SearchWindow w(QStringLiteral("frmTstFilter"));
    SqlCondition condition;

    // A cancelled dialog: nothing to search, but the rows added stay.
    w.inDialog = [](TfrmFilterCondition &d) {
        EXPECT_EQ(d.cmbFieldName->count(), 10);
        choose(d.cmbFieldName, "Client name");
        d.edtValue->setText("ac");
        ASSERT_TRUE(d.AddClick());
        d.CancelClick();
    };
    // Cancelling still returns true, with an empty condition. False is kept for a failure, as at
    // the end of this test, so a caller has to look at both.
    EXPECT_TRUE(w.ShowFilterCondition(condition));
    EXPECT_TRUE(condition.isEmpty());
    EXPECT_EQ(w.dtsQuery->recordCount(), 1);

    // Reopened, the dialog shows the rows of last time.
    w.inDialog = [](TfrmFilterCondition &d) {
        // A new dialog on the same window starts with the row that the cancelled one added, since
        // the rows belong to the window.
        EXPECT_EQ(d.grdCondition->model()->rowCount(), 1);
        EXPECT_EQ(d.grdCondition->cellText(0, 2), "ac");
        choose(d.cmbFieldName, "Credit");
        choose(d.suiComboBox1, "Or");
        choose(d.cmbOperator, "greater than");
        d.edtValue->setText("100");
        ASSERT_TRUE(d.AddClick());
        ASSERT_TRUE(d.OKClick());
    };
    EXPECT_TRUE(w.ShowFilterCondition(condition));
    // The row kept from the cancelled dialog takes part as fv1, and the new one follows as fv2.
    EXPECT_EQ(condition.text(), "c.ClientName like :fv1 Or c.Credit > :fv2");
    EXPECT_EQ(condition.explain(), " [Client name containing ac] Or [Credit greater than 100] ");
    EXPECT_EQ(w.dtsQuery->recordCount(), 2);

    // Another window has its own fields and rows.
    SearchWindow other(QStringLiteral("frmTstOther"));
    other.inDialog = [](TfrmFilterCondition &d) {
        EXPECT_EQ(d.cmbFieldName->count(), 1);
        EXPECT_EQ(d.grdCondition->model()->rowCount(), 0);
        ASSERT_TRUE(d.OKClick()); // no rows: no condition
    };
    // The condition passed in still holds the previous search; it must come back empty when there
    // are no rows.
    EXPECT_TRUE(other.ShowFilterCondition(condition));
    EXPECT_TRUE(condition.isEmpty());
    EXPECT_EQ(w.dialogs + other.dialogs, 3);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();

    // A database error is shown, and nothing is searched.
    sqlExec(db(), "drop table XTFCondition");
    w.inDialog = nullptr;
    EXPECT_FALSE(w.ShowFilterCondition(condition));
    EXPECT_TRUE(condition.isEmpty());
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().caption, "Error!");
    // Still the two earlier dialogs: the failure is noticed before a third one is opened.
    EXPECT_EQ(w.dialogs, 2);
}

// The conditions run on the server: every kind binds its values so that the
// server compares them as the operator meant, and a search never reaches rows
// outside the list's base condition.
class FilterOnServer : public FilterDialog
{
protected:
    void SetUp() override
    {
        FilterDialog::SetUp();
        // The citext columns compare without regard to letter case. StoreNo holds numbers as text
        // and Level as integers, so that number codes are tried against both column types.
        sqlExec(
            db(),
            "create table TstClient (ClientNo citext primary key, ClientName citext, Credit numeric(18,4),"
            " Since timestamp, StoreNo citext, AuditFlag integer, Level integer, Kind citext, Mark citext,"
            " AutoCode citext, OperatorRight citext)");
        // The dates sit at the edges of the range 5 to 20 March: late on the first day, during the
        // last day, the day before, and exactly midnight after it. The names hold a quote, an
        // underscore and a percent sign for the text comparisons.
        sqlExec(
            db(),
            "insert into TstClient values"
            " ('0001', 'Acme', 100.5, '2024-03-05 23:59:00', '7', 1, 2, '进货退货单', 'x', '11110001', null),"
            " ('0002', 'O''Brien', 20, '2024-03-20 08:00:00', '12', 0, 3, 'Sales Order', 'y',"
            "  '1111000111110002', 'P9P'),"
            " ('0003', 'Tea_100%', 0.1, '2024-03-04 12:00:00', '7', 1, 10, 'Sales Order', 'z', '11110002',"
            "  'P1P'),"
            " ('0004', 'Tea 1000', 55, '2024-03-21 00:00:00', '8', 0, 2, 'Sales Order', 'z', '11110002',"
            "  null)");
        // The %s is where the list's condition is put in when the query runs.
        sqlExec(db(),
                "insert into XTSqlData (DataNo, Name, DataType, DataSql) values ('TstClientList', 'Clients',"
                " 'Basic Data', 'select c.ClientNo, c.ClientName, c.Credit, null::text as AutoCode"
                " from TstClient c where %s')");
        sqlExec(db(),
                "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag, ClientVisibleFlag,"
                " CClientName, ClientWidth) values ('TstClientList', 1, 'ClientNo', true, true, 'No', 80),"
                " ('TstClientList', 2, 'ClientName', false, true, 'Name', 120)");
        // The right condition is global, so it is cleared before and after each test.
        SetClientRightCondition(SqlCondition());
    }
    void TearDown() override
    {
        SetClientRightCondition(SqlCondition());
        FilterDialog::TearDown();
    }
    // Joins the table to itself as t so that conditions naming that alias can run too. An empty
    // condition becomes a true one, which keeps the statement valid, and the values travel as
    // parameters instead of text.
    QStringList clientsOf(const SqlCondition &condition)
    {
        DataSet ds;
        ds.open(db(),
                QStringLiteral("select c.ClientNo from TstClient c left join TstClient t on t.ClientNo ="
                               " c.ClientNo where %1 order by c.ClientNo")
                    .arg(condition.textOrTrue()),
                condition.params());
        return column(ds, "ClientNo");
    }
};

TEST_F(FilterOnServer, EveryKindComparesAsMeant)
{
    using namespace FilterOperator;
    // Builds a condition of a single row; the second value matters for a date range alone.
    const auto one = [](const char *field, int type, const QString &op, const QString &v1,
                        const QString &v2 = {}) {
        TFilterConditionRow r;
        r.FieldsName = QString::fromLatin1(field);
        r.DataType = type;
        r.Operator = op;
        r.CValue1 = v1;
        r.CValue2 = v2;
        return QList<TFilterConditionRow>{r};
    };
    struct Case {
        const char *name;
        QList<TFilterConditionRow> rows;
        QStringList clients;
    };
    // In "Tea_100%" the underscore matches any one character and the percent sign any rest, so
    // "Tea 1000" is found besides the literal name. A category finds its whole branch: 11110001
    // matches itself and 1111000111110002, but not 11110002. As a number, 2 does not match the
    // level 10. For the range 5 to 20 March, 0001 at 23:59 on the first day and 0002 on the last
    // day are in; 0004 at midnight of the 21st is out.
    const Case cases[] = {
        {"quote bound", one("c.ClientName", fdtText, Equal, "O'Brien"), {"0002"}},
        {"quote in like", one("c.ClientName", fdtText, Contains, "'"), {"0002"}},
        {"case ignored", one("c.ClientName", fdtText, RightContains, "ACM"), {"0001"}},
        {"underscore and percent keep their meaning",
         one("c.ClientName", fdtText, RightContains, "Tea_100%"),
         {"0003", "0004"}},
        {"left containing", one("c.ClientName", fdtText, LeftContains, "1000"), {"0004"}},
        {"not containing", one("c.ClientName", fdtText, NotContains, "tea"), {"0001", "0002"}},
        {"number", one("c.Credit", fdtNumber, GreaterEqual, "55"), {"0001", "0004"}},
        {"decimal", one("c.Credit", fdtNumber, Equal, "0.1"), {"0003"}},
        {"number code on a text column", one("c.StoreNo", fdtNumberCode, Equal, "7"), {"0001", "0003"}},
        {"number code on a number column", one("c.Level", fdtNumberCode, Equal, "2"), {"0001", "0004"}},
        {"list value", one("c.AuditFlag", fdtNumberCode, Equal, "1"), {"0001", "0003"}},
        {"text code", one("c.Kind", fdtTextCode, Equal, QStringLiteral("进货退货单")), {"0001"}},
        {"category branch", one("c.AutoCode", fdtCategoryCode, Equal, "11110001"), {"0001", "0002"}},
        {"both days included",
         one("c.Since", fdtDateRange, Within, "2024-03-05", "2024-03-20"),
         {"0001", "0002"}},
        {"expression",
         one("coalesce(t.Since, c.Since)", fdtDateRange, Within, "2024-03-21", "2024-03-21"),
         {"0004"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows go straight to BuildFilterWhere(), the step that turns them into SQL, without a
        // dialog in between.
        EXPECT_EQ(clientsOf(BuildFilterWhere(c.rows)), c.clients);
    }
}

TEST_F(FilterOnServer, AnOrRowNeverWidensTheListsBaseCondition)
{
    // The window below bears the name frmClientInfo, so its searchable fields have to be stored
    // under that module.
    sqlExec(db(), "insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue)"
                  " values ('frmClientInfo', 'c.ClientName', 'Client name', 1, 1),"
                  " ('frmClientInfo', 'c.Credit', 'Credit', 2, 1)");
    // The operator sees only the clients that carry no mark or the mark P9P.
    SetClientRightCondition(SqlCondition("(OperatorRight is null or OperatorRight like :OperatorMark)",
                                         {{"OperatorMark", "%P9P%"}}));
    // Client 0003 carries the mark P1P and must stay out of sight; 0001 and 0004 carry none, and
    // 0002 has P9P.
    SearchWindow w(QStringLiteral("frmClientInfo"));
    w.show();
    QStringList shown = column(*w.dtsBaseData, "ClientNo");
    // The list's query has no order of its own, so the numbers are sorted before they are
    // compared.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"0001", "0002", "0004"}));

    // "Tea" Or a credit below 1000 would match every client without the base.
    w.inDialog = [](TfrmFilterCondition &d) {
        choose(d.cmbFieldName, "Client name");
        d.edtValue->setText("Tea");
        ASSERT_TRUE(d.AddClick());
        choose(d.cmbFieldName, "Credit");
        choose(d.suiComboBox1, "Or");
        choose(d.cmbOperator, "less than");
        d.edtValue->setText("1000");
        ASSERT_TRUE(d.AddClick());
        ASSERT_TRUE(d.OKClick());
    };
    w.QueryClick();
    EXPECT_EQ(w.dialogs, 1);
    shown = column(*w.dtsBaseData, "ClientNo");
    shown.sort();
    // All four credits are below 1000, so the search matches everything and the base condition
    // alone decides. Were the two joined without brackets, "Or" would bind more loosely than "and"
    // and let 0003 in.
    EXPECT_EQ(shown, (QStringList{"0001", "0002", "0004"}));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();

    // A first row marked "Or" does not widen it either.
    w.inDialog = [](TfrmFilterCondition &d) {
        // The window kept the two rows of the last search, so they are removed first; otherwise
        // "Tea_" would be the third row and not the first.
        d.ClearClick();
        choose(d.cmbFieldName, "Client name");
        choose(d.suiComboBox1, "Or");
        d.edtValue->setText("Tea_");
        ASSERT_TRUE(d.AddClick());
        ASSERT_TRUE(d.OKClick());
    };
    w.QueryClick();
    // Both 0003 and 0004 contain "Tea" followed by another character, and the base condition
    // removes 0003.
    EXPECT_EQ(column(*w.dtsBaseData, "ClientNo"), QStringList{"0004"});

    // A cancelled search leaves the list as it is.
    w.inDialog = [](TfrmFilterCondition &d) { d.CancelClick(); };
    // An empty condition after Cancel must not be taken as a search for everything: 0004 remains
    // the sole row.
    w.QueryClick();
    EXPECT_EQ(column(*w.dtsBaseData, "ClientNo"), QStringList{"0004"});
    // The one value is the operator's mark; the searches above have not added theirs to the base
    // condition.
    EXPECT_EQ(w.BaseCondition().params().size(), 1);
}
